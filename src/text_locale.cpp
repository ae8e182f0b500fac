// Number scanning for the text scanners: exact fast paths for the common
// forms, each giving the very bits and end position strtod gives, and strtod
// itself for everything else.
#if defined(_WIN32)
#include <clocale>
#else
#include <langinfo.h>
#endif

#if defined(NUBO_HAVE_FAST_FLOAT)
#include <fast_float/fast_float.h>
#endif

#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text_locale.h"

namespace nubo {

namespace {

// Longer numbers go to strtod: they are rare, and the bound keeps the counts
// of digits small and a capped exponent in fast_float from ever mattering.
constexpr std::ptrdiff_t max_fast_length = 100;

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exponents stop growing past this bound, far beyond every exponent a fast
// path takes, so that a long run of digits cannot overflow.
constexpr int max_exponent = 100000;

// An optional exponent at p: the mark (given in lower case, accepted in
// either), an optional sign and at least one decimal digit. Returns where it
// ends as strtod reads it, p itself when there is none; *exponent is its
// value, 0 when there is none.
const char *read_exponent(const char *p, char mark, int *exponent) {
  *exponent = 0;
  if (*p != mark && *p != mark - ('a' - 'A')) return p;
  const char *q = p + 1;
  const bool negative = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  if (!is_digit(*q)) return p;  // a mark without digits is not part of the number
  int value = 0;
  for (; is_digit(*q); ++q)
    if (value < max_exponent) value = value * 10 + (*q - '0');
  *exponent = negative ? -value : value;
  return q;
}

// Exact powers of ten: 10^22 is the largest whose odd part 5^22 fits in the
// 53 bits of a double.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A decimal number, digits [ "." digits ] [ ("e" | "E") [sign] digits ] with
// at least one digit before the exponent, in one pass that finds where strtod
// would stop. When its digits form an integer m <= 2^53 and its decimal
// exponent e lies within +-22, m and 10^|e| are exact doubles and one
// multiplication or division rounds m * 10^e correctly, as strtod does
// (Clinger's fast path). Other numbers are converted by fast_float, which is
// correctly rounded for all of them, where the build has it. False where
// neither applies.
bool scan_decimal(const char *text, double *value, const char **end) {
  constexpr std::uint64_t max_exact_mantissa = std::uint64_t{1} << 53;
  const char *p = text;
  std::uint64_t mantissa = 0;  // wraps for long digit runs, which are then not used
  while (is_digit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  const std::ptrdiff_t integer_digits = p - text;
  std::ptrdiff_t fraction_digits = 0;
  if (*p == '.') {
    const char *fraction = ++p;
    while (is_digit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    fraction_digits = p - fraction;
  }
  const std::ptrdiff_t digits = integer_digits + fraction_digits;
  if (digits == 0) return false;  // a lone "." reads nothing
  int exponent;
  p = read_exponent(p, 'e', &exponent);
  if (p - text > max_fast_length) return false;
  *end = p;
  // At most 19 digits cannot have wrapped the mantissa.
  const std::ptrdiff_t scale = exponent - fraction_digits;
  if (digits <= 19 && mantissa <= max_exact_mantissa && scale >= -22 && scale <= 22) {
    const double m = static_cast<double>(mantissa);
    *value = scale < 0 ? m / exact_powers_of_ten[-scale] : m * exact_powers_of_ten[scale];
    return true;
  }
#if defined(NUBO_HAVE_FAST_FLOAT)
  fast_float::from_chars_result r = fast_float::from_chars(text, p, *value);
  return r.ec == std::errc() && r.ptr == p;
#else
  return false;
#endif
}

// m * 2^e, exact when the product is a normal double; 2^e is built from its
// bits where it is normal itself, which is the common case.
double scale_by_power_of_two(double m, int e) {
  if (e < -1022 || e > 1023) return std::ldexp(m, e);
  std::uint64_t b = static_cast<std::uint64_t>(e + 1023) << 52;
  double power;
  std::memcpy(&power, &b, sizeof power);
  return m * power;
}

// A hexadecimal number "0x" hexdigits [ "." hexdigits ] [ ("p" | "P") [sign]
// digits ] with at most 13 digits (52 bits) whose value is a normal double or
// zero: then mantissa * 2^exponent is exact and equals strtod's result.
// False where this path does not apply.
bool scan_hex(const char *text, double *value, const char **end) {
  constexpr int max_digits = 13;
  const char *p = text + 2;
  std::uint64_t mantissa = 0;
  int digits = 0, fraction_digits = 0;
  for (; hex_value(*p) >= 0; ++p) {
    if (++digits > max_digits) return false;
    mantissa = mantissa * 16 + static_cast<unsigned>(hex_value(*p));
  }
  if (*p == '.') {
    for (++p; hex_value(*p) >= 0; ++p, ++fraction_digits) {
      if (++digits > max_digits) return false;
      mantissa = mantissa * 16 + static_cast<unsigned>(hex_value(*p));
    }
  }
  if (digits == 0) return false;  // strtod reads the "0" alone
  int exponent;
  p = read_exponent(p, 'p', &exponent);
  exponent -= 4 * fraction_digits;
  if (mantissa != 0) {
    int top_bit = 63 - __builtin_clzll(mantissa) + exponent;  // the exponent of the leading bit
    if (top_bit < -1022 || top_bit > 1023) return false;      // subnormal or overflowing: rounding
  }
  *value = scale_by_power_of_two(static_cast<double>(mantissa), exponent);
  *end = p;
  return true;
}

// The arithmetic of this thread rounds to nearest (1 + tiny and 1 - tiny
// both round to 1 only then); the fast decimal path divides and multiplies
// in it. The volatile read keeps the test from being folded at compile time.
bool arithmetic_rounds_to_nearest() {
  volatile double smallest_normal = DBL_MIN;
  const double tiny = smallest_normal;
  return 1.0 + tiny == 1.0 - tiny;
}

// The rounding mode fegetround reports, which is the one strtod follows; on
// x86-64 that is the x87 control word, read here without a library call.
bool strtod_rounds_to_nearest() {
#if defined(__x86_64__) && defined(__GNUC__)
  unsigned short control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return (control & 0xc00) == 0;  // the rounding-control bits of FE_TONEAREST
#else
  return std::fegetround() == FE_TONEAREST;
#endif
}

// The calling thread's radix. POSIX's nl_langinfo is safe from any thread;
// Windows keeps the locale's lconv per thread, which localeconv returns.
const char *radix() {
#if defined(_WIN32)
  return std::localeconv()->decimal_point;
#else
  return nl_langinfo(RADIXCHAR);
#endif
}

}  // namespace

TextLocale::TextLocale()
#if defined(__GLIBC__)
    : classes(*__ctype_b_loc()),
      lower(*__ctype_tolower_loc()),
#else
    :
#endif
      // strtod rounds by the mode fegetround reports; the fast paths round to
      // nearest, in the arithmetic's own mode.
      fast_numbers(std::strcmp(radix(), ".") == 0 && strtod_rounds_to_nearest() &&
                   arithmetic_rounds_to_nearest()) {
}

double TextLocale::scan_number(const char *text, const char **end) const {
  if (fast_numbers) {
    double value;
    bool is_hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (is_hex ? scan_hex(text, &value, end) : scan_decimal(text, &value, end)) return value;
  }
  char *strtod_end = nullptr;
  double value = std::strtod(text, &strtod_end);
  *end = strtod_end;
  return value;
}

}  // namespace nubo
