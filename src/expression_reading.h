/* The expression evaluator of nubo_eval_expr run with notes: the same pass
 * over the same bytes, with the same value, which also says where the
 * reading stopped and why. The surfaces' account of an expression that does
 * not evaluate; C and C++ both include it, and libnubo.so.1 does not export
 * it. */
#ifndef NUBO_EXPRESSION_READING_H
#define NUBO_EXPRESSION_READING_H

#include <stddef.h>

#include "text_limits.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Why the reading stopped, and where (`offset`, from 0; "the end" is the
 * offset of the terminator). */
typedef enum {
  NUBO_EXPR_EVALUATED,       /* one expression with a finite value: nubo_eval_expr gives it */
  NUBO_EXPR_EMPTY_TEXT,      /* no byte at all, at 0 */
  NUBO_EXPR_NO_OPERAND,      /* a byte that starts no operand ("*", ")", a letter, a lone "."), at it */
  NUBO_EXPR_MISSING_OPERAND, /* the text ends where an operand must come, at the end */
  NUBO_EXPR_UNCLOSED_PAREN, /* a "(" whose ")" is not where it must come: at that place (a byte or the end) */
  NUBO_EXPR_UNOPENED_PAREN, /* a ")" after a whole expression, with no "(" to close, at it */
  NUBO_EXPR_TRAILING_TEXT,  /* any other byte after a whole expression, at it */
  NUBO_EXPR_NEAR_ZERO_DIVISOR, /* a divisor of magnitude below 1e-12 (nubo_is_near_zero), at its first byte */
  NUBO_EXPR_OVERFLOW,          /* the whole text's value is infinite, at the end */
  NUBO_EXPR_NOT_A_NUMBER,      /* the whole text's value is NaN, at the end */
  NUBO_EXPR_TOO_DEEP,          /* the "(" or "^" that would open a level beyond the most, at it */
  NUBO_EXPR_TOO_LONG           /* the text goes on past the longest, at NUBO_LONGEST_TEXT */
} nubo_expression_problem;

typedef struct {
  nubo_expression_problem problem;
  size_t offset;  /* where the reading stopped; 0 when it evaluated */
  double value;   /* the value of a text that reads as one whole expression, finite or not; else 0 */
  double divisor; /* the divisor, for NUBO_EXPR_NEAR_ZERO_DIVISOR; else 0 */
} nubo_expression_reading;

/* Evaluates `text` as nubo_eval_expr does, in the calling thread's locale,
 * and notes where and why it stopped. The first failure is the one noted:
 * nothing after it is read. A null text reads as an empty one. */
void nubo_read_expression(const char *text, nubo_expression_reading *reading);

#ifdef __cplusplus
}
#endif

#endif /* NUBO_EXPRESSION_READING_H */
