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

/* A verdict without the equation's reading. */
typedef struct {
  nubo_verdict_kind kind;
  const char *reason; /* for every kind but NUBO_ANSWERED: a text of static storage */
  int points_at_byte; /* the reason is about the text's byte at `offset` */
  size_t offset;
} nubo_call_verdict;

/* Calls the table's function `index` with `in` into `out`, and judges the
 * call as nubo_judge() does (`lenient` for an equation text). */
void nubo_judged_call(int index, const nubo_arguments *in, nubo_results *out, int lenient,
                      nubo_call_verdict *verdict);

#ifdef __cplusplus
}
#endif

#endif /* NUBO_JUDGED_CALL_H */
