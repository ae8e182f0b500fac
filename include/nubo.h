/* nubo: numeric routines behind a flat C interface.
 *
 * Every function is reentrant, keeps no state, allocates nothing and never
 * prints. Failures are reported by the return value alone; on failure no
 * output is written. Results are defined to the last bit: each function
 * performs its operations in a fixed order on IEEE 754 binary64 values.
 */
#ifndef NUBO_H
#define NUBO_H

#include <stdint.h>

/* The library's version, the one place it is written: the build reads it
 * from here. */
#define NUBO_VERSION_MAJOR 1
#define NUBO_VERSION_MINOR 0
#define NUBO_VERSION_PATCH 0

/* The export macro: on Windows the DLL exports each function while it is
 * built (NUBO_BUILDING) and its users import it (NUBO_NO_DLLIMPORT links
 * through the import library's stubs instead); elsewhere default visibility
 * in a library that hides everything else. */
#if defined(_WIN32)
#if defined(NUBO_BUILDING)
#define NUBO_API __declspec(dllexport)
#elif defined(NUBO_NO_DLLIMPORT)
#define NUBO_API
#else
#define NUBO_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define NUBO_API __attribute__((visibility("default")))
#else
#define NUBO_API
#endif

/* The math behind the powers, logarithms, arcsines, arctangents and
 * hypotenuses the functions take: 0 the system's math library, whose last
 * bit may differ from one platform to another; 1 the library's own
 * correctly rounded functions, the same bits on every platform. A build
 * configured with -DNUBO_MATH=correctly-rounded installs this header with 1. */
#ifndef NUBO_MATH_CORRECTLY_ROUNDED
#define NUBO_MATH_CORRECTLY_ROUNDED 0
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Expression evaluation ---------------------------------------------- */

/* Evaluates an arithmetic expression text: decimal and hexadecimal numbers as
 * strtod reads them (from a digit or "."), the operators + - * / ^, parentheses
 * and prefix signs. "^" groups from the right, the others from the left; a
 * prefix sign binds tighter than "^" ("-2^2" is 4). Returns 1 and stores the
 * value in *out_value when the whole text is one expression, no divisor has a
 * magnitude below 1e-12 and the value is finite. Returns 0 otherwise, leaving
 * *out_value as it was: null arguments, empty or malformed text, more than
 * 256 levels of nesting (each "(" and each "^" is one level), or a text longer
 * than 2^31 - 1 bytes. */
NUBO_API int nubo_eval_expr(const char *expr, double *out_value);

/* ---- Equation text ------------------------------------------------------ */

/* Solves a linear or quadratic equation text in the one-byte variable
 * `variable` (either case of a letter; any byte 1 to 255 matches itself):
 * terms right of "=" move to the left, a number directly before the variable
 * (perhaps with "*" between) is its coefficient, and the degree follows the
 * variable as "^d", "**d" or "d" with a single digit d. The scan is lenient:
 * bytes that fit no rule are stepped over. Returns the number of roots
 * written: 2 stores root1 (the root with +sqrt in its numerator) then root2,
 * 1 stores root1 only, 0 stores nothing. 0 also for null arguments, an empty
 * text, a degree digit above 2 (the rest of the text is not read), no real
 * roots, or no term of degree 1 or 2 whose coefficient exceeds 1e-9. */
NUBO_API int nubo_solve_poly_eq(const char *equation, char variable, double *root1, double *root2);

/* ---- Algebraic solvers -------------------------------------------------- */

/* The NaN returned where an equation has no unique solution is the positive
 * NaN 0x7ff8000000000000 on every platform, quiet on most CPUs. On MIPS with
 * the legacy NaN encoding and on PA-RISC the same pattern is a signalling
 * NaN: compare it by its bits there, since arithmetic on it may trap or
 * change it. "Near zero" means a magnitude strictly below
 * 1e-12; exactly 1e-12 is accepted. NaN arguments are never refused: they
 * give NaN results. */

/* Solves a1*x + b1*y = c1, a2*x + b2*y = c2 by Cramer's rule. Returns 1 and
 * stores x then y; returns 0 and writes nothing when an output pointer is null
 * or the determinant a1*b2 - a2*b1 is near zero. */
NUBO_API int nubo_solve_cramers_2x2(double *out_x, double *out_y, double a1, double b1, double c1, double a2,
                                    double b2, double c2);

/* The remainder of a*x^2 + b*x + c on division by (x - r): ((r*r)*a + r*b) + c.
 * Never fails. */
NUBO_API double nubo_solve_remainder_2nd_deg(double a, double b, double c, double r);

/* Solves a*x/b + c = d as ((d - c)*b)/a; NaN when a or b is near zero. */
NUBO_API double nubo_solve_fractional_linear(double a, double b, double c, double d);

