/* The rules by which every surface tells a documented failure from an
 * answer, one definition for the Python module and nubo-calc alike:
 *
 * - nubo_judge() judges a call by the failure its table entry names: a
 *   returned flag, or a sentinel, decided from the documented condition on
 *   the arguments where the sentinel can also be a true result;
 * - nubo_read_equation() mirrors the equation scanner of nubo_solve_poly_eq
 *   and says whether a text reads as a person writes a sum of terms;
 * - nubo_stat_digits_lost() tells when the one-pass variance has lost its
 *   digits to cancellation.
 */
#ifndef NUBO_FAILURE_RULES_H
#define NUBO_FAILURE_RULES_H

#include <stddef.h>

#include "function_table.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Equation texts -------------------------------------------------------- */

typedef enum {
  NUBO_READ_CLEANLY,
  NUBO_READ_STRAY_BYTE,     /* a byte the scan steps over, or a "^" with no degree */
  NUBO_READ_UNSIGNED_TERM,  /* a term after the first of its side, without + or - */
  NUBO_READ_DOUBLE_SIGN,    /* a sign where the term of a sign must come */
  NUBO_READ_DANGLING_SIGN,  /* a sign with no term after it */
  NUBO_READ_EMPTY_SIDE,     /* a side of the "=" without a term */
  NUBO_READ_SECOND_EQUALS,  /* a second "=" */
  NUBO_READ_NO_EQUALS       /* no "=" at all */
} nubo_reading_problem;

typedef struct {
  nubo_reading_problem problem; /* the first in the text, or NUBO_READ_CLEANLY */
  size_t offset;                /* where it is, from 0; the text's length for one at the end */
  int degree_above_two;         /* the scan stopped at a degree digit 3 to 9, at degree_offset */
  size_t degree_offset;
  double coef[3];               /* what the scan collects, by degree, up to where it stops */
} nubo_equation_reading;

/* Reads `equation` with the scanner's own rules (whitespace and lower case
 * by the calling thread's locale, numbers by strtod). */
void nubo_read_equation(const char *equation, char variable, nubo_equation_reading *reading);

/* What a reading problem is, in words. */
const char *nubo_reading_problem_text(nubo_reading_problem problem);

/* ---- Verdicts ---------------------------------------------------------------- */

typedef enum {
  NUBO_ANSWERED,       /* the results are the answer */
  NUBO_FAILED,         /* a documented failure: the surfaces raise ValueError or exit 1 */
  NUBO_OUT_OF_RANGE,   /* the answer exists but does not fit in 64 bits (lcm) */
  NUBO_ANSWER_IS_2_63  /* the answer is 2^63, which the result shows as -2^63 (gcd) */
} nubo_verdict_kind;

typedef struct {
  nubo_verdict_kind kind;
  const char *reason;            /* for every kind but NUBO_ANSWERED */
  int points_at_byte;            /* the reason is about the text's byte at `offset` */
  size_t offset;
  nubo_equation_reading reading; /* for an equation text */
} nubo_verdict;

/* Judges the call of f with `in` that gave `out`. An equation text must read
 * cleanly unless `lenient`; either way a degree above 2, or no term in the
 * variable whose coefficient counts, is a failure, and no real root is an
 * answer (no roots). */
void nubo_judge(const nubo_function *f, const nubo_arguments *in, const nubo_results *out, int lenient,
                nubo_verdict *verdict);

/* ---- Statistics ----------------------------------------------------------------- */

/* 1 when the variance of values[0..count-1], from the sum S and the sum of
 * squares Q that stat_1var gave, has fewer than about 8 significant digits
 * left: Q - S*S/n below Q * 2^-26 while the values are not all equal. */
int nubo_stat_digits_lost(const double *values, int count, double sum, double sum_sq);

#ifdef __cplusplus
}
#endif

#endif /* NUBO_FAILURE_RULES_H */
