/* One call of a function of the table, judged by the failure rules every
 * surface shares (failure_rules.h): the way in for a surface that sees the
 * table through its installed headers alone, as nubo.hpp does. */
#ifndef NUBO_JUDGED_CALL_H
#define NUBO_JUDGED_CALL_H

#include <stddef.h>

#include "function_table.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  NUBO_ANSWERED,      /* the results are the answer */
  NUBO_FAILED,        /* a documented failure: the surfaces raise ValueError or exit 1 */
  NUBO_OUT_OF_RANGE,  /* the answer exists but does not fit in 64 bits (lcm) */
  NUBO_ANSWER_IS_2_63 /* the answer is 2^63, which the result shows as -2^63 (gcd) */
} nubo_verdict_kind;

/* Which reason a verdict gives, as data for a surface to expose. */
typedef enum {
  NUBO_REASON_NONE,                   /* an answer */
  NUBO_REASON_DOCUMENTED,             /* the function's documented failure, in the table's words */
  NUBO_REASON_EXPRESSION,             /* an expression text that does not evaluate, `problem` says why */
  NUBO_REASON_EQUATION_TEXT,          /* an equation text that does not read cleanly, `problem` says why */
  NUBO_REASON_DEGREE_ABOVE_TWO,       /* an equation's degree digit above 2 */
  NUBO_REASON_NO_VARIABLE_TERM,       /* no term in the variable whose coefficient counts */
  NUBO_REASON_DISCRIMINANT_OVERFLOWS, /* b^2 - 4ac overflows, from finite coefficients */
  NUBO_REASON_NOT_A_NUMBER,           /* a NaN result from arguments that are numbers */
  NUBO_REASON_OVERFLOWS               /* an infinite result from finite arguments */
} nubo_reason_kind;

/* What a call gave the user: its answer or its failure, and why, and where
 * in its text; and whether the answer has lost digits. The one record every
 * surface reads, nubo_judge()'s and nubo_judged_call()'s alike. */
typedef struct {
  nubo_verdict_kind kind;
  const char *reason; /* for every kind but NUBO_ANSWERED: a text of static storage */
  int points_at_byte; /* the reason is about the text's byte at `offset` */
  size_t offset;      /* from 0; a text's length where the reason is about its end */
  nubo_reason_kind reason_kind;
  /* The reading's own problem, by reason_kind: a nubo_expression_problem
   * (src/expression_reading.h) for NUBO_REASON_EXPRESSION, a
   * nubo_reading_problem (src/equation_reading.h) for
   * NUBO_REASON_EQUATION_TEXT; 0 otherwise. */
  int problem;
  /* For an answer that has lost digits to rounding, the warning the
   * surfaces give after their own prefix (a text of static storage); NULL
   * for every other. */
  const char *warning;
} nubo_verdict;

/* Calls the table's function `index` with `in` into `out`, and judges the
 * call as nubo_judge() does (`lenient` for an equation text). */
void nubo_judged_call(int index, const nubo_arguments *in, nubo_results *out, int lenient,
                      nubo_verdict *verdict);

#ifdef __cplusplus
}
#endif

#endif /* NUBO_JUDGED_CALL_H */
