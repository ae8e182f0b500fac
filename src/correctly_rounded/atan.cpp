// Correctly rounded atan2 and asin.
//
// Both evaluate a Taylor series about the nearest c = j/256 from a table,
// f(c + h) = b_0 + b_1 h + b_2 h^2 + ... + b_n h^n with |h| <= 2^-9 (and a
// hair), f = atan (n = 8), asin or pi/2 - 2 asin (n = 9; tables.h, from
// MPFR). taylor() takes b_0 + b_1 h in double-double (b_0 and b_1 to 2^-106
// as hi + lo, b_1hi hh by Dekker's product, h = hh + hl to 2^-104) and the
// terms from h^2 on in double, as (hh^2 + 2 hh hl) times b_2 + b_3 hh + ...
// by Estrin's scheme, each multiply-add fused where the target can (one
// rounding, not two: the bounds below take two). Those terms reach at most
// 2^-16.7 (atan), 2^-17.3 (asin) and 2^-18.9 (pi/2 - 2 asin) of the value,
// in absolute values summed. Their sizes fall by 2^-6.5 or more a degree (as
// the writer's bound on the series' remainder takes too), so the rounding
// counts of b_2 and b_3 dominate: at most 3 and 4 in the sum (b_3: hh b_3,
// + b_2, and two additions), and the sum errs below 4.1 units of 2^-53 of
// the terms' sum; b_k's rounding to double adds 1, the square, its sum and
// the product 3, hl's part in b_3 on and hl^2 0.1: 8.2 units, 2^-66.7,
// 2^-67.3 and 2^-68.9 of the value. The series' remainder adds 2^-74.1,
// 2^-76.0 and 2^-87.9, the sum of the small parts into lo (each below 2^-51
// of the value) 2^-100, and lo's last addition, of the tail, 2^-69.7,
// 2^-70.3 and 2^-71.9: below 2^-66.3, 2^-66.9 and 2^-68.5 of the value in
// all. The rounding test takes 2^-66.
//
// atan2(y, x) comes to atan(t) for t = min(|x|, |y|) / max(|x|, |y|) and a
// quadrant: a, pi/2 - a, pi - a or pi/2 + a for a = atan(t), with the sign of
// y. None of these sums cancels: the last three are at least pi/4 and a is at
// most pi/4, so they keep a's relative error and add 2^-103. With n = min
// and d = max taken as they are within 2^+-500 of 1 (else both scaled by
// one power of two), so that no product nears the subnormals, t = th + tl from
// one reciprocal: th = RN(n RN(1/d)), within 2 ulps of n / d, and tl = (n -
// th d) RN(1/d), n - th d to 2^-53 (a Dekker product), tl to 2^-51 of
// itself: t to 2^-102, an error atan does not magnify. j = round(256 th) and
// hh = th - c is exact (th and c within 2^-9 of each other, th at least 2^-9
// where j > 0). Below 2^-66.2 in all.
//
// asin(|x|) for |x| <= 3/4 is the series at h = |x| - c, exact. Above 3/4,
// asin(|x|) = pi/2 - 2 asin(s) with s = sqrt(z), z = (1 - |x|) / 2 exact
// (Sterbenz) and s < 8^-1/2 as sh + sl: sh = RN(sqrt(z)), sl = (z - sh^2) /
// (2 sh), z - sh^2 exact (the remainder of a correctly rounded square root):
// s to 2^-104. That is the series of pi/2 - 2 asin, rows of their own, below
// 2^-68.5 as above; s's error is not magnified (pi/2 - 2 asin(s) >= asin(3/4)
// > 0.84, its derivative at most 2.14 in size, s at most 0.36) and adds
// 2^-104. Below 2^-26, asin(x) = x (1 + d) with 0 < d < x^2/6 < 2^-54: it
// rounds to x.
//
// A ratio below 2^-59 (exponents 60 apart) leaves atan(t) = t (1 - d),
// 0 < d < 2^-118: with x > 0 that is RN of t just below t, which is RN(t)
// except where t is a halfway point between subnormals (a normal t is no
// halfway point: ay = t ax would need 54 significant bits). With x < 0, or
// the ratio the other way, the value lies within 2^-59 of pi or pi/2, both
// at least 0.14 ulp from a halfway point: it rounds as pi or pi/2 do.
//
// The slow paths evaluate in Wide arithmetic: t to 2^-185 by a reciprocal
// (and for asin 1 - x^2 exactly, then its square root), atan(t) = atan(c) +
// atan(u) for u = (t - c) / (1 + t c), |u| <= 2^-9, with atan(c) to 192
// bits, the series up to u^21/21 (the remainder below 2^-200): below 2^-180
// in all.

