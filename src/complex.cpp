// Complex numbers in rectangular form. Each output of the binary operations
// is optional: a null pointer skips that part alone.
#include <cmath>

#include "math_tools.h"

void nubo_complex_add(double *out_re, double *out_im, double a_re, double a_im, double b_re, double b_im) {
  nubo::store_present_outputs(out_re, a_re + b_re, out_im, a_im + b_im);
}

void nubo_complex_sub(double *out_re, double *out_im, double a_re, double a_im, double b_re, double b_im) {
  nubo::store_present_outputs(out_re, a_re - b_re, out_im, a_im - b_im);
}

void nubo_complex_mul(double *out_re, double *out_im, double a_re, double a_im, double b_re, double b_im) {
  const double re = (a_re * b_re) - (a_im * b_im);
  const double im = (a_re * b_im) + (a_im * b_re);
  nubo::store_present_outputs(out_re, re, out_im, im);
}

int nubo_complex_div(double *out_re, double *out_im, double a_re, double a_im, double b_re, double b_im) {
  // The guard is on the squared modulus itself, so a divisor whose modulus
  // is below about 1e-6 is refused; a NaN passes.
  const double squared_modulus = (b_re * b_re) + (b_im * b_im);
  if (nubo_is_near_zero(squared_modulus)) return 0;
  const double re = ((a_re * b_re) + (a_im * b_im)) / squared_modulus;
  const double im = ((a_im * b_re) - (a_re * b_im)) / squared_modulus;
  nubo::store_present_outputs(out_re, re, out_im, im);
  return 1;
}

double nubo_complex_mag(double re, double im) { return nubo::math::hypot(re, im); }

double nubo_complex_arg(double re, double im) {
  // -180 to 180 degrees; the sign of a zero imaginary part picks the end.
  return nubo::math::atan2(im, re) * nubo::rad_to_deg;
}