/* Solves sqrt(a*x + b) = c by squaring, as (c*c - b)/a; the sign of c is not
 * examined. NaN when a is near zero. */
NUBO_API double nubo_solve_radical_equation(double a, double b, double c);

/* ---- Applied formulas --------------------------------------------------- */

/* Two resistors in parallel: (r1*r2)/(r1 + r2); 0.0 when the sum is near zero. */
NUBO_API double nubo_solve_parallel_resistors(double r1, double r2);

/* Ohm's law, solved for the quantity `mode` selects: 0 voltage = current *
 * resistance, 1 current = voltage / resistance, 2 resistance = voltage /
 * current; the quantity solved for is not read. Returns 1 and stores the
 * value; returns 0 and writes nothing for a null out_value, another mode, or
 * a near-zero divisor. */
NUBO_API int nubo_solve_ohms_law(int mode, double *out_value, double voltage, double current,
                                 double resistance);

/* Electrical power by `mode`: 0 voltage*current, 1 (current*current) *
 * resistance, 2 (voltage*voltage)/resistance. 0.0 for another mode or, in
 * mode 2, a near-zero resistance. */
NUBO_API double nubo_solve_power(int mode, double voltage, double current, double resistance);

/* The critical angle of total internal reflection in degrees, going from the
 * medium of incident_index into that of transmitted_index:
 * asin(transmitted_index / incident_index) * 57.29577951308232. -1.0 when
 * either index is zero or negative or transmitted_index > incident_index. */
NUBO_API double nubo_solve_critical_angle(double incident_index, double transmitted_index);

/* Wave speed: frequency * wavelength. */
NUBO_API double nubo_solve_wave_speed(double frequency, double wavelength);

/* The factor by which centripetal force grows when the speed is multiplied by
 * speed_factor: its square. */
NUBO_API double nubo_solve_centripetal_scaling(double speed_factor);

/* The hypotenuse: hypot(leg_a, leg_b), finite where the squares overflow. */
NUBO_API double nubo_solve_hypotenuse(double leg_a, double leg_b);

/* A rectangle's area, width * height. */
NUBO_API double nubo_solve_rectangle_area(double width, double height);

/* A rectangle's perimeter: the sum width + height added to itself. */
NUBO_API double nubo_solve_rectangle_perimeter(double width, double height);

/* A circle's circumference: radius * 6.283185307179586. */
NUBO_API double nubo_solve_circle_circumference(double radius);

/* The price after a discount of `percent` percent: price - (percent/100)*price.
 * No rounding to a currency unit; any rate is accepted. */
NUBO_API double nubo_solve_discount(double price, double percent);

/* The price with a tax of `percent` percent added: price + (percent/100)*price. */
NUBO_API double nubo_solve_vat(double price, double percent);

/* ---- Integers -------------------------------------------------------------
 * 64-bit signed integers on every platform, as int64_t: on LP64 systems the
 * same type as long, on ILP32 and Windows a long long. */

/* 1 when n is prime, 0 otherwise (every n <= 1 included), by trial division
 * by 2, 3 and the pairs 6k - 1, 6k + 1 up to the square root. Defined for
 * every 64-bit n; primes near 2^63 take about 10^9 divisions. */
NUBO_API int nubo_is_prime(int64_t n);

/* The greatest common divisor of |a| and |b| by Euclid's algorithm, never
 * negative: gcd(0, 0) = 0, gcd(a, 0) = |a|. Where the true answer is 2^63
 * (gcd(-2^63, 0), gcd(0, -2^63), gcd(-2^63, -2^63)) it returns -2^63, the
 * one value an int64_t can give. */
NUBO_API int64_t nubo_gcd(int64_t a, int64_t b);

/* The least common multiple of |a| and |b|, never negative; 0 when either is
 * 0. Returns 0 also where the true lcm exceeds 2^63 - 1. */
NUBO_API int64_t nubo_lcm(int64_t a, int64_t b);

/* ---- Counting and logarithm --------------------------------------------- */

/* n! as the ascending product 2*3*...*n in binary64; exact up to 22!, +inf
 * from 171! on. -1.0 for negative n. */
NUBO_API double nubo_factorial(int n);

/* Ordered selections of r out of n: n*(n-1)*...*(n-r+1), descending. 0.0
 * when r < 0 or r > n, which takes in every negative n, with r = 0 too;
 * otherwise 1.0 for r = 0. +inf when the product overflows. */
NUBO_API double nubo_nPr(int n, int r);

/* Unordered selections of r out of n, by k = min(r, n - r) steps: step i
 * (1 to k) multiplies by the factor n + 1 - i, so the factors descend from
 * n, then divides by i. Not rounded to an integer afterwards, and +inf when
 * an intermediate product overflows. 0.0 when r < 0 or r > n, which takes in
 * every negative n, with r = 0 too; otherwise 1.0 for r = 0 or r = n. */
