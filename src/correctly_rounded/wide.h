// Wide: the slow paths' arithmetic, 192-bit binary floating point.
#ifndef NUBO_CORRECTLY_ROUNDED_WIDE_H
#define NUBO_CORRECTLY_ROUNDED_WIDE_H

#include "correctly_rounded/arithmetic.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
// A Wide is (-1)^sign * m * 2^(exp - 192), with m a 192-bit integer in three
// words, m[0] the most significant, normalised so that its top bit is set
// (the value lies in [2^(exp-1), 2^exp)), or m = 0 for zero. Each operation
// truncates its exact result to 192 bits: a relative error below 2^-191 per
// multiplication, and below 2^-191 of the larger operand per addition.

struct Wide {
  int sign;
  int exp;
  u64 m[3];
};

inline bool is_zero(const Wide &a) { return (a.m[0] | a.m[1] | a.m[2]) == 0; }

inline Wide one() { return Wide{0, 1, {sign_bit, 0, 0}}; }

inline Wide negated(Wide a) {
  a.sign ^= 1;
  return a;
}

// a * 2^k.
inline Wide scaled(Wide a, int k) {
  a.exp += k;
  return a;
}

// d exactly.
Wide wide(double d);
Wide add(const Wide &x, const Wide &y);
Wide subtract(const Wide &a, const Wide &b);
Wide multiply(const Wide &a, const Wide &b);
// 1 / a, below 2^-186 relative.
Wide reciprocal(const Wide &a);
// sqrt(a) for a > 0, below 2^-185 relative.
Wide square_root(const Wide &a);
// RN(a) as a double: ties to even, subnormals and overflow included.
double to_double(const Wide &a);

// Ziv's test for a Wide within a relative 2^-error_bits of the value: RN of
// both ends of that interval, false when they differ.
constexpr int wide_error_bits = 170;
bool wide_rounds_to_one(const Wide &a, int error_bits, double &out);

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded

#endif
