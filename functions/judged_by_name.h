/* A call's verdict asked by the function's name, not by its place in the
 * table: the way in for nubo.hpp, whose inline code calls the C function
 * itself and asks here only when the result may be a failure. Its records
 * hold no address of a C function, so a program links only the functions it
 * calls. Arguments and results are plain arrays by parameter position, as
 * in nubo_arguments and nubo_results. */
#ifndef NUBO_JUDGED_BY_NAME_H
#define NUBO_JUDGED_BY_NAME_H

#include <stddef.h>
#include <stdint.h>

#include "judged_call.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What nubo_judge_by_name() found. */
enum {
  NUBO_BY_NAME_POINTS_AT_BYTE = 1, /* the reason is about the text's byte at *offset */
  NUBO_BY_NAME_UNREADABLE = 2,     /* the text does not read as the function's grammar */
  NUBO_BY_NAME_OVERFLOWS = 4       /* an expression whose value is beyond a double */
};

/* Judges the call of a function without a text, or of one with a text
 * (nubo_judge_text_by_name, judged_text_by_name.c, which links the
 * library's scanners: a program that calls no function of texts does not),
 * the function `name` (without nubo_) with inputs
 * reals[k], integers[k] (by parameter position), text, variable and
 * values[0..count-1], which gave `value` (a double result), `integer` (any
 * other returned value) and outputs[0..] (its outputs in order). Returns the
 * verdict's nubo_verdict_kind, and for an answer stores the warning of the
 * digits it lost to rounding (NULL where it is right) as its reason; for a
 * failure stores its reason (static
 * storage), the NUBO_BY_NAME_ flags and the offset. An unknown name is
 * NUBO_FAILED, with a reason that says so. */
int nubo_judge_by_name(const char *name, const double *reals, const int64_t *integers, const char *text,
                       char variable, const double *values, int count, double value, int64_t integer,
                       const double *outputs, int lenient, const char **reason, int *flags, size_t *offset);
int nubo_judge_text_by_name(const char *name, const double *reals, const int64_t *integers, const char *text,
                            char variable, const double *values, int count, double value, int64_t integer,
                            const double *outputs, int lenient, const char **reason, int *flags,
                            size_t *offset);

/* Both, by the judge they pass: nubo_judge() or its reading-free part. */
typedef void (*nubo_judging)(const nubo_function *f, const nubo_arguments *in, const nubo_results *out,
                             int lenient, nubo_verdict *verdict);
int nubo_judge_named_with(nubo_judging judge, const char *name, const double *reals, const int64_t *integers,
                          const char *text, char variable, const double *values, int count, double value,
                          int64_t integer, const double *outputs, int lenient, const char **reason,
                          int *flags, size_t *offset);

#ifdef __cplusplus
}
#endif

#endif /* NUBO_JUDGED_BY_NAME_H */