NUBO_API double nubo_nCr(int n, int r);

/* log(x) / log(base) with natural logarithms. -1.0 when base <= 0, base == 1
 * or x <= 0 (a true result of -1.0 looks the same); NaN arguments otherwise
 * give NaN. */
NUBO_API double nubo_log_base(double base, double x);

/* ---- Statistics --------------------------------------------------------- */

/* One pass over values[0..count-1]: the sum S and the sum of squares Q, each
 * one left-to-right chain of additions. Stores, in this order, the mean S/n,
 * the sample standard deviation sqrt((Q - S*S/n)/(n - 1)) (+0 for n = 1), the
 * population standard deviation sqrt(Q/n - mean*mean), S and Q, and returns
 * 1; a variance that rounds below zero gives +0. Returns 0 and writes nothing
 * for a null array, count <= 0 or any null output. NaN and infinite values
 * are not detected; they give NaN or infinite results. Outputs may point into
 * the array: nothing is stored before the pass is over. The one-pass formula
 * cancels when the values are large next to their spread: the deviations of
 * 1000000001, 1000000002, 1000000003 come out 0 (the sample one is truly 1);
 * subtract an offset near the mean first. */
NUBO_API int nubo_stat_1var(const double *values, int count, double *out_mean, double *out_sample_sd,
                            double *out_population_sd, double *out_sum, double *out_sum_sq);

/* ---- Vectors and determinants ------------------------------------------- */

/* The dot product ((ax*bx) + (ay*by)) + (az*bz). */
NUBO_API double nubo_vec3_dot(double ax, double ay, double az, double bx, double by, double bz);

/* Stores the cross product a x b as x, y, z, in that order. Writes nothing
 * at all when any of the three pointers is null. */
NUBO_API void nubo_vec3_cross(double *out_x, double *out_y, double *out_z, double ax, double ay, double az,
                              double bx, double by, double bz);

/* The magnitude sqrt(((x*x) + (y*y)) + (z*z)), without scaling: +inf when the
 * sum of squares overflows, and squares below the binary64 range are lost. */
NUBO_API double nubo_vec3_mag(double x, double y, double z);

/* The determinant of the rows (a, b), (c, d): (a*d) - (b*c). */
NUBO_API double nubo_matrix_det2x2(double a, double b, double c, double d);

/* The determinant of the rows (a, b, c), (d, e, f), (g, h, i), expanded along
 * the first row. */
NUBO_API double nubo_matrix_det3x3(double a, double b, double c, double d, double e, double f, double g,
                                   double h, double i);

/* ---- Cubic polynomials -------------------------------------------------- */

/* The derivative of a*x^3 + b*x^2 + c*x + d at x:
 * (((a*3)*x)*x + (b+b)*x) + c. d is not read. */
NUBO_API double nubo_poly_derivative(double a, double b, double c, double d, double x);

/* The integral of a*x^3 + b*x^2 + c*x + d from lower to upper, as
 * F(upper) - F(lower) with F(t) = pow(t,4)*(a/4) + pow(t,3)*(b/3) +
 * (t*t)*(c/2) + t*d. The bounds are not ordered. */
NUBO_API double nubo_poly_integral(double a, double b, double c, double d, double lower, double upper);

/* ---- Complex numbers ---------------------------------------------------- */

/* The binary operations store the real part through out_re, then the
 * imaginary part through out_im; a null pointer skips that part alone. */

/* (a_re + b_re) + (a_im + b_im)i. */
NUBO_API void nubo_complex_add(double *out_re, double *out_im, double a_re, double a_im, double b_re,
                               double b_im);

/* (a_re - b_re) + (a_im - b_im)i. */
NUBO_API void nubo_complex_sub(double *out_re, double *out_im, double a_re, double a_im, double b_re,
                               double b_im);

/* (a_re*b_re - a_im*b_im) + (a_re*b_im + a_im*b_re)i. */
NUBO_API void nubo_complex_mul(double *out_re, double *out_im, double a_re, double a_im, double b_re,
                               double b_im);

/* a / b by the conjugate: with D = b_re*b_re + b_im*b_im, stores
 * (a_re*b_re + a_im*b_im)/D and (a_im*b_re - a_re*b_im)/D and returns 1.
 * Returns 0 and writes nothing when D < 1e-12 (a modulus below about 1e-6);
 * a NaN D is accepted. */
NUBO_API int nubo_complex_div(double *out_re, double *out_im, double a_re, double a_im, double b_re,
                              double b_im);

/* The modulus hypot(re, im). */
NUBO_API double nubo_complex_mag(double re, double im);

/* The argument atan2(im, re) in degrees, -180 to 180: the negative real axis
 * gives 180 with im = +0 and -180 with im = -0. */
NUBO_API double nubo_complex_arg(double re, double im);

#ifdef __cplusplus
}
#endif

#endif /* NUBO_H */
