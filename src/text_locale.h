// The text scanners' view of the calling thread's locale and their number
// reader, shared by text_locale.cpp, which implements them, and the two
// scanners, expression.cpp and poly_equation.cpp (and the reader's own test).
#ifndef NUBO_TEXT_LOCALE_H
#define NUBO_TEXT_LOCALE_H

#include <cctype>

namespace nubo {

// The decimal digits 0 to 9, the same in every locale.
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

// What the text scanners need of the calling thread's locale, looked up once
// per call: whitespace and lower case as isspace and tolower give them, and
// numbers exactly as strtod reads them. Bytes are values 0 to 255.
class TextLocale {
 public:
  TextLocale();

  bool is_space(unsigned char c) const {
#if defined(__GLIBC__)
    return (classes[c] & _ISspace) != 0;  // the table isspace itself consults
#else
    return std::isspace(c) != 0;
#endif
  }

  int to_lower(unsigned char c) const {
#if defined(__GLIBC__)
    return lower[c];
#else
    return std::tolower(c);
#endif
  }

  // The longest number strtod accepts at text, which begins with a digit or
  // "."; *end is set where strtod would set it (to text when it reads none).
  double scan_number(const char *text, const char **end) const;

 private:
#if defined(__GLIBC__)
  const unsigned short *classes;
  const int *lower;
#endif
  // A "." radix, and both strtod's rounding mode and the arithmetic's
  // rounding to nearest: then the fast paths give strtod's results;
  // otherwise strtod itself is called.
  bool fast_numbers;
};

}  // namespace nubo

#endif
