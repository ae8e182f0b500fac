/* The reference for the elementwise eval_expr over a list of texts: a plain
 * C loop calling nubo_eval_expr on each, loaded by python/bench.py. */
#include "nubo.h"

#if defined(__GNUC__)
__attribute__((visibility("default")))
#endif
long nubo_bench_eval_all(const char *const *texts, long count, double *values) {
  long evaluated = 0;
  for (long i = 0; i < count; ++i) evaluated += nubo_eval_expr(texts[i], &values[i]);
  return evaluated;
}
