// What every unit of the library shares: the near-zero rule, the degree
// factor and the helpers that store results through output pointers.
#ifndef NUBO_MATH_TOOLS_H
#define NUBO_MATH_TOOLS_H

#include <cmath>

#include "nubo.h"

namespace nubo {

// A value about to be used as a divisor counts as zero below this magnitude;
// exactly 1e-12 is accepted.
constexpr double zero_epsilon = 1e-12;

// Radians to degrees.
constexpr double rad_to_deg = 57.29577951308232;

// An ordered comparison, so a NaN is never near zero and flows on into the
// arithmetic.
inline bool is_near_zero(double v) { return std::fabs(v) < zero_epsilon; }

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
