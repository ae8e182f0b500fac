/* The inputs of an elementwise call: each argument a scalar, which repeats,
 * or a column, read before the rows run. */
#include "columns.h" /* first: Python.h sets the feature macros */

#include <limits.h>
#include <string.h>

void release_columns(elementwise_call *c) {
  for (int k = 0; k < NUBO_MOST_INPUTS; ++k) {
    if (c->columns[k].view.obj != NULL) PyBuffer_Release(&c->columns[k].view);
    PyMem_Free(c->columns[k].reals);
    PyMem_Free(c->columns[k].integers);
    PyMem_Free((void *)c->columns[k].texts);
    Py_CLEAR(c->columns[k].holder);
    PyMem_Free(c->columns[k].missing);
  }
  if (c->missing_view.obj != NULL) PyBuffer_Release(&c->missing_view);
}

/* A pandas Series (or anything with to_numpy) as its array; a new reference. */
static PyObject *as_array(PyObject *value) {
  if (PyObject_CheckBuffer(value) || PyList_Check(value) || PyTuple_Check(value)) return Py_NewRef(value);
  if (PyUnicode_Check(value) || PyBytes_Check(value)) return Py_NewRef(value);
  PyObject *to_numpy = PyObject_GetAttrString(value, "to_numpy");
  if (to_numpy == NULL) {
    PyErr_Clear();
    return Py_NewRef(value);
  }
  PyObject *array = PyObject_CallNoArgs(to_numpy);
  Py_DECREF(to_numpy);
  return array;
}

/* The item at `at` of a buffer of integers as an int64, and whether it lies
 * in the kind's range. */
static inline int64_t integer_item(const char *at, buffer_format format, Py_ssize_t size,
                                   const nubo_kind *kind, int *fits) {
  int64_t v;
  if (size == 8) {
    uint64_t u;
    if (format.swapped) {
      unsigned char b[8];
      for (int j = 0; j < 8; ++j) b[j] = (unsigned char)at[7 - j];
      memcpy(&u, b, 8); /* the bytes in this machine's order */
    } else {
      memcpy(&u, at, 8);
    }
    if (format.kind == 'u' && u > (uint64_t)kind->highest) {
      *fits = 0;
      return kind->highest;
    }
    memcpy(&v, &u, 8);
  } else {
    v = (int64_t)buffer_number(at, format, size); /* 8 to 32 bits: exact in a double */
  }
  *fits = v >= kind->lowest && v <= kind->highest;
  return v;
}

/* The count integers of a buffer of integers as int64s, into copy: -1 when
 * each lies in the kind's range, else the first row that does not; with
 * `missing` (errors='coerce'), each such row is marked there instead. */
static Py_ssize_t gather_integers(const Py_buffer *view, buffer_format format, Py_ssize_t count,
                                  const nubo_kind *kind, int64_t *copy, signed char *missing) {
  const char *item = (const char *)view->buf;
  const Py_ssize_t stride = buffer_stride(view), size = view->itemsize;
  for (Py_ssize_t i = 0; i < count; ++i, item += stride) {
    int fits;
    copy[i] = integer_item(item, format, size, kind, &fits);
    if (fits) continue;
    if (missing == NULL) return i;
    missing[i] = 1; /* with errors='coerce': the row fails */
  }
  return -1;
}

/* Marks row i of a column of n rows as one that could not be read. */
static int mark_missing(column *col, Py_ssize_t n, Py_ssize_t i) {
  if (col->missing == NULL) col->missing = PyMem_Calloc((size_t)(n > 0 ? n : 1), 1);
  if (col->missing == NULL) return PyErr_NoMemory(), 0;
  col->missing[i] = 1;
  return 1;
}

/* The buffer of a column of input k, checked to be one dimension of numbers
 * its kind reads: doubles, or for an integer kind integers (a float buffer
 * is refused there, as math.gcd refuses floats). TypeError otherwise. */
