/* nubo_judge(): a call's text read with the library's own scanners and
 * their notes, then judged by the rules (failure_rules.c). Apart from the
 * rules, so that a program that judges calls without texts (nubo.hpp's)
 * links neither scanner. */
#include "failure_rules.h"

void nubo_judge(const nubo_function *f, const nubo_arguments *in, const nubo_results *out, int lenient,
                nubo_verdict *verdict) {
  nubo_text_readings read = {0};
  if (f->failure == NUBO_FAILS_ROOTS) nubo_read_equation(in->text, in->variable, &read.equation);
  if (f->failure == NUBO_FAILS_EXPRESSION && out->integer == 0)
    nubo_read_expression(in->text, &read.expression);
  nubo_judge_read(f, in, out, lenient, &read, verdict);
}
