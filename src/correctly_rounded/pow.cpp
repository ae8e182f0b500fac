// Correctly rounded pow.
//
// After the special cases, |x|^y with the sign of an odd integer y for x < 0:
//
// Small positive integer powers (y = 2 ... 14) are computed exactly, as the
// integer m^y for x = m 2^e, and rounded once: x^3 and x^4 can lie within
// 2^-159 and 2^-212 of a halfway point, beyond any fixed precision.
//
// Otherwise x^y = exp(y log x), with
//   log x as in log() but for log1p's r^3 P(r), which is taken in
//     double-double (P = 1/3 + w, w from -r/4 on in double, to 2^-62): a
//     relative error below 2^-80;
//   t = y log x by Dekker's product: |t| < 746, so an absolute error below
//     2^-70;
//   exp(t) = 2^(k/64) exp(s), k = round(64 t / ln2), s = t - k ln2/64 with
//     k ln2_hi exact (k < 2^17, hi of 36 bits) and |s| < 2^-7.4,
//     exp(s) = 1 + s + s^2/2 + ... + s^7/5040 (remainder below 2^-75), s^2
//     exact and the rest from s^3 on in double (to 2^-77), 2^(k/64) from a
//     table as hi + lo (2^-106), their product to 2^-102:
// in all a relative error below 2^-69, for the rounding test. The value is
// formed as a double in [1/2, 4) and then scaled by 2^(k >> 6), exact while
// the result is normal: results near the subnormals take the slow path.
//
// The slow path does the same in Wide arithmetic: log x to 2^-182 (as log's
// slow path), t to 2^-172 absolute, s = t - k ln2, and exp(s) = exp(s /
// 1024)^1024 from 14 terms of the series and ten squarings: below 2^-168 in
// all. Where even that cannot decide, the value is a halfway case or exact
// (Lauter and Lefevre): y = Y 2^-k with Y odd, x's odd part a 2^k-th power
// and the result a dyadic number of at most 64 bits; such results are
// formed exactly and rounded once.

#include <algorithm>

#include "correctly_rounded/log.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

constexpr double pow_error = 0x1p-68;
constexpr int pow_wide_error_bits = 168;

// Whether y is an integer, and whether an odd one.
bool is_integer(double y) {
  const int e = static_cast<int>((bits_of(y) >> 52) & 0x7ff) - 1023;
  if (e < 0) return y == 0;
  if (e >= 52) return true;
  return (bits_of(y) & (mantissa_mask >> e)) == 0;
}

bool is_odd_integer(double y) {
  const int e = static_cast<int>((bits_of(y) >> 52) & 0x7ff) - 1023;
  if (e < 0 || e > 52 || !is_integer(y)) return false;
  return ((bits_of(y) | (u64{1} << 52)) >> (52 - e) & 1) != 0;
}

// x = m 2^e with m odd, for a finite x != 0.
u64 odd_part(double x, int &e) {
  const double f = significand(x, e);
  u64 m = (bits_of(f) & mantissa_mask) | (u64{1} << 52);
  e -= 52;
  while ((m & 1) == 0) m >>= 1, ++e;
  return m;
}

// RN(N 2^e) for the integer N of `count` words (n[0] the least significant),
// N != 0: ties to even, subnormals and overflow included.
double round_integer(const u64 *n, int count, int e) {
  while (n[count - 1] == 0) --count;
  const int length = 64 * count - leading_zeros(n[count - 1]);  // N in [2^(length-1), 2^length)
  const int top = length - 1 + e;                               // the value in [2^top, 2^(top+1))
  if (top > 1023) return infinity;
  const int p = top >= -1022 ? 53 : top + 1075;  // the bits kept
  auto bit = [&](int i) { return i >= 0 && ((n[i / 64] >> (i % 64)) & 1) != 0; };
  if (p <= 0) {
    // Below 2^-1074: above 2^-1075 rounds up, 2^-1075 itself to even, 0.
    bool above_half = false;
    for (int i = 0; i < length - 1; ++i) above_half = above_half || bit(i);
    return p == 0 && above_half ? 0x1p-1074 : 0.0;
  }
  const int dropped = length - p;  // the bits below the kept ones (if positive)
  u64 q = 0;
  for (int i = length - 1; i >= std::max(dropped, 0); --i) q = (q << 1) | (bit(i) ? 1 : 0);
  if (dropped <= 0) return scale(static_cast<double>(q), e);
  bool sticky = false;
  for (int i = 0; i < dropped - 1; ++i) sticky = sticky || bit(i);
  if (bit(dropped - 1) && (sticky || (q & 1) != 0)) q += 1;
  return scale(static_cast<double>(q), e + dropped);
}

