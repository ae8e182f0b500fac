// What every unit of the library shares: the guards, the degree factor and
// the helpers that store results through output pointers.
#ifndef NUBO_MATH_TOOLS_H
#define NUBO_MATH_TOOLS_H

#include <cmath>

#include "correctly_rounded.h"
#include "guards.h"
#include "nubo.h"

namespace nubo {

// The math library's functions the library calls: the system's, or in a
// build with NUBO_MATH_CORRECTLY_ROUNDED the library's own correctly rounded
// ones.
namespace math {
constexpr bool correctly_rounded = NUBO_MATH_CORRECTLY_ROUNDED != 0;

inline double pow(double x, double y) {
  if constexpr (correctly_rounded) return nubo::correctly_rounded::pow(x, y);
  return std::pow(x, y);
}
inline double log(double x) {
  if constexpr (correctly_rounded) return nubo::correctly_rounded::log(x);
  return std::log(x);
}
inline double asin(double x) {
  if constexpr (correctly_rounded) return nubo::correctly_rounded::asin(x);
  return std::asin(x);
}
inline double atan2(double y, double x) {
  if constexpr (correctly_rounded) return nubo::correctly_rounded::atan2(y, x);
  return std::atan2(y, x);
}
inline double hypot(double x, double y) {
  if constexpr (correctly_rounded) return nubo::correctly_rounded::hypot(x, y);
  return std::hypot(x, y);
}
}  // namespace math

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
