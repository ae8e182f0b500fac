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

DoubleDouble add(DoubleDouble a, double b) {
  const DoubleDouble s = two_sum(a.hi, b);
  return fast_two_sum(s.hi, s.lo + a.lo);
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

Wide wide(DoubleDouble d);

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

// Ziv's test for a Wide within a relative 2^-170 of the value: RN of both
// ends of that interval.
constexpr int wide_error_bits = 170;

bool wide_rounds_to_one(const Wide &a, double &out) {
  const Wide err = scaled(a, -wide_error_bits);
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

Wide wide(DoubleDouble d) { return add(wide(d.hi), wide(d.lo)); }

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
  const double bs = shift >= -1022 ? from_bits(ay) * power_of_two(shift) : from_bits(ay) * 0x1p-1023;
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

// log(x) from its reduction (e, i, r): the slow path.
double log_slow(i64 e, int i, double r) {
  const Wide wr = wide(r);
  Wide log1p = Wide{0, 0, {0, 0, 0}};
  if (!is_zero(wr)) {
    const Wide u = multiply(wr, reciprocal(add(wide(2.0), wr)));
    const Wide u2 = multiply(u, u);
    Wide term = u, sum = u;
    for (std::uint32_t k = 3; k <= 25; k += 2) {
      term = multiply(term, u2);
      sum = add(sum, divide(term, k));
    }
    log1p = scaled(sum, 1);
  }
  const Wide value = add(add(multiply(ln2_wide, wide(static_cast<double>(e))), log_table_wide[i]), log1p);
  double out;
  wide_rounds_to_one(value, out);
  return out;
}

}  // namespace

double log(double x) {
  u64 ix = bits_of(x);
  if (ix - 0x0010000000000000 >= infinity_bits - 0x0010000000000000) {
    // Zero, subnormal, negative, infinite or NaN.
    if ((ix & ~sign_bit) == 0) return -infinity;  // the pole
    if (ix == infinity_bits) return x;
    if ((ix & sign_bit) != 0 || (ix & infinity_bits) == infinity_bits) return x != x ? x + x : quiet_nan();
    ix = bits_of(x * 0x1p52) - (u64{52} << 52);  // subnormal: as a normal pattern with e - 52
  }
  if (ix == 0x3ff0000000000000) return 0.0;  // the one exact case
  const u64 tmp = ix - log_offset;
  const int i = static_cast<int>((tmp >> 45) & 127);
  const i64 e = static_cast<i64>(tmp) >> 52;
  const double z = from_bits(ix - (tmp & (u64{0xfff} << 52)));
  const LogEntry &t = log_table[i];

  const double z_hi = from_bits(bits_of(z) & ~u64{0xff});
  const double r = (z_hi * t.c - 1.0) + (z - z_hi) * t.c;

  const double ed = static_cast<double>(e);
  const double h = ed * ln2.hi + t.minus_log_hi;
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
  const double lo = (((ed * ln2.lo + t.minus_log_lo) + rr.lo * -0.5) + (s1.lo + s2.lo)) + tail;
  const DoubleDouble v = fast_two_sum(s2.hi, lo);
  double out;
  if (rounds_to_one(v, v.hi * log_error, out)) return out;
  return log_slow(e, i, r);
}

}  // namespace nubo::correctly_rounded