// x^n exactly rounded for x > 0 finite and 2 <= n <= 14: m^n has at most
// 742 bits.
double small_integer_power(double x, int n) {
  int e;
  const u64 m = odd_part(x, e);
  u64 power[12] = {m};
  int count = 1;
  for (int k = 1; k < n; ++k) {
    u64 carry = 0;
    for (int i = 0; i < count; ++i) {
      u64 high, low;
      multiply_words(power[i], m, high, low);
      low += carry;
      high += low < carry ? 1 : 0;
      power[i] = low;
      carry = high;
    }
    if (carry != 0) power[count++] = carry;
  }
  return round_integer(power, count, e * n);
}

// The exact value of x^y for x > 0, when it is a dyadic number of at most 64
// bits (every exact or halfway case of pow): false otherwise.
bool exact_power(double x, double y, double &out) {
  int ex, ey;
  u64 m = odd_part(x, ex);
  const u64 y_odd = odd_part(y, ey);
  const bool negative = y < 0;
  // x^(1/2^k): m a perfect 2^k-th power and e a multiple of 2^k.
  for (int k = ey; k < 0; ++k) {
    if ((ex & 1) != 0) return false;
    ex /= 2;
    const u64 root = static_cast<u64>(std::sqrt(static_cast<double>(m)));
    u64 r = root;
    while (r * r > m) --r;
    while ((r + 1) * (r + 1) <= m) ++r;
    if (r * r != m) return false;
    m = r;
  }
  // Now x^y = (m 2^ex)^(Y 2^max(ey, 0)), Y odd.
  if (ey > 6 && m != 1) return false;    // m >= 3: beyond 64 bits
  if (negative && m != 1) return false;  // 1/m^n is no dyadic number
  const u64 n = ey > 0 && m != 1 ? y_odd << ey : y_odd;
  u64 power = 1;
  for (u64 k = 0; m != 1 && k < n; ++k) {
    u64 high, low;
    multiply_words(power, m, high, low);
    if (high != 0) return false;
    power = low;
  }
  // The exponent ex n, with n = |y| 2^-min(ey, 0) (up to 2^1023 for m = 1):
  // beyond the doubles' range the result is 0 or inf.
  const double n_exact = ey < 0 ? static_cast<double>(y_odd) : (negative ? -y : y);
  const double exponent = static_cast<double>(ex) * n_exact * (negative ? -1.0 : 1.0);
  if (exponent > 2000 || exponent < -2200) {
    out = exponent > 0 ? infinity : 0.0;
    return true;
  }
  out = round_integer(&power, 1, static_cast<int>(exponent));
  return true;
}

// log(x) as hi + lo to a relative 2^-80, from its reduction.
DoubleDouble log_for_pow(const LogReduction &x) {
  const LogEntry &t = log_table[x.i];
  const double r = x.r;
  const double h = x.e * ln2.hi + t.minus_log_hi;
  const DoubleDouble rr = two_product(r, r);
  const DoubleDouble r3 = multiply(DoubleDouble{rr.hi, rr.lo}, r);
  // w = -r/4 + r^2/5 - ... + r^9/12, by Estrin's scheme.
  const double r2 = rr.hi, r4 = r2 * r2;
  const double w01 = -0.25 + r * 0.2, w23 = (-1.0 / 6) + r * (1.0 / 7), w45 = -0.125 + r * (1.0 / 9);
  const double w67 = -0.1 + r * (1.0 / 11), w8 = -1.0 / 12;
  const double w = r * ((w01 + r2 * w23) + r4 * ((w45 + r2 * w67) + r4 * w8));
  const DoubleDouble cubic = multiply(r3, add(third, DoubleDouble{w, 0.0}));
  const DoubleDouble s1 = two_sum(h, r);
  const DoubleDouble s2 = two_sum(s1.hi, rr.hi * -0.5);
  const DoubleDouble s3 = two_sum(s2.hi, cubic.hi);
  const double lo = ((x.e * ln2.lo + t.minus_log_lo) + (rr.lo * -0.5 + cubic.lo)) + ((s1.lo + s2.lo) + s3.lo);
  return fast_two_sum(s3.hi, lo);
}

