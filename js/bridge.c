/* The JavaScript package's one way into the library: a call of the table's
 * function `index` on a record of arguments in the module's memory, judged
 * by the failure rules every surface shares, and where the package finds
 * each field of those records. */
#include <stddef.h>
#include <stdint.h>

#include "judged_call.h"

/* The package reads each field of a verdict as 32 bits, as wasm32 lays them
 * out; the array's size is negative, and the build fails, where they are not. */
typedef char nubo_verdict_fields_are_32_bits
    [sizeof(nubo_verdict_kind) == 4 && sizeof(size_t) == 4 && sizeof(const char *) == 4 ? 1 : -1];

__attribute__((used, visibility("default"))) void nubo_js_call(int index, const nubo_arguments *in,
                                                               nubo_results *out, int lenient,
                                                               nubo_verdict *verdict) {
  nubo_judged_call(index, in, out, lenient, verdict);
}

/* Rows of function `index`, a function of numbers with one result: input k
 * of row r from column k where columns[k] is not 0 (doubles for a real,
 * int64s for an integer), else from `scalars`; row r's result into
 * results[r], a double or an int64. Stops at the first row that is not
 * answered, with its verdict (the package's rules for rows say what each
 * throws); gives the rows done. */
__attribute__((used, visibility("default"))) uint32_t nubo_js_call_rows(int index,
                                                                        const nubo_arguments *scalars,
                                                                        const uint32_t *columns,
                                                                        uint32_t rows, void *results,
                                                                        nubo_verdict *verdict) {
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
    nubo_judged_call(index, &in, &out, 0, verdict);
    if (verdict->kind != NUBO_ANSWERED) {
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

/* The records' layout, field by field, in the order the package asks; then
 * the table's size, which math the module has, and each verdict kind's value. */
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
      offsetof(nubo_verdict, kind),
      offsetof(nubo_verdict, reason),
      offsetof(nubo_verdict, points_at_byte),
      offsetof(nubo_verdict, offset),
      offsetof(nubo_verdict, warning),
      sizeof(nubo_verdict),
      NUBO_FUNCTION_COUNT,
      NUBO_MATH_CORRECTLY_ROUNDED,
      NUBO_ANSWERED,
      NUBO_FAILED,
      NUBO_OUT_OF_RANGE,
      NUBO_ANSWER_IS_2_63,
  };
  return field >= 0 && field < (int)(sizeof layout / sizeof layout[0]) ? layout[field] : 0;
}
