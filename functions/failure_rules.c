/* How the surfaces tell a documented failure from an answer: which verdict
 * each failure kind gives, and how a reading problem is said. Every
 * condition is the library's own: the guards of src/guards.h, and the
 * equation scanner and the expression evaluator, run with notes. */
#include "failure_rules.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

const char nubo_digits_lost_warning[] =
    "cancellation has cost the one-pass sample deviation digits from its sixth significant one on; "
    "subtract an offset near the mean from the values first";

const char nubo_root_digits_lost_warning[] =
    "a root has lost more than half its digits to cancellation between -b and sqrt(b^2 - 4ac)";

const char nubo_count_digits_lost_warning[] =
    "the running product was rounded on its way: the count is not the exact integer";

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

const char *nubo_expression_problem_text(nubo_expression_problem problem) {
  switch (problem) {
    case NUBO_EXPR_EVALUATED:
      return "it evaluates";
    case NUBO_EXPR_EMPTY_TEXT:
      return "the text is empty";
    case NUBO_EXPR_NO_OPERAND:
      return "a byte that starts no operand";
    case NUBO_EXPR_MISSING_OPERAND:
      return "an operand missing";
    case NUBO_EXPR_UNCLOSED_PAREN:
      return "')' expected to close a '('";
    case NUBO_EXPR_UNOPENED_PAREN:
      return "a ')' with no '(' to close";
    case NUBO_EXPR_TRAILING_TEXT:
      return "text after a whole expression";
    case NUBO_EXPR_NEAR_ZERO_DIVISOR:
      return "a divisor whose magnitude is below the near-zero threshold " NUBO_ZERO_EPSILON_TEXT;
    case NUBO_EXPR_OVERFLOW:
      return "the value overflows a double";
    case NUBO_EXPR_NOT_A_NUMBER:
      return "the value is not a number";
    case NUBO_EXPR_TOO_DEEP:
      return "more than " NUBO_GUARD_TEXT(NUBO_MOST_LEVELS) " levels of nesting";
    case NUBO_EXPR_TOO_LONG:
      return "a text longer than " NUBO_GUARD_TEXT(NUBO_LONGEST_TEXT) " bytes";
  }
  return "an unknown problem";
}

static void give(nubo_verdict *verdict, nubo_verdict_kind kind, nubo_reason_kind reason_kind,
                 const char *reason) {
  verdict->kind = kind;
  verdict->reason_kind = reason_kind;
  verdict->reason = reason;
}

static void fail_at(nubo_verdict *verdict, nubo_reason_kind reason_kind, const char *reason, size_t offset) {
  give(verdict, NUBO_FAILED, reason_kind, reason);
  verdict->points_at_byte = 1;
  verdict->offset = offset;
}

/* A text that does not evaluate fails where its notes say it stopped. */
static void judge_expression(const nubo_results *out, const nubo_expression_reading *reading,
                             nubo_verdict *verdict) {
  if (out->integer != 0) return;
  fail_at(verdict, NUBO_REASON_EXPRESSION, nubo_expression_problem_text(reading->problem), reading->offset);
  verdict->problem = (int)reading->problem;
}

static void judge_equation(const nubo_results *out, int lenient, const nubo_equation_reading *reading,
                           nubo_verdict *verdict) {
  if (!lenient && reading->problem != NUBO_READ_CLEANLY) {
    fail_at(verdict, NUBO_REASON_EQUATION_TEXT, nubo_reading_problem_text(reading->problem), reading->offset);
    verdict->problem = (int)reading->problem;
  } else if (reading->degree_above_two) {
    fail_at(verdict, NUBO_REASON_DEGREE_ABOVE_TWO, "a degree above 2", reading->degree_offset);
  } else if (!reading->numbers_finite) {
    /* A number starts with a digit or ".", so only one beyond a double's
     * range reads as an infinity: "x = 1e309" has no root in doubles. */
    give(verdict, NUBO_OUT_OF_RANGE, NUBO_REASON_OVERFLOWS, "a number of the text overflows a double");
  } else if (out->integer == 0 && !nubo_coefficient_counts(reading->coef[2])) {
    /* No root, and no square term: no term in the variable counted at all,
     * since a linear one always has its root. A quadratic without real
     * roots is an answer. */
    give(verdict, NUBO_FAILED, NUBO_REASON_NO_VARIABLE_TERM,
         "no term in the variable whose coefficient exceeds " NUBO_COEFFICIENT_EPSILON_TEXT);
  }
}

/* What the inputs are: any a NaN, all finite. An equation text's are the
 * numbers its reading met, never a NaN; an expression's, the library's own
 * affair (it refuses a value that is not finite). */
static void look_at_input(double v, int *any_nan, int *all_finite) {
  *any_nan = *any_nan || isnan(v);
  *all_finite = *all_finite && isfinite(v);
}

