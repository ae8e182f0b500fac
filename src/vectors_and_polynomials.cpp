// Three-component vectors, 2x2 and 3x3 determinants, and the calculus of a
// cubic polynomial a*x^3 + b*x^2 + c*x + d.
#include <cmath>

#include "math_tools.h"

// ---- Vectors and determinants -----------------------------------------------

double nubo_vec3_dot(double ax, double ay, double az, double bx, double by, double bz) {
  return ((ax * bx) + (ay * by)) + (az * bz);
}

void nubo_vec3_cross(double *out_x, double *out_y, double *out_z, double ax, double ay, double az, double bx,
                     double by, double bz) {
  if (!nubo::all_present(out_x, out_y, out_z)) return;
  const double x = (ay * bz) - (az * by);
  const double y = (az * bx) - (ax * bz);
  const double z = (ax * by) - (ay * bx);
  nubo::store_outputs(out_x, x, out_y, y, out_z, z);
}

double nubo_vec3_mag(double x, double y, double z) {
  // Not hypot: no scaling, so squares beyond the binary64 range overflow
  // and squares too small for it are lost.
  return std::sqrt(((x * x) + (y * y)) + (z * z));
}

double nubo_matrix_det2x2(double a, double b, double c, double d) { return (a * d) - (b * c); }

double nubo_matrix_det3x3(double a, double b, double c, double d, double e, double f, double g, double h,
                          double i) {
  // Expansion along the first row.
  return ((a * ((e * i) - (f * h))) - (b * ((d * i) - (f * g)))) + (c * ((d * h) - (e * g)));
}

// ---- Cubic polynomials --------------------------------------------------------

double nubo_poly_derivative(double a, double b, double c, double d, double x) {
  (void)d;  // the constant term has no part in the derivative
  // 3a is multiplied by x twice; x*x is never formed on its own.
  return ((((a * 3.0) * x) * x) + ((b + b) * x)) + c;
}

namespace {

// F(t) = a*t^4/4 + b*t^3/3 + c*t^2/2 + d*t, with the coefficient factors
// formed once by the caller. The powers are computed in the order t^4, t^3.
double antiderivative(double t, double a_quarter, double b_third, double c_half, double d) {
  const double t4 = nubo::math::pow(t, 4.0);
  const double t3 = nubo::math::pow(t, 3.0);
  return (((t4 * a_quarter) + (t3 * b_third)) + ((t * t) * c_half)) + (t * d);
}

}  // namespace

double nubo_poly_integral(double a, double b, double c, double d, double lower, double upper) {
  const double a_quarter = a * 0.25;
  const double b_third = b / 3.0;  // a true division, not a multiplication by a rounded third
  const double c_half = c * 0.5;
  const double at_upper = antiderivative(upper, a_quarter, b_third, c_half, d);
  const double at_lower = antiderivative(lower, a_quarter, b_third, c_half, d);
  return at_upper - at_lower;
}
