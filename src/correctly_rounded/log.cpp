// Correctly rounded log.
//
// x = 2^e z with z in [0x1.6p-1, 0x1.6p+0); z lies in one of 128 intervals,
// each with a factor c of 8 significant bits (c = 1 for the two around 1)
// such that |r| < 2^-7 for r = z c - 1, exact (reduced_argument). Then
//   log(x) = e ln2 + (-log c) + log1p(r),
//   log1p(r) = r - r^2/2 + r^3 P(r),  P = 1/3 - r/4 + ... - r^7/10 (Taylor),
// the series' tail below r^11/11 < 2^-73.4 |r|. The leading part is summed
// exactly: h = e ln2_hi - log(c)_hi is exact (both multiples of 2^-42, below
// 2^10); s = h + r by FastTwoSum, exact since h = 0 (e = 0, c = 1) or |h| >=
// 1.9 |r| (the tables' least ratio, for e = 0); r^2 = rr.hi + rr.lo exactly;
// hi + v.lo = s + rr.hi/2 by FastTwoSum, exact since |s| > r^2/2. The rest,
//   lo = (s.lo + v.lo) + ((e ln2_lo - log(c)_lo) - rr.lo/2) + r^3 P(r),
// in double, and hi + lo is not renormalised: the rounding test takes lo as
// it is, its own roundings of lo -+ err in the bound.
//
// The bound err = 2^-70 |hi| + 2^-50 |r^3| (r^3 as computed) covers, with
// margins for its own roundings:
// - r^3 P(r) in double: P's relative error below 2^-51.6 (1/3 dominates, r/4
//   is exact), three more roundings, so below 2^-52.1 |r^3|; the last sum and
//   lo -+ err, 2^-53 |lo| each, |lo| < 0.335 |r^3| + 2^-51 |hi|: in all
//   below 2^-51.7 |r^3|, proportional to the cubic;
// - the rest below 2^-73 |log x|: where h = 0 only the series' tail, against
//   |log x| > 0.99 |r|; otherwise |log x| > 2^-9.06 (e = 0: |h| >= 1.9 |r|
//   and |h| > 2^-8) or > 0.3 (e != 0), against the tail below 2^-80.4, ln2's
//   and the table's errors and the roundings of e ln2_lo and the partial
//   sums, each below 2^-86.
// On random arguments err is near 2^-69 |log x|: one in 2^15 takes the slow
// path.
//
// The slow path: the same r, and log1p(r) = 2 atanh(u), u = r / (2 + r),
// |u| < 2^-8, as 2 (u + u^3/3 + ... + u^25/25) in Wide arithmetic (the
// tail below 2^-208), with log(c) and ln2 to 192 bits: below 2^-180.

#include "correctly_rounded/log.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

constexpr double error_per_value = 0x1p-70;
constexpr double error_per_cubic = 0x1p-50;

[[gnu::noinline]] double log_slow_path(u64 pattern) {
  double out;
  wide_rounds_to_one(log_wide(reduce_for_log(pattern)), wide_error_bits, out);
  return out;
}

// log(x) for the bits reduce_for_log takes.
inline double log_of_pattern(u64 pattern) {
  const LogReduction reduced = reduce_for_log(pattern);
  const LogEntry &t = log_table[reduced.i];
  const double r = reduced.r, e = reduced.e;
  const DoubleDouble s = fast_two_sum(e * ln2.hi + t.minus_log_hi, r);
  const DoubleDouble rr = two_product(r, r);
  const DoubleDouble v = fast_two_sum(s.hi, rr.hi * -0.5);
  // P(r) by Estrin's scheme.
  const double r2 = rr.hi, r3 = r2 * r, r4 = r2 * r2;
  const double p01 = 0x1.5555555555555p-2 + r * -0.25;
  const double p23 = 0.2 + r * (-1.0 / 6);
  const double p45 = (1.0 / 7) + r * -0.125;
  const double p67 = (1.0 / 9) + r * -0.1;
  const double p = (p01 + r2 * p23) + r4 * (p45 + r2 * p67);
  const double lo = ((s.lo + v.lo) + ((e * ln2.lo + t.minus_log_lo) + rr.lo * -0.5)) + r3 * p;
  const double err = std::fabs(v.hi) * error_per_value + std::fabs(r3) * error_per_cubic;
  double out;
  if (rounds_to_one(DoubleDouble{v.hi, lo}, err, out)) return out;
  return log_slow_path(pattern);
}

// Zero, subnormal, negative, infinite or NaN.
[[gnu::noinline]] double log_outside_normals(double x) {
  const u64 ix = bits_of(x);
  if ((ix & ~sign_bit) == 0) return -infinity;  // the pole
  if (ix == infinity_bits) return x;
  if ((ix & sign_bit) != 0 || (ix & infinity_bits) == infinity_bits) return x != x ? x + x : quiet_nan();
  return log_of_pattern(log_pattern(x));
}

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

// log(1) = +0 falls out of the fast path (every term zero, err = 0) and the
// slow path (Wide's zero is positive): the one exact case.
double log(double x) {
  const u64 ix = bits_of(x);
  if (ix - 0x0010000000000000 >= infinity_bits - 0x0010000000000000) return log_outside_normals(x);
  return log_of_pattern(ix);
}

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded
