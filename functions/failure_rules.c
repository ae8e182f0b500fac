/* How the surfaces tell a documented failure from an answer: which verdict
 * each failure kind gives, and how a reading problem is said. Every
 * condition is the library's own: the guards of src/guards.h and the
 * equation scanner, run with notes. */
#include "failure_rules.h"

#include <math.h>
#include <stdint.h>

const char nubo_digits_lost_warning[] =
    "cancellation has cost the one-pass sample deviation digits from its sixth significant one on; "
    "subtract an offset near the mean from the values first";

const char *nubo_reading_problem_text(nubo_reading_problem problem) {
  switch (problem) {
    case NUBO_READ_CLEANLY:
      return "it reads cleanly";
    case NUBO_READ_STRAY_BYTE:
      return "a byte that belongs to no term";
    case NUBO_READ_UNSIGNED_TERM:
      return "a term without + or - before it";
    case NUBO_READ_DOUBLE_SIGN:
      return "a second sign before a term";
    case NUBO_READ_DANGLING_SIGN:
      return "a sign with no term after it";
    case NUBO_READ_EMPTY_SIDE:
      return "a side of '=' without a term";
    case NUBO_READ_SECOND_EQUALS:
      return "a second '='";
    case NUBO_READ_NO_EQUALS:
      return "no '='";
    case NUBO_READ_NUMBER_HOLDS_VARIABLE:
      return "a number that runs into the variable";
  }
  return "an unknown problem";
}

static void fail_at(nubo_verdict *verdict, const char *reason, size_t offset) {
  verdict->kind = NUBO_FAILED;
  verdict->reason = reason;
  verdict->points_at_byte = 1;
  verdict->offset = offset;
}

static void judge_equation(const nubo_arguments *in, const nubo_results *out, int lenient,
                           nubo_verdict *verdict) {
  nubo_equation_reading *reading = &verdict->reading;
  nubo_read_equation(in->text, in->variable, reading);
  if (!lenient && reading->problem != NUBO_READ_CLEANLY) {
    fail_at(verdict, nubo_reading_problem_text(reading->problem), reading->offset);
  } else if (reading->degree_above_two) {
    fail_at(verdict, "a degree above 2", reading->degree_offset);
  } else if (out->integer == 0 && !nubo_coefficient_counts(reading->coef[2])) {
    /* No root, and no square term: no term in the variable counted at all,
     * since a linear one always has its root. A quadratic without real
     * roots is an answer. */
    verdict->kind = NUBO_FAILED;
    verdict->reason = "no term in the variable whose coefficient exceeds " NUBO_COEFFICIENT_EPSILON_TEXT;
  }
}

/* What the inputs are: any a NaN, all finite. An equation text's are the
 * numbers its reading met, never a NaN; an expression's, the library's own
 * affair (it refuses a value that is not finite). */
static void look_at_input(double v, int *any_nan, int *all_finite) {
  *any_nan = *any_nan || isnan(v);
  *all_finite = *all_finite && isfinite(v);
}

static void look_at_inputs(const nubo_function *f, const nubo_arguments *in, const nubo_verdict *verdict,
                           int *any_nan, int *all_finite) {
  *any_nan = 0;
  *all_finite = 1;
  for (int k = 0; k < f->input_count; ++k) {
    if (f->inputs[k] == 'd') look_at_input(in->reals[k], any_nan, all_finite);
    if (f->inputs[k] == 'a') {
      for (int i = 0; i < in->count; ++i) look_at_input(in->values[i], any_nan, all_finite);
    }
    if (f->inputs[k] == 't' && f->failure == NUBO_FAILS_ROOTS && !verdict->reading.numbers_finite)
      *all_finite = 0;
  }
}

/* The doubles a call answered with, by its result kind; their count. */
static int answered_values(const nubo_function *f, const nubo_results *out, double *values) {
  switch (f->result) {
    case NUBO_RESULT_REAL:
      values[0] = out->value;
      return 1;
    case NUBO_RESULT_ROOTS:
    case NUBO_RESULT_FLAG:
    case NUBO_RESULT_NONE:
    case NUBO_RESULT_SUMMARY: {
      const int count = f->result == NUBO_RESULT_ROOTS ? (int)out->integer : f->output_count;
      for (int j = 0; j < count; ++j) values[j] = out->outputs[j];
      return count;
    }
    case NUBO_RESULT_BOOLEAN:
    case NUBO_RESULT_INTEGER:
      return 0;
  }
  return 0;
}

/* An answer that is no number where no input is NaN, or infinite where
 * every input is finite, is no answer: ValueError and OverflowError, as
 * math.sqrt(-1) and math.exp(1000) raise. The library's values stay. */
static void judge_value(const nubo_function *f, const nubo_arguments *in, const nubo_results *out,
                        nubo_verdict *verdict) {
  double values[NUBO_MOST_OUTPUTS];
  const int count = answered_values(f, out, values);
  int nan_value = 0, infinite_value = 0;
  for (int j = 0; j < count; ++j) {
    nan_value = nan_value || isnan(values[j]);
    infinite_value = infinite_value || isinf(values[j]);
  }
  if (!nan_value && !infinite_value) return;
  int any_nan, all_finite;
  look_at_inputs(f, in, verdict, &any_nan, &all_finite);
  if (nan_value && !any_nan) {
    verdict->kind = NUBO_FAILED;
    verdict->reason = "the result is not a number, from arguments that are numbers";
  } else if (infinite_value && all_finite) {
    verdict->kind = NUBO_OUT_OF_RANGE;
    verdict->reason = "the result overflows a double, from finite arguments";
  }
}

void nubo_judge(const nubo_function *f, const nubo_arguments *in, const nubo_results *out, int lenient,
                nubo_verdict *verdict) {
  verdict->kind = NUBO_ANSWERED;
  verdict->reason = NULL;
  verdict->points_at_byte = 0;
  verdict->offset = 0;
  switch (f->failure) {
    case NUBO_FAILS_NEVER:
      break;
    case NUBO_FAILS_FLAG:
      if (out->integer == 0) verdict->kind = NUBO_FAILED;
      break;
    case NUBO_FAILS_ROOTS:
      judge_equation(in, out, lenient, verdict);
      break;
    case NUBO_FAILS_NAN:
    case NUBO_FAILS_MINUS_ONE:
    case NUBO_FAILS_ZERO:
      if (f->sentinel_fails(in)) verdict->kind = NUBO_FAILED;
      break;
    case NUBO_FAILS_OVERFLOW:
      if (out->integer == 0 && f->sentinel_fails(in)) verdict->kind = NUBO_OUT_OF_RANGE;
      break;
    case NUBO_FAILS_WIDE:
      if (out->integer == INT64_MIN) verdict->kind = NUBO_ANSWER_IS_2_63;
      break;
  }
  if (verdict->kind == NUBO_ANSWERED) judge_value(f, in, out, verdict);
  if (verdict->kind != NUBO_ANSWERED && verdict->reason == NULL) verdict->reason = f->reason;
}