static int open_numeric_buffer(const nubo_function *f, int k, PyObject *data, Py_buffer *view,
                               buffer_format *format) {
  /* Bytes are no numbers here, as they are none to NumPy. */
  if (PyBytes_Check(data) || PyByteArray_Check(data)) {
    return raise_wrong_type(f, k, "a number or a column of numbers", data);
  }
  if (PyObject_GetBuffer(data, view, PyBUF_RECORDS_RO) != 0) {
    PyErr_Format(PyExc_TypeError, "%s() argument '%s': cannot read the numbers of a column of %.100s",
                 f->name, f->parameters[k], Py_TYPE(data)->tp_name);
    return 0;
  }
  *format = read_buffer_format(view->format);
  const int integer_kind = nubo_kind_of(f->inputs[k])->integer_bits != 0;
  if (view->ndim == 1 && is_readable_number(*format, view->itemsize) &&
      !(integer_kind && format->kind == 'f') && !buffer_hides_its_items(data, view)) {
    return 1;
  }
  PyErr_Format(PyExc_TypeError,
               "%s() argument '%s': a column must be a one-dimensional buffer of %s, not of format '%.20s' "
               "in %d dimensions",
               f->name, f->parameters[k], integer_kind ? "integers" : "numbers",
               view->format == NULL ? "B" : view->format, view->ndim);
  PyBuffer_Release(view);
  return 0;
}

/* Whether the rows read the buffer in place: native doubles for a real,
 * native int64s for an integer kind that holds every int64. */
static int reads_in_place(const nubo_kind *kind, buffer_format format, Py_ssize_t size) {
  if (format.swapped || size != 8) return 0;
  if (kind->integer_bits == 0) return format.kind == 'f';
  return format.kind == 'i' && kind->integer_bits >= (int)(sizeof(int64_t) * CHAR_BIT);
}

/* The integers of a buffer into col->integers, each in its kind's range:
 * with errors='coerce' a row out of it fails, else OverflowError names it. */
static int gather_integer_column(const nubo_function *f, int k, const Py_buffer *view, buffer_format format,
                                 column *col, int coerce) {
  const Py_ssize_t n = view->shape[0];
  col->integers = PyMem_New(int64_t, (size_t)(n > 0 ? n : 1));
  if (coerce && col->integers != NULL) col->missing = PyMem_Calloc((size_t)(n > 0 ? n : 1), 1);
  if (col->integers == NULL || (coerce && col->missing == NULL)) return PyErr_NoMemory(), 0;
  const nubo_kind *kind = nubo_kind_of(f->inputs[k]);
  const Py_ssize_t beyond = gather_integers(view, format, n, kind, col->integers, col->missing);
  if (beyond < 0) return 1;
  PyErr_Format(PyExc_OverflowError, "%s() argument '%s': row %zd does not fit in a %d-bit signed integer",
               f->name, f->parameters[k], beyond, kind->integer_bits);
  return 0;
}

/* A one-dimensional buffer of numbers: read in place where it can be, else
 * converted into reals or integers. */
static Py_ssize_t take_numeric_column(const nubo_function *f, int k, PyObject *data, column *col,
                                      int coerce) {
  Py_buffer view;
  buffer_format format;
  if (!open_numeric_buffer(f, k, data, &view, &format)) return -1;
  const Py_ssize_t n = view.shape[0];
  const nubo_kind *kind = nubo_kind_of(f->inputs[k]);
  if (reads_in_place(kind, format, view.itemsize)) {
    col->view = view; /* released with the columns */
    col->in_place = (const char *)view.buf;
    col->stride = buffer_stride(&view);
    return n;
  }
  int taken = 1;
  if (kind->integer_bits != 0) {
    taken = gather_integer_column(f, k, &view, format, col, coerce);
  } else if ((col->reals = PyMem_New(double, (size_t)(n > 0 ? n : 1))) == NULL) {
    taken = (PyErr_NoMemory(), 0);
  } else {
    gather_numbers(&view, format, n, col->reals);
  }
  PyBuffer_Release(&view);
  return taken ? n : -1;
}

/* Row i of a column of texts: a str (as UTF-8) or bytes; NULL for any other
 * item (None, NaN, pd.NA: a missing value), and NULL with an error set
 * where a str has no UTF-8 form. */
static const char *text_item(PyObject *item, Py_ssize_t *length) {
  *length = 0;
  if (PyUnicode_Check(item)) return PyUnicode_AsUTF8AndSize(item, length);
  if (!PyBytes_Check(item)) return NULL;
  *length = PyBytes_GET_SIZE(item);
  return PyBytes_AS_STRING(item);
}

/* A column of texts: each item a text its kind takes, without a NUL. With
 * errors='coerce' any other fails its row; else it raises, naming the row. */