#include "correctly_rounded/tables.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

constexpr double fast_path_error = 0x1p-66;

// The quadrant: a, pi - a, pi/2 - a or pi/2 + a, by a table (the signs of
// random arguments are no pattern to predict).
DoubleDouble quadrant(DoubleDouble a, bool swapped, bool x_negative) {
  constexpr DoubleDouble offsets[4] = {{0.0, 0.0}, pi, half_pi, half_pi};
  constexpr double factors[4] = {1.0, -1.0, -1.0, 1.0};
  const int q = (swapped ? 2 : 0) + (x_negative ? 1 : 0);
  return add(offsets[q], DoubleDouble{factors[q] * a.hi, factors[q] * a.lo});
}

Wide quadrant(const Wide &a, bool swapped, bool x_negative) {
  if (!swapped && !x_negative) return a;
  return add(swapped ? half_pi_wide : pi_wide, x_negative && swapped ? a : negated(a));
}

// f(c + h) for h = hh + hl from the row {b_0 hi, lo, b_1 hi, lo, b_2, ...,
// b_n} of f's series about c, n = 8 or 9, as hi + lo with |lo| < 2^-16 |hi|.
template <int length>
[[gnu::always_inline]] inline DoubleDouble taylor_sum(const double (&b)[length], double hh, double hl) {
  static_assert(length == 11 || length == 12, "degree 8 or 9");
  const double h2 = hh * hh, h4 = h2 * h2;  // Estrin's scheme: a shorter chain than Horner's
  const double low = multiply_add(h2, multiply_add(b[7], hh, b[6]), multiply_add(b[5], hh, b[4]));
  double top = b[10];
  if constexpr (length == 12) top = multiply_add(b[11], hh, b[10]);
  const double high = multiply_add(h2, top, multiply_add(b[9], hh, b[8]));
  const double tail =
      multiply_add(hh, 2.0 * hl, h2) * multiply_add(h4, high, low);  // hl last: it may come late
  const DoubleDouble linear = two_product(b[2], hh);
  const DoubleDouble head = fast_two_sum(b[0], linear.hi);  // |b_0| >= |b_1 h|, or b_0 = 0
  const double small = multiply_add(b[2], hl, ((multiply_add(b[3], hh, b[1]) + linear.lo) + head.lo));
  return {head.hi, small + tail};
}

// The same with |lo| <= ulp(hi).
DoubleDouble taylor(const double (&b)[11], double hh, double hl) {
  const DoubleDouble v = taylor_sum(b, hh, hl);
  return fast_two_sum(v.hi, v.lo);
}

// j = round(256 t) for 0 <= t <= 1 + 2^-8, by adding 1.5 * 2^52 (j then in
// the low bits of the sum), and h = t - j / 256: exact, so the same whether
// or not the multiply-adds are fused.
struct Step {
  int j;
  double h;
};
Step nearest_step(double t) {
  const double shifted = multiply_add(t, 256.0, 0x1.8p52);
  return {static_cast<int>(bits_of(shifted) & 0x3ff), multiply_add(shifted - 0x1.8p52, -0x1p-8, t)};
}

