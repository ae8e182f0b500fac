// For a program that links both builds of the correctly rounded functions
// (the benchmarks, the values writer): the fast build by this header's own
// names, the slow-path build's under theirs.
#ifndef NUBO_TESTS_CORRECTLY_ROUNDED_BOTH_BUILDS_H
#define NUBO_TESTS_CORRECTLY_ROUNDED_BOTH_BUILDS_H

#include "correctly_rounded.h"

namespace nubo::correctly_rounded::slow_paths {
NUBO_CORRECTLY_ROUNDED_DECLARATIONS
}  // namespace nubo::correctly_rounded::slow_paths

namespace cr = nubo::correctly_rounded::fast_paths;
namespace slow = nubo::correctly_rounded::slow_paths;

#endif