static Py_ssize_t take_text_column(const nubo_function *f, int k, PyObject *data, column *col, int coerce) {
  col->holder = PySequence_Tuple(data); /* our own: nobody can change it under us */
  if (col->holder == NULL) return -1;
  const Py_ssize_t n = PyTuple_GET_SIZE(col->holder);
  col->texts = PyMem_New(const char *, (size_t)(n > 0 ? n : 1));
  if (col->texts == NULL) return PyErr_NoMemory(), -1;
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject *item = PyTuple_GET_ITEM(col->holder, i);
    Py_ssize_t length;
    const char *bytes = text_item(item, &length);
    if (bytes == NULL && PyErr_Occurred()) return -1;
    const int readable = bytes != NULL && memchr(bytes, '\0', (size_t)length) == NULL;
    if ((!readable || length > nubo_kind_of('t')->highest) && coerce) {
      if (!mark_missing(col, n, i)) return -1;
      bytes = "";
    } else if (bytes == NULL) {
      PyErr_Format(PyExc_TypeError, "%s() argument '%s': row %zd must be str or bytes, not %.200s", f->name,
                   f->parameters[k], i, Py_TYPE(item)->tp_name);
      return -1;
    } else if (!readable) {
      PyErr_Format(PyExc_ValueError, "%s() argument '%s': row %zd holds a NUL byte", f->name,
                   f->parameters[k], i);
      return -1;
    } else if (!fits_its_kind(f, k, length)) {
      return -1;
    }
    col->texts[i] = bytes;
  }
  return n;
}

static int is_column_argument(const nubo_function *f, int k, PyObject *value) {
  if (f->inputs[k] == 't')
    return !PyUnicode_Check(value) && !PyBytes_Check(value) && !PyByteArray_Check(value);
  if (f->inputs[k] == 'c' || PyFloat_Check(value) || PyLong_Check(value)) return 0;
  if (PyList_Check(value) || PyTuple_Check(value)) return 1;
  if (!PyObject_CheckBuffer(value)) return 0;
  /* A buffer of no dimension (a NumPy scalar) is a scalar. One that cannot
   * give its view (a NumPy array of datetimes) is a column that cannot be
   * read, never a scalar: its reading refuses it. */
  Py_buffer view;
  if (PyObject_GetBuffer(value, &view, PyBUF_RECORDS_RO) != 0) {
    PyErr_Clear();
    return 1;
  }
  const int dimensions = view.ndim;
  PyBuffer_Release(&view);
  return dimensions != 0;
}

/* Row i of a column of n rows whose item could not be converted (the error
 * is set): with errors='coerce' the row fails, as the function's own
 * failures do; else the error stands, naming the row. True where the call
 * goes on. */
static int unreadable_row(const elementwise_call *c, column *col, Py_ssize_t n, Py_ssize_t i) {
  const int conversion = PyErr_ExceptionMatches(PyExc_TypeError) ||
                         PyErr_ExceptionMatches(PyExc_ValueError) ||
                         PyErr_ExceptionMatches(PyExc_OverflowError);
  if (conversion && c->coerce) {
    PyErr_Clear();
    return mark_missing(col, n, i);
  }
  if (conversion) {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyErr_Format(type, "%S (row %zd)", value, i);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
  }
  return 0;
}

/* A one-dimensional buffer of Python objects (a NumPy object array). */
static int is_object_buffer(PyObject *value) {
  Py_buffer view;
  if (!PyObject_CheckBuffer(value) || PyObject_GetBuffer(value, &view, PyBUF_RECORDS_RO) != 0) {
    PyErr_Clear();
    return 0;
  }
  const int objects = view.ndim == 1 && read_buffer_format(view.format).kind == 'O';
  PyBuffer_Release(&view);
  return objects;
}

/* A column of Python numbers, a list, a tuple or a buffer of objects:
 * through an array of doubles or int64s of its values, read from a tuple of
 * our own, since an item's __float__ or __index__ (or another thread) may
 * change the list. */