// exp(t) for a Wide |t| < 746: the slow path.
Wide exp_wide(const Wide &t) {
  const double k =
      static_cast<double>(static_cast<i64>(to_double(t) * 0x1.71547652b82fep0 + 0x1.8p52) - (i64{3} << 51));
  const Wide s = scaled(subtract(t, multiply(ln2_wide, wide(k))), -10);
  Wide e = one();
  for (int n = 14; n >= 1; --n) e = add(one(), multiply(multiply(s, e), inverse_wide[n]));
  for (int squaring = 0; squaring < 10; ++squaring) e = multiply(e, e);
  return scaled(e, static_cast<int>(k));
}

// |x|^y for finite x != 0 and y, x != 1, not a small integer power.
double power(double x, double y) {
  const LogReduction reduced = reduce_for_log(log_pattern(x));
  const DoubleDouble log_x = log_for_pow(reduced);
  const double t_estimate = y * log_x.hi;
  if (t_estimate > 709.8) return infinity;          // beyond log(2^1024)
  if (t_estimate < -745.2) return 0.0;              // below log(2^-1075)
  const DoubleDouble p = two_product(y, log_x.hi);  // |y| < 2^63 now: no overflow in the splitting
  const DoubleDouble t = fast_two_sum(p.hi, p.lo + y * log_x.lo);

  const double k = (t.hi * sixty_four_by_ln2 + 0x1.8p52) - 0x1.8p52;  // round to nearest
  const int ki = static_cast<int>(k);
  const DoubleDouble s = two_sum(t.hi - k * ln2_by_64.hi, t.lo - k * ln2_by_64.lo);
  const DoubleDouble ss = two_product(s.hi, s.hi);
  const double sh = s.hi, s2 = ss.hi;
  const double cubic = (sh * s2) * (((1.0 / 6) + sh * (1.0 / 24)) +
                                    s2 * (((1.0 / 120) + sh * (1.0 / 720)) + s2 * (1.0 / 5040)));
  const DoubleDouble a = two_sum(1.0, sh);
  const DoubleDouble b = two_sum(a.hi, ss.hi * 0.5);
  const double lo = ((a.lo + b.lo) + (ss.lo * 0.5 + s.lo)) + (sh * s.lo + cubic);
  const DoubleDouble e = fast_two_sum(b.hi, lo);
  // 2^(k/64) exp(s) = 2^(k >> 6) * (2^((k & 63)/64) exp(s)).
  const int binade = ki >> 6;
  const DoubleDouble v = multiply(exp2_table[ki & 63], e);
  double out;
  if (binade > -1021 && rounds_to_one(v, v.hi * pow_error, out)) return times_power_of_two(out, binade);

  const Wide value = exp_wide(multiply(log_wide(reduced), wide(y)));
  if (!wide_rounds_to_one(value, pow_wide_error_bits, out)) exact_power(x, y, out);
  return out;
}

}  // namespace

double pow(double x, double y) {
  const u64 ax = bits_of(x) & ~sign_bit, ay = bits_of(y) & ~sign_bit;
  if (ay == 0 || bits_of(x) == 0x3ff0000000000000) return 1.0;
  if (ax > infinity_bits || ay > infinity_bits) return x + y;
  const bool odd = is_odd_integer(y);
  const bool x_negative = (bits_of(x) & sign_bit) != 0;
  if (ay == infinity_bits) {
    if (ax == 0x3ff0000000000000) return 1.0;  // (-1)^+-inf
    return (ax < 0x3ff0000000000000) == (y < 0) ? infinity : 0.0;
  }
  const double sign = x_negative && odd ? -1.0 : 1.0;
  if (ax == 0) return sign * (y < 0 ? infinity : 0.0);  // a pole for y < 0
  if (ax == infinity_bits) return sign * (y < 0 ? 0.0 : infinity);
  if (x_negative && !is_integer(y)) return quiet_nan();
  const double a = from_bits(ax);
  if (a == 1.0) return sign;
  if (y == 1.0) return x;
  if (y >= 2 && y <= 14 && is_integer(y)) return sign * small_integer_power(a, static_cast<int>(y));
  return sign * power(a, y);
}

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded
