// Correctly rounded pow.
//
// After the special cases, |x|^y with the sign of an odd integer y for x < 0.
// The common case, x > 0 normal and |y| in [2^-60, 2^60], goes straight to
// the fast path; everything else, and what the fast path cannot round, to
// the general path (pow_general), out of line.
//
// The fast path: x^y = exp(y log x), with
//   log x as in log(), r = z c - 1, h = e ln2_hi - log(c)_hi, and the leading
//     terms summed exactly, hi = h + r - r^2/2 + RN(r^3/3) by three
//     FastTwoSums (h = 0 or |h| >= 1.98 |r|; |r^2/2| and |r^3/3| below the
//     partial sums), r^2, r^3 and RN(r^3) /3 exact by Dekker's products; lo
//     holds their remainders, e ln2_lo - log(c)_lo, r^3 (1/3)_lo and, added
//     last, r^3 w with w = -r/4 + ... + r^6/9 in double. Its error: below
//     2^-51.2 r^4 from the series' tail (below r^10/10 < 2^-57.3 r^4), w and
//     the roundings of the size of r^4/4 (w's relative error below 2^-51,
//     r^3's remainder left out of r^3 w, two roundings of 2^-55 r^4), and below
//     2^-81.5 |log x| from the rest (|log x| > 2^-10 unless h = 0, and
//     > 0.3 where e != 0: the tables' and ln2's errors below 2^-85.5, the
//     roundings of lo's partial sums below 2^-84.1, relative to these);
//   t = y log x = p.hi + t_lo, p = y hi exactly by Dekker's product (no
//     overflow below 2^60), t_lo = p.lo + y lo: an error below 2^-81.5 |t| +
//     2^-51.1 |y| r^4, |t| <= 707 here (2^-72 from the first term);
//   exp(t) = 2^(k/64) exp(s), k = round(64 t / ln2), s = t - k ln2/64 with
//     k ln2_hi exact (k < 2^16, hi of 36 bits, the difference exact by
//     Sterbenz) and |s| < 2^-7.4, renormalised by TwoSum (below 2^-79.4),
//     exp(s) = 1 + s + s^2/2 + ... + s^7/5040 (remainder below 2^-75.3), 1 +
//     s.hi + s.hi^2/2 summed exactly (FastTwoSum, |s| < 1), s.hi^2 exact and
//     the rest from s^3 on in double (below 2^-73.5 with the sums' roundings),
//     2^(k/64) from a table as hi + lo (2^-106), the product's roundings below
//     2^-75 and lo -+ err's below 2^-76, the value not renormalised:
// in all a relative error below 2^-71.3 + 2^-51.1 |y| r^4, against the
// bound err = (2^-69 + 2^-50 |y r^4|) hi that the rounding test takes. The
// value lies in [1/2, 2) and 2^(k >> 6) in [2^-1020, 2^1019]: the product is
// normal and exact. Where |t| > 707 the general path takes over.
//
// The general path: the special cases, then small positive integer powers
// (y = 2 ... 14), computed exactly, as the integer m^y for x = m 2^e, and
// rounded once: x^3 and x^4 can lie within 2^-159 and 2^-212 of a halfway
// point, beyond any fixed precision. Then the fast path where it was not
// tried, then overflow and underflow from an estimate of t, then the exact
// and halfway cases (Lauter and Lefevre): y = Y 2^-k with Y odd, x's odd part
// a 2^k-th power and the result a dyadic number of at most 64 bits; such
// results are formed exactly and rounded once, by integer arithmetic that
// fails fast on the other arguments. Only then the slow path, the same in
// Wide arithmetic: log x to 2^-182 (as log's slow path), t to 2^-172
// absolute, s = t - k ln2, |s| < 2^-1.5, and exp(s) = exp(s / 4096)^4096 from
// the series to s^11/11! by Horner's scheme (the remainder below 2^-191, the
// roundings below 2^-187) and twelve squarings, which multiply the series'
// error by 2^12 and add theirs: below 2^-171 in all, under the 2^-168 taken,
// where neither exact nor halfway cases are left and the worst cases known
// lie far above.

#include <algorithm>

#include "correctly_rounded/log.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

constexpr double pow_error = 0x1p-69;
constexpr double pow_error_per_r4 = 0x1p-50;
constexpr u64 fast_y_low = 0x3c30000000000000, fast_y_high = 0x43b0000000000001;  // 2^-60, 2^60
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

// log(x) as hi + lo, not renormalised, with r^4 for the error bound: within
// 2^-81.5 |log x| + 2^-51.2 r^4 of log x (see the head of the file).
struct LogForPow {
  DoubleDouble v;
  double r4;
};

