//
// x = 2^e z with z in [0x1.6p-1, 0x1.6p+0); z lies in one of 128 intervals,
// each with a factor c of 8 significant bits (c = 1 for the two around 1)
// such that |r| < 2^-7 for r = z c - 1. r is exact: z = zh + zl with zh of 45
// bits, zh c exact, zh c - 1 exact (Sterbenz), zl c exact, and their sum
// is a multiple of 2^-60 below 2^-7. Then
//   log(x) = e ln2 + (-log c) + log1p(r),
//   log1p(r) = r - r^2/2 + r^3 P(r),  P = 1/3 - r/4 + ... - r^7/10 (Taylor),
// with e ln2_hi - log(c)_hi exact (both multiples of 2^-42, below 2^10), r^2
// exact by Dekker's product, and r^3 P(r) in double: its error is below
// 2^-52 |r^3/3| < 2^-66 |r|, and the series' tail below r^11/11 < 2^-73 |r|.
// The value is at least |r|/2 when e = 0 and c = 1, and at least 2^-8
// otherwise, where the tables' and ln2's errors (below 2^-86) count; in all
// the relative error is below 2^-65.
//
// The slow path: the same r, and log1p(r) = 2 atanh(u), u = r / (2 + r),
// |u| < 2^-8, as 2 (u + u^3/3 + ... + u^25/25) in Wide arithmetic (the
// tail below 2^-208), with log(c) and ln2 to 192 bits: below 2^-180.

#include "correctly_rounded/log.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

constexpr double log_error = 0x1p-65;

}  // namespace

Wide log_wide(const LogReduction &x) {
  const Wide r = wide(x.r);
  Wide log1p = Wide{0, 0, {0, 0, 0}};
  if (!is_zero(r)) {
    const Wide u = multiply(r, reciprocal(add(wide(2.0), r)));
    const Wide u2 = multiply(u, u);
    Wide term = u, sum = u;
    for (int k = 3; k <= 25; k += 2) {
      term = multiply(term, u2);
      sum = add(sum, multiply(term, inverse_wide[k]));
    }
    log1p = scaled(sum, 1);
  }
  return add(add(multiply(ln2_wide, wide(x.e)), log_table_wide[x.i]), log1p);
}

double log(double x) {
  const u64 ix = bits_of(x);
  if (ix - 0x0010000000000000 >= infinity_bits - 0x0010000000000000) {
    // Zero, subnormal, negative, infinite or NaN.
    if ((ix & ~sign_bit) == 0) return -infinity;  // the pole
    if (ix == infinity_bits) return x;
    if ((ix & sign_bit) != 0 || (ix & infinity_bits) == infinity_bits) return x != x ? x + x : quiet_nan();
  }
  if (ix == 0x3ff0000000000000) return 0.0;  // the one exact case
  const LogReduction reduced = reduce_for_log(log_pattern(x));
  const LogEntry &t = log_table[reduced.i];
  const double r = reduced.r, e = reduced.e;

  const double h = e * ln2.hi + t.minus_log_hi;
  const DoubleDouble rr = two_product(r, r);
  const DoubleDouble s1 = two_sum(h, r);
  const DoubleDouble s2 = two_sum(s1.hi, rr.hi * -0.5);
  // P(r) by Estrin's scheme.
  const double r2 = rr.hi;
  const double p01 = 0x1.5555555555555p-2 + r * -0.25;
  const double p23 = 0.2 + r * (-1.0 / 6);
  const double p45 = (1.0 / 7) + r * -0.125;
  const double p67 = (1.0 / 9) + r * -0.1;
  const double r4 = r2 * r2;
  const double p = (p01 + r2 * p23) + r4 * (p45 + r2 * p67);
  const double tail = (r2 * r) * p;
  const double lo = (((e * ln2.lo + t.minus_log_lo) + rr.lo * -0.5) + (s1.lo + s2.lo)) + tail;
  const DoubleDouble v = fast_two_sum(s2.hi, lo);
  double out;
  if (rounds_to_one(v, v.hi * log_error, out)) return out;
  wide_rounds_to_one(log_wide(reduced), wide_error_bits, out);
  return out;
}

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded
