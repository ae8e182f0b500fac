/* _elementwise: the options of an elementwise call, and the call from its
 * arguments to its results. See columns.h. */
#include "columns.h" /* first: Python.h sets the feature macros */

#include <string.h>

#include "binding.h"
#include "module_state.h"

/* The options every elementwise form takes by keyword, after its inputs, in
 * the order of options_of(); _missing= comes from nubo.elementwise itself. */
enum { OPTION_OUT, OPTION_ERRORS, OPTION_THREADS, OPTION_MISSING, OPTION_LENIENT, OPTION_COUNT };

static const char *const *options_of(const nubo_function *f) {
  static const char *const options[] = {"out", "errors", "threads", "_missing", NULL};
  static const char *const with_lenient[] = {"out", "errors", "threads", "_missing", "lenient", NULL};
  return f->takes_lenient ? with_lenient : options;
}

/* What the options say: errors 'raise' or 'coerce', threads 1 to
 * NUBO_MOST_THREADS, lenient true or false. */
typedef struct {
  int coerce, threads, lenient;
} elementwise_choices;

static int read_errors(PyObject *errors, int *coerce) {
  *coerce = 0;
  if (errors == NULL) return 1;
  const int raise = PyUnicode_Check(errors) && PyUnicode_CompareWithASCIIString(errors, "raise") == 0;
  *coerce = PyUnicode_Check(errors) && PyUnicode_CompareWithASCIIString(errors, "coerce") == 0;
  if (raise || *coerce) return 1;
  PyErr_Format(PyExc_ValueError, "errors must be 'raise' or 'coerce', not %R", errors);
  return 0;
}

static int read_threads(PyObject *threads, int *count) {
  *count = 1;
  if (threads == NULL) return 1;
  const long n = PyLong_Check(threads) ? PyLong_AsLong(threads) : -1;
  if (n == -1 && PyErr_Occurred()) PyErr_Clear();
  if (n < 1 || n > NUBO_MOST_THREADS) {
    PyErr_Format(PyExc_ValueError, "threads must be an int of 1 to %d, not %R", NUBO_MOST_THREADS, threads);
    return 0;
  }
  *count = (int)n;
  return 1;
}

static int read_options(PyObject *const *options, elementwise_choices *choices) {
  if (!read_errors(options[OPTION_ERRORS], &choices->coerce) ||
      !read_threads(options[OPTION_THREADS], &choices->threads)) {
    return 0;
  }
  PyObject *lenient = options[OPTION_LENIENT];
  choices->lenient = lenient != NULL ? PyObject_IsTrue(lenient) : 0;
  return choices->lenient >= 0;
}

/* The rows of f with the bound inputs, into new arrays or out=. */
static PyObject *run_elementwise(PyObject *module, const nubo_function *f, PyObject *const *slots,
                                 PyObject *const *options, const elementwise_choices *choices) {
  elementwise_call c;
  memset(&c, 0, sizeof c);
  c.f = f;
  c.lenient = choices->lenient;
  c.coerce = choices->coerce;
  c.c_locale = state_of(module)->c_locale;
  /* Nothing an integer column holds as an answer: the lowest int64. */
  c.failed_integer = nubo_kind_of('l')->lowest;
  text_argument scalar_texts[NUBO_MOST_INPUTS];
  memset(scalar_texts, 0, sizeof scalar_texts);
  results_held held;
  memset(&held, 0, sizeof held);
  PyObject *out = options[OPTION_OUT] != NULL ? options[OPTION_OUT] : Py_None;
  PyObject *result = NULL;
  choose_output_kinds(&c);
  if (take_inputs(&c, slots, scalar_texts) && take_missing_rows(&c, options[OPTION_MISSING]) &&
      hold_outputs(&c, out, state_of(module)->array_type, &held) && copy_overlapped_inputs(&c)) {
    find_lanes(&c);
    nubo_verdict verdict;
    Py_ssize_t failed;
    Py_BEGIN_ALLOW_THREADS
    failed = run_all_rows(&c, choices->threads, &verdict);
    Py_END_ALLOW_THREADS
    result = failed >= 0 ? raise_failed_row(f, failed, &verdict) : pack_results(&c, &held);
  }
  release_results(&held);
  for (int k = 0; k < NUBO_MOST_INPUTS; ++k) Py_XDECREF(scalar_texts[k].owner);
  release_columns(&c);
  return result;
}

PyObject *py_elementwise(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  if (nargs < 1 || !PyLong_Check(args[0]))
    return PyErr_Format(PyExc_TypeError, "_elementwise() takes the function's index first");
  const long index = PyLong_AsLong(args[0]);
  if (index < 0 || index >= NUBO_FUNCTION_COUNT)
    return PyErr_Format(PyExc_ValueError, "no function %ld", index);
  const nubo_function *f = &nubo_functions[index];
  PyObject *slots[NUBO_MOST_INPUTS];
  PyObject *options[OPTION_COUNT] = {NULL};
  elementwise_choices choices;
  if (!bind_arguments(f, options_of(f), args + 1, nargs - 1, kwnames, slots, options) ||
      !read_options(options, &choices)) {
    return NULL;
  }
  return run_elementwise(module, f, slots, options, &choices);
}
