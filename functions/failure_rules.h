/* The policy by which every surface tells a documented failure from an
 * answer, one definition for the Python module and nubo-calc alike.
 * nubo_judge() judges a call by the failure its table entry names: a
 * returned flag; a sentinel, decided by the library's own guard where it can
 * also be a true result; an equation text, by the library's scanner run with
 * notes (equation_reading.h); an expression text, by the library's evaluator
 * run with notes (expression_reading.h). The conditions themselves are the
 * library's (guards.h, which the surfaces include for the predicates of lost
 * digits too: nubo_stat_digits_lost, nubo_root_digits_lost and the counts'). */
#ifndef NUBO_FAILURE_RULES_H
#define NUBO_FAILURE_RULES_H

#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include "equation_reading.h"
#include "expression_reading.h"
#include "function_table.h"
#include "guards.h"
#include "judged_call.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a reading problem is, in words. */
const char *nubo_reading_problem_text(nubo_reading_problem problem);

/* Why an expression did not evaluate, in words that read before " at
 * offset N" or " at the end". */
const char *nubo_expression_problem_text(nubo_expression_problem problem);

/* ---- Verdicts ---------------------------------------------------------------- */

/* Judges the call of f with `in` that gave `out`. An expression that does
 * not evaluate fails where its reading stopped, and why. An equation text
 * must read cleanly unless `lenient`; either way a degree above 2, or no
 * term in the variable whose coefficient counts, is a failure, and no real
 * root is an answer (no roots). Every function's answer, whatever its
 * failure, must be a number where no input is NaN (else NUBO_FAILED) and
 * finite where every input is (else NUBO_OUT_OF_RANGE); for a quadratic
 * whose finite coefficients give a discriminant that is not, the reason
 * says so. An answer that has lost digits carries its warning: a summary's
 * deviation, a quadratic's root or a count's running product. */
void nubo_judge(const nubo_function *f, const nubo_arguments *in, const nubo_results *out, int lenient,
                nubo_verdict *verdict);

/* What nubo_judge() reads of a call's text with notes before it judges: an
 * equation's reading always, an expression's where it did not evaluate
 * (so that an answer costs one evaluation). Zero for a call without text. */
typedef struct {
  nubo_equation_reading equation;
  nubo_expression_reading expression;
} nubo_text_readings;

/* nubo_judge() after the reading (text_reading.c does that): a call of a
 * function without a text, judged with readings of zero, links neither
 * reader. */
void nubo_judge_read(const nubo_function *f, const nubo_arguments *in, const nubo_results *out, int lenient,
                     const nubo_text_readings *read, nubo_verdict *verdict);

/* Whether the results of a call of f show its answer by themselves, so that
 * nubo_judge() would give NUBO_ANSWERED with no warning: a failure that a
 * returned flag or integer shows (or none at all), not shown, and every
 * value answered finite. False where nubo_judge() has more to look at: a
 * sentinel's guard, an equation's reading, a summary's lost digits, a value
 * that is not finite. Inline, for a surface's loop over many calls. */
static inline int nubo_plainly_answered(const nubo_function *f, const nubo_results *out) {
  int shown; /* the results show an answer, its values aside */
  switch (f->failure) {
    case NUBO_FAILS_NEVER:
      shown = 1;
      break;
    case NUBO_FAILS_FLAG:
    case NUBO_FAILS_EXPRESSION:
    case NUBO_FAILS_OVERFLOW:
      shown = out->integer != 0;
      break;
    case NUBO_FAILS_WIDE:
      shown = out->integer != INT64_MIN;
      break;
    default:
      return 0;
  }
  if (!shown) return 0;
  switch (f->result) {
    case NUBO_RESULT_REAL:
      return isfinite(out->value);
    case NUBO_RESULT_BOOLEAN:
    case NUBO_RESULT_INTEGER:
      return 1;
    case NUBO_RESULT_FLAG:
    case NUBO_RESULT_NONE:
      for (int j = 0; j < f->output_count; ++j) {
        if (!isfinite(out->outputs[j])) return 0;
      }
      return 1;
    default:
      return 0;
  }
}

/* The warnings a verdict carries where an answer has lost digits:
 * nubo_stat_digits_lost(), nubo_root_digits_lost(), and
 * nubo_factorial_digits_lost() and its kin for the counts. */
extern const char nubo_digits_lost_warning[];
extern const char nubo_root_digits_lost_warning[];
extern const char nubo_count_digits_lost_warning[];

#ifdef __cplusplus
}
#endif

#endif /* NUBO_FAILURE_RULES_H */
