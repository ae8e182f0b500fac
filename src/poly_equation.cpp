// Linear and quadratic equations from text: a lenient single pass collects
// the coefficients of a*x^2 + b*x + c = 0, moving the terms right of "=" to
// the left, then the real roots are computed.
#include <cmath>
#include <cstddef>

#include "math_tools.h"
#include "text_locale.h"

namespace {

// A coefficient counts only when its magnitude is strictly above this.
constexpr double coef_epsilon = 1e-9;

class EquationScanner {
 public:
  // Indexed by degree: constant, linear, square.
  double coef[3] = {0.0, 0.0, 0.0};

  EquationScanner(const char *equation, char variable)
      : text(equation), var_lower(locale.to_lower(static_cast<unsigned char>(variable))) {}

  // Runs the scan to the end of the text; false when a degree above 2 ended it.
  bool scan() {
    while (byte() != '\0') {
      unsigned char c = byte();
      if (locale.is_space(c)) {
        ++pos;
      } else if (c == '+') {
        sign = +1;
        ++pos;
      } else if (c == '-') {
        sign = -1;
        ++pos;
      } else if (c == '=') {
        side = -1;
        sign = +1;
        ++pos;
      } else if (c == '.' || nubo::is_digit(c)) {
        if (!number_term()) return false;
      } else if (!term_step(1.0, false)) {
        return false;
      }
    }
    return true;
  }

 private:
  unsigned char byte() const { return static_cast<unsigned char>(text[pos]); }

  unsigned char byte_at(std::size_t i) const { return static_cast<unsigned char>(text[i]); }

  // Both sides are lowered and compared as values 0 to 255, so any byte may
  // name the variable; the terminator never matches, even the variable 0.
  bool is_variable(unsigned char c) const { return c != '\0' && locale.to_lower(c) == var_lower; }

  std::size_t after_whitespace(std::size_t i) const {
    while (byte_at(i) != '\0' && locale.is_space(byte_at(i))) ++i;
    return i;
  }

  // A number read by strtod from a digit or "."; from a lone "." it reads
  // nothing, and the term goes on without a number.
  bool number_term() {
    const char *start = text + pos;
    const char *end = nullptr;
    double number = locale.scan_number(start, &end);
    bool has_number = end != start;
    pos = static_cast<std::size_t>(end - text);
    return term_step(number, has_number);
  }

  bool term_step(double number, bool has_number) {
    pos = after_whitespace(pos);
    // A "*" before the variable is consumed with the whitespace after it.
    // The run after one "*" is looked across at most twice (from the term
    // before it and from the "*" itself), so the scan stays linear.
    if (byte() == '*') {
      std::size_t next = after_whitespace(pos + 1);
      if (is_variable(byte_at(next))) pos = next;
    }
    if (is_variable(byte())) return variable_term(has_number ? number : 1.0);
    if (has_number) {
      add_term(0, number);
    } else {
      ++pos;  // a byte that fits no rule; the pending sign stays
    }
    return true;
  }

  // The variable, then an optional degree: "^" or "**" and a digit, or a
  // digit alone. Only one digit is ever read.
  bool variable_term(double number) {
    pos = after_whitespace(pos + 1);
    int degree = 1;
    bool is_power = byte() == '^' || (byte() == '*' && byte_at(pos + 1) == '*');
    if (is_power) pos = after_whitespace(pos + (byte() == '^' ? 1 : 2));
    if (nubo::is_digit(byte())) {
      degree = byte() - '0';
      ++pos;
    }
    if (degree > 2) return false;
    add_term(degree, number);
    return true;
  }

  // sign * side is an integer +1 or -1; its product with the number only
  // sets the number's sign, and the coefficient takes one addition.
  void add_term(int degree, double number) {
    coef[degree] = coef[degree] + static_cast<double>(sign * side) * number;
    sign = +1;
  }

  const nubo::TextLocale locale;  // declared first: var_lower is lowered through it
  const char *text;
  int var_lower;
  std::size_t pos = 0;
  int side = +1;
  int sign = +1;
};

int solve(const double coef[3], double *root1, double *root2) {
  double a = coef[2], b = coef[1], c = coef[0];
  // Strict comparisons: a NaN coefficient counts as vanished.
  if (std::fabs(a) > coef_epsilon) {
    double d = (b * b) - ((4.0 * a) * c);
    if (d < 0.0) return 0;
    double s = std::sqrt(d);
    double two_a = a + a;
    nubo::store_outputs(root1, (s - b) / two_a, root2, (-b - s) / two_a);
    return 2;
  }
  if (std::fabs(b) > coef_epsilon) {
    nubo::store_outputs(root1, (-c) / b);
    return 1;
  }
  return 0;
}

}  // namespace

int nubo_solve_poly_eq(const char *equation, char variable, double *root1, double *root2) {
  if (equation == nullptr || root1 == nullptr || root2 == nullptr || equation[0] == '\0') return 0;
  EquationScanner scanner(equation, variable);
  if (!scanner.scan()) return 0;
  return solve(scanner.coef, root1, root2);
}