static void look_at_inputs(const nubo_function *f, const nubo_arguments *in,
                           const nubo_equation_reading *reading, int *any_nan, int *all_finite) {
  *any_nan = 0;
  *all_finite = 1;
  for (int k = 0; k < f->input_count; ++k) {
    if (f->inputs[k] == 'd') look_at_input(in->reals[k], any_nan, all_finite);
    if (f->inputs[k] == 'a') {
      for (int i = 0; i < in->count; ++i) look_at_input(in->values[i], any_nan, all_finite);
    }
    if (f->inputs[k] == 't' && f->failure == NUBO_FAILS_ROOTS && !reading->numbers_finite) *all_finite = 0;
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
                        const nubo_equation_reading *reading, nubo_verdict *verdict) {
  double values[NUBO_MOST_OUTPUTS];
  const int count = answered_values(f, out, values);
  int nan_value = 0, infinite_value = 0;
  for (int j = 0; j < count; ++j) {
    nan_value = nan_value || isnan(values[j]);
    infinite_value = infinite_value || isinf(values[j]);
  }
  if (!nan_value && !infinite_value) return;
  int any_nan, all_finite;
  look_at_inputs(f, in, reading, &any_nan, &all_finite);
  /* An overflow first: a NaN beside an infinity (inf - inf in a deviation)
   * comes from it. */
  if (infinite_value && all_finite) {
    give(verdict, NUBO_OUT_OF_RANGE, NUBO_REASON_OVERFLOWS,
         "the result overflows a double, from finite arguments");
  } else if (nan_value && !any_nan) {
    give(verdict, NUBO_FAILED, NUBO_REASON_NOT_A_NUMBER,
         "the result is not a number, from arguments that are numbers");
  } else {
    return;
  }
  /* Roots that are no answer because b*b or 4ac overflowed, the
   * coefficients being finite: that is the reason, not the roots. */
  const double *coef = reading->coef;
  if (f->failure == NUBO_FAILS_ROOTS && nubo_discriminant_overflows(coef[2], coef[1], coef[0])) {
    verdict->reason_kind = NUBO_REASON_DISCRIMINANT_OVERFLOWS;
    verdict->reason = "the discriminant b^2 - 4ac overflows a double, from finite coefficients";
  }
}

/* The warning an answer carries where its digits were lost: a summary's
 * one-pass deviation, a quadratic's root, a count's rounded running product. */
static const char *digits_lost_warning(const nubo_function *f, const nubo_arguments *in,
                                       const nubo_results *out, const nubo_equation_reading *reading) {
  /* By name, not by place: the records nubo.hpp's calls are judged with
   * (judged_by_name.c) are not the table's. */
  const char *name = f->name;
  const int n = (int)in->integers[0], r = (int)in->integers[1];
  if (f->result == NUBO_RESULT_SUMMARY) {
    const double *o = out->outputs;
    return nubo_stat_digits_lost(in->values, in->count, o[3], o[4], o[1]) ? nubo_digits_lost_warning : NULL;
  }
  if (f->failure == NUBO_FAILS_ROOTS) {
    const double a = reading->coef[2], b = reading->coef[1], c = reading->coef[0];
    const int lost = out->integer == 2 && (nubo_root_digits_lost(a, b, c, 1, out->outputs[0]) ||
                                           nubo_root_digits_lost(a, b, c, 2, out->outputs[1]));
    return lost ? nubo_root_digits_lost_warning : NULL;
  }
  const int lost = (strcmp(name, "factorial") == 0 && nubo_factorial_digits_lost(n)) ||
                   (strcmp(name, "nPr") == 0 && nubo_nPr_digits_lost(n, r)) ||
                   (strcmp(name, "nCr") == 0 && nubo_nCr_digits_lost(n, r, out->value));
  return lost ? nubo_count_digits_lost_warning : NULL;
}

void nubo_judge_read(const nubo_function *f, const nubo_arguments *in, const nubo_results *out, int lenient,
                     const nubo_text_readings *read, nubo_verdict *verdict) {
  *verdict = (nubo_verdict){NUBO_ANSWERED, NULL, 0, 0, NUBO_REASON_NONE, 0, NULL};
  const nubo_equation_reading reading = read->equation;
  switch (f->failure) {
    case NUBO_FAILS_NEVER:
      break;
    case NUBO_FAILS_FLAG:
      if (out->integer == 0) verdict->kind = NUBO_FAILED;
      break;
    case NUBO_FAILS_EXPRESSION:
      judge_expression(out, &read->expression, verdict);
      break;
    case NUBO_FAILS_ROOTS:
      judge_equation(out, lenient, &reading, verdict);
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
  if (verdict->kind == NUBO_ANSWERED) judge_value(f, in, out, &reading, verdict);
  if (verdict->kind == NUBO_ANSWERED) verdict->warning = digits_lost_warning(f, in, out, &reading);
  if (verdict->kind != NUBO_ANSWERED && verdict->reason == NULL) {
    verdict->reason = f->reason;
    verdict->reason_kind = NUBO_REASON_DOCUMENTED;
  }
}
