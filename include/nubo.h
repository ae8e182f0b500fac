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

#ifdef __cplusplus
}
#endif

#endif /* NUBO_H */
