// Arithmetic expression evaluation: the evaluator of expression_parser.h,
// run silently.
#include "expression_parser.h"
#include "math_tools.h"

int nubo_eval_expr(const char *expr, double *out_value) {
  if (expr == nullptr || out_value == nullptr) return 0;
  nubo::SilentExpressionNotes silent;
  double value = 0.0;
  if (!nubo::evaluate_expression(expr, silent, value)) return 0;
  nubo::store_outputs(out_value, value);
  return 1;
}