inline LogForPow log_for_pow(const LogReduction &x) {
  const LogEntry &t = log_table[x.i];
  const double r = x.r;
  const DoubleDouble s1 = fast_two_sum(multiply_add(x.e, ln2.hi, t.minus_log_hi), r);
  const DoubleDouble rr = two_product(r, r);
  const DoubleDouble s2 = fast_two_sum(s1.hi, rr.hi * -0.5);
  const DoubleDouble r3 = two_product(rr.hi, r);  // r^3 = r3.hi + r3.lo + rr.lo r
  const DoubleDouble cubic = two_product(r3.hi, third.hi);
  const DoubleDouble s3 = fast_two_sum(s2.hi, cubic.hi);
  // w = -r/4 + r^2/5 - ... + r^6/9, by Estrin's scheme.
  const double r2 = rr.hi, r4 = r2 * r2;
  const double w01 = -0.25 + r * 0.2, w23 = (-1.0 / 6) + r * (1.0 / 7), w45 = -0.125 + r * (1.0 / 9);
  const double w = r * ((w01 + r2 * w23) + r4 * w45);
  const double cubic_lo = cubic.lo + ((r3.lo + rr.lo * r) * third.hi + r3.hi * third.lo);
  const double lo =
      (((s1.lo + s2.lo) + (s3.lo + cubic_lo)) + multiply_add(rr.lo, -0.5, x.e * ln2.lo + t.minus_log_lo)) +
      r3.hi * w;
  return {{s3.hi, lo}, r4};
}

// exp(t) for a Wide |t| < 746: the slow path.
Wide exp_wide(const Wide &t) {
  const double k =
      static_cast<double>(static_cast<i64>(to_double(t) * 0x1.71547652b82fep0 + 0x1.8p52) - (i64{3} << 51));
  const Wide s = scaled(subtract(t, multiply(ln2_wide, wide(k))), -12);
  Wide e = inverse_factorial_wide[11];
  for (int n = 10; n >= 0; --n) e = add(inverse_factorial_wide[n], multiply(s, e));
  for (int squaring = 0; squaring < 12; ++squaring) e = multiply(e, e);
  return scaled(e, static_cast<int>(k));
}

// |x|^y by the fast path, for the bits reduce_for_log takes and |y| in
// [2^-60, 2^60]: false where its rounding test fails or the result is beyond
// 2^+-1020.
inline bool power_fast(u64 pattern, double y, double &out) {
  const LogForPow log_x = log_for_pow(reduce_for_log(pattern));
  const DoubleDouble p = two_product(y, log_x.v.hi);
  if (!(std::fabs(p.hi) <= 707)) return false;  // t beyond the normal results' range: the general path
  const double t_lo = p.lo + y * log_x.v.lo;

  const double k = (p.hi * sixty_four_by_ln2 + 0x1.8p52) - 0x1.8p52;  // round to nearest
  const int ki = static_cast<int>(k);
  const DoubleDouble s = two_sum(multiply_add(-k, ln2_by_64.hi, p.hi), t_lo - k * ln2_by_64.lo);
  const DoubleDouble ss = two_product(s.hi, s.hi);
  const double sh = s.hi, s2 = ss.hi;
  const double cubic = (sh * s2) * (((1.0 / 6) + sh * (1.0 / 24)) +
                                    s2 * (((1.0 / 120) + sh * (1.0 / 720)) + s2 * (1.0 / 5040)));
  const DoubleDouble a = fast_two_sum(1.0, sh);
  const DoubleDouble b = fast_two_sum(a.hi, ss.hi * 0.5);
  const double lo = ((a.lo + b.lo) + multiply_add(ss.lo, 0.5, s.lo)) + (sh * s.lo + cubic);
  // 2^(k/64) exp(s) = 2^(k >> 6) * (2^((k & 63)/64) (b.hi + lo)).
  const DoubleDouble &step = exp2_table[ki & 63];
  const DoubleDouble v = two_product(step.hi, b.hi);
  const double v_lo = v.lo + (step.hi * lo + step.lo * b.hi);
  const double err = v.hi * multiply_add(pow_error_per_r4, std::fabs(y * log_x.r4), pow_error);
  if (!rounds_to_one(DoubleDouble{v.hi, v_lo}, err, out)) return false;
  out *= power_of_two(ki >> 6);
  return true;
}

// |x|^y for finite x != 0 and y, x != 1, not a small integer power, past
// the fast path where it was tried.
double power(double x, double y, bool fast_tried) {
  const u64 ay = bits_of(y) & ~sign_bit;
  double out;
  if (!fast_tried && ay - fast_y_low < fast_y_high - fast_y_low && power_fast(log_pattern(x), y, out))
    return out;
  const LogReduction reduced = reduce_for_log(log_pattern(x));
  const double t_estimate = y * log_for_pow(reduced).v.hi;
  if (t_estimate > 709.8) return infinity;  // beyond log(2^1024)
  if (t_estimate < -745.2) return 0.0;      // below log(2^-1075)
  // Exact and halfway cases first: no precision rounds them, and they are
  // told apart with integer arithmetic alone.
  if (exact_power(x, y, out)) return out;
  const Wide value = exp_wide(multiply(log_wide(reduced), wide(y)));
  wide_rounds_to_one(value, pow_wide_error_bits, out);
  return out;
}

// Everything but the fast path's common case: the special values, negative
// and subnormal x, small integer powers, and whatever the fast path leaves.
[[gnu::noinline]] double pow_general(double x, double y, bool fast_tried) {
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
  return sign * power(a, y, fast_tried && !x_negative);
}

}  // namespace

double pow(double x, double y) {
  const u64 ix = bits_of(x), ay = bits_of(y) & ~sign_bit;
  double out;
  const bool ordinary = ix - 0x0010000000000000 < infinity_bits - 0x0010000000000000 &&
                        ay - fast_y_low < fast_y_high - fast_y_low;  // x > 0 normal, |y| in [2^-60, 2^60]
  if (ordinary && power_fast(ix, y, out)) return out;
  return pow_general(x, y, ordinary);
}

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded
