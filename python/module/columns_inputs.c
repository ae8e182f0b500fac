/* The inputs of an elementwise call: each argument a scalar, which repeats,
 * or a column of any shape, read before the rows run. */
#include "columns.h" /* first: Python.h sets the feature macros */

#include "numpy_arrays.h"

#include <limits.h>
#include <math.h>
#include <string.h>

void release_columns(elementwise_call *c) {
  for (int k = 0; k < c->f->input_count; ++k) {
    column *col = &c->columns[k];
    if (col->view.obj != NULL) PyBuffer_Release(&col->view);
    PyMem_Free(col->reals);
    PyMem_Free(col->integers);
    PyMem_Free((void *)col->texts);
    Py_CLEAR(col->holder);
    PyMem_Free(col->missing);
  }
  if (c->absent_view.obj != NULL) PyBuffer_Release(&c->absent_view);
}

/* Everything but the shape and strides, which the taking sets. */
static void start_column(column *col) { memset(col, 0, offsetof(column, shape)); }

int is_missing_value(PyObject *value) {
  if (value == Py_None) return 1;
  /* pandas' NA and NaT, by their types' names: pandas itself need not be
   * imported for a call that has neither. */
  const char *name = strrchr(Py_TYPE(value)->tp_name, '.');
  name = name != NULL ? name + 1 : Py_TYPE(value)->tp_name;
  return strcmp(name, "NAType") == 0 || strcmp(name, "NaTType") == 0;
}

static Py_ssize_t item_count(const column *col) {
  Py_ssize_t n = 1;
  for (int d = 0; d < col->ndim; ++d) n *= col->shape[d];
  return n;
}

