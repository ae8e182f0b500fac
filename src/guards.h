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
 * exactly 1e-12 is accepted. NUBO_ZERO_EPSILON_TEXT is "1e-12". */
#define NUBO_ZERO_EPSILON 1e-12
#define NUBO_ZERO_EPSILON_TEXT NUBO_GUARD_TEXT(NUBO_ZERO_EPSILON)
static const double nubo_zero_epsilon = NUBO_ZERO_EPSILON;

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

/* ---- Equation text ---------------------------------------------------------- */

/* The discriminant b^2 - 4ac in the order nubo_solve_poly_eq forms it: b*b,
 * then 4a, then its product with c, then the difference. */
static inline double nubo_quadratic_discriminant(double a, double b, double c) {
  return (b * b) - ((4.0 * a) * c);
}

/* A quadratic whose coefficients are all finite and whose discriminant is
 * not: b*b or 4ac overflowed, and the roots are no answer. */
static inline int nubo_discriminant_overflows(double a, double b, double c) {
  return nubo_coefficient_counts(a) && isfinite(a) && isfinite(b) && isfinite(c) &&
         !isfinite(nubo_quadratic_discriminant(a, b, c));
}

/* The roots' precision: 1 when `root`, which nubo_solve_poly_eq gave for
 * a*x^2 + b*x + c = 0 as root1 (which = 1, the root with +sqrt(d) in its
 * numerator) or root2 (which = 2), is off the true root of these very
 * coefficients by more than 2^-26 of it: more than half of its 53 bits are
 * lost, to cancellation between -b and sqrt(d) or in d itself. A reference
 * that loses no digits decides: d from exact products (the coefficients
 * scaled by a power of 2 first, which keeps the roots), then the larger root
 * as (-b - sign(b) sqrt(d)) / 2a, whose two terms share a sign, and the
 * smaller as 2c over that numerator. Where d is negative in exact
 * arithmetic the roots are not real at all, and both are flagged.
 *
 * The reference is computed only where the formula's own rounding error can
 * matter. With u = 2^-53, the rounded d is off by less than
 * E = 2u (|b*b| + |4ac| + |d|) (and 2^-1072 for products that underflow);
 * sqrt(d) by less than the smaller of E / sqrt(d) and sqrt(E), plus u of
 * itself; the numerator -b +- sqrt(d) by that and 2u of itself. Where d
 * exceeds E (so the roots are real) and the numerator's bound is below 2^-27
 * of it, the root is right to better than 2^-26.
 *
 * A linear equation's root is one division and loses no digits; a root or a
 * coefficient that is not finite is judged elsewhere. */
static const double nubo_root_precision = 0x1p-26;

static inline int nubo_root_digits_lost(double a, double b, double c, int which, double root) {
  if (!nubo_coefficient_counts(a) || !isfinite(a) || !isfinite(b) || !isfinite(c) || !isfinite(root))
    return 0;
  const double u = 0x1p-53;
  const double bb = b * b, ac4 = (4.0 * a) * c, d = bb - ac4;
  if (!(d >= 0.0) || !isfinite(d)) return 0; /* no roots given, or none that are finite */
  const double d_error = (2.0 * u) * ((fabs(bb) + fabs(ac4)) + d) + 0x1p-1072;
  const double s = sqrt(d);
  const double s_error = fmin(sqrt(d_error), d_error / s) + u * s;
  const double numerator = fabs(root * (a + a));
  if (d > d_error && fabs(root) > 0x1p-1000 && s_error + (2.0 * u) * numerator <= 0x1p-27 * numerator)
    return 0;

  int scale;
  frexp(fmax(fabs(a), fmax(fabs(b), fabs(c))), &scale);
  const double sa = ldexp(a, -scale), sb = ldexp(b, -scale), sc = ldexp(c, -scale);
  /* d = (p + p_error) - (q + q_error), p - q itself summed with its error. */
  const double p = sb * sb, q = (4.0 * sa) * sc;
  const double p_error = fma(sb, sb, -p), q_error = fma(4.0 * sa, sc, -q);
  const double hi = p - q, hi_b = hi - p, hi_a = hi - hi_b;
  const double hi_error = (p - hi_a) - (q + hi_b);
  const double exact_d = hi + (hi_error + (p_error - q_error));
  if (exact_d < 0.0) return 1;
  const double exact_s = sqrt(exact_d);
  const int plus_root_is_larger = sb < 0.0;
  const double numerator_larger = plus_root_is_larger ? exact_s - sb : -sb - exact_s;
  double reference = 0.0; /* both roots are 0 where b and c are */
  if (numerator_larger != 0.0) {
    const int larger = (which == 1) == plus_root_is_larger;
    reference = larger ? numerator_larger / (sa + sa) : (sc + sc) / numerator_larger;
  }
  return fabs(root - reference) > nubo_root_precision * fabs(reference);
}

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

