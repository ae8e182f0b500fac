// The arithmetic the correctly rounded functions share: binary64's bits,
// exact scaling by powers of two, the error-free transformations of
// double-double arithmetic and the rounding test of the fast paths.
// Everything is IEEE binary64 addition, multiplication, division and square
// root, and integer arithmetic: no math library and no long double. Products
// are made exact by Dekker's splitting, or by a fused multiply-add where the
// target has one: the exact product's two parts either way.
#ifndef NUBO_CORRECTLY_ROUNDED_ARITHMETIC_H
#define NUBO_CORRECTLY_ROUNDED_ARITHMETIC_H

#include <cmath>
#include <cstdint>
#include <cstring>

#include "correctly_rounded.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
using u64 = std::uint64_t;
using i64 = std::int64_t;

constexpr u64 sign_bit = u64{1} << 63;
constexpr u64 infinity_bits = 0x7ff0000000000000;
constexpr u64 mantissa_mask = (u64{1} << 52) - 1;
constexpr double infinity = HUGE_VAL;

inline u64 bits_of(double d) {
  u64 b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

inline double from_bits(u64 b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

inline double quiet_nan() { return from_bits(0x7ff8000000000000); }

// 2^k for -1022 <= k <= 1023.
inline double power_of_two(int k) { return from_bits(static_cast<u64>(k + 1023) << 52); }

// q * 2^k for an integer q, rounded once: exact wherever the result is a
// normal double or a multiple of the smallest subnormal, as every caller's is.
inline double scale(double q, int k) {
  while (k > 1023) q *= 0x1p1023, k -= 1023;
  while (k < -1022) q *= 0x1p-1022, k += 1022;  // still at least 2^-1022: exact
  return q * power_of_two(k);
}

// v * 2^k for |k| <= 2044, exact where v and the result are normal or the
// result is: in two steps of at most 2^1022 each.
inline double times_power_of_two(double v, int k) {
  const int half = k / 2;
  return (v * power_of_two(half)) * power_of_two(k - half);
}

// d = m * 2^e with m in [1, 2), exactly, for a finite d != 0.
inline double significand(double d, int &e) {
  u64 b = bits_of(d) & ~sign_bit;
  e = static_cast<int>(b >> 52) - 1023;
  if ((b >> 52) == 0) {  // subnormal
    b = bits_of(from_bits(b) * 0x1p52);
    e = static_cast<int>(b >> 52) - 1023 - 52;
  }
  return from_bits((b & mantissa_mask) | (u64{1023} << 52));
}

inline int leading_zeros(u64 w) {
  int n = 0;
  for (u64 bit = sign_bit; bit != 0 && (w & bit) == 0; bit >>= 1) ++n;
  return n;
}

// The 128-bit product of two words, as high and low words.
inline void multiply_words(u64 a, u64 b, u64 &high, u64 &low) {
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

// ---- Error-free transformations -----------------------------------------------
// A DoubleDouble is the unevaluated sum hi + lo.

struct DoubleDouble {
  double hi, lo;
};

// s + e = a + b exactly (Knuth's TwoSum).
inline DoubleDouble two_sum(double a, double b) {
  const double s = a + b;
  const double b_virtual = s - a;
  const double a_virtual = s - b_virtual;
  return {s, (a - a_virtual) + (b - b_virtual)};
}

// s + e = a + b exactly, where |a| >= |b| or a = 0 (Dekker's FastTwoSum).
inline DoubleDouble fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = hi + lo, each of at most 26 significant bits (Veltkamp's splitting);
// |a| < 2^995.
inline DoubleDouble split(double a) {
  const double t = 0x1.0000002p27 * a;  // 2^27 + 1
  const double hi = t - (t - a);
  return {hi, a - hi};
}

// p + e = a * b exactly (Dekker's product), where the product neither
// overflows nor comes below 2^-969. Where the target has a fused
// multiply-add instruction, e = fma(a, b, -p): the same exact e, so the same
// bits, in fewer operations.
inline DoubleDouble two_product(double a, double b) {
  const double p = a * b;
#if defined(__FP_FAST_FMA)
  return {p, __builtin_fma(a, b, -p)};
#else
  const DoubleDouble x = split(a), y = split(b);
  return {p, (((x.hi * y.hi - p) + x.hi * y.lo) + x.lo * y.hi) + x.lo * y.lo};
#endif
}

// a b + c, rounded once where the target has a fused multiply-add and twice
// elsewhere. Where a b is exact (a power of two's multiple, or factors of few
// bits) both give the same bits; elsewhere the bounds that use it take two
// roundings, so either way a rounding test passes only the correctly rounded
// value.
inline double multiply_add(double a, double b, double c) {
#if defined(__FP_FAST_FMA)
  return __builtin_fma(a, b, c);
#else
  return a * b + c;
#endif
}

// a + b with a relative error below 2^-103 of |a| + |b|.
inline DoubleDouble add(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = two_sum(a.hi, b.hi);
  return fast_two_sum(s.hi, s.lo + (a.lo + b.lo));
}

// a * b with a relative error below 2^-102 (a, b normalised: |lo| <= ulp(hi)).
inline DoubleDouble multiply(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = two_product(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble multiply(DoubleDouble a, double b) {
  const DoubleDouble p = two_product(a.hi, b);
  return fast_two_sum(p.hi, p.lo + a.lo * b);
}

// a / b with a relative error below 2^-102.
inline DoubleDouble divide(DoubleDouble a, DoubleDouble b) {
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
inline bool rounds_to_one(DoubleDouble v, double err, double &out) {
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

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded

#endif