/* Marks row i of a column as one that is missing or could not be read. */
static int mark_missing(column *col, Py_ssize_t i) {
  const Py_ssize_t n = item_count(col);
  if (col->missing == NULL) col->missing = PyMem_Calloc((size_t)(n > 0 ? n : 1), 1);
  if (col->missing == NULL) return PyErr_NoMemory(), 0;
  col->missing[i] = ROW_MISSING;
  return 1;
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

/* The buffer of a column of input k, checked to hold numbers its kind reads:
 * doubles, or for an integer kind integers (a float buffer is refused there,
 * as math.gcd refuses floats). TypeError otherwise. */
static int is_numeric_buffer(const nubo_function *f, int k, PyObject *data, const Py_buffer *view,
                             buffer_format *format) {
  *format = read_buffer_format(view->format);
  const int integer_kind = nubo_kind_of(f->inputs[k])->integer_bits != 0;
  if (view->ndim <= NUBO_MOST_DIMENSIONS && is_readable_number(*format, view->itemsize) &&
      !(integer_kind && format->kind == 'f') && !buffer_hides_its_items(data, view)) {
    return 1;
  }
  PyErr_Format(PyExc_TypeError, "%s() argument '%s': a column must be a buffer of %s, not of format '%.20s'",
               f->name, f->parameters[k], integer_kind ? "integers" : "numbers",
               view->format == NULL ? "B" : view->format);
  return 0;
}

/* Whether the rows read the buffer in place: native doubles for a real,
 * native int64s for an integer kind that holds every int64. */
static int reads_in_place(const nubo_kind *kind, buffer_format format, Py_ssize_t size) {
  if (format.swapped || size != 8) return 0;
  if (kind->integer_bits == 0) return format.kind == 'f';
  return format.kind == 'i' && kind->integer_bits >= (int)(sizeof(int64_t) * CHAR_BIT);
}

/* The integers of a buffer into col->integers, each in its kind's range: a
 * row out of it fails under errors='coerce', else OverflowError names it. */
static int gather_integer_column(const elementwise_call *c, int k, const Py_buffer *view,
                                 buffer_format format, column *col) {
  const Py_ssize_t n = item_count(col);
  col->integers = PyMem_New(int64_t, (size_t)(n > 0 ? n : 1));
  if (col->integers == NULL) return PyErr_NoMemory(), 0;
  const nubo_kind *kind = nubo_kind_of(c->f->inputs[k]);
  for (Py_ssize_t i = 0; i < n; ++i) {
    const char *at = (const char *)view->buf + offset_of(col->ndim, col->shape, col->strides, i);
    int fits;
    col->integers[i] = integer_item(at, format, view->itemsize, kind, &fits);
    if (fits) continue;
    if (!c->coerce) {
      PyErr_Format(PyExc_OverflowError, "%s() argument '%s': row %zd does not fit in a %d-bit signed integer",
                   c->f->name, c->f->parameters[k], i, kind->integer_bits);
      return 0;
    }
    if (!mark_missing(col, i)) return 0;
  }
  return 1;
}

/* The numbers of a buffer into col->reals, one run of its last dimension at
 * a time. */
static int gather_real_column(const Py_buffer *view, buffer_format format, column *col) {
  const Py_ssize_t n = item_count(col);
  if ((col->reals = PyMem_New(double, (size_t)(n > 0 ? n : 1))) == NULL) return PyErr_NoMemory(), 0;
  const Py_ssize_t run = col->ndim > 0 ? col->shape[col->ndim - 1] : 1;
  const Py_ssize_t step = col->ndim > 0 ? col->strides[col->ndim - 1] : 0;
  for (Py_ssize_t first = 0; run > 0 && first < n; first += run) {
    const char *at = (const char *)view->buf + offset_of(col->ndim, col->shape, col->strides, first);
    gather_number_run(at, step, view->itemsize, format, run, col->reals + first);
  }
  return 1;
}

/* A buffer of numbers, whose view this takes: read in place where it can
 * be, else converted into C-contiguous reals or integers. */
static int take_numeric_column(const elementwise_call *c, int k, PyObject *data, Py_buffer view,
                               column *col) {
  buffer_format format;
  if (!is_numeric_buffer(c->f, k, data, &view, &format)) {
    PyBuffer_Release(&view);
    return 0;
  }
  col->ndim = view.ndim;
  buffer_shape(&view, col->shape, col->strides);
  const nubo_kind *kind = nubo_kind_of(c->f->inputs[k]);
  if (reads_in_place(kind, format, view.itemsize)) {
    col->view = view; /* released with the columns */
    col->in_place = (const char *)view.buf;
    return 1;
  }
  const int taken = kind->integer_bits != 0 ? gather_integer_column(c, k, &view, format, col)
                                            : gather_real_column(&view, format, col);
  PyBuffer_Release(&view);
  contiguous_strides(col->ndim, col->shape, 8, col->strides);
  return taken;
}

/* The width in characters of a buffer of fixed-width texts: "5w" UCS-4, "5s"
 * bytes (NumPy's str_ and bytes_ arrays); 0 for any other format. */
static Py_ssize_t text_width(const char *format, char *unit) {
  if (format == NULL) return 0;
  if (*format == '<' || *format == '>' || *format == '=' || *format == '@' || *format == '!') ++format;
  char *end;
  const long width = strtol(format, &end, 10);
  if (end == format || (*end != 'w' && *end != 's') || end[1] != '\0' || width <= 0) return 0;
  *unit = *end;
  return width;
}

/* One item of a buffer of objects or fixed-width texts, a new reference:
 * the text without the NULs that pad it. */
static PyObject *buffer_item(const char *at, char unit, Py_ssize_t width) {
  if (unit == 'O') {
    PyObject *item;
    memcpy(&item, at, sizeof item);
    return Py_NewRef(item != NULL ? item : Py_None);
  }
  if (unit == 's') {
    Py_ssize_t length = width;
    while (length > 0 && at[length - 1] == '\0') --length;
    return PyBytes_FromStringAndSize(at, length);
  }
  Py_UCS4 characters[64];
  Py_UCS4 *text = width <= 64 ? characters : PyMem_New(Py_UCS4, (size_t)width);
  if (text == NULL) return PyErr_NoMemory();
  memcpy(text, at, (size_t)width * sizeof *text);
  Py_ssize_t length = width;
  while (length > 0 && text[length - 1] == 0) --length;
  PyObject *item = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, text, length);
  if (text != characters) PyMem_Free(text);
  return item;
}

