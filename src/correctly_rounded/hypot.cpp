// Correctly rounded hypot.
//
// hypot(x, y) = sqrt(a^2 + b^2) for a = max(|x|, |y|) >= b = min. With b <
// 2^-55 a the value lies between a and a(1 + 2^-111), and rounds to a. Two
// subnormals give an integer problem, solved exactly. Otherwise, where a lies
// within 2^+-300 of 1, as almost every argument does, a and b are taken as
// they are; beyond that a is scaled into [1, 2) by a power of two (b, at
// least 2^-56 then, stays exact), and the result scaled back. Either way the
// squares a^2 and b^2 are exact products (neither overflows nor comes near
// the subnormals), and
//   S = a^2 + b^2 = sh + sl: sh + s.lo exact (FastTwoSum), sl = s.lo +
//     (aa.lo + bb.lo) to 2^-105 S;
//   r = RN(sqrt(sh)), which is RN(sqrt(S)) or a neighbour: |sqrt(S) -
//     sqrt(sh)| < 2^-53 r;
//   e = (sh - r^2) + sl, sh - r^2 exact (the remainder of a correctly
//     rounded square root is a double), the sum rounded once: within
//     2^-50.7 r u of S - r^2, where u = ulp(r) > 2^-53 r.
// With no division: sqrt(S) lies beyond the midpoint r + u/2 exactly when
// S - r^2 > r u + u^2/4, and below r - u'/2 (u' = u, or u/2 where r is a
// power of two) exactly when S - r^2 < -r u' + u'^2/4. The u^2/4 terms are
// below 2^-54 r u, so a margin of 2^-48 r u about r u and -r u' covers them
// and e's error: outside it e decides; inside it (once in 2^47 or so) the
// sign of m^2 - S for the midpoint m near, a sum of eight exact doubles,
// decides exactly: halfway cases exist (odd m^2 = a^2 + b^2).

#include "correctly_rounded/arithmetic.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

// A build with NUBO_CORRECTLY_ROUNDED_SLOW_PATHS (a test's) decides every
// value by the exact test.
#if defined(NUBO_CORRECTLY_ROUNDED_SLOW_PATHS)
constexpr bool exact_test_always = true;
#else
constexpr bool exact_test_always = false;
#endif

// The exact sign of a sum of n doubles (-1, 0 or 1), by Shewchuk's
// expansion growth: the running sum is kept exactly as nonoverlapping
// components of increasing magnitude, the last nonzero one of which has the
// sum's sign. No term may be infinite or so large that a sum overflows.
int sign_of_sum(const double *terms, int n) {
  double expansion[16];
  int count = 0;
  for (int k = 0; k < n; ++k) {
    double q = terms[k];
    for (int i = 0; i < count; ++i) {
      const DoubleDouble s = two_sum(q, expansion[i]);
      expansion[i] = s.lo;
      q = s.hi;
    }
    expansion[count++] = q;
  }
  for (int i = count - 1; i >= 0; --i) {
    if (expansion[i] != 0) return expansion[i] > 0 ? 1 : -1;
  }
  return 0;
}

// RN(sqrt(A^2 + B^2)) for integers A, B < 2^52: the hypotenuse in units of
// the smallest subnormal.
double hypot_of_subnormals(u64 a, u64 b) {
  u64 aa_hi, aa_lo, bb_hi, bb_lo;
  multiply_words(a, a, aa_hi, aa_lo);
  multiply_words(b, b, bb_hi, bb_lo);
  const u64 n_lo = aa_lo + bb_lo;
  const u64 n_hi = aa_hi + bb_hi + (n_lo < aa_lo ? 1 : 0);
  // r = floor(sqrt(N)), from the double square root, then corrected exactly.
  u64 r = static_cast<u64>(std::sqrt(static_cast<double>(n_hi) * 0x1p64 + static_cast<double>(n_lo)));
  auto square_exceeds_n = [&](u64 s) {  // s^2 > N
    u64 hi, lo;
    multiply_words(s, s, hi, lo);
    return hi > n_hi || (hi == n_hi && lo > n_lo);
  };
  while (square_exceeds_n(r)) --r;
  while (!square_exceeds_n(r + 1)) ++r;
  // sqrt(N) > r + 1/2 exactly when N >= r^2 + r + 1 (N = r^2 + r + 1/4 has no integer solution).
  u64 hi, lo;
  multiply_words(r, r, hi, lo);
  const u64 t_lo = lo + r;
  const u64 t_hi = hi + (t_lo < lo ? 1 : 0);
  if (n_hi > t_hi || (n_hi == t_hi && n_lo > t_lo)) ++r;
  return static_cast<double>(r) * 0x1p-1074;
}

