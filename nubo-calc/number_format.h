// How nubo-calc prints a double: the shortest digits that read back to the
// very same bits (shortest_decimal.h), laid out as Python's repr lays them
// out but without a trailing ".0": fixed notation for decimal exponents -4
// to 15, otherwise the exponent form with a sign and at least two exponent
// digits. So 100, 1000000000000000, 1e+16, 0.0001, 1e-05, -0; and nan, inf,
// -inf.
#ifndef NUBO_CALC_NUMBER_FORMAT_H
#define NUBO_CALC_NUMBER_FORMAT_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shortest_decimal.h"

namespace nubo_calc {

// Enough for "-1.2345678901234567e-308" and its terminator, and for the
// runs of digits the layout below copies whole past what it keeps.
constexpr std::size_t max_formatted_length = 48;

namespace layout {

// The most digits a significand has; runs of this many are copied whole,
// and the length kept is what counts.
constexpr std::size_t digit_run = 17;

struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
inline constexpr DigitPairs digit_pairs{};

// The 8 decimal digits of v < 10^8, leading zeros included: v / 10^6 in
// 32.32 fixed point, a little above (by less than a millionth of a unit of
// its whole part, so that no pair reads one too few), then two digits at a
// time from its whole part as the fraction is scaled by 100.
inline void write_8_digits(std::uint32_t v, char *out) {
  std::uint64_t y = (std::uint64_t{v} * 281474977 >> 16) + 1;  // 281474977 = ceil(2^48 / 10^6)
  for (int pair = 0; pair < 4; ++pair) {
    std::memcpy(out + 2 * pair, digit_pairs.text + 2 * (y >> 32), 2);
    y = (y & 0xFFFFFFFF) * 100;
  }
}

// The 17 decimal digits of v < 10^17, leading zeros included.
inline void write_17_digits(std::uint64_t v, char *out) {
  const std::uint64_t high = v / 100000000;
  out[0] = static_cast<char>('0' + high / 100000000);
  write_8_digits(static_cast<std::uint32_t>(high % 100000000), out + 1);
  write_8_digits(static_cast<std::uint32_t>(v % 100000000), out + 9);
}

// The digits of v < 10^17 at out, without leading zeros; their count.
inline std::size_t write_whole(std::uint64_t v, char *out) {
  // Written from the end, two at a time, and copied as one run.
  char digits[3 * digit_run];
  char *const end = digits + digit_run;
  char *p = end;
  for (; v >= 100; v /= 100) {
    p -= 2;
    std::memcpy(p, digit_pairs.text + 2 * (v % 100), 2);
  }
  if (v >= 10) {
    p -= 2;
    std::memcpy(p, digit_pairs.text + 2 * v, 2);
  } else {
    *--p = static_cast<char>('0' + v);
  }
  std::memcpy(out, p, digit_run);
  return static_cast<std::size_t>(end - p);
}

// The significant digits of a significand, in a run of 17 with room to
// copy whole runs past them: `first` at digits + first, `count` of them.
struct Digits {
  char text[3 * digit_run];
  std::size_t first, count;
};

// How many of the 8 digits at p are trailing zeros, read as one word.
inline std::size_t trailing_zeros_of_8(const char *p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  word ^= 0x3030303030303030;  // each '0' a zero byte
  if (word == 0) return 8;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return static_cast<std::size_t>(__builtin_ctzll(word)) / 8;
#else
  return static_cast<std::size_t>(__builtin_clzll(word)) / 8;
#endif
}

inline void digits_of(std::uint64_t significand, Digits &d) {
  write_17_digits(significand, d.text);
  // 17 digits or 16 for a normal double; fewer only for a subnormal.
  std::size_t first = significand < 10000000000000000 ? 1 : 0;
  if (significand < 1000000000000000) {
    while (d.text[first] == '0') ++first;
  }
  std::size_t end = digit_run - trailing_zeros_of_8(d.text + 9);
  if (end == 9) end -= trailing_zeros_of_8(d.text + 1);
  d.first = first;
  d.count = end - first;
}

// The digits d.text[first...] with the point after the one of decimal
// exponent `exponent`, at out; the length written.
inline std::size_t lay_out(const Digits &d, int exponent, char *out) {
  const char *digits = d.text + d.first;
  const std::size_t count = d.count;
  char *p = out;
  if (exponent < -4 || exponent >= 16) {
    // d[.ddd]e(+|-)XX[X]
    *p++ = digits[0];
    if (count > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, digit_run);
      p += count - 1;
    }
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
    std::memcpy(p, digit_pairs.text + 2 * (magnitude % 100), 2);
    return static_cast<std::size_t>(p + 2 - out);
  }
  if (exponent < 0) {
    // "0.", then -exponent - 1 zeros (at most 3), then the digits.
    std::memcpy(p, "0.000", 5);
    p += 1 - exponent;
    std::memcpy(p, digits, digit_run);
    return static_cast<std::size_t>(p - out) + count;
  }
  // exponent + 1 digits before the point, zeros where the digits run out.
  const std::size_t before_point = static_cast<std::size_t>(exponent) + 1;
  std::memcpy(p, digits, digit_run);
  if (before_point >= count) {
    std::memcpy(p + count, "0000000000000000", 16);
    return before_point;
  }
  p += before_point;
  *p++ = '.';
  std::memcpy(p, digits + before_point, digit_run);
  return static_cast<std::size_t>(p - out) + count - before_point;
}

}  // namespace layout

// Writes v at out (max_formatted_length bytes) and returns the length written.
inline std::size_t format_double(double v, char *out) {
  if (std::isnan(v)) {
    std::memcpy(out, "nan", 3);
    return 3;
  }
  const std::size_t sign = std::signbit(v) ? 1 : 0;
  out[0] = '-';
  char *p = out + sign;
  const double magnitude = std::fabs(v);
  if (std::isinf(v)) {
    std::memcpy(p, "inf", 3);
    return sign + 3;
  }
  // A whole number below 2^53 is its own shortest digits, as it stands.
  if (magnitude < 0x1p53) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    if (static_cast<double>(whole) == magnitude) return sign + layout::write_whole(whole, p);
  }
  layout::Digits d;
  const Decimal decimal = shortest_decimal(magnitude);
  layout::digits_of(decimal.significand, d);
  const int exponent = decimal.exponent + static_cast<int>(layout::digit_run - 1 - d.first);
  return sign + layout::lay_out(d, exponent, p);
}

}  // namespace nubo_calc

#endif
