// Correctly rounded pow, log, asin, atan2 and hypot.
//
// Method (Ziv's strategy). Each function first evaluates its value in
// double-double arithmetic, as hi + lo with a proven bound on the relative
// error, and returns RN(hi + lo) when the whole interval of that error rounds
// to one double (the rounding test). The rare arguments that fail the test
// (about one in a few thousand) go to a slow path in 192-bit arithmetic
// (Wide, below) whose error bound, 2^-170, is far below the worst cases of
// these functions in the literature (for log, 2^-118 relative to the value);
// exact results and exact halfway cases, which no precision can round, are
// found first and rounded exactly: only x = 1 for log and 0 for asin and
// atan2, the exact and halfway sums of squares of hypot, and the dyadic
// powers of pow.
//
// Everything is IEEE binary64 addition, multiplication and division, the
// IEEE square root, and integer arithmetic: no math library, no long double,
// and no fused multiply-add (products are made exact by Dekker's splitting),
// so every target gives the same bits.
#include "correctly_rounded.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace nubo::correctly_rounded {
#if defined(NUBO_CORRECTLY_ROUNDED_SLOW_PATHS)
inline namespace slow_paths {
#endif
namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;

constexpr u64 sign_bit = u64{1} << 63;
constexpr u64 infinity_bits = 0x7ff0000000000000;
constexpr u64 mantissa_mask = (u64{1} << 52) - 1;
constexpr double infinity = HUGE_VAL;

u64 bits_of(double d) {
  u64 b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

double from_bits(u64 b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

double quiet_nan() { return from_bits(0x7ff8000000000000); }

// 2^k for -1022 <= k <= 1023.
double power_of_two(int k) { return from_bits(static_cast<u64>(k + 1023) << 52); }

// q * 2^k for an integer q, rounded once: exact wherever the result is a
// normal double or a multiple of the smallest subnormal, as every caller's is.
double scale(double q, int k) {
  while (k > 1023) q *= 0x1p1023, k -= 1023;
  while (k < -1022) q *= 0x1p-1022, k += 1022;  // still at least 2^-1022: exact
  return q * power_of_two(k);
}

// v * 2^k for |k| <= 2044, exact where v and the result are normal or the
// result is: in two steps of at most 2^1022 each.
double times_power_of_two(double v, int k) {
  const int half = k / 2;
  return (v * power_of_two(half)) * power_of_two(k - half);
}

// ---- Error-free transformations -----------------------------------------------
// A DoubleDouble is the unevaluated sum hi + lo.

struct DoubleDouble {
  double hi, lo;
};

// s + e = a + b exactly (Knuth's TwoSum).
DoubleDouble two_sum(double a, double b) {
  const double s = a + b;
  const double b_virtual = s - a;
  const double a_virtual = s - b_virtual;
  return {s, (a - a_virtual) + (b - b_virtual)};
}

// s + e = a + b exactly, where |a| >= |b| or a = 0 (Dekker's FastTwoSum).
DoubleDouble fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = hi + lo, each of at most 26 significant bits (Veltkamp's splitting);
// |a| < 2^995.
DoubleDouble split(double a) {
  const double t = 0x1.0000002p27 * a;  // 2^27 + 1
  const double hi = t - (t - a);
  return {hi, a - hi};
}

// p + e = a * b exactly (Dekker's product), where the product neither
// overflows nor comes below 2^-969.
DoubleDouble two_product(double a, double b) {
  const DoubleDouble x = split(a), y = split(b);
  const double p = a * b;
  return {p, (((x.hi * y.hi - p) + x.hi * y.lo) + x.lo * y.hi) + x.lo * y.lo};
}

// a + b with a relative error below 2^-103 of |a| + |b|.
DoubleDouble add(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = two_sum(a.hi, b.hi);
  return fast_two_sum(s.hi, s.lo + (a.lo + b.lo));
}

// a * b with a relative error below 2^-102 (a, b normalised: |lo| <= ulp(hi)).
DoubleDouble multiply(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = two_product(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble multiply(DoubleDouble a, double b) {
  const DoubleDouble p = two_product(a.hi, b);
  return fast_two_sum(p.hi, p.lo + a.lo * b);
}

// a / b with a relative error below 2^-102.
DoubleDouble divide(DoubleDouble a, DoubleDouble b) {
  const double q = a.hi / b.hi;
  const DoubleDouble p = multiply(b, q);
  const double remainder = ((a.hi - p.hi) - p.lo) + a.lo;  // a.hi - p.hi is exact
  return fast_two_sum(q, remainder / b.hi);
}

// The rounding test: RN(v) for the v within err (an absolute bound, of either
// sign) of hi + lo, where |lo| <= ulp(hi) and |err| is far below ulp(hi);
// false when that interval holds a rounding boundary. Rounding lo - err and
// lo + err moves each by at most 2^-53 ulp(hi), which the margins of every
// bound here cover.
//
// A build with NUBO_CORRECTLY_ROUNDED_SLOW_PATHS (a test's) fails every test,
// so that the slow paths meet the random arguments too.
bool rounds_to_one(DoubleDouble v, double err, double &out) {
#if defined(NUBO_CORRECTLY_ROUNDED_SLOW_PATHS)
  (void)v, (void)err, (void)out;
  return false;
#endif
  const double below = v.hi + (v.lo - err);
  const double above = v.hi + (v.lo + err);
  if (below != above) return false;
  out = above;
  return true;
}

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

// ---- Wide: the slow paths' arithmetic -------------------------------------------
// A Wide is (-1)^sign * m * 2^(exp - 192), with m a 192-bit integer in three
// words, m[0] the most significant, normalised so that its top bit is set
// (the value lies in [2^(exp-1), 2^exp)), or m = 0 for zero. Each operation
// truncates its exact result to 192 bits: a relative error below 2^-191 per
// multiplication or division by a small integer, and below 2^-191 of the
// larger operand per addition.

struct Wide {
  int sign;
  int exp;
  u64 m[3];
};

// The 128-bit product of two words, as high and low words.
void multiply_words(u64 a, u64 b, u64 &high, u64 &low) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 u128;
  const u128 p = static_cast<u128>(a) * b;
  high = static_cast<u64>(p >> 64);
  low = static_cast<u64>(p);
#else
  const u64 a_lo = a & 0xffffffff, a_hi = a >> 32, b_lo = b & 0xffffffff, b_hi = b >> 32;
  const u64 ll = a_lo * b_lo, lh = a_lo * b_hi, hl = a_hi * b_lo, hh = a_hi * b_hi;
  const u64 middle = (ll >> 32) + (lh & 0xffffffff) + (hl & 0xffffffff);
  low = (middle << 32) | (ll & 0xffffffff);
  high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
#endif
}

int leading_zeros(u64 w) {
  int n = 0;
  for (u64 bit = sign_bit; bit != 0 && (w & bit) == 0; bit >>= 1) ++n;
  return n;
}

bool is_zero(const Wide &a) { return (a.m[0] | a.m[1] | a.m[2]) == 0; }

// m shifted left until its top bit is set (m != 0); the exponent follows.
void normalise(Wide &a) {
  while (a.m[0] == 0) {
    a.m[0] = a.m[1], a.m[1] = a.m[2], a.m[2] = 0;
    a.exp -= 64;
  }
  const int s = leading_zeros(a.m[0]);
  if (s > 0) {
    a.m[0] = (a.m[0] << s) | (a.m[1] >> (64 - s));
    a.m[1] = (a.m[1] << s) | (a.m[2] >> (64 - s));
    a.m[2] <<= s;
    a.exp -= s;
  }
}

Wide wide(double d) {
  Wide w{bits_of(d) >> 63 != 0 ? 1 : 0, 0, {0, 0, 0}};
  if (d == 0) return w;
  const u64 b = bits_of(d) & ~sign_bit;
  const int biased = static_cast<int>(b >> 52);
  const u64 m = biased == 0 ? b : (b & mantissa_mask) | (u64{1} << 52);
  w.m[0] = m;
  w.exp = (biased == 0 ? -1074 : biased - 1075) + 192 - 128;
  normalise(w);
  return w;
}

Wide negated(Wide a) {
  a.sign ^= 1;
  return a;
}

// a * 2^k.
Wide scaled(Wide a, int k) {
  a.exp += k;
  return a;
}

// Whether |a| >= |b|.
bool at_least(const Wide &a, const Wide &b) {
  if (is_zero(b)) return true;
  if (is_zero(a)) return false;
  if (a.exp != b.exp) return a.exp > b.exp;
  for (int i = 0; i < 3; ++i) {
    if (a.m[i] != b.m[i]) return a.m[i] > b.m[i];
  }
  return true;
}

// m >> s, truncated, for 0 <= s.
void shift_right(const u64 (&m)[3], int s, u64 (&out)[3]) {
  u64 w[3] = {m[0], m[1], m[2]};
  for (; s >= 64; s -= 64) w[2] = w[1], w[1] = w[0], w[0] = 0;
  if (s > 0) {
    w[2] = (w[2] >> s) | (w[1] << (64 - s));
    w[1] = (w[1] >> s) | (w[0] << (64 - s));
    w[0] >>= s;
  }
  out[0] = w[0], out[1] = w[1], out[2] = w[2];
}

Wide add(const Wide &x, const Wide &y) {
  if (is_zero(y)) return x;
  if (is_zero(x)) return y;
  const Wide &a = at_least(x, y) ? x : y;
  const Wide &b = at_least(x, y) ? y : x;
  const int gap = a.exp - b.exp;
  if (gap >= 192) return a;
  u64 t[3];
  shift_right(b.m, gap, t);
  Wide r{a.sign, a.exp, {0, 0, 0}};
  if (a.sign == b.sign) {
    u64 carry = 0;
    for (int i = 2; i >= 0; --i) {
      const u64 s = a.m[i] + t[i];
      const u64 c1 = s < a.m[i] ? 1 : 0;
      r.m[i] = s + carry;
      carry = c1 | (r.m[i] < s ? 1 : 0);
    }
    if (carry != 0) {
      shift_right(r.m, 1, r.m);
      r.m[0] |= sign_bit;
      r.exp += 1;
    }
    return r;
  }
  u64 borrow = 0;
  for (int i = 2; i >= 0; --i) {
    const u64 d = a.m[i] - t[i];
    const u64 b1 = a.m[i] < t[i] ? 1 : 0;
    r.m[i] = d - borrow;
    borrow = b1 | (d < borrow ? 1 : 0);
  }
  if (is_zero(r)) return Wide{0, 0, {0, 0, 0}};
  normalise(r);
  return r;
}

Wide subtract(const Wide &a, const Wide &b) { return add(a, negated(b)); }

Wide multiply(const Wide &a, const Wide &b) {
  Wide r{a.sign ^ b.sign, 0, {0, 0, 0}};
  if (is_zero(a) || is_zero(b)) return r;
  u64 p[6] = {0, 0, 0, 0, 0, 0};  // p[0] most significant
  for (int i = 2; i >= 0; --i) {
    u64 carry = 0;
    for (int j = 2; j >= 0; --j) {
      u64 high, low;
      multiply_words(a.m[i], b.m[j], high, low);
      u64 &slot = p[i + j + 1];
      low += carry;
      high += low < carry ? 1 : 0;
      slot += low;
      high += slot < low ? 1 : 0;
      carry = high;
    }
    p[i] += carry;
  }
  r.exp = a.exp + b.exp;
  r.m[0] = p[0], r.m[1] = p[1], r.m[2] = p[2];
  if ((p[0] & sign_bit) == 0) {  // the product of two significands in [1/2, 1) is in [1/4, 1)
    r.m[0] = (p[0] << 1) | (p[1] >> 63);
    r.m[1] = (p[1] << 1) | (p[2] >> 63);
    r.m[2] = (p[2] << 1) | (p[3] >> 63);
    r.exp -= 1;
  }
  return r;
}

// a / d for 0 < d < 2^32.
Wide divide(const Wide &a, std::uint32_t d) {
  if (is_zero(a)) return a;
  // Q = m * 2^32 / d, 32 bits at a time from the top, into four words (q[0]
  // the most significant): Q > 2^191, and a / d = Q * 2^(exp - 224).
  u64 q[4] = {0, 0, 0, 0};
  u64 remainder = 0;
  for (int i = 0; i < 7; ++i) {
    const u64 chunk = i < 6 ? (a.m[i / 2] >> (i % 2 == 0 ? 32 : 0)) & 0xffffffff : 0;
    const u64 current = (remainder << 32) | chunk;
    const u64 digit = current / d;
    remainder = current % d;
    q[(i + 1) / 2] |= i % 2 == 1 ? digit << 32 : digit;
  }
  int lz = 0;
  while (q[0] == 0) {
    q[0] = q[1], q[1] = q[2], q[2] = q[3], q[3] = 0;
    lz += 64;
  }
  const int s = leading_zeros(q[0]);
  if (s > 0) {
    q[0] = (q[0] << s) | (q[1] >> (64 - s));
    q[1] = (q[1] << s) | (q[2] >> (64 - s));
    q[2] = (q[2] << s) | (q[3] >> (64 - s));
  }
  lz += s;
  return Wide{a.sign, a.exp + 32 - lz, {q[0], q[1], q[2]}};
}

// The nearest double to the top 53 bits of |a|'s significand, over [1/2, 1).
double leading_fraction(const Wide &a) { return static_cast<double>(a.m[0] >> 11) * 0x1p-53; }

Wide one() { return Wide{0, 1, {sign_bit, 0, 0}}; }

// 1 / a, by three Newton steps y + y (1 - a y) from a double's 53 bits: below
// 2^-186 relative.
Wide reciprocal(const Wide &a) {
  Wide f = a;
  f.exp = 0;
  f.sign = 0;
  Wide y = wide(1.0 / leading_fraction(f));
  for (int step = 0; step < 3; ++step) {
    const Wide e = subtract(one(), multiply(f, y));
    y = add(y, multiply(y, e));
  }
  y.exp -= a.exp;
  y.sign = a.sign;
  return y;
}

// sqrt(a) for a > 0, from 1/sqrt by three Newton steps y + y (1 - a y^2) / 2:
// below 2^-185 relative.
Wide square_root(const Wide &a) {
  Wide f = a;
  f.exp = a.exp & 1;  // f in [1/2, 2), a = f * 2^(a.exp - f.exp) with an even power
  const int half = (a.exp - f.exp) / 2;
  Wide y = wide(1.0 / std::sqrt(leading_fraction(f) * (f.exp == 1 ? 2.0 : 1.0)));
  for (int step = 0; step < 3; ++step) {
    const Wide e = subtract(one(), multiply(f, multiply(y, y)));
    y = add(y, scaled(multiply(y, e), -1));
  }
  Wide s = multiply(f, y);
  s.exp += half;
  return s;
}

// RN(a) as a double: ties to even, subnormals and overflow included.
double to_double(const Wide &a) {
  const double sign = a.sign ? -1.0 : 1.0;
  if (is_zero(a)) return sign * 0.0;
  if (a.exp > 1024) return sign * infinity;
  // The bits the double keeps: 53, or fewer in the subnormal range.
  const int p = a.exp - 1 >= -1022 ? 53 : a.exp + 1074;
  if (p <= 0) {
    // Below 2^-1074: 2^-1075 itself rounds to even, 0; anything above it up.
    const bool above_half = p == 0 && (a.m[0] != sign_bit || a.m[1] != 0 || a.m[2] != 0);
    return sign * (above_half ? 0x1p-1074 : 0.0);
  }
  u64 q = a.m[0] >> (64 - p);
  const u64 rest = a.m[0] << p;  // the first bit below the kept ones on top
  const bool sticky = (rest << 1) != 0 || a.m[1] != 0 || a.m[2] != 0;
  if ((rest & sign_bit) != 0 && (sticky || (q & 1) != 0)) q += 1;
  return sign * scale(static_cast<double>(q), a.exp - p);
}

// Ziv's test for a Wide within a relative 2^-error_bits of the value: RN of
// both ends of that interval.
constexpr int wide_error_bits = 170;

bool wide_rounds_to_one(const Wide &a, int error_bits, double &out) {
  const Wide err = scaled(a, -error_bits);
  const double below = to_double(subtract(a, err)), above = to_double(add(a, err));
  out = above;
  return below == above;
}

// The tables' types, then the tables: written from MPFR by
// tests/correctly_rounded/tables_writer.cpp.
struct LogEntry {
  double c, minus_log_hi, minus_log_lo;
};

#include "correctly_rounded_tables.h"

// ---- hypot -------------------------------------------------------------------
//
// hypot(x, y) = sqrt(a^2 + b^2) for a = max(|x|, |y|) >= b = min. With b <
// 2^-55 a the value lies between a and a(1 + 2^-111), and rounds to a. Two
// subnormals give an integer problem, solved exactly. Otherwise a is scaled
// into [1, 2) by a power of two (b, at least 2^-56 then, stays exact) and
//   S = a^2 + b^2  as sh + sl, exact products, error below 2^-104 S;
//   r = sqrt(sh);  v = r + (S - r^2) / (2r), S - r^2 from Dekker's product,
// so that v is within 2^-102 r of sqrt(S) (the dropped second-order term is
// below 2^-107 r). The rounding test decides all but values near a halfway
// point m between two doubles, and there the sign of m^2 - S, a sum of eight
// exact doubles, decides exactly: halfway cases exist (odd m^2 = a^2 + b^2).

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
  if (ea == 0) return hypot_of_subnormals(ax, ay);

  // a into [1, 2), b by the same power of two.
  const int shift = 1023 - ea;
  const double as = from_bits((ax & mantissa_mask) | (u64{1023} << 52));
  const double bs = times_power_of_two(from_bits(ay), shift);
  const DoubleDouble aa = two_product(as, as), bb = two_product(bs, bs);
  const DoubleDouble s = two_sum(aa.hi, bb.hi);
  const DoubleDouble sum = fast_two_sum(s.hi, s.lo + (aa.lo + bb.lo));
  const double r = std::sqrt(sum.hi);
  const DoubleDouble rr = two_product(r, r);
  const double residual = ((sum.hi - rr.hi) - rr.lo) + sum.lo;
  const DoubleDouble v = fast_two_sum(r, residual / (2.0 * r));

  double rounded;
  if (!rounds_to_one(v, v.hi * 0x1p-100, rounded)) {
    // Near the halfway point m = v.hi + h toward lo's side: m^2 - S decides.
    const double neighbour = from_bits(bits_of(v.hi) + (v.lo > 0 ? 1 : -1));  // v.hi > 0, v.lo != 0
    const double h = (neighbour - v.hi) * 0.5;
    const DoubleDouble hh = two_product(v.hi, v.hi);
    const double terms[8] = {hh.hi, hh.lo, 2.0 * v.hi * h, h * h, -aa.hi, -aa.lo, -bb.hi, -bb.lo};
    const int beyond = sign_of_sum(terms, 8);  // m^2 - S: > 0 when sqrt(S) is below m
    if (beyond == 0) {
      rounded = (bits_of(v.hi) & 1) == 0 ? v.hi : neighbour;
    } else {
      const bool toward_neighbour = neighbour > v.hi ? beyond < 0 : beyond > 0;
      rounded = toward_neighbour ? neighbour : v.hi;
    }
  }
  return rounded * power_of_two(ea - 1023);
}

// ---- log -----------------------------------------------------------------------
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

namespace {

constexpr double log_error = 0x1p-65;

// x = 2^e z, z in the interval i, and r = z c - 1, exactly.
struct LogReduction {
  double e;
  int i;
  double r;
};

// For the bits of a positive normal x, or of a subnormal x * 2^52 less 52
// in the exponent field.
LogReduction reduce_for_log(u64 ix) {
  const u64 tmp = ix - log_offset;
  const int i = static_cast<int>((tmp >> 45) & 127);
  const double z = from_bits(ix - (tmp & (u64{0xfff} << 52)));
  const double c = log_table[i].c;
  const double z_hi = from_bits(bits_of(z) & ~u64{0xff});
  return {static_cast<double>(static_cast<i64>(tmp) >> 52), i, (z_hi * c - 1.0) + (z - z_hi) * c};
}

// The bits reduce_for_log takes, for a positive finite x.
u64 log_pattern(double x) {
  const u64 ix = bits_of(x);
  return ix >= 0x0010000000000000 ? ix : bits_of(x * 0x1p52) - (u64{52} << 52);
}

// log(x) from its reduction, in Wide arithmetic: the slow path.
Wide log_wide(const LogReduction &x) {
  const Wide r = wide(x.r);
  Wide log1p = Wide{0, 0, {0, 0, 0}};
  if (!is_zero(r)) {
    const Wide u = multiply(r, reciprocal(add(wide(2.0), r)));
    const Wide u2 = multiply(u, u);
    Wide term = u, sum = u;
    for (std::uint32_t k = 3; k <= 25; k += 2) {
      term = multiply(term, u2);
      sum = add(sum, divide(term, k));
    }
    log1p = scaled(sum, 1);
  }
  return add(add(multiply(ln2_wide, wide(x.e)), log_table_wide[x.i]), log1p);
}

}  // namespace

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

// ---- atan2 and asin ---------------------------------------------------------------
//
// Both come to atan(t) for 0 <= t <= 1 and a quadrant: atan2(y, x) takes
// t = min(|x|, |y|) / max(|x|, |y|), asin(x) takes t from |x| and
// sqrt(1 - x^2) in the same way, and the value is a, pi/2 - a, pi - a or
// pi/2 + a for a = atan(t), with the sign of y (of x). None of these sums
// cancels: the last three are at least pi/4 and a is at most pi/4.
//
// atan(t), t = th + tl: with c = j/256 nearest th (a table of atan(c) as hi
// + lo, error 2^-106),
//   atan(t) = atan(c) + atan(u),  u = (t - c) / (1 + t c),  |u| <= 2^-9,
//   atan(u) = u - u^3/3 + u^5/5 - u^7/7 + ...,
// th - c exact (Sterbenz), t c by Dekker's product, u by a double-double
// division (error 2^-102). The odd tail from u^3 on is evaluated in double
// from uh: its error is below 2^-52 |u^3/3| < 2^-71 |u|, ul's part in it
// below 2^-70 |u|, and the series' remainder below u^9/9 < 2^-75 |u|. The
// value is at least |u| / 2 (j = 0) or at least 2^-9; with t's own error
// (relative 2^-101, which atan does not magnify) the relative error of a
// is below 2^-68, and the quadrant's sum adds 2^-103: 2^-67 in all.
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

// atan(t) for 0 <= t <= 1.
DoubleDouble atan_of_ratio(DoubleDouble t) {
  const double j = static_cast<double>(static_cast<int>(t.hi * 256.0 + 0.5));
  const double c = j * 0x1p-8;
  const DoubleDouble num = two_sum(t.hi - c, t.lo);
  const DoubleDouble tc = two_product(t.hi, c);
  const DoubleDouble one_plus = two_sum(1.0, tc.hi);
  const DoubleDouble den = fast_two_sum(one_plus.hi, one_plus.lo + (tc.lo + t.lo * c));
  const DoubleDouble u = divide(num, den);
  const double u2 = u.hi * u.hi;
  const double tail = (u.hi * u2) * (-0x1.5555555555555p-2 + u2 * (0.2 + u2 * (-1.0 / 7)));
  const DoubleDouble sum = add(atan_table[static_cast<int>(j)], u);
  return fast_two_sum(sum.hi, sum.lo + tail);
}

Wide atan_of_ratio(const Wide &t) {
  const int j = static_cast<int>(to_double(t) * 256.0 + 0.5);
  const Wide c = wide(j * 0x1p-8);
  const Wide u = multiply(subtract(t, c), reciprocal(add(one(), multiply(t, c))));
  const Wide u2 = multiply(u, u);
  Wide term = u, sum = u;
  for (std::uint32_t k = 3; k <= 21; k += 2) {
    term = negated(multiply(term, u2));
    sum = add(sum, divide(term, k));
  }
  return add(atan_table_wide[j], sum);
}

// d = m * 2^e with m in [1, 2), exactly, for a finite d != 0.
double significand(double d, int &e) {
  u64 b = bits_of(d) & ~sign_bit;
  e = static_cast<int>(b >> 52) - 1023;
  if ((b >> 52) == 0) {  // subnormal
    b = bits_of(from_bits(b) * 0x1p52);
    e = static_cast<int>(b >> 52) - 1023 - 52;
  }
  return from_bits((b & mantissa_mask) | (u64{1023} << 52));
}

// RN((hi + d) 2^k) for hi > 0, where d is a sign (below 0, 0 or above 0) of
// something far below ulp(hi): it decides only where hi 2^k is halfway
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
      quadrant(atan_of_ratio(divide(DoubleDouble{n, 0.0}, DoubleDouble{d, 0.0})), swapped, x_negative);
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
  const DoubleDouble t = swapped ? divide(root, DoubleDouble{a, 0.0}) : divide(DoubleDouble{a, 0.0}, root);
  const DoubleDouble v = quadrant(atan_of_ratio(t), swapped, false);
  double out;
  if (rounds_to_one(v, v.hi * atan2_error, out)) return sign * out;
  // The slow path: 1 - x^2 exactly (x has at least 2^-78 as its last bit).
  const Wide root_wide = square_root(subtract(one(), multiply(wide(a), wide(a))));
  return atan2_slow(swapped ? root_wide : wide(a), swapped ? wide(a) : root_wide, swapped, false, sign);
}

// ---- pow --------------------------------------------------------------------------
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
  for (std::uint32_t n = 14; n >= 1; --n) e = add(one(), divide(multiply(s, e), n));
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

#if defined(NUBO_CORRECTLY_ROUNDED_SLOW_PATHS)
}  // namespace slow_paths
#endif
}  // namespace nubo::correctly_rounded
