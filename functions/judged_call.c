/* One judged call of the table, for the surfaces that see only judged_call.h. */
#include "judged_call.h"

#include "failure_rules.h"

void nubo_judged_call(int index, const nubo_arguments *in, nubo_results *out, int lenient,
                      nubo_verdict *verdict) {
  const nubo_function *f = &nubo_functions[index];
  nubo_call(f, in, out);
  nubo_judge(f, in, out, lenient, verdict);
}
