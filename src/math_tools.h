// What every unit of the library shares: the guards, the degree factor and
// the helpers that store results through output pointers.
#ifndef NUBO_MATH_TOOLS_H
#define NUBO_MATH_TOOLS_H

#include <cmath>

#include "guards.h"
#include "nubo.h"

namespace nubo {

// Radians to degrees.
constexpr double rad_to_deg = 57.29577951308232;

// Results are always computed in full first and then stored through their
// output pointers in parameter order, so two pointers aimed at one object
// leave the later result in it. store_outputs takes pointers a function has
// already checked; functions whose outputs are each optional use
// store_present_outputs, which skips a null pointer alone.
inline void store_outputs() {}
template <typename... Rest>
inline void store_outputs(double *out, double value, Rest... rest) {
  *out = value;
  store_outputs(rest...);
}

inline void store_present_outputs() {}
template <typename... Rest>
inline void store_present_outputs(double *out, double value, Rest... rest) {
  if (out != nullptr) *out = value;
  store_present_outputs(rest...);
}

// For functions that write nothing unless every output pointer is given.
template <typename... Outputs>
inline bool all_present(Outputs *...outs) {
  return ((outs != nullptr) && ...);
}

}  // namespace nubo

#endif
