// The equation scanner: a lenient single pass that collects the coefficients
// of a*x^2 + b*x + c = 0 from a text, moving the terms right of "=" to the
// left. nubo_solve_poly_eq runs it silently; the surfaces' strict reading
// runs the very same scan with notes, which hear where each sign, "=", term
// and stepped-over byte lies, and change nothing of what the scan does.
#ifndef NUBO_EQUATION_SCANNER_H
#define NUBO_EQUATION_SCANNER_H

#include <cstddef>

#include "text_locale.h"

namespace nubo {

// The notes of a silent scan: every hook does nothing, and the compiler
// drops the calls.
struct SilentNotes {
  void sign(std::size_t) {}
  void equals(std::size_t) {}
  void term(std::size_t) {}  // a term begins here
  // A number read, from its first byte to `end`, and where the variable's
  // byte lies in it (`end` when it does not), asked only by notes that want it.
  template <typename VariableWithin>
  void number(double, std::size_t, VariableWithin) {}
  void stray(std::size_t) {}             // a byte that belongs to no term
  void degree_above_two(std::size_t) {}  // the digit that ended the scan
  void end(std::size_t) {}               // the terminator, once the scan is through
};

template <typename Notes>
class EquationScanner {
 public:
  // Indexed by degree: constant, linear, square.
  double coef[3] = {0.0, 0.0, 0.0};

  EquationScanner(const char *equation, char variable, Notes &heard_by)
      : text(equation), var_lower(locale.to_lower(static_cast<unsigned char>(variable))), notes(heard_by) {}

  // Runs the scan to the end of the text; false when a degree above 2 ended it.
  bool scan() {
    while (byte() != '\0') {
      unsigned char c = byte();
      if (locale.is_space(c)) {
        ++pos;
      } else if (c == '+' || c == '-') {
        notes.sign(pos);
        sign = c == '+' ? +1 : -1;
        ++pos;
      } else if (c == '=') {
        notes.equals(pos);
        side = -1;
        sign = +1;
        ++pos;
      } else if (c == '.' || is_digit(c)) {
        if (!number_term()) return false;
      } else if (!term_step(pos, 1.0, false)) {
        return false;
      }
    }
    notes.end(pos);
    return true;
  }

 private:
  unsigned char byte() const { return static_cast<unsigned char>(text[pos]); }

  unsigned char byte_at(std::size_t i) const { return static_cast<unsigned char>(text[i]); }

  // Both sides are lowered and compared as values 0 to 255, so any byte may
  // name the variable; the terminator never matches, even the variable 0.
  bool is_variable(unsigned char c) const { return c != '\0' && locale.to_lower(c) == var_lower; }

  // Where the variable's byte first lies in [from, to), or `to`.
  std::size_t variable_within(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
      if (is_variable(byte_at(i))) return i;
    }
    return to;
  }

  std::size_t after_whitespace(std::size_t i) const {
    while (byte_at(i) != '\0' && locale.is_space(byte_at(i))) ++i;
    return i;
  }

  // A number read by strtod from a digit or "."; from a lone "." it reads
  // nothing, and the term goes on without a number.
  bool number_term() {
    const std::size_t start = pos;
    const char *end = nullptr;
    double number = locale.scan_number(text + start, &end);
    bool has_number = end != text + start;
    pos = static_cast<std::size_t>(end - text);
    if (has_number) notes.number(number, pos, [this, start] { return variable_within(start, pos); });
    return term_step(start, number, has_number);
  }

  bool term_step(std::size_t term_start, double number, bool has_number) {
    pos = after_whitespace(pos);
    // A "*" before the variable is consumed with the whitespace after it.
    // The run after one "*" is looked across at most twice (from the term
    // before it and from the "*" itself), so the scan stays linear.
    if (byte() == '*') {
      std::size_t next = after_whitespace(pos + 1);
      if (is_variable(byte_at(next))) {
        if (!has_number) notes.stray(pos);  // a "*" with no number before it
        pos = next;
      }
    }
    if (is_variable(byte())) {
      notes.term(has_number ? term_start : pos);
      return variable_term(has_number ? number : 1.0);
    }
    if (has_number) {
      notes.term(term_start);
      add_term(0, number);
    } else {
      notes.stray(pos);
      ++pos;  // a byte that fits no rule; the pending sign stays
    }
    return true;
  }

  // The variable, then an optional degree: "^" or "**" and a digit, or a
  // digit alone. Only one digit is ever read.
  bool variable_term(double number) {
    pos = after_whitespace(pos + 1);
    const std::size_t power_at = pos;
    int degree = 1;
    bool is_power = byte() == '^' || (byte() == '*' && byte_at(pos + 1) == '*');
    if (is_power) pos = after_whitespace(pos + (byte() == '^' ? 1 : 2));
    if (is_digit(byte())) {
      degree = byte() - '0';
      if (degree > 2) {
        notes.degree_above_two(pos);
        return false;
      }
      ++pos;
    } else if (is_power) {
      notes.stray(power_at);  // a power sign with no degree after it
    }
    add_term(degree, number);
    return true;
  }

  // sign * side is an integer +1 or -1; its product with the number only
  // sets the number's sign, and the coefficient takes one addition.
  void add_term(int degree, double number) {
    coef[degree] = coef[degree] + static_cast<double>(sign * side) * number;
    sign = +1;
  }

  const TextLocale locale;  // declared first: var_lower is lowered through it
  const char *text;
  int var_lower;
  Notes &notes;
  std::size_t pos = 0;
  int side = +1;
  int sign = +1;
};

}  // namespace nubo

#endif