/* Digits lost to the counts' rounding: 1 where the count nubo_factorial,
 * nubo_nPr or nubo_nCr gave can differ from the exact integer. The counts
 * are running products of integers in doubles, and a step is exact while
 * the exact running value is a double: while its odd part stays below 2^53,
 * as the factors 2 cost no bits. The rules follow that odd part in integers,
 * step by step as the functions go, and stop at the first step that rounds:
 * since every count grows, the steps never take long. */
static const uint64_t nubo_exact_odd_limit = (uint64_t)1 << 53;

/* v (above 0) without its factors 2, and in *twos how many there were. */
static inline uint64_t nubo_odd_part(uint64_t v, int *twos) {
  *twos = 0;
  while ((v & 1u) == 0) {
    v >>= 1;
    ++*twos;
  }
  return v;
}

/* A step of a product exact so far, whose odd part is *odd, by `factor`:
 * whether it stays exact, and then the product's odd part in *odd. */
static inline int nubo_exact_step(uint64_t *odd, uint64_t factor, int *twos) {
  const uint64_t f = nubo_odd_part(factor, twos);
  if (f > (nubo_exact_odd_limit - 1) / *odd) return 0;
  *odd = *odd * f;
  return 1;
}

/* The product of the factors from `first` down to `last` (at least 1): the
 * odd part of a part of the product divides the whole's, so in any order of
 * the factors a step rounds exactly where the whole's odd part needs more
 * than 53 bits. Then no double is the exact product, and the count differs
 * (an infinity too). */
static inline int nubo_product_digits_lost(int64_t first, int64_t last) {
  uint64_t odd = 1;
  int twos;
  for (int64_t f = first; f >= last; --f) {
    if (!nubo_exact_step(&odd, (uint64_t)f, &twos)) return 1;
  }
  return 0;
}

/* n!, from 23! on. */
static inline int nubo_factorial_digits_lost(int n) { return n >= 2 && nubo_product_digits_lost(n, 2); }

static inline int nubo_nPr_digits_lost(int n, int r) {
  return !nubo_nPr_refuses(n, r) && r <= n && r > 0 && nubo_product_digits_lost(n, (int64_t)n - r + 1);
}

static inline uint64_t nubo_gcd_u64(uint64_t a, uint64_t b) {
  while (b != 0) {
    const uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

/* nCr's step i multiplies by n + 1 - i and divides by i, and its exact value
 * after the step is C(n, i): the step is exact while the odd part of
 * C(n, i - 1) (n + 1 - i) stays below 2^53. From the first step that rounds
 * on, the exact C(n, i) is followed in integers, and the count is compared
 * with the exact coefficient. Where the coefficient passes 2^53 after a
 * step rounded, the count is taken to differ: it does unless the rounding
 * errors happen to cancel out. */
static inline int nubo_nCr_digits_lost(int n, int r, double count) {
  if (nubo_nCr_refuses(n, r) || r > n) return 0;
  const int64_t k = r > (n >> 1) ? n - r : r;
  uint64_t odd = 1; /* C(n, i) is odd 2^twos while the steps are exact */
  int twos = 0;
  int64_t i = 1;
  for (; i <= k; ++i) {
    int factor_twos, divisor_twos;
    uint64_t product_odd = odd;
    if (!nubo_exact_step(&product_odd, (uint64_t)((int64_t)n + 1 - i), &factor_twos)) break;
    odd = product_odd / nubo_odd_part((uint64_t)i, &divisor_twos);
    twos = twos + factor_twos - divisor_twos;
  }
  if (i > k) return 0;
  if (twos >= 53 || odd >= (nubo_exact_odd_limit >> twos)) return 1;
  uint64_t exact = odd << twos; /* C(n, i - 1), below 2^53 */
  for (; i <= k; ++i) {
    const uint64_t g = nubo_gcd_u64(exact, (uint64_t)i);
    const uint64_t factor = (uint64_t)((int64_t)n + 1 - i) / ((uint64_t)i / g);
    if (factor > (nubo_exact_odd_limit - 1) / (exact / g)) return 1;
    exact = (exact / g) * factor;
  }
  return count != (double)exact;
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