/* The items of a list or a tuple as a tuple of our own, one-dimensional. */
static int hold_sequence(PyObject *value, column *col) {
  col->holder = PySequence_Tuple(value); /* our own: nobody can change it under us */
  col->ndim = 1;
  col->shape[0] = col->holder != NULL ? PyTuple_GET_SIZE(col->holder) : 0;
  return col->holder != NULL;
}

/* The items of a buffer of objects or of fixed-width texts, of any shape,
 * as a tuple of our own in C order; 0 without an error set for a buffer of
 * another format. */
static int hold_buffer_items(const Py_buffer *view, column *col) {
  char unit = 'O';
  const char *format = view->format != NULL ? view->format : "B";
  const char last = format[strlen(format) - (format[0] != '\0')];
  const Py_ssize_t width = read_buffer_format(format).kind == 'O' ? 1
                           : last == 'w' || last == 's'           ? text_width(format, &unit)
                                                                  : 0;
  if (width == 0 || view->ndim > NUBO_MOST_DIMENSIONS) return 0;
  col->ndim = view->ndim;
  buffer_shape(view, col->shape, col->strides);
  const Py_ssize_t n = item_count(col);
  col->holder = PyTuple_New(n);
  for (Py_ssize_t i = 0; col->holder != NULL && i < n; ++i) {
    PyObject *item =
        buffer_item((const char *)view->buf + offset_of(col->ndim, col->shape, col->strides, i), unit, width);
    if (item == NULL)
      Py_CLEAR(col->holder);
    else
      PyTuple_SET_ITEM(col->holder, i, item);
  }
  return col->holder != NULL ? 1 : -1;
}

/* Row i's item could not be read (the error is set): with errors='coerce'
 * the row fails, as the function's own failures do; else the error stands,
 * naming the row. True where the call goes on. */
