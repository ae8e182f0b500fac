// Correctly rounded atan2 and asin.
//
// Both come to atan(t) for 0 <= t <= 1 and a quadrant: atan2(y, x) takes
// t = min(|x|, |y|) / max(|x|, |y|), asin(x) takes t from |x| and
// sqrt(1 - x^2) in the same way, and the value is a, pi/2 - a, pi - a or
// pi/2 + a for a = atan(t), with the sign of y (of x). None of these sums
// cancels: the last three are at least pi/4 and a is at most pi/4.
//
// atan(t) for t = n / d, n and d double-doubles: with c = j/256 nearest
// the double quotient nh / dh (a table of atan(c) as hi + lo, error 2^-106),
//   atan(t) = atan(c) + atan(u),  u = (n - c d) / (d + c n),  |u| <= 2^-9
// (and a hair, 2^-52 of it, where nh / dh rounds across a midpoint),
//   atan(u) = u - u^3/3 + u^5/5 - u^7/7 + ...,
// c d and c n by Dekker's products, n - c d exact where n and d are doubles
// (c d is within a factor 2 of n: Sterbenz) and within 2^-104 |n| otherwise,
// d + c n to 2^-104, and u by one double-double division (error 2^-102).
// The odd tail from u^3 on is evaluated in double from uh: its error is
// below 2^-52 |u^3/3| < 2^-71 |u|, ul's part in it below 2^-70 |u|, and the
// series' remainder below u^9/9 < 2^-75 |u|. The value is at least |u| / 2
// (j = 0) or at least 2^-9; with the error n and d bring (asin's root:
// relative 2^-102, 2^-101 in t, which atan does not magnify) the relative
// error of a is below 2^-68, and the quadrant's sum adds 2^-103: 2^-67 in
// all.
//
// A ratio below 2^-59 (exponents 60 apart) leaves atan(t) = t (1 - d),
// 0 < d < 2^-118: with x > 0 that is RN of t just below t, which is RN(t)
// except where t is a halfway point between subnormals (a normal t is no
// halfway point: ay = t ax would need 54 significant bits). With x < 0, or
// the ratio the other way, the value lies within 2^-59 of pi or pi/2, both
// at least 0.14 ulp from a halfway point: it rounds as pi or pi/2 do.
//
// The slow paths evaluate the same in Wide arithmetic: t to 2^-185 by a
// reciprocal (and for asin 1 - x^2 exactly, then its square root), the same
// reduction with atan(c) to 192 bits, the series up to u^21/21 (the
// remainder below 2^-200): below 2^-180 in all.

#include "correctly_rounded/tables.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

constexpr double atan2_error = 0x1p-66;

// a + sign * b.
DoubleDouble add_signed(DoubleDouble a, DoubleDouble b, bool negate) {
  return add(a, negate ? DoubleDouble{-b.hi, -b.lo} : b);
}

// The quadrant: a, pi/2 - a, pi - a or pi/2 + a.
DoubleDouble quadrant(DoubleDouble a, bool swapped, bool x_negative) {
  if (!swapped && !x_negative) return a;
  return add_signed(swapped ? half_pi : pi, a, !(swapped && x_negative));
}

Wide quadrant(const Wide &a, bool swapped, bool x_negative) {
  if (!swapped && !x_negative) return a;
  return add(swapped ? half_pi_wide : pi_wide, x_negative && swapped ? a : negated(a));
}

// atan(n / d) for 0 <= n <= d, d > 0.
DoubleDouble atan_of_quotient(DoubleDouble n, DoubleDouble d) {
  const int j = static_cast<int>((n.hi / d.hi) * 256.0 + 0.5);
  const double c = j * 0x1p-8;
  const DoubleDouble cd = multiply(d, c), cn = multiply(n, c);
  const DoubleDouble u = divide(add(n, DoubleDouble{-cd.hi, -cd.lo}), add(d, cn));
  const double u2 = u.hi * u.hi;
  const double tail = (u.hi * u2) * (-0x1.5555555555555p-2 + u2 * (0.2 + u2 * (-1.0 / 7)));
  const DoubleDouble sum = add(atan_table[j], u);
  return fast_two_sum(sum.hi, sum.lo + tail);
}

Wide atan_of_ratio(const Wide &t) {
  const int j = static_cast<int>(to_double(t) * 256.0 + 0.5);
  const Wide c = wide(j * 0x1p-8);
  const Wide u = multiply(subtract(t, c), reciprocal(add(one(), multiply(t, c))));
  const Wide u2 = multiply(u, u);
  Wide term = u, sum = u;
  for (int k = 3; k <= 21; k += 2) {
    term = negated(multiply(term, u2));
    sum = add(sum, multiply(term, inverse_wide[k]));
  }
  return add(atan_table_wide[j], sum);
}

// between two subnormals.
double round_scaled(double hi, double d, int k) {
  if (k < -1100) return 0.0;  // below 2^-1099: rounds to 0
  const double r = k < -900 ? (hi * 0x1p-600) * power_of_two(k + 600) : scale(hi, k);
  if (r >= 0x1p-1022) return r;
  const double back = k < -900 ? (r * 0x1p600) * power_of_two(-k - 600) : scale(r, -k);
  const double off = hi - back;                      // exact: hi - RN(hi)
  const double half_step = power_of_two(-1075 - k);  // half the smallest subnormal, in hi's scale
  if (d == 0 || (off != half_step && off != -half_step)) return r;
  if (off > 0 && d > 0) return r + 0x1p-1074;
  if (off < 0 && d < 0) return r - 0x1p-1074;
  return r;
}

