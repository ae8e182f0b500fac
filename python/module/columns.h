/* The elementwise forms of nubo.elementwise, in five parts that share this
 * header:
 *
 *   columns.c          the elementwise functions: their options, the call
 *                      from the arguments to the results, and the hand-over
 *                      of pandas', masked and Dask containers to the package
 *   columns_inputs.c   each argument a scalar or a column, taken before the
 *                      rows run
 *   columns_shape.c    the shapes broadcast as NumPy's, and where each row's
 *                      items lie
 *   columns_rows.c     the rows, without the GIL, over threads
 *   columns_outputs.c  the buffers the rows write, and what the caller gets
 *
 * An elementwise call runs function f of the table once for each row of the
 * broadcast shape of its columns: every argument is a scalar, which repeats,
 * or a column of any shape (a buffer of numbers read in C with its strides;
 * a list or tuple, one-dimensional; texts as a list, a tuple or a buffer of
 * objects or characters), and the shapes broadcast by NumPy's rules without
 * copying what repeats. Everything is taken before the rows run, which they
 * do without the GIL, split over `threads` threads; each row is the scalar
 * call's, judged by the same failure rules. */
#ifndef NUBO_PYTHON_COLUMNS_H
#define NUBO_PYTHON_COLUMNS_H

#include "scalar_calls.h" /* first: Python.h sets the feature macros */

#include <locale.h>

#include "failure_rules.h"
#include "module_state.h"

/* The most threads a call's rows run over. */
enum { NUBO_MOST_THREADS = 256 };
/* The most dimensions of a column, as many as NumPy's arrays have. */
enum { NUBO_MOST_DIMENSIONS = 32 };
/* Every input and its unreadable rows, the caller's absent rows, each
 * output and the mask. */
enum { NUBO_MOST_LANES = 2 * NUBO_MOST_INPUTS + NUBO_MOST_OUTPUTS + 3 };

/* What an absent-rows byte says of its row: it runs, it fails as a missing
 * value does, or it is hidden (a masked row: not run, and never failing). */
enum { ROW_RUNS = 0, ROW_MISSING = 1, ROW_HIDDEN = 2 };

typedef struct {
  int is_column;
  int ndim;
  /* A buffer of native doubles or int64s is read in place, with its strides;
   * any other is converted into reals or integers, C-contiguous. */
  const char *in_place;
  Py_buffer view;       /* held while in_place is read */
  double *reals;        /* a column of reals (PyMem_Free) */
  int64_t *integers;    /* a column of integers (PyMem_Free) */
  const char **texts;   /* a column of texts (PyMem_Free); `holder` keeps them */
  PyObject *holder;     /* our own tuple of the items, and their copies */
  signed char *missing; /* ROW_MISSING for each row that is missing or could not be read (PyMem_Free) */
  /* the last two, unset by start_column */
  Py_ssize_t shape[NUBO_MOST_DIMENSIONS];
  Py_ssize_t strides[NUBO_MOST_DIMENSIONS];
} column;

/* Where the items of one kind of value lie over the call's shape: base plus
 * the sum of each index times its stride (0 where the value repeats). */
typedef struct {
  /* 'd' a double, 'l' an int64, 't' a text pointer: input k; 'm' an
   * absent-rows byte; 'D' a double, 'Q' an int64, 'F' a float, 'B' a bool:
   * output k; 'M' the mask */
  char kind;
  int k;
  char *base;
  Py_ssize_t strides[NUBO_MOST_DIMENSIONS];
} lane;

typedef struct {
  const nubo_function *f;
  nubo_arguments scalars; /* the scalar arguments, and the row's own */
  int lenient, coerce;
  int scalar_missing; /* a scalar argument is a missing value: every row fails */
  int reals_alone;    /* a function of reals alone that returns a real and never fails: run straight */
  int reads_texts;    /* a function of a text: its rows run under c_locale */
  locale_t c_locale;
  /* the broadcast shape of the columns, and then of out= */
  int ndim;
  Py_ssize_t shape[NUBO_MOST_DIMENSIONS];
  Py_ssize_t rows;
  /* what the rows give: the returned value where it is one, then each output */
  char output_kinds[NUBO_MOST_OUTPUTS + 1]; /* 'd' double, 'q' int64, 'b' bool */
  int output_count;
  int coerce_mask;        /* errors='coerce': the mask is written */
  int64_t failed_integer; /* what a failed row holds in an integer column under errors='coerce' */
  /* the caller's absent rows (_absent=, from a nullable or masked column) */
  Py_buffer absent_view;
  int has_absent; /* some row is missing or hidden */
  lane lanes[NUBO_MOST_LANES];
  int lane_count;
  /* the threads' work: chunks of rows handed out in order as threads
   * become free, up to the first failed row any thread has found */
  Py_ssize_t chunk;
  Py_ssize_t next_row;      /* atomic */
  Py_ssize_t first_failure; /* atomic: rows until one fails */
  /* the columns last: start_column sets what each reads */
  column columns[NUBO_MOST_INPUTS];
} elementwise_call;

