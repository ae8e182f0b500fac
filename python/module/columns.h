/* The elementwise forms of nubo.elementwise, in four parts that share this
 * header:
 *
 *   columns.c          _elementwise: its options, and the call from its
 *                      arguments to its results
 *   columns_inputs.c   each argument a scalar or a column, taken before the
 *                      rows run
 *   columns_rows.c     the rows, without the GIL, over threads
 *   columns_outputs.c  the buffers the rows write, and what the caller gets
 *
 * _elementwise(index, args, out, errors, threads, lenient) calls function
 * `index` of the table once for each row: every argument is a scalar, which
 * repeats, or a column of equal length (a one-dimensional buffer of numbers,
 * read in C; a pandas Series through its array; texts as a list, a tuple or
 * an array of str or bytes). Everything is taken before the rows run, which
 * they do without the GIL, split over `threads` threads; each row is the
 * scalar call's, judged by the same failure rules. */
#ifndef NUBO_PYTHON_COLUMNS_H
#define NUBO_PYTHON_COLUMNS_H

#include "scalar_calls.h" /* first: Python.h sets the feature macros */

#include <locale.h>

#include "failure_rules.h"

/* The most threads a call's rows run over. */
enum { NUBO_MOST_THREADS = 256 };

typedef struct {
  int is_column;
  Py_ssize_t length;
  int repeats; /* a column of one row among longer ones: it broadcasts, as in NumPy */
  /* A buffer of native doubles or int64s is read in place, with its stride;
   * any other is converted into reals or integers. */
  const char *in_place;
  Py_ssize_t stride;
  Py_buffer view;       /* held while in_place is read */
  double *reals;        /* a column of reals, contiguous (PyMem_Free) */
  int64_t *integers;    /* a column of integers, contiguous (PyMem_Free) */
  const char **texts;   /* a column of texts (PyMem_Free); `holder` keeps them */
  PyObject *holder;     /* our own tuple of a list's items */
  signed char *missing; /* with errors='coerce', 1 for each row that could not be read (PyMem_Free) */
} column;

/* Where row i of a column's values lies: base + i * stride. */
typedef struct {
  int k;
  char kind; /* 'd' a double, 'l' an int64, 't' a text pointer */
  const char *base;
  Py_ssize_t stride;
} lane;

typedef struct {
  const nubo_function *f;
  nubo_arguments scalars; /* the scalar arguments, and the row's own */
  column columns[NUBO_MOST_INPUTS];
  lane lanes[NUBO_MOST_INPUTS];
  int lane_count;
  Py_ssize_t rows;
  int lenient, coerce;
  locale_t c_locale;
  /* what the rows give */
  char *outputs[NUBO_MOST_OUTPUTS + 1]; /* each result's buffer */
  Py_ssize_t strides[NUBO_MOST_OUTPUTS + 1];
  char output_kinds[NUBO_MOST_OUTPUTS + 1]; /* 'd' double, 'q' int64, 'b' bool */
  int output_count;
  signed char *mask;
  int64_t failed_integer; /* what a failed row holds in an integer column under errors='coerce' */
  /* rows that fail before they run: a column's unreadable rows, and the
   * caller's missing values (_missing=, from a nullable column) */
  int has_missing;
  Py_buffer missing_view;
  const char *missing_rows;
  /* the threads' work: chunks of rows handed out in order as threads
   * become free, up to the first failed row any thread has found */
  Py_ssize_t chunk;
  Py_ssize_t next_row;      /* atomic */
  Py_ssize_t first_failure; /* atomic: rows until one fails */
} elementwise_call;

/* What the results are written into, each buffer held while the rows run. */
typedef struct {
  PyObject *arrays[NUBO_MOST_OUTPUTS + 1];
  PyObject *mask; /* errors='coerce' only */
  Py_buffer views[NUBO_MOST_OUTPUTS + 2];
  int view_count;
} results_held;

/* _elementwise(index, *inputs, out=None, errors='raise', threads=1[, lenient=False]):
 * the method of the module, in columns.c. */
PyObject *py_elementwise(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames);

/* ---- columns_inputs.c ------------------------------------------------------ */

/* The columns and scalars of a call: every input taken, the columns of one
 * length. A scalar text's owner goes to scalar_texts[k]. */
int take_inputs(elementwise_call *c, PyObject *const *slots, text_argument *scalar_texts);

/* The caller's missing values, one byte a row (a nullable column's NA). */
int take_missing_rows(elementwise_call *c, PyObject *missing);

/* The lanes of the columns, once they are all taken and none overlaps an
 * output. */
void find_lanes(elementwise_call *c);

void release_columns(elementwise_call *c);

/* ---- columns_outputs.c ----------------------------------------------------- */

/* The results: the returned value where it is one, then each output. */
void choose_output_kinds(elementwise_call *c);

/* Every result's buffer, from out= or new arrays, and the mask. */
int hold_outputs(elementwise_call *c, PyObject *out, PyObject *array_type, results_held *held);

/* Copies first each input read in place that overlaps an output. */
int copy_overlapped_inputs(elementwise_call *c);

/* The results as the caller gets them: one array, or a tuple of them, and
 * with errors='coerce' the mask beside. */
PyObject *pack_results(const elementwise_call *c, const results_held *held);

/* The exception of a row that failed under errors='raise', naming it. */
PyObject *raise_failed_row(const nubo_function *f, Py_ssize_t row, const nubo_verdict *verdict);

void release_results(results_held *held);

/* ---- columns_rows.c -------------------------------------------------------- */

/* The rows over `threads` threads; the first failed row, or -1. Holds no
 * Python object: it runs without the GIL. */
Py_ssize_t run_all_rows(elementwise_call *c, int threads, nubo_verdict *verdict);

#endif /* NUBO_PYTHON_COLUMNS_H */
