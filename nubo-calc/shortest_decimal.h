// The shortest decimal that reads back to a double's very bits, and of
// those the nearest (an even last digit on a tie): what std::to_chars gives
// without a precision, found by Raffaello Giulietti's Schubfach method
// ("The Schubfach way to render doubles", 2020). The double's rounding
// interval is scaled once by a power of ten, at 126 bits
// (powers_of_ten.h), so that its ends fall either side of at most one
// decimal of each length that counts; the digits are then tried one fewer
// and as many as the scaled double has.
#ifndef NUBO_CALC_SHORTEST_DECIMAL_H
#define NUBO_CALC_SHORTEST_DECIMAL_H

#include <cstdint>
#include <cstring>

#include "powers_of_ten.h"

namespace nubo_calc {

// significand * 10^exponent, the significand at most 17 digits.
struct Decimal {
  std::uint64_t significand;
  int exponent;
};

// The high 64 bits of a * b, from 32-bit halves: for a target without a
// 128-bit product.
inline std::uint64_t multiply_high_by_halves(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t low = 0xFFFFFFFF;
  const std::uint64_t a_low = a & low, a_high = a >> 32, b_low = b & low, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low, high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high, high_high = a_high * b_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & low) + low_high;
  return high_high + (high_low >> 32) + (middle >> 32);
}

inline std::uint64_t multiply_high(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using uint128 = unsigned __int128;
  return static_cast<std::uint64_t>((static_cast<uint128>(a) * b) >> 64);
#else
  return multiply_high_by_halves(a, b);
#endif
}

namespace schubfach {

constexpr int lowest_binary_exponent = -1074;                 // of a subnormal's significand
constexpr std::uint64_t hidden_bit = std::uint64_t{1} << 52;  // a normal significand's lowest
constexpr std::uint64_t low_63_bits = (std::uint64_t{1} << 63) - 1;

// floor(q * log10(2)), floor(log10(3/4 * 2^q)) and floor(e * log2(10)), by
// fixed-point products exact over every exponent a double has. (>> of a
// negative product rounds down, as every compiler nubo supports does it.)
inline int floor_log10_pow2(int q) { return static_cast<int>((q * std::int64_t{661971961083}) >> 41); }
inline int floor_log10_three_quarters_pow2(int q) {
  return static_cast<int>((q * std::int64_t{661971961083} - std::int64_t{274743187321}) >> 41);
}
inline int floor_log2_pow10(int e) { return static_cast<int>((e * std::int64_t{913124641741}) >> 38); }

// g * cp / 2^127, g given as its high and low 63 bits g1 and g0: rounded
// down, and then made odd where it was not exact ("round to odd"), which
// keeps the comparisons below exact.
inline std::uint64_t scaled_to_odd(const std::uint64_t *g, std::uint64_t cp) {
  const std::uint64_t x1 = multiply_high(g[1], cp);
  const std::uint64_t y0 = g[0] * cp;
  const std::uint64_t y1 = multiply_high(g[0], cp);
  const std::uint64_t z = (y0 >> 1) + x1;
  return (y1 + (z >> 63)) | (((z & low_63_bits) + low_63_bits) >> 63);
}

// The shortest nearest decimal of c * 2^q, c > 0 and below 2^53.
inline Decimal shortest(std::uint64_t c, int q) {
  // An odd c rounds to even away from the ends of its interval: they are out.
  const std::uint64_t ends_out = c & 1;
  // The double and its interval's ends, four times over, in units of 2^q.
  const std::uint64_t cb = c << 2, cb_right = cb + 2;
  std::uint64_t cb_left;
  int k;
  if (c != hidden_bit || q == lowest_binary_exponent) {
    cb_left = cb - 2;
    k = floor_log10_pow2(q);
  } else {
    // A power of two: the double below is nearer, at half the spacing.
    cb_left = cb - 1;
    k = floor_log10_three_quarters_pow2(q);
  }
  const int h = q + floor_log2_pow10(-k) + 2;
  const std::uint64_t *g = powers_of_ten[k - lowest_power_of_ten];
  // The same, scaled by 10^-k: vb / 4 is the double's decimal significand.
  const std::uint64_t vb = scaled_to_odd(g, cb << h);
  const std::uint64_t vb_left = scaled_to_odd(g, cb_left << h) + ends_out;
  const std::uint64_t vb_right = scaled_to_odd(g, cb_right << h) - ends_out;

  const std::uint64_t s = vb >> 2;
  // One digit fewer: the multiples of ten either side, at most one of which
  // lies in the interval. (s / 10, by a product exact below 10^17.)
  const std::uint64_t s_10 = 10 * multiply_high(s, std::uint64_t{115292150460684698} << 4);
  const std::uint64_t t_10 = s_10 + 10;
  const bool s_10_in = vb_left <= s_10 << 2;
  const bool t_10_in = t_10 << 2 <= vb_right;
  // As many digits: s or s + 1, the nearer where both lie in the interval.
  const std::uint64_t t = s + 1;
  const bool s_in = vb_left <= s << 2;
  const bool t_in = t << 2 <= vb_right;
  const std::int64_t above_midpoint = static_cast<std::int64_t>(vb - ((s + t) << 1));
  const bool s_nearer = above_midpoint < 0 || (above_midpoint == 0 && (s & 1) == 0);
  // Every choice made at once, selected without a branch on the digits.
  const std::uint64_t as_many = (s_in != t_in ? s_in : s_nearer) ? s : t;
  const std::uint64_t fewer = s_10_in ? s_10 : t_10;
  return {s >= 10 && s_10_in != t_10_in ? fewer : as_many, k};
}

}  // namespace schubfach

// The shortest nearest decimal of a finite double above zero.
inline Decimal shortest_decimal(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased_exponent = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & (schubfach::hidden_bit - 1);
  if (biased_exponent == 0) return schubfach::shortest(fraction, schubfach::lowest_binary_exponent);
  return schubfach::shortest(schubfach::hidden_bit | fraction, biased_exponent - 1075);
}

}  // namespace nubo_calc

#endif