// atan(n / d) for 0 < n <= d, 2^-61 d <= n, both well inside the normal range.
DoubleDouble atan_of_quotient(double n, double d) {
  const double inverse = 1.0 / d;
  const double th = n * inverse;
  const DoubleDouble p = two_product(th, d);
  const double tl = ((n - p.hi) - p.lo) * inverse;  // n - p.hi exact (Sterbenz)
  const Step step = nearest_step(th);
  return taylor(atan_taylor[step.j], step.h, tl);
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

// RN(v 2^k) for a v just beside hi, on the side of d's sign (hi itself for d
// = 0): RN(hi 2^k), but for where hi 2^k lies halfway between two
// subnormals.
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
[[gnu::noinline, gnu::cold]] double atan2_of_tiny_ratio(double ay, double ax, bool swapped, bool x_negative,
                                                        double sign) {
  if (swapped || x_negative) return sign * quadrant(DoubleDouble{0.0, 0.0}, swapped, x_negative).hi;
  int ey, ex;
  const double my = significand(ay, ey), mx = significand(ax, ex);
  const double q = my / mx;
  const DoubleDouble p = two_product(q, mx);
  const double remainder = (my - p.hi) - p.lo;  // exact: the remainder of a rounded quotient
  return sign * round_scaled(q, remainder != 0 ? remainder : -1.0, ey - ex);
}

[[gnu::noinline, gnu::cold]] double atan2_slow(const Wide &num, const Wide &den, bool swapped,
                                               bool x_negative, double sign) {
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

// asin(a) * sign for 2^-26 <= a < 1: atan2(a, sqrt(1 - a^2)), 1 - a^2 exactly
// (a has at least 2^-78 as its last bit); the ratio the other way above
// 2^-1/2.
[[gnu::noinline, gnu::cold]] double asin_slow(double a, double sign) {
  const Wide root = square_root(subtract(one(), multiply(wide(a), wide(a))));
  const bool swapped = a * a > 0.5;
  return atan2_slow(swapped ? root : wide(a), swapped ? wide(a) : root, swapped, false, sign);
}

// asin(x) for |x| >= 1, NaN or |x| < 2^-26 (zeros and subnormals too).
[[gnu::noinline]] double asin_outside(double x) {
  const u64 ax = bits_of(x) & ~sign_bit;
  if (ax > 0x3ff0000000000000) return x != x ? x + x : quiet_nan();  // |x| > 1 or NaN
  if (ax == 0x3ff0000000000000) return x > 0 ? half_pi.hi : -half_pi.hi;
  return x;
}

}  // namespace

double atan2(double y, double x) {
  const u64 bx = bits_of(x), by = bits_of(y);
  const u64 ax = bx & ~sign_bit, ay = by & ~sign_bit;
  const double sign = from_bits((by & sign_bit) | bits_of(1.0));  // +-1, with no branch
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
  // The ratio as it is within 2^+-500 of 1, else both scaled by one power of
  // two (den into [1, 2)).
  double n = from_bits(num), d = from_bits(den);
  if ((den >> 52) - (1023 - 500) > 1000) {
    int e;
    d = significand(d, e);
    n = times_power_of_two(n, -e);
  }
  const DoubleDouble a = quadrant(atan_of_quotient(n, d), swapped, x_negative);
  double out;
  if (rounds_to_one(a, a.hi * fast_path_error, out)) return sign * out;
  return atan2_slow(wide(n), wide(d), swapped, x_negative, sign);
}

double asin(double x) {
  const u64 ax = bits_of(x) & ~sign_bit;
  if (ax - 0x3e50000000000000 >= 0x3ff0000000000000 - 0x3e50000000000000) return asin_outside(x);
  const double sign = from_bits((bits_of(x) & sign_bit) | bits_of(1.0));
  const double a = from_bits(ax);
  DoubleDouble v;  // not normalised: rounding lo -+ err errs by 2^-53 |lo| < 2^-70.3 of
                   // the value, which the bound's margin (2^-66 against 2^-66.9) covers
  if (a <= 0.75) {
    const Step step = nearest_step(a);
    v = taylor_sum(asin_taylor[step.j], step.h, 0.0);
  } else {                                        // s = sqrt(z) as sh + sl, with the rows of pi/2 - 2 asin
    const double z = multiply_add(-0.5, a, 0.5);  // exact
    const double sh = std::sqrt(z);
    const DoubleDouble square = two_product(sh, sh);
    const double sl = ((z - square.hi) - square.lo) / (2.0 * sh);
    const Step step = nearest_step(sh);
    v = taylor_sum(asin_taylor[193 + step.j], step.h, sl);
  }
  double out;
  if (rounds_to_one(v, v.hi * fast_path_error, out)) return sign * out;
  return asin_slow(a, sign);
}

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded
