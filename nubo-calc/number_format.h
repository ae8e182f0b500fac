// How nubo-calc prints a double: the shortest digits that read back to the
// very same bits, laid out as Python's repr lays them out but without a
// trailing ".0": fixed notation for decimal exponents -4 to 15, otherwise
// the exponent form with a sign and at least two exponent digits. So 100,
// 1000000000000000, 1e+16, 0.0001, 1e-05, -0; and nan, inf, -inf.
#ifndef NUBO_CALC_NUMBER_FORMAT_H
#define NUBO_CALC_NUMBER_FORMAT_H

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace nubo_calc {

// Enough for "-1.2345678901234567e-308" and its terminator, and for the
// runs of 16 bytes the layout below copies whole past what it keeps.
constexpr std::size_t max_formatted_length = 48;

// At most 16 digits follow the first: runs of that many are copied whole,
// and the length kept is what counts.
constexpr std::size_t digit_run = 16;

// Writes v at out (max_formatted_length bytes) and returns the length written.
inline std::size_t format_double(double v, char *out) {
  char *p = out;
  if (std::isnan(v)) {
    std::memcpy(out, "nan", 3);
    return 3;
  }
  if (std::signbit(v)) *p++ = '-';
  if (std::isinf(v)) {
    std::memcpy(p, "inf", 3);
    return static_cast<std::size_t>(p - out) + 3;
  }

  // The shortest round-trip digits as d[.ddd]e(+|-)XX[X]: the first digit,
  // the others after the point, and the decimal exponent.
  char scientific[max_formatted_length];
  const char *end =
      std::to_chars(scientific, scientific + sizeof scientific, std::fabs(v), std::chars_format::scientific)
          .ptr;
  const char *e = end[-4] == 'e' ? end - 4 : end - 5;  // two or three exponent digits
  const char *rest = scientific + 2;                   // the digits after the first
  const int rest_count = e > scientific + 1 ? static_cast<int>(e - rest) : 0;
  int exponent = 0;
  for (const char *x = e + 2; x < end; ++x) exponent = exponent * 10 + (*x - '0');
  if (e[1] == '-') exponent = -exponent;

  if (exponent < -4 || exponent >= 16) {
    // As to_chars wrote it: a sign and at least two exponent digits.
    const std::size_t length = static_cast<std::size_t>(end - scientific);
    std::memcpy(p, scientific, length);
    return static_cast<std::size_t>(p - out) + length;
  }
  const std::size_t rest_length = static_cast<std::size_t>(rest_count);
  if (exponent < 0) {
    // "0.", then -exponent - 1 zeros (at most 3), then the digits.
    std::memcpy(p, "0.000", 5);
    p += 1 - exponent;
    *p++ = scientific[0];
    std::memcpy(p, rest, digit_run);
    return static_cast<std::size_t>(p - out) + rest_length;
  }
  // exponent + 1 digits before the point, zeros where the digits run out.
  *p++ = scientific[0];
  const std::size_t before_point = static_cast<std::size_t>(exponent);
  std::memcpy(p, rest, digit_run);
  if (before_point >= rest_length) {
    std::memcpy(p + rest_length, "0000000000000000", digit_run);
    return static_cast<std::size_t>(p - out) + before_point;
  }
  p += before_point;
  *p++ = '.';
  std::memcpy(p, rest + before_point, digit_run);
  return static_cast<std::size_t>(p - out) + rest_length - before_point;
}

}  // namespace nubo_calc

#endif