static int unreadable_row(const elementwise_call *c, column *col, Py_ssize_t i) {
  const int conversion = PyErr_ExceptionMatches(PyExc_TypeError) ||
                         PyErr_ExceptionMatches(PyExc_ValueError) ||
                         PyErr_ExceptionMatches(PyExc_OverflowError);
  if (conversion && c->coerce) {
    PyErr_Clear();
    return mark_missing(col, i);
  }
  if (conversion) {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (PyErr_GivenExceptionMatches(type, PyExc_UnicodeError)) {
      /* A str without UTF-8 is a ValueError like any other unreadable text. */
      PyErr_Format(PyExc_ValueError, "%s() argument '%s': %S (row %zd)", c->f->name,
                   c->f->parameters[col - c->columns], value, i);
    } else {
      PyErr_Format(type, "%S (row %zd)", value, i);
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
  }
  return 0;
}

/* Row i of a column of texts: a str (as UTF-8), bytes, or a bytearray,
 * copied into bytes in its place in the holder so that no other thread can
 * change it. NULL with an error set where it is none of them. */
static const char *text_item(const elementwise_call *c, int k, column *col, Py_ssize_t i,
                             Py_ssize_t *length) {
  PyObject *item = PyTuple_GET_ITEM(col->holder, i);
  *length = 0;
  if (PyUnicode_Check(item)) return PyUnicode_AsUTF8AndSize(item, length);
  if (PyByteArray_Check(item)) {
    PyObject *copy = PyBytes_FromObject(item);
    if (copy == NULL) return NULL;
    PyTuple_SET_ITEM(col->holder, i, copy); /* the holder is ours alone: hold_items made it */
    Py_DECREF(item);
    item = copy;
  }
  if (PyBytes_Check(item)) {
    *length = PyBytes_GET_SIZE(item);
    return PyBytes_AS_STRING(item);
  }
  raise_wrong_type(c->f, k, "str or bytes", item);
  return NULL;
}

/* A tuple the caller gave is shared: a copy of our own to put the copies of
 * bytearrays into, for the shared one (whose reference this takes). */
static PyObject *own_copy(PyObject *shared) {
  const Py_ssize_t n = PyTuple_GET_SIZE(shared);
  PyObject *own = PyTuple_New(n);
  for (Py_ssize_t i = 0; own != NULL && i < n; ++i)
    PyTuple_SET_ITEM(own, i, Py_NewRef(PyTuple_GET_ITEM(shared, i)));
  Py_DECREF(shared);
  return own;
}

/* Whether item is a missing value among texts: NaN, pandas' placeholder for
 * a missing text in an object column, too. */
static int is_missing_text(PyObject *item) {
  return is_missing_value(item) || (PyFloat_Check(item) && isnan(PyFloat_AS_DOUBLE(item)));
}

/* A column of texts: each item a text its kind takes, without a NUL; a
 * missing one fails its row. Any other fails its row with errors='coerce',
 * else it raises, naming the row. */
static int take_text_column(const elementwise_call *c, int k, column *col) {
  const Py_ssize_t n = PyTuple_GET_SIZE(col->holder);
  if (Py_REFCNT(col->holder) > 1 && (col->holder = own_copy(col->holder)) == NULL) return 0;
  col->texts = PyMem_New(const char *, (size_t)(n > 0 ? n : 1));
  if (col->texts == NULL) return PyErr_NoMemory(), 0;
  contiguous_strides(col->ndim, col->shape, (Py_ssize_t)sizeof(const char *), col->strides);
  for (Py_ssize_t i = 0; i < n; ++i) {
    col->texts[i] = "";
    if (is_missing_text(PyTuple_GET_ITEM(col->holder, i))) {
      if (!mark_missing(col, i)) return 0;
      continue;
    }
    Py_ssize_t length;
    const char *bytes = text_item(c, k, col, i, &length);
    if (bytes != NULL && memchr(bytes, '\0', (size_t)length) != NULL) {
      bytes = NULL;
      PyErr_Format(PyExc_ValueError, "%s() argument '%s' holds a NUL byte", c->f->name, c->f->parameters[k]);
    } else if (bytes != NULL && !fits_its_kind(c->f, k, length)) {
      bytes = NULL;
    }
    if (bytes != NULL)
      col->texts[i] = bytes;
    else if (!unreadable_row(c, col, i))
      return 0;
  }
  return 1;
}

/* A column of Python numbers, from the tuple of our own that holds its
 * items, since an item's __float__ or __index__ (or another thread) may
 * change the list: an array of doubles or int64s of its values. */
static int take_sequence_column(const elementwise_call *c, int k, column *col) {
  const nubo_function *f = c->f;
  const Py_ssize_t n = PyTuple_GET_SIZE(col->holder);
  const int reals = nubo_kind_of(f->inputs[k])->integer_bits == 0;
  if (reals)
    col->reals = PyMem_New(double, (size_t)(n > 0 ? n : 1));
  else
    col->integers = PyMem_New(int64_t, (size_t)(n > 0 ? n : 1));
  if (col->reals == NULL && col->integers == NULL) return PyErr_NoMemory(), 0;
  contiguous_strides(col->ndim, col->shape, 8, col->strides);
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject *item = PyTuple_GET_ITEM(col->holder, i);
    if (reals)
      col->reals[i] = 0.0;
    else
      col->integers[i] = 0;
    if (is_missing_value(item)) {
      if (!mark_missing(col, i)) return 0;
      continue;
    }
    const int read = reals ? to_real(f, k, item, &col->reals[i]) : to_integer(f, k, item, &col->integers[i]);
    if (!read && !unreadable_row(c, col, i)) return 0;
  }
  return 1;
}

/* A scalar: into c->scalars; a missing one fails every row. */
static int take_scalar(elementwise_call *c, int k, PyObject *value, text_argument *scalar_text) {
  if (c->f->inputs[k] != 'c' && !PyFloat_Check(value) && !PyLong_Check(value) && is_missing_value(value)) {
    c->scalar_missing = 1;
    return 1;
  }
  taken_arguments taken;
  start_taking(&taken);
  taken.in = c->scalars;
  if (!take_input(c->f, k, value, &taken)) return 0;
  c->scalars = taken.in;
  *scalar_text = taken.text; /* a scalar text's owner lives until the call ends */
  return 1;
}

