/* nubo: numeric routines behind a flat C interface.
 *
 * Every function is reentrant, keeps no state, allocates nothing and never
 * prints. Failures are reported by the return value alone; on failure no
 * output is written. Results are defined to the last bit: each function
 * performs its operations in a fixed order on IEEE 754 binary64 values.
 */
#ifndef NUBO_H
#define NUBO_H

#if defined(__GNUC__)
#define NUBO_API __attribute__((visibility("default")))
#else
#define NUBO_API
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

#ifdef __cplusplus
}
#endif

#endif /* NUBO_H */
