/* Verdicts by a function's name: the table's records without the C
 * functions' addresses, and the failure rules every surface shares. */
#include "judged_by_name.h"

#include <string.h>

#include "expression_reading.h"
#include "failure_rules.h"
#include "table_entry.h"

/* The trailing ... takes in an entry's domains, outputs and doc; these, like its family, source,
   since and cost, are not handed on to the record. */
#define NUBO_FUNCTION(name, family, shape, source, since, failure, sentinel, cost, reason, parameters, ...) \
  {NUBO_JUDGING_FIELDS(name, shape, failure, sentinel, reason, parameters)},
static const nubo_function records[] = {
#include "nubo_functions.def"
};
#undef NUBO_FUNCTION

/* Compares the names one by one in table order, so a lookup takes longer the further down its
   entry stands. strcmp reads `name`, which therefore must not be NULL. */
static const nubo_function *record_named(const char *name) {
  for (size_t i = 0; i < sizeof records / sizeof records[0]; ++i) {
    if (strcmp(records[i].name, name) == 0) return &records[i];
  }
  return NULL;
}

/* Reads a caller's array only at the positions whose kind letter calls for it: for inputs "iddd"
   that is integers[0] and reals[1] to reals[3], never reals[0]. The text and the values are kept
   as pointers, so they must outlive the judging. */
static nubo_arguments arguments_of(const nubo_function *f, const double *reals, const int64_t *integers,
                                   const char *text, char variable, const double *values, int count) {
  nubo_arguments in = {{0}, {0}, text, variable, values, count};
  for (int k = 0; k < f->input_count; ++k) {
    if (f->inputs[k] == 'd') in.reals[k] = reals[k];
    if (f->inputs[k] == 'i' || f->inputs[k] == 'l') in.integers[k] = integers[k];
  }
  return in;
}

/* What the failure is about, as the NUBO_BY_NAME_ flags say it: a text
 * that does not read (an equation, or an expression that stops before its
 * value), or an expression whose value overflows. */
static int about(const nubo_verdict *verdict) {
  int flags = verdict->points_at_byte ? NUBO_BY_NAME_POINTS_AT_BYTE : 0;
  if (verdict->reason_kind == NUBO_REASON_EQUATION_TEXT) flags |= NUBO_BY_NAME_UNREADABLE;
  if (verdict->reason_kind == NUBO_REASON_EXPRESSION) {
    /* An overflow is told apart from a text that does not read; a near-zero divisor or a NaN is
       neither, and adds no flag. Every other problem counts as unreadable. */
    switch ((nubo_expression_problem)verdict->problem) {
      case NUBO_EXPR_OVERFLOW:
        flags |= NUBO_BY_NAME_OVERFLOWS;
        break;
      case NUBO_EXPR_NEAR_ZERO_DIVISOR:
      case NUBO_EXPR_NOT_A_NUMBER:
        break;
      default:
        flags |= NUBO_BY_NAME_UNREADABLE;
    }
  }
  return flags;
}

/* A call without a text, judged with readings of zero: no scanner. */
static void judge_numbers(const nubo_function *f, const nubo_arguments *in, const nubo_results *out,
                          int lenient, nubo_verdict *verdict) {
  const nubo_text_readings none = {0};
  nubo_judge_read(f, in, out, lenient, &none, verdict);
}

/* Rebuilds the records of a call already made and hands them to `judge`, which must work from
   these results: the entry it gets holds no C function's address. */
int nubo_judge_named_with(nubo_judging judge, const char *name, const double *reals, const int64_t *integers,
                          const char *text, char variable, const double *values, int count, double value,
                          int64_t integer, const double *outputs, int lenient, const char **reason,
                          int *flags, size_t *offset) {
  const nubo_function *f = record_named(name);
  *flags = 0;
  *offset = 0;
  if (f == NULL) {
    *reason = "no function of that name in this library";
    return NUBO_FAILED;
  }
  const nubo_arguments in = arguments_of(f, reals, integers, text, variable, values, count);
  nubo_results out = {value, integer, {0}};
  /* Copies every output the entry declares, whatever the call returned, so the caller's array must
     hold that many set values even after a failure or a single root. */
  for (int j = 0; j < f->output_count; ++j) out.outputs[j] = outputs[j];
  nubo_verdict verdict;
  judge(f, &in, &out, lenient, &verdict);
  *reason = verdict.kind == NUBO_ANSWERED ? verdict.warning : verdict.reason;
  *offset = verdict.offset;
  *flags = about(&verdict);
  return (int)verdict.kind;
}

int nubo_judge_by_name(const char *name, const double *reals, const int64_t *integers, const char *text,
                       char variable, const double *values, int count, double value, int64_t integer,
                       const double *outputs, int lenient, const char **reason, int *flags, size_t *offset) {
  /* The text is passed along, but judge_numbers reads nothing from it; a function of texts goes
     through nubo_judge_text_by_name(). */
  return nubo_judge_named_with(judge_numbers, name, reals, integers, text, variable, values, count, value,
                               integer, outputs, lenient, reason, flags, offset);
}