/* A column from a buffer, whose view this takes: of numbers, of objects
 * or of texts. */
static int take_buffer_column(elementwise_call *c, int k, PyObject *value, Py_buffer view, column *col) {
  const int items = hold_buffer_items(&view, col);
  if (items == 0 && c->f->inputs[k] != 't') return take_numeric_column(c, k, value, view, col);
  PyBuffer_Release(&view);
  if (items < 0) return 0;
  if (items == 0) return raise_wrong_type(c->f, k, "a text or a column of texts", value);
  return c->f->inputs[k] == 't' ? take_text_column(c, k, col) : take_sequence_column(c, k, col);
}

/* Input k: a scalar into c->scalars, or a column with its shape. A buffer
 * of no dimension (a NumPy scalar) is a scalar; one that cannot give its
 * view (a NumPy array of datetimes) is a column that cannot be read, never
 * a scalar. Bytes are no numbers here, as they are none to NumPy. */
static int take_elementwise_input(elementwise_call *c, int k, PyObject *value, text_argument *scalar_text) {
  column *col = &c->columns[k];
  const char kind = c->f->inputs[k];
  const int text_scalar = PyUnicode_Check(value) || PyBytes_Check(value) || PyByteArray_Check(value);
  if (kind == 'c' || PyFloat_Check(value) || PyLong_Check(value) || (kind == 't' && text_scalar) ||
      is_missing_value(value))
    return take_scalar(c, k, value, scalar_text);
  if (PyList_Check(value) || PyTuple_Check(value)) {
    col->is_column = 1;
    if (!hold_sequence(value, col)) return 0;
    return kind == 't' ? take_text_column(c, k, col) : take_sequence_column(c, k, col);
  }
  Py_buffer view;
  if (ndarray_view(value, &view) && view.ndim > 0) {
    col->is_column = 1;
    return take_buffer_column(c, k, value, view, col);
  }
  if (text_scalar || !PyObject_CheckBuffer(value)) {
    if (kind == 't') return raise_wrong_type(c->f, k, "a text or a column of texts", value);
    return take_scalar(c, k, value, scalar_text);
  }
  if (PyObject_GetBuffer(value, &view, PyBUF_RECORDS_RO) != 0) {
    PyErr_Format(PyExc_TypeError, "%s() argument '%s': cannot read the numbers of a column of %.100s",
                 c->f->name, c->f->parameters[k], Py_TYPE(value)->tp_name);
    return 0;
  }
  if (view.ndim == 0) {
    PyBuffer_Release(&view);
    return take_scalar(c, k, value, scalar_text);
  }
  col->is_column = 1;
  return take_buffer_column(c, k, value, view, col);
}

int take_absent_rows(elementwise_call *c, PyObject *absent) {
  if (absent == NULL || absent == Py_None) return 1;
  if (PyObject_GetBuffer(absent, &c->absent_view, PyBUF_RECORDS_RO) != 0) return 0;
  if (c->absent_view.itemsize != 1 || c->absent_view.ndim > NUBO_MOST_DIMENSIONS) {
    PyErr_Format(PyExc_ValueError, "%s(): the absent rows must be a buffer of bytes", c->f->name);
    return 0;
  }
  c->has_absent = 1;
  return 1;
}

int take_inputs(elementwise_call *c, PyObject *const *slots, text_argument *scalar_texts,
                PyObject *ndarray_type, int *numpy_seen) {
  for (int k = 0; k < c->f->input_count; ++k) start_column(&c->columns[k]); /* each released at the end */
  for (int k = 0; k < c->f->input_count; ++k) {
    if (slots[k] == NULL) {  // an equation's variable, left to its default
      c->scalars.variable = c->f->default_variable[0];
      continue;
    }
    *numpy_seen = *numpy_seen || (ndarray_type != NULL && Py_IS_TYPE(slots[k], (PyTypeObject *)ndarray_type));
    if (!take_elementwise_input(c, k, slots[k], &scalar_texts[k])) return 0;
    c->has_absent = c->has_absent || c->columns[k].missing != NULL;
  }
  c->has_absent = c->has_absent || c->scalar_missing;
  return 1;
}
