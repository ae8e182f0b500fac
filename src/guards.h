/* The conditions under which nubo's functions refuse their arguments, each
 * written once, with its constant beside it. The library makes its early
 * returns through these predicates; the surfaces ask the same ones to tell
 * a sentinel that reports a failure from a sentinel that is a true result.
 * C and C++ both include this header; nothing in it is exported.
 *
 * Every comparison is ordered, so a NaN is never near zero, never an
 * invalid argument, and flows on into the arithmetic.
 *
 * A function that fails by a sentinel has its rule here, named after it and
 * taking all of its parameters, so that a surface can ask any of them alike:
 *
 *   nan, minus_one, zero  nubo_NAME_refuses(...): the arguments for which the
 *                         sentinel is the refusal, not the answer
 *   overflow              nubo_NAME_is_zero(...): the arguments whose true
 *                         answer is 0; any other 0 is the overflow
 */
#ifndef NUBO_GUARDS_H
#define NUBO_GUARDS_H

#include <math.h>
#include <stdint.h>

/* ---- Divisors and coefficients -------------------------------------------- */

/* A value about to be used as a divisor counts as zero below this magnitude;
 * exactly 1e-12 is accepted. */
static const double nubo_zero_epsilon = 1e-12;

/* An equation's coefficient counts only when its magnitude is strictly above
 * this; exactly 1e-9, and a NaN, vanish. A macro too, so that the surfaces'
 * messages can say it: NUBO_COEFFICIENT_EPSILON_TEXT is "1e-9". */
#define NUBO_COEFFICIENT_EPSILON 1e-9
#define NUBO_COEFFICIENT_EPSILON_TEXT NUBO_GUARD_TEXT(NUBO_COEFFICIENT_EPSILON)
#define NUBO_GUARD_TEXT(value) NUBO_GUARD_TEXT_(value)
#define NUBO_GUARD_TEXT_(value) #value
static const double nubo_coefficient_epsilon = NUBO_COEFFICIENT_EPSILON;

static inline int nubo_is_near_zero(double v) { return fabs(v) < nubo_zero_epsilon; }

static inline int nubo_coefficient_counts(double c) { return fabs(c) > nubo_coefficient_epsilon; }

/* The quantity a mode of Ohm's law or of electrical power selects: 0, 1 or 2. */
static inline int nubo_is_valid_mode(int mode) { return mode >= 0 && mode <= 2; }

/* ---- Algebraic solvers ------------------------------------------------------ */

static inline int nubo_solve_fractional_linear_refuses(double a, double b, double c, double d) {
  (void)c;
  (void)d;
  return nubo_is_near_zero(a) || nubo_is_near_zero(b);
}

static inline int nubo_solve_radical_equation_refuses(double a, double b, double c) {
  (void)b;
  (void)c;
  return nubo_is_near_zero(a);
}

/* ---- Applied formulas ------------------------------------------------------- */

static inline int nubo_solve_parallel_resistors_refuses(double r1, double r2) {
  return nubo_is_near_zero(r1 + r2);
}

/* Mode 1 divides by the resistance, mode 2 by the current. */
static inline int nubo_solve_ohms_law_refuses(int mode, double voltage, double current, double resistance) {
  (void)voltage;
  return !nubo_is_valid_mode(mode) || (mode == 1 && nubo_is_near_zero(resistance)) ||
         (mode == 2 && nubo_is_near_zero(current));
}

/* Only mode 2 divides, by the resistance. */
static inline int nubo_solve_power_refuses(int mode, double voltage, double current, double resistance) {
  (void)voltage;
  (void)current;
  return !nubo_is_valid_mode(mode) || (mode == 2 && nubo_is_near_zero(resistance));
}

/* Tested in this order, each ordered: a NaN index passes and gives a NaN. */
static inline int nubo_solve_critical_angle_refuses(double incident_index, double transmitted_index) {
  return incident_index <= 0.0 || transmitted_index <= 0.0 || transmitted_index > incident_index;
}

/* ---- Integers, counting and logarithm ---------------------------------------- */

/* lcm(a, 0) and lcm(0, b) are 0; every other least common multiple is not. */
static inline int nubo_lcm_is_zero(int64_t a, int64_t b) { return a == 0 || b == 0; }

static inline int nubo_factorial_refuses(int n) { return n < 0; }

/* A selection of more than n is no refusal: there are none, a true 0. */
static inline int nubo_nPr_refuses(int n, int r) { return n < 0 || r < 0; }

static inline int nubo_nCr_refuses(int n, int r) { return nubo_nPr_refuses(n, r); }

static inline int nubo_log_base_refuses(double base, double x) {
  return base <= 0.0 || base == 1.0 || x <= 0.0;
}

/* ---- Statistics ----------------------------------------------------------------- */

/* The deviations' precision: 1 when the one-pass sample deviation of
 * values[0..count-1] that stat_1var gave (with its sum S and sum of squares
 * Q) differs, beyond a millionth, from a reference computed by the
 * corrected two-pass formula, which loses no digits to cancellation:
 * sum (v - m)^2 - (sum (v - m))^2 / n over n - 1, with m the rounded mean.
 * So a deviation wrong in its sixth significant digit is always flagged, and
 * one right to twelve digits never is; equal values, whose true deviation is
 * 0, are flagged where the one-pass formula gives another.
 *
 * The reference takes two more passes, so it is computed only where the
 * one-pass formula's rounding error can matter: that error is below about
 * (3n + 3) u Q for u = 2^-53, and where (4n + 8) u Q is below 1e-8 of
 * Q - S*S/n the deviation is right to better than seven digits. */
static const double nubo_stat_precision = 1e-6;

static inline int nubo_stat_digits_lost(const double *values, int count, double sum, double sum_sq,
                                        double sample_sd) {
  if (count < 2) return 0;
  const double n = (double)count;
  const double one_pass_variance = sum_sq - (sum * sum) / n;
  if (((4.0 * n + 8.0) * 0x1p-53) * sum_sq < 1e-8 * one_pass_variance) return 0;
  double total = 0.0;
  for (int i = 0; i < count; ++i) total = total + values[i];
  const double mean = total / n;
  double squares = 0.0, deviations = 0.0;
  for (int i = 0; i < count; ++i) {
    const double d = values[i] - mean;
    squares = squares + d * d;
    deviations = deviations + d;
  }
  const double variance = (squares - (deviations * deviations) / n) / (n - 1.0);
  const double reference = variance < 0.0 ? 0.0 : sqrt(variance);
  /* Ordered: a NaN or infinite deviation (an overflow) is judged elsewhere. */
  return fabs(sample_sd - reference) > nubo_stat_precision * reference;
}

#endif /* NUBO_GUARDS_H */
