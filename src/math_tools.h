// Internal helpers shared by the library's units.
#ifndef NUBO_MATH_TOOLS_H
#define NUBO_MATH_TOOLS_H

#include <cctype>
#include <cmath>
#include <cstdint>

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

// ---- Trial division by the pairs 6k - 1, 6k + 1 -------------------------

using u64 = std::uint64_t;

// Whether some pair i, i + 2 with i = 5, 11, 17, ... and i * i <= m divides
// m, for m not divisible by 2 or 3. Chooses the fastest exact path.
bool pairs_divide(u64 m);

// The portable path: tries the pairs from i on while i < stop and
// i * i <= m; 0 when one divides m, else the first i not tried.
u64 divide_pairs(u64 m, u64 i, u64 stop);

#if defined(__x86_64__) && defined(__GNUC__)
#define NUBO_VECTOR_TRIAL_DIVISION 1
// The vector path: the pairs from divide_from on in AVX2 lanes, by division,
// from two_steps_from(m) on by reciprocals refreshed by two Newton steps, and
// from one_step_from(m) on by one. Needs a CPU for which cpu_has_avx2_fma()
// holds.
bool pairs_divide_vector(u64 m);
bool cpu_has_avx2_fma();
constexpr u64 divide_from = u64{1} << 12;
u64 two_steps_from(u64 m);
u64 one_step_from(u64 m);
#endif

// ---- Text scanners --------------------------------------------------------

// The decimal digits 0 to 9, the same in every locale.
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

// What the text scanners need of the calling thread's locale, looked up once
// per call: whitespace and lower case as isspace and tolower give them, and
// numbers exactly as strtod reads them. Bytes are values 0 to 255.
class TextLocale {
 public:
  TextLocale();

  bool is_space(unsigned char c) const {
#if defined(__GLIBC__)
    return (classes[c] & _ISspace) != 0;  // the table isspace itself consults
#else
    return std::isspace(c) != 0;
#endif
  }

  int to_lower(unsigned char c) const {
#if defined(__GLIBC__)
    return lower[c];
#else
    return std::tolower(c);
#endif
  }

  // The longest number strtod accepts at text, which begins with a digit or
  // "."; *end is set where strtod would set it (to text when it reads none).
  double scan_number(const char *text, const char **end) const;

 private:
#if defined(__GLIBC__)
  const unsigned short *classes;
  const int *lower;
#endif
  // A "." radix, and both strtod's rounding mode and the arithmetic's
  // rounding to nearest: then the fast paths give strtod's results;
  // otherwise strtod itself is called.
  bool fast_numbers;
};

}  // namespace nubo

#endif
