/* The converters, one per kind of input, and the numbers of a buffer. Each
 * takes input k of f and names it in its messages; one that fails has set
 * the Python exception, and its caller just returns. What an argument of a
 * kind may be (its range, its longest, what messages call it) is the kind's
 * description, nubo_kind_of(). */
#ifndef NUBO_PYTHON_CONVERTERS_H
#define NUBO_PYTHON_CONVERTERS_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <stdint.h>

#include "function_table.h"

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
 * OverflowError outside its kind's range. */
int to_integer(const nubo_function *f, int k, PyObject *value, int64_t *out);

/* OverflowError where input k of f, `length` bytes or values long, is longer
 * than its kind takes. Returns whether it fits. */
int fits_its_kind(const nubo_function *f, int k, Py_ssize_t length);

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

/* A tuple of count items, each item(items, k); NULL where one is. */
PyObject *tuple_of(Py_ssize_t count, PyObject *(*item)(const void *items, Py_ssize_t k), const void *items);

/* ---- Buffers ---------------------------------------------------------------- */

/* What a buffer's format names: its kind, 'f' a float (half, single, double
 * or long double), 'i' a signed and 'u'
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

/* `count` items of `size` bytes, `stride` apart from `item`, as doubles. */
void gather_number_run(const char *item, Py_ssize_t stride, Py_ssize_t size, buffer_format format,
                       Py_ssize_t count, double *copy);

/* The first `count` items of a one-dimensional buffer, as doubles. */
void gather_numbers(const Py_buffer *view, buffer_format format, Py_ssize_t count, double *copy);

#endif /* NUBO_PYTHON_CONVERTERS_H */