static Py_ssize_t take_sequence_column(elementwise_call *c, int k, PyObject *value, column *col) {
  const nubo_function *f = c->f;
  col->holder = PySequence_Tuple(value);
  if (col->holder == NULL) return -1;
  const Py_ssize_t n = PyTuple_GET_SIZE(col->holder);
  const int reals = nubo_kind_of(f->inputs[k])->integer_bits == 0;
  if (reals)
    col->reals = PyMem_New(double, (size_t)(n > 0 ? n : 1));
  else
    col->integers = PyMem_New(int64_t, (size_t)(n > 0 ? n : 1));
  if (col->reals == NULL && col->integers == NULL) return PyErr_NoMemory(), -1;
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject *item = PyTuple_GET_ITEM(col->holder, i);
    const int read = reals ? to_real(f, k, item, &col->reals[i]) : to_integer(f, k, item, &col->integers[i]);
    if (!read && !unreadable_row(c, col, n, i)) return -1;
  }
  return n;
}

/* Input k: a scalar into c->scalars, or a column; its length, or 1 for a
 * scalar, or -1 on an error. */
static Py_ssize_t take_elementwise_input(const nubo_function *f, int k, PyObject *value, elementwise_call *c,
                                         text_argument *scalar_text) {
  if (!is_column_argument(f, k, value)) {
    taken_arguments taken;
    start_taking(&taken);
    taken.in = c->scalars;
    if (!take_input(f, k, value, &taken)) return -1;
    c->scalars = taken.in;
    *scalar_text = taken.text; /* a scalar text's owner lives until the call ends */
    return 1;
  }
  column *col = &c->columns[k];
  col->is_column = 1;
  if (f->inputs[k] == 't') return take_text_column(f, k, value, col, c->coerce);
  if (PyList_Check(value) || PyTuple_Check(value) || is_object_buffer(value)) {
    return take_sequence_column(c, k, value, col);
  }
  return take_numeric_column(f, k, value, col, c->coerce);
}

void find_lanes(elementwise_call *c) {
  for (int k = 0; k < c->f->input_count; ++k) {
    const column *col = &c->columns[k];
    if (!col->is_column) continue;
    lane *l = &c->lanes[c->lane_count++];
    l->k = k;
    l->kind = col->texts != NULL                                                          ? 't'
              : (col->reals != NULL || (col->in_place != NULL && c->f->inputs[k] == 'd')) ? 'd'
                                                                                          : 'l';
    l->base = col->in_place != NULL   ? col->in_place
              : col->reals != NULL    ? (const char *)col->reals
              : col->integers != NULL ? (const char *)col->integers
                                      : (const char *)col->texts;
    l->stride = col->repeats            ? 0
                : col->in_place != NULL ? col->stride
                : l->kind == 't'        ? (Py_ssize_t)sizeof(char *)
                                        : 8;
  }
}

int take_missing_rows(elementwise_call *c, PyObject *missing) {
  if (missing == NULL || missing == Py_None) return 1;
  if (PyObject_GetBuffer(missing, &c->missing_view, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) != 0) return 0;
  if (c->missing_view.itemsize != 1 || c->missing_view.len != c->rows) {
    PyErr_Format(PyExc_ValueError, "%s(): _missing must be %zd bytes, one a row", c->f->name, c->rows);
    return 0;
  }
  c->missing_rows = (const char *)c->missing_view.buf;
  c->has_missing = 1;
  return 1;
}

int take_inputs(elementwise_call *c, PyObject *const *slots, text_argument *scalar_texts) {
  c->rows = -1;
  for (int k = 0; k < c->f->input_count; ++k) {
    if (slots[k] == NULL) {  // an equation's variable, left to its default
      c->scalars.variable = c->f->default_variable[0];
      continue;
    }
    PyObject *value = as_array(slots[k]);
    if (value == NULL) return 0;
    const Py_ssize_t n = take_elementwise_input(c->f, k, value, c, &scalar_texts[k]);
    Py_DECREF(value);
    if (n < 0) return 0;
    c->columns[k].length = n;
    if (!c->columns[k].is_column || n == 1) continue;  // one row repeats over any count
    if (c->rows >= 0 && n != c->rows) {
      PyErr_Format(PyExc_ValueError, "%s(): the columns differ in length (%zd and %zd rows)", c->f->name,
                   c->rows, n);
      return 0;
    }
    c->rows = n;
  }
  if (c->rows < 0) c->rows = 1; /* scalars and columns of one row alone: one row */
  for (int k = 0; k < c->f->input_count; ++k) {
    const column *col = &c->columns[k];
    c->columns[k].repeats = col->is_column && col->length == 1 && c->rows != 1;
    c->has_missing = c->has_missing || col->missing != NULL;
  }
  return 1;
}
