// Linear and quadratic equations from text: the equation scanner collects
// the coefficients of a*x^2 + b*x + c = 0, then the real roots are computed.
#include <cmath>

#include "equation_scanner.h"
#include "math_tools.h"

namespace {

int solve(const double coef[3], double *root1, double *root2) {
  double a = coef[2], b = coef[1], c = coef[0];
  if (nubo_coefficient_counts(a)) {
    double d = nubo_quadratic_discriminant(a, b, c);
    if (d < 0.0) return 0;
    double s = std::sqrt(d);
    double two_a = a + a;
    nubo::store_outputs(root1, (s - b) / two_a, root2, (-b - s) / two_a);
    return 2;
  }
  if (nubo_coefficient_counts(b)) {
    nubo::store_outputs(root1, (-c) / b);
    return 1;
  }
  return 0;
}

}  // namespace

int nubo_solve_poly_eq(const char *equation, char variable, double *root1, double *root2) {
  if (equation == nullptr || root1 == nullptr || root2 == nullptr || equation[0] == '\0') return 0;
  nubo::SilentNotes silent;
  nubo::EquationScanner<nubo::SilentNotes> scanner(equation, variable, silent);
  if (!scanner.scan()) return 0;
  return solve(scanner.coef, root1, root2);
}
