/* How the surfaces tell a documented failure from an answer: which verdict
 * each failure kind gives, and how a reading problem is said. Every
 * condition is the library's own: the guards of src/guards.h and the
 * equation scanner, run with notes. */
#include "failure_rules.h"

#include <stdint.h>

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
  if (verdict->kind != NUBO_ANSWERED && verdict->reason == NULL) verdict->reason = f->reason;
}
