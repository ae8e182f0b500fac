/* The JavaScript package's one way into the library: a call of the table's
 * function `index` on a record of arguments in the module's memory, judged
 * by the failure rules every surface shares, and where the package finds
 * each field of those records. */
#include <stddef.h>
#include <stdint.h>

#include "failure_rules.h"

typedef struct {
  int32_t kind;           /* a nubo_verdict_kind */
  const char *reason;     /* for every kind but NUBO_ANSWERED, NUL-terminated */
  int32_t points_at_byte; /* the reason is about the text's byte at `offset` */
  uint32_t offset;
} nubo_js_verdict;

__attribute__((used, visibility("default"))) void nubo_js_call(int index, const nubo_arguments *in,
                                                               nubo_results *out, int lenient,
                                                               nubo_js_verdict *verdict) {
  nubo_call_verdict judged;
  nubo_judged_call(index, in, out, lenient, &judged);
  verdict->kind = (int32_t)judged.kind;
  verdict->reason = judged.reason != NULL ? judged.reason : "";
  verdict->points_at_byte = judged.points_at_byte;
  verdict->offset = (uint32_t)judged.offset;
}

/* Rows of function `index`, a function of numbers with one result: input k
 * of row r from column k where columns[k] is not 0 (doubles for a real,
 * int64s for an integer), else from `scalars`; row r's result into
 * results[r], a double or an int64. Stops at the first row the rules fail
 * (a gcd of 2^63, which no int64 holds, among them), with its verdict; gives
 * the rows done. */
__attribute__((used, visibility("default"))) uint32_t nubo_js_call_rows(int index,
                                                                        const nubo_arguments *scalars,
                                                                        const uint32_t *columns,
                                                                        uint32_t rows, void *results,
                                                                        nubo_js_verdict *verdict) {
  const nubo_function *f = &nubo_functions[index];
  nubo_arguments in = *scalars;
  for (uint32_t row = 0; row < rows; ++row) {
    for (int k = 0; k < f->input_count; ++k) {
      if (columns[k] == 0) continue;
      if (f->inputs[k] == 'd') {
        in.reals[k] = ((const double *)(uintptr_t)columns[k])[row];
      } else {
        in.integers[k] = ((const int64_t *)(uintptr_t)columns[k])[row];
      }
    }
    nubo_results out;
    nubo_verdict judged;
    nubo_call(f, &in, &out);
    nubo_judge(f, &in, &out, 0, &judged);
    if (judged.kind != NUBO_ANSWERED) {
      verdict->kind = judged.kind == NUBO_ANSWER_IS_2_63 ? NUBO_OUT_OF_RANGE : (int32_t)judged.kind;
      verdict->reason =
          judged.kind == NUBO_ANSWER_IS_2_63 ? "the answer 2^63 does not fit in an int64" : judged.reason;
      verdict->points_at_byte = 0;
      verdict->offset = 0;
      return row;
    }
    if (f->result == NUBO_RESULT_REAL) {
      ((double *)results)[row] = out.value;
    } else {
      ((int64_t *)results)[row] = out.integer;
    }
  }
  verdict->kind = NUBO_ANSWERED;
  return rows;
}

/* The records' layout, field by field, in the order the package asks. */
__attribute__((used, visibility("default"))) uint32_t nubo_js_layout(int field) {
  static const uint32_t layout[] = {
      offsetof(nubo_arguments, reals),
      offsetof(nubo_arguments, integers),
      offsetof(nubo_arguments, text),
      offsetof(nubo_arguments, variable),
      offsetof(nubo_arguments, values),
      offsetof(nubo_arguments, count),
      sizeof(nubo_arguments),
      offsetof(nubo_results, value),
      offsetof(nubo_results, integer),
      offsetof(nubo_results, outputs),
      sizeof(nubo_results),
      offsetof(nubo_js_verdict, kind),
      offsetof(nubo_js_verdict, reason),
      offsetof(nubo_js_verdict, points_at_byte),
      offsetof(nubo_js_verdict, offset),
      sizeof(nubo_js_verdict),
      NUBO_FUNCTION_COUNT,
  };
  return field >= 0 && field < (int)(sizeof layout / sizeof layout[0]) ? layout[field] : 0;
}