// The neighbour of r > 0 toward the midpoint m = r + h that lies within the
// margin, rounded exactly: by the sign of m^2 - S, S = aa + bb, ties to even.
double round_at_midpoint(double r, bool upward, DoubleDouble aa, DoubleDouble bb) {
  const double neighbour = from_bits(bits_of(r) + (upward ? 1 : -1));
  const double h = (neighbour - r) * 0.5;
  const DoubleDouble rr = two_product(r, r);
  const double terms[8] = {rr.hi, rr.lo, 2.0 * r * h, h * h, -aa.hi, -aa.lo, -bb.hi, -bb.lo};
  const int beyond = sign_of_sum(terms, 8);  // m^2 - S: > 0 when sqrt(S) is below m
  if (beyond == 0) return (bits_of(r) & 1) == 0 ? r : neighbour;
  return (upward ? beyond < 0 : beyond > 0) ? neighbour : r;
}

// RN(sqrt(a^2 + b^2)) for a >= b > 0 whose squares are exact products.
double hypot_of_exact_squares(double a, double b) {
  const DoubleDouble aa = two_product(a, a), bb = two_product(b, b);
  const DoubleDouble s = fast_two_sum(aa.hi, bb.hi);
  const double sl = s.lo + (aa.lo + bb.lo);
  const double r = std::sqrt(s.hi);
  const DoubleDouble rr = two_product(r, r);
  const double e = ((s.hi - rr.hi) - rr.lo) + sl;  // S - r^2
  const u64 r_bits = bits_of(r);
  const double ru = r * from_bits((r_bits & infinity_bits) - (u64{52} << 52));  // r ulp(r), exact
  const double ru_below = (r_bits & mantissa_mask) == 0 ? 0.5 * ru : ru;
  const double margin = ru * 0x1p-48;
  if (!exact_test_always && std::fabs(e - ru) > margin && std::fabs(e + ru_below) > margin) {
    if (e > ru) return from_bits(r_bits + 1);
    if (e < -ru_below) return from_bits(r_bits - 1);
    return r;
  }
  return round_at_midpoint(r, e > 0, aa, bb);
}

}  // namespace

double hypot(double x, double y) {
  u64 ax = bits_of(x) & ~sign_bit, ay = bits_of(y) & ~sign_bit;
  // An infinity wins over a NaN.
  if (ax == infinity_bits || ay == infinity_bits) return infinity;
  if (ax > infinity_bits || ay > infinity_bits) return x + y;
  if (ax < ay) {
    const u64 t = ax;
    ax = ay, ay = t;
  }
  const double a = from_bits(ax);
  const int ea = static_cast<int>(ax >> 52), eb = static_cast<int>(ay >> 52);
  if (ay == 0 || ea - eb >= 56) return a;
  if (ea >= 1023 - 300 && ea <= 1023 + 300) return hypot_of_exact_squares(a, from_bits(ay));
  if (ea == 0) return hypot_of_subnormals(ax, ay);
  // a into [1, 2), b by the same power of two.
  const double as = from_bits((ax & mantissa_mask) | (u64{1023} << 52));
  const double bs = times_power_of_two(from_bits(ay), 1023 - ea);
  return hypot_of_exact_squares(as, bs) * power_of_two(ea - 1023);
}

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded
