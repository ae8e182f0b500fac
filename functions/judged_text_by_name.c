/* The verdict on a call of a function of texts, by name: nubo_judge(), which
 * reads the text with the library's scanners. */
#include "failure_rules.h"
#include "judged_by_name.h"

int nubo_judge_text_by_name(const char *name, const double *reals, const int64_t *integers, const char *text,
                            char variable, const double *values, int count, double value, int64_t integer,
                            const double *outputs, int lenient, const char **reason, int *flags,
                            size_t *offset) {
  return nubo_judge_named_with(nubo_judge, name, reals, integers, text, variable, values, count, value,
                               integer, outputs, lenient, reason, flags, offset);
}
