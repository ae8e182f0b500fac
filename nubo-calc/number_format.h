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

// Enough for "-1.2345678901234567e-308" and its terminator.
constexpr std::size_t max_formatted_length = 32;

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

  // The shortest round-trip digits as d[.ddd]e(+|-)XX[X], which give the
  // digits and the decimal exponent.
  char scientific[max_formatted_length];
  const char *end =
      std::to_chars(scientific, scientific + sizeof scientific, std::fabs(v), std::chars_format::scientific).ptr;
  const char *e = end - 4;  // the exponent has two or three digits
  if (*e != 'e') --e;
  char digits[20];
  int count = 0;
  digits[count++] = scientific[0];
  for (const char *d = scientific + 2; d < e; ++d) digits[count++] = *d;
  int exponent = 0;
  for (const char *x = e + 2; x < end; ++x) exponent = exponent * 10 + (*x - '0');
  if (e[1] == '-') exponent = -exponent;

  if (exponent < -4 || exponent >= 16) {
    *p++ = digits[0];
    if (count > 1) *p++ = '.';
    for (int i = 1; i < count; ++i) *p++ = digits[i];
    // The exponent as to_chars wrote it: a sign and at least two digits.
    for (const char *x = e; x < end; ++x) *p++ = *x;
  } else if (exponent < 0) {
    *p++ = '0';
    *p++ = '.';
    for (int i = -1; i > exponent; --i) *p++ = '0';
    for (int i = 0; i < count; ++i) *p++ = digits[i];
  } else {
    const int integer_digits = exponent + 1;
    for (int i = 0; i < integer_digits; ++i) *p++ = i < count ? digits[i] : '0';
    if (count > integer_digits) *p++ = '.';
    for (int i = integer_digits; i < count; ++i) *p++ = digits[i];
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace nubo_calc

#endif