// atan2(ay, ax) * sign for finite ax, ay > 0 whose exponents are 60 or more
// apart, with the quadrant.
double atan2_of_tiny_ratio(double ay, double ax, bool swapped, bool x_negative, double sign) {
  if (swapped || x_negative) return sign * quadrant(DoubleDouble{0.0, 0.0}, swapped, x_negative).hi;
  int ey, ex;
  const double my = significand(ay, ey), mx = significand(ax, ex);
  const double q = my / mx;
  const DoubleDouble p = two_product(q, mx);
  const double remainder = (my - p.hi) - p.lo;  // exact: the remainder of a rounded quotient
  return sign * round_scaled(q, remainder != 0 ? remainder : -1.0, ey - ex);
}

double atan2_slow(const Wide &num, const Wide &den, bool swapped, bool x_negative, double sign) {
  const Wide a = quadrant(atan_of_ratio(multiply(num, reciprocal(den))), swapped, x_negative);
  double out;
  wide_rounds_to_one(a, wide_error_bits, out);
  return sign * out;
}

int exponent_of(u64 magnitude_bits) {
  int e;
  significand(from_bits(magnitude_bits), e);
  return e;
}

}  // namespace

double atan2(double y, double x) {
  const u64 bx = bits_of(x), by = bits_of(y);
  const u64 ax = bx & ~sign_bit, ay = by & ~sign_bit;
  const double sign = (by & sign_bit) != 0 ? -1.0 : 1.0;
  const bool x_negative = (bx & sign_bit) != 0;
  if (ax > infinity_bits || ay > infinity_bits) return x + y;
  if (ay == 0) return sign * (x_negative ? pi.hi : 0.0);
  if (ax == 0) return sign * half_pi.hi;
  if (ax == infinity_bits) {
    if (ay == infinity_bits) return sign * (x_negative ? 0x1.2d97c7f3321d2p+1 : 0x1.921fb54442d18p-1);
    return sign * (x_negative ? pi.hi : 0.0);
  }
  if (ay == infinity_bits) return sign * half_pi.hi;

  const bool swapped = ay > ax;
  const u64 num = swapped ? ax : ay, den = swapped ? ay : ax;
  if (exponent_of(den) - exponent_of(num) >= 60) {
    return atan2_of_tiny_ratio(from_bits(ay), from_bits(ax), swapped, x_negative, sign);
  }
  // The ratio, both scaled by one power of two (den into [1, 2)).
  int e;
  const double d = significand(from_bits(den), e);
  const double n = times_power_of_two(from_bits(num), -e);
  const DoubleDouble a =
      quadrant(atan_of_quotient(DoubleDouble{n, 0.0}, DoubleDouble{d, 0.0}), swapped, x_negative);
  double out;
  if (rounds_to_one(a, a.hi * atan2_error, out)) return sign * out;
  return atan2_slow(wide(n), wide(d), swapped, x_negative, sign);
}

// asin(x) = atan2(|x|, sqrt(1 - x^2)) with the sign of x, where 1 - x^2 is
// formed to 2^-104 as (1 - |x|)(1 + |x|) for |x| >= 1/2 (1 - |x| exact) and
// 1 - x^2 by Dekker's product below, and its square root as r + (s - r^2) /
// (2r) from r = sqrt(s.hi): to 2^-102. Below 2^-26 asin(x) = x (1 + d) with
// 0 < d < x^2/6 < 2^-54: it rounds to x.
double asin(double x) {
  const u64 ax = bits_of(x) & ~sign_bit;
  const double sign = (bits_of(x) & sign_bit) != 0 ? -1.0 : 1.0;
  if (ax > 0x3ff0000000000000) return x != x ? x + x : quiet_nan();  // |x| > 1 or NaN
  if (ax == 0x3ff0000000000000) return sign * half_pi.hi;
  if (ax < 0x3e50000000000000) return x;  // |x| < 2^-26, zeros and subnormals
  const double a = from_bits(ax);
  DoubleDouble s;
  if (a >= 0.5) {
    const DoubleDouble one_plus = two_sum(1.0, a);
    s = multiply(one_plus, 1.0 - a);
  } else {
    const DoubleDouble aa = two_product(a, a);
    const DoubleDouble d = two_sum(1.0, -aa.hi);
    s = fast_two_sum(d.hi, d.lo - aa.lo);
  }
  const double r = std::sqrt(s.hi);
  const DoubleDouble rr = two_product(r, r);
  const DoubleDouble root = fast_two_sum(r, (((s.hi - rr.hi) - rr.lo) + s.lo) / (2.0 * r));
  const bool swapped = a > root.hi;
  const DoubleDouble x_part{a, 0.0};
  const DoubleDouble v =
      quadrant(atan_of_quotient(swapped ? root : x_part, swapped ? x_part : root), swapped, false);
  double out;
  if (rounds_to_one(v, v.hi * atan2_error, out)) return sign * out;
  // The slow path: 1 - x^2 exactly (x has at least 2^-78 as its last bit).
  const Wide root_wide = square_root(subtract(one(), multiply(wide(a), wide(a))));
  return atan2_slow(swapped ? root_wide : wide(a), swapped ? wide(a) : root_wide, swapped, false, sign);
}

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded
