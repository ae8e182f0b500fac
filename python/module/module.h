/* nubo._nubo: the CPython extension behind the nubo package, in four parts
 * that share this header:
 *
 *   converters.c    the arguments of a call, and each kind of input from a
 *                   Python object or a buffer
 *   scalar_calls.c  one wrapper per function of the table, each handing its
 *                   entry to the one call that converts, calls, judges and
 *                   builds the result
 *   columns.c       the elementwise forms over columns, without the GIL
 *   module.c        the module's state and set-up
 *
 * Every function comes from the shared table (functions/nubo_functions.def).
 * A converter that fails has set the Python exception; its caller just
 * returns NULL. The library itself is compiled into this module from the
 * same objects as libnubo.so.1. */
#ifndef NUBO_PYTHON_MODULE_H
#define NUBO_PYTHON_MODULE_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <locale.h>
#include <stdint.h>

#include "failure_rules.h"
#include "function_table.h"

typedef struct {
  PyObject *stats_type; /* the named tuple nubo.Stats */
  PyObject *array_type; /* array.array, what the elementwise forms give */
  locale_t c_locale;    /* what texts are read in */
} module_state;

static inline module_state *state_of(PyObject *module) { return (module_state *)PyModule_GetState(module); }

/* ---- converters.c ---------------------------------------------------------- */

/* Puts the arguments of a call into slots[] in parameter order, as a Python
 * function with these parameter names would take them; the first `required`
 * are required, the rest left NULL when not given. `option`, when not NULL,
 * names one keyword-only parameter more, whose value goes to *option_value.
 * Raises TypeError with Python's own wording otherwise. */
int take_arguments_slowly(const char *function, const char *const *names, Py_ssize_t required,
                          Py_ssize_t count, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                          const char *option, PyObject **option_value, PyObject **slots);

/* repr(value), cut short with "..." for a message. */
PyObject *short_repr(PyObject *value);

/* TypeError: input k of f must be `expected`, not value's type. Returns 0. */
int raise_wrong_type(const nubo_function *f, int k, const char *expected, PyObject *value);

/* Input k of f as a real, by __float__ or __index__ (see to_real). */
int real_slowly(const nubo_function *f, int k, PyObject *value, double *out);

/* Input k of f as a real, as math reads one (PyFloat_AsDouble): a float or
 * an int at once, anything else (an int subclass with a __float__ of its own
 * included) through its __float__ or __index__. */
static inline int to_real(const nubo_function *f, int k, PyObject *value, double *out) {
  if (PyFloat_Check(value)) {
    *out = PyFloat_AS_DOUBLE(value);
    return 1;
  }
  if (PyLong_CheckExact(value)) {
    *out = PyLong_AsDouble(value);
    return !(*out == -1.0 && PyErr_Occurred());
  }
  return real_slowly(f, k, value, out);
}

/* Input k of f as an integer as operator.index() takes it, refused with
 * OverflowError when it is outside [min, max], the range of a signed integer
 * of `bits` bits. */
int to_integer(const nubo_function *f, int k, PyObject *value, int64_t min, int64_t max, int bits,
               int64_t *out);

/* A text: a str, as UTF-8, or bytes or a bytearray (copied, so that no other
 * thread can change it under the library). It may hold no NUL: the library
 * would stop reading there. `owner` keeps the bytes alive; release it with
 * Py_XDECREF. */
typedef struct {
  const char *bytes;
  Py_ssize_t length;
  PyObject *owner;
} text_argument;

int to_text(const nubo_function *f, int k, PyObject *value, text_argument *text);

/* The variable of an equation: one byte, from a str of one character or a
 * bytes of one byte. */
int to_variable(const nubo_function *f, int k, PyObject *value, char *out);

/* What a buffer's format names: its kind, 'f' a float, 'i' a signed and 'u'
 * an unsigned integer, '?' a bool, 'O' Python objects, 0 anything else; and
 * whether its bytes are in the other order than this machine's. */
typedef struct {
  char kind;
  int swapped;
} buffer_format;

buffer_format read_buffer_format(const char *format);

/* The distance between the items of a one-dimensional buffer: an exporter
 * of a C-contiguous one (ctypes, a NumPy scalar) may leave strides NULL. */
static inline Py_ssize_t buffer_stride(const Py_buffer *view) {
  return view->strides != NULL ? view->strides[0] : view->itemsize;
}

/* Whether items of this format and size are numbers that can be read. */
int is_readable_number(buffer_format format, Py_ssize_t size);

/* 1 when the exporter's own dtype says its items are other than the bytes
 * the buffer gives: a NumPy datetime64 scalar exports its 8 bytes as 8
 * unsigned bytes, which are no numbers of it. */
int buffer_hides_its_items(PyObject *exporter, const Py_buffer *view);

/* The item at `at` as a double. */
double buffer_number(const char *at, buffer_format format, Py_ssize_t size);

/* The first `count` items of a one-dimensional buffer, as doubles. */
void gather_numbers(const Py_buffer *view, buffer_format format, Py_ssize_t count, double *copy);

/* ---- scalar_calls.c -------------------------------------------------------------- */

/* The values of stat_1var, in place or copied. */
typedef struct {
  const double *values;
  Py_ssize_t count;
  double *copy;   /* PyMem_Free it */
  Py_buffer view; /* PyBuffer_Release it when view.obj is set */
} stat_values;

/* Everything a call takes from its Python arguments. */
typedef struct {
  nubo_arguments in;
  text_argument text;
  stat_values column;
} taken_arguments;

/* Sets only what release_arguments() and is_long_call() read. */
void start_taking(taken_arguments *taken);

/* Input k of f from `value` (NULL for a parameter left to its default). */
int take_input(const nubo_function *f, int k, PyObject *value, taken_arguments *taken);

/* The module's methods: every function of the table, and _elementwise. */
extern PyMethodDef nubo_methods[];

/* ---- columns.c ----------------------------------------------------------------- */

/* _elementwise(index, *inputs, out=None, errors='raise', threads=1[, lenient=False]):
 * see columns.c. */
PyObject *py_elementwise(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames);

#endif /* NUBO_PYTHON_MODULE_H */
