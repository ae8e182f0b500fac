/* Compiled as strict C99 with warnings as errors: the public header must be
 * usable from plain C. */
#include "nubo.h"

int nubo_header_c99_check(void);
int nubo_header_c99_check(void) {
  double value = 0.0;
  return nubo_eval_expr("1", &value);
}
