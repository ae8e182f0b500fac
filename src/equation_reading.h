/* The equation scanner of nubo_solve_poly_eq run with notes: the same scan
 * over the same bytes, which also says whether the text reads as a person
 * writes a sum of signed terms, and if not, where it first does not. The
 * surfaces' strict reading of equation texts; C and C++ both include it,
 * and libnubo.so.1 does not export it. */
#ifndef NUBO_EQUATION_READING_H
#define NUBO_EQUATION_READING_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  NUBO_READ_CLEANLY,
  NUBO_READ_STRAY_BYTE,           /* a byte the scan steps over, or a "^" with no degree */
  NUBO_READ_UNSIGNED_TERM,        /* a term after the first of its side, without + or - */
  NUBO_READ_DOUBLE_SIGN,          /* a sign where the term of a sign must come */
  NUBO_READ_DANGLING_SIGN,        /* a sign with no term after it */
  NUBO_READ_EMPTY_SIDE,           /* a side of the "=" without a term */
  NUBO_READ_SECOND_EQUALS,        /* a second "=" */
  NUBO_READ_NO_EQUALS,            /* no "=" at all */
  NUBO_READ_NUMBER_HOLDS_VARIABLE /* a number whose text runs into the variable: "2e+1" for e */
} nubo_reading_problem;

typedef struct {
  nubo_reading_problem problem; /* the first in the text, or NUBO_READ_CLEANLY */
  size_t offset;                /* where it is, from 0; the text's length for one at the end */
  int degree_above_two;         /* the scan stopped at a degree digit 3 to 9, at degree_offset */
  size_t degree_offset;
  double coef[3];     /* what the scan collected, by degree, up to where it stopped */
  int numbers_finite; /* every number read is finite (none is NaN: no text reads as one) */
} nubo_equation_reading;

/* Scans `equation` for `variable` as nubo_solve_poly_eq does, in the calling
 * thread's locale, and notes what it finds. An empty text reads as one
 * without "=". */
void nubo_read_equation(const char *equation, char variable, nubo_equation_reading *reading);

#ifdef __cplusplus
}
#endif

#endif /* NUBO_EQUATION_READING_H */
