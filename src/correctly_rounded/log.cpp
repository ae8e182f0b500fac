// Correctly rounded log.
//
// x = 2^e z with z in [0x1.6p-1, 0x1.6p+0); z lies in one of 512 intervals,
// each with a factor c of 10 significant bits (c = 1 for the two either side
// of 1) such that |r| < 2^-9 for r = z c - 1, exact (reduced_argument). Then
//   log(x) = e ln2 + (-log c) + log1p(r),  log1p(r) = r - r^2/2 + r^3/3 - ...
// h = e ln2_hi - log(c)_hi is exact (both multiples of 2^-42, below 2^10)
// and s = h + r by FastTwoSum, exact since h = 0 (e = 0, c = 1) or |h| >=
// 1.98 |r| (the tables' least ratio, for e = 0).
//
// Where e != 0, |log x| > 0.318 and an absolute bound does: s.hi + lo with
//   lo = RN(r^2) b + ((e ln2_lo' - log(c)_lo) + s.lo),
//   b = (-1/2 + r (1/3 - r/4)) + r^3 (1/5 - r/6 + r^2/7),
// ln2_lo' ln2_lo to 42 bits, so e ln2_lo' exact and the rest of ln2 below
// 2^-86.9, times |e| < 2^11: 2^-75.9. The series' tail is below r^8/8 <
// 2^-75. b lies within 2^-53 of its value (one rounding each of the two sums
// near 1/2, 2^-54, and far less from the rest) and RN(r^2) within 2^-53 r^2
// of r^2, so RN(r^2) b within 1.51 2^-53 r^2 < 2^-70.4 of the series' value;
// the last step, fused or not, adds 2^-71 (|lo| < 2^-18.9), the sums of the
// small parts 2^-85.9 and the table 2^-96: below 0.78 2^-69 in all, and lo
// -+ err round by 2^-72 more, within err = 2^-69. One argument in about 2^14
// takes the slow path where |log x| < 1/2, fewer beyond.
//
// Where e = 0, the value may be as small as r, and r^2/2 joins the exact
// part: r^2 = rr.hi + rr.lo exactly, hi + v.lo = s + rr.hi/2 by FastTwoSum,
// exact since |s| > r^2/2, and
//   lo = ((s.lo + v.lo) + (-log(c)_lo - rr.lo/2)) + r^3 P(r),
//   P = (1/3 - r/4 + r^2/5 - r^3/6) + r^4 (1/7 - r/8),
// r^3 P(r) in double as the sum of those halves, the series' tail below
// r^9/9 < 2^-75.1 |r|. lo is not renormalised: the rounding test takes it as
// it is, its own roundings of lo -+ err in the bound. The bound err = 2^-70
// |hi| + 2^-50 |r^3| (r^3 as computed) covers, with margins for its own
// roundings:
// - r^3 P(r) in double: the first half within 2^-52.2 |r^3| (r^3's two
//   roundings, 1/3 - r/4 within 2^-54.2, the sum and the product's roundings,
//   against 1/3), the second far less; the sum of the halves, the last sum and
//   lo -+ err, 2^-53 |lo| each, |lo| < 0.335 |r^3| + 2^-33 |hi|: in all below
//   2^-51.2 |r^3| + 2^-84.4 |hi|, proportional to the cubic;
// - the rest below 2^-74 |log x|: where h = 0 (s, v and rr.lo/2 exact) only
//   the series' tail, against |log x| > 0.99 |r|; otherwise |log x| > 2^-10
//   (the tables' least |log z| where c != 1), against the tail below
//   2^-84.2, the table's error, 2^-96, and the first sums' roundings.
//
// The slow path: the same r, and log1p(r) = 2 atanh(u), u = r / (2 + r),
// |u| < 2^-10, as 2 u (1 + u^2/3 + ... + u^18/19) in Wide arithmetic by
// Horner's scheme in u^2 (the tail below 2^-204; every term positive, so each
// step's rounding counts once), with log(c) and ln2 to 192 bits: below
// 2^-180.

#include "correctly_rounded/log.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

constexpr double log_error_beyond_one_binade = 0x1p-69;
// ln2_lo to a multiple of 2^-86, 42 bits: e ln2_lo_short is exact.
constexpr double ln2_lo_short = (ln2.lo + 0x1p-34) - 0x1p-34;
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
  const DoubleDouble s = fast_two_sum(multiply_add(e, ln2.hi, t.minus_log_hi), r);
  const double r2 = r * r, r3 = r2 * r;
  const double third_less_quarter = multiply_add(r, -0.25, third.hi);  // 1/3 - r/4
  double out;
  if (pattern - log_offset >= u64{1} << 52) {  // e != 0, told by the integer unit
    const double b = multiply_add(r3, multiply_add(r2, 1.0 / 7, multiply_add(r, -1.0 / 6, 0.2)),
                                  multiply_add(r, third_less_quarter, -0.5));
    const double lo = multiply_add(r2, b, multiply_add(e, ln2_lo_short, t.minus_log_lo) + s.lo);
    if (rounds_to_one(DoubleDouble{s.hi, lo}, log_error_beyond_one_binade, out)) return out;
  } else {
    const double r7 = r3 * (r2 * r2);
    const double low_terms = r3 * (third_less_quarter + r2 * multiply_add(r, -1.0 / 6, 0.2));
    const double high_terms = r7 * multiply_add(r, -0.125, 1.0 / 7);
    const DoubleDouble rr = two_product(r, r);
    const DoubleDouble v = fast_two_sum(s.hi, rr.hi * -0.5);
    const double lo = ((s.lo + v.lo) + multiply_add(rr.lo, -0.5, t.minus_log_lo)) + (low_terms + high_terms);
    const double err = std::fabs(v.hi) * error_per_value + std::fabs(r3) * error_per_cubic;
    if (rounds_to_one(DoubleDouble{v.hi, lo}, err, out)) return out;
  }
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
    Wide sum = inverse_wide[19];
    for (int k = 17; k >= 1; k -= 2) sum = add(inverse_wide[k], multiply(sum, u2));
    log1p = scaled(multiply(sum, u), 1);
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