/* What the results are written into, each buffer held while the rows run. */
typedef struct {
  PyObject *arrays[NUBO_MOST_OUTPUTS + 1];
  PyObject *mask; /* errors='coerce' only */
  Py_buffer views[NUBO_MOST_OUTPUTS + 2];
  int view_count;
  int given;    /* out= */
  int as_numpy; /* the results are ndarrays: an input is one, or they have more than one dimension */
  int ndim;     /* the results' shape */
  Py_ssize_t shape[NUBO_MOST_DIMENSIONS];
} results_held;

/* _elementwise(index, *inputs, out=None, errors='raise', threads=1[, lenient=False]):
 * the method of the module, in columns.c. */
PyObject *py_elementwise(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames);

/* The type of the elementwise functions, and _elementwise_function(index,
 * containers), which makes one: the module's, in columns.c. */
int add_elementwise_function_type(PyObject *module);

/* ---- columns_inputs.c ------------------------------------------------------ */

/* The columns and scalars of a call: every input taken, with its shape. A
 * scalar text's owner goes to scalar_texts[k]. *numpy_seen says whether an
 * input is an ndarray. */
int take_inputs(elementwise_call *c, PyObject *const *slots, text_argument *scalar_texts,
                PyObject *ndarray_type, int *numpy_seen);

/* The caller's absent rows, one byte a row of any shape that broadcasts
 * (a nullable column's NA, a masked array's mask). */
int take_absent_rows(elementwise_call *c, PyObject *absent);

/* Whether value is a missing value: None, pandas' NA or NaT. */
int is_missing_value(PyObject *value);

void release_columns(elementwise_call *c);

/* ---- columns_shape.c ------------------------------------------------------- */

/* The broadcast shape of the columns and the absent rows into c->shape and
 * c->rows; ValueError where they do not broadcast. */
int broadcast_inputs(elementwise_call *c);

/* Whether an out= buffer's shape takes the result: the inputs broadcast to
 * it, which is then the call's shape. */
int takes_the_result(elementwise_call *c, const Py_buffer *view);

/* The shape as a tuple. */
PyObject *shape_tuple(int ndim, const Py_ssize_t *shape);

/* The strides of a C-contiguous block of items of `size` bytes. */
void contiguous_strides(int ndim, const Py_ssize_t *shape, Py_ssize_t size, Py_ssize_t *strides);

/* A buffer's shape and strides (an exporter may leave either NULL). */
void buffer_shape(const Py_buffer *view, Py_ssize_t *shape, Py_ssize_t *strides);

/* The offset of item `flat` (in C order) of a strided block. */
Py_ssize_t offset_of(int ndim, const Py_ssize_t *shape, const Py_ssize_t *strides, Py_ssize_t flat);

/* Adds a lane of a value of `ndim` dimensions, its strides aligned to the
 * call's shape (0 where it repeats). */
void add_lane(elementwise_call *c, char kind, int k, const char *base, int ndim, const Py_ssize_t *shape,
              const Py_ssize_t *strides);

/* The lanes of the inputs and of their unreadable rows, once none overlaps
 * an output; then the call's dimensions merged where every lane allows, so
 * that most calls run as one dimension. */
void find_lanes(elementwise_call *c, const results_held *held);

/* ---- columns_outputs.c ----------------------------------------------------- */

/* The results: the returned value where it is one, then each output. */
void choose_output_kinds(elementwise_call *c);

/* Every result's buffer, from out= or new arrays, and the mask. */
int hold_outputs(elementwise_call *c, PyObject *out, const module_state *state, results_held *held);

/* Copies first each input read in place that overlaps an output. */
int copy_overlapped_inputs(elementwise_call *c, const results_held *held);

/* The results as the caller gets them: one array, or a tuple of them, and
 * with errors='coerce' the mask beside. */
PyObject *pack_results(const elementwise_call *c, const results_held *held);

/* The exception of a row that failed under errors='raise', naming it. */
PyObject *raise_failed_row(PyObject *module, const elementwise_call *c, Py_ssize_t row,
                           const nubo_verdict *verdict);

void release_results(results_held *held);

/* ---- columns_rows.c -------------------------------------------------------- */

/* What the rows of f need: see elementwise_call. */
void plan_rows(elementwise_call *c);

/* The rows over `threads` threads; the first failed row, or -1. Holds no
 * Python object: it runs without the GIL. */
Py_ssize_t run_all_rows(elementwise_call *c, int threads, nubo_verdict *verdict);

/* The text that row `row` read, for the message of its failure. */
const char *row_text(const elementwise_call *c, Py_ssize_t row);

#endif /* NUBO_PYTHON_COLUMNS_H */
