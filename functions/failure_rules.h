/* The policy by which every surface tells a documented failure from an
 * answer, one definition for the Python module and nubo-calc alike.
 * nubo_judge() judges a call by the failure its table entry names: a
 * returned flag; a sentinel, decided by the library's own guard where it can
 * also be a true result; an equation text, by the library's scanner run with
 * notes (equation_reading.h). The conditions themselves are the library's
 * (guards.h, which the surfaces include for nubo_stat_digits_lost too). */
#ifndef NUBO_FAILURE_RULES_H
#define NUBO_FAILURE_RULES_H

#include <stddef.h>

#include "equation_reading.h"
#include "function_table.h"
#include "guards.h"
#include "judged_call.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a reading problem is, in words. */
const char *nubo_reading_problem_text(nubo_reading_problem problem);

/* ---- Verdicts ---------------------------------------------------------------- */

typedef struct {
  nubo_verdict_kind kind;
  const char *reason; /* for every kind but NUBO_ANSWERED */
  int points_at_byte; /* the reason is about the text's byte at `offset` */
  size_t offset;
  nubo_equation_reading reading; /* for an equation text */
} nubo_verdict;

/* Judges the call of f with `in` that gave `out`. An equation text must read
 * cleanly unless `lenient`; either way a degree above 2, or no term in the
 * variable whose coefficient counts, is a failure, and no real root is an
 * answer (no roots). Every function's answer, whatever its failure, must
 * be a number where no input is NaN (else NUBO_FAILED) and finite where
 * every input is (else NUBO_OUT_OF_RANGE). */
void nubo_judge(const nubo_function *f, const nubo_arguments *in, const nubo_results *out, int lenient,
                nubo_verdict *verdict);

/* The warning where nubo_stat_digits_lost() holds, as the surfaces give it
 * after their own prefix. */
extern const char nubo_digits_lost_warning[];

#ifdef __cplusplus
}
#endif

#endif /* NUBO_FAILURE_RULES_H */
