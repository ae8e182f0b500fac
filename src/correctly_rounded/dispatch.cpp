// On x86-64 the library holds the correctly rounded functions twice: as
// built for every x86-64 CPU, with Dekker's products, and compiled for the
// CPUs with fused multiply-add, whose products are the same exact parts in
// fewer operations. Both give the same bits, so the choice, made on each call
// from the CPU's features that the compiler's runtime read at startup, only
// changes the speed.
#include "correctly_rounded.h"

namespace nubo::correctly_rounded {
namespace generic_paths {
NUBO_CORRECTLY_ROUNDED_DECLARATIONS
}  // namespace generic_paths
namespace fma_paths {
NUBO_CORRECTLY_ROUNDED_DECLARATIONS
}  // namespace fma_paths

inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

bool has_fma() { return __builtin_cpu_supports("fma"); }

}  // namespace

double pow(double x, double y) { return has_fma() ? fma_paths::pow(x, y) : generic_paths::pow(x, y); }
double log(double x) { return has_fma() ? fma_paths::log(x) : generic_paths::log(x); }
double asin(double x) { return has_fma() ? fma_paths::asin(x) : generic_paths::asin(x); }
double atan2(double y, double x) { return has_fma() ? fma_paths::atan2(y, x) : generic_paths::atan2(y, x); }
double hypot(double x, double y) { return has_fma() ? fma_paths::hypot(x, y) : generic_paths::hypot(x, y); }

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded
