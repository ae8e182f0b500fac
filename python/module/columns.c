/* The elementwise forms of nubo.elementwise. */
#include "module.h" /* first: Python.h sets the feature macros */

#include <limits.h>
#include <math.h>
#include <pthread.h>
#include <string.h>

/* ---- Elementwise forms ----------------------------------------------------
 * _elementwise(index, args, out, errors, threads, lenient) calls function
 * `index` of the table once for each row: every argument is a scalar, which
 * repeats, or a column of equal length (a one-dimensional buffer of numbers,
 * read in C; a pandas Series through its array; texts as a list, a tuple or
 * an array of str or bytes). Everything is taken before the rows run, which
 * they do without the GIL, split over `threads` threads; each row is the
 * scalar call's, judged by the same failure rules. */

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

/* One thread's share: the first row it found failed, or -1. */
typedef struct {
  elementwise_call *call;
  Py_ssize_t failed_row;
  nubo_verdict verdict;
} worker;

static void release_columns(elementwise_call *c) {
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

/* The count integers of a buffer of integers as int64s, into copy; -1 when
 * each lies in [low, high], else the first row that does not. */
static int gather_integers(const Py_buffer *view, buffer_format format, Py_ssize_t count, int64_t *copy,
                           int64_t low, int64_t high, signed char *missing) {
  const char *item = (const char *)view->buf;
  const Py_ssize_t stride = buffer_stride(view), size = view->itemsize;
  if (!format.swapped && format.kind == 'i' && size == 8) {
    for (Py_ssize_t i = 0; i < count; ++i, item += stride) memcpy(&copy[i], item, 8);
  } else {
    for (Py_ssize_t i = 0; i < count; ++i, item += stride) {
      unsigned char b[8];
      for (Py_ssize_t j = 0; j < size; ++j) b[j] = (unsigned char)item[format.swapped ? size - 1 - j : j];
      if (size == 8 && format.kind == 'u') {
        uint64_t v;
        memcpy(&v, b, 8); /* the bytes in this machine's order */
        copy[i] = v > (uint64_t)INT64_MAX ? high : (int64_t)v;
        if (v > (uint64_t)INT64_MAX) {
          if (missing == NULL) return (int)i;
          missing[i] = 1;
        }
      } else if (size == 8) {
        memcpy(&copy[i], b, 8);
      } else {
        copy[i] = (int64_t)buffer_number(item, format, size); /* 8 to 32 bits: exact in a double */
      }
    }
  }
  for (Py_ssize_t i = 0; i < count; ++i) {
    if (copy[i] < low || copy[i] > high) {
      if (missing == NULL) return (int)i;
      missing[i] = 1; /* with errors='coerce': the row fails */
    }
  }
  return -1;
}

/* The numbers of a one-dimensional buffer: doubles, or for integer kinds
 * int64s (a float buffer is refused there, as math.gcd refuses floats). */
/* Marks row i of a column of n rows as one that could not be read. */
static int mark_missing(column *col, Py_ssize_t n, Py_ssize_t i) {
  if (col->missing == NULL) col->missing = PyMem_Calloc((size_t)(n > 0 ? n : 1), 1);
  if (col->missing == NULL) return PyErr_NoMemory(), 0;
  col->missing[i] = 1;
  return 1;
}

static Py_ssize_t take_numeric_column(const nubo_function *f, int k, PyObject *data, column *col,
                                      int coerce) {
  /* Bytes are no numbers here, as they are none to NumPy. */
  if (PyBytes_Check(data) || PyByteArray_Check(data)) {
    raise_wrong_type(f, k, "a number or a column of numbers", data);
    return -1;
  }
  Py_buffer view;
  if (PyObject_GetBuffer(data, &view, PyBUF_RECORDS_RO) != 0) {
    PyErr_Format(PyExc_TypeError, "%s() argument '%s': cannot read the numbers of a column of %.100s",
                 f->name, f->parameters[k], Py_TYPE(data)->tp_name);
    return -1;
  }
  const buffer_format format = read_buffer_format(view.format);
  const int integer_kind = f->inputs[k] != 'd';
  const Py_ssize_t size = view.itemsize;
  if (view.ndim != 1 || !is_readable_number(format, size) || (integer_kind && format.kind == 'f') ||
      buffer_hides_its_items(data, &view)) {
    PyErr_Format(PyExc_TypeError,
                 "%s() argument '%s': a column must be a one-dimensional buffer of %s, not of format '%.20s' "
                 "in %d dimensions",
                 f->name, f->parameters[k], integer_kind ? "integers" : "numbers",
                 view.format == NULL ? "B" : view.format, view.ndim);
    PyBuffer_Release(&view);
    return -1;
  }
  const Py_ssize_t n = view.shape[0];
  const int native = !format.swapped && size == 8 && (integer_kind ? format.kind == 'i' : format.kind == 'f');
  if (native && f->inputs[k] != 'i') {
    col->view = view; /* released with the columns */
    col->in_place = (const char *)view.buf;
    col->stride = buffer_stride(&view);
    return n;
  }
  if (!integer_kind) {
    col->reals = PyMem_New(double, (size_t)(n > 0 ? n : 1));
    if (col->reals == NULL) {
      PyBuffer_Release(&view);
      PyErr_NoMemory();
      return -1;
    }
    gather_numbers(&view, format, n, col->reals);
    PyBuffer_Release(&view);
    return n;
  }
  col->integers = PyMem_New(int64_t, (size_t)(n > 0 ? n : 1));
  if (col->integers == NULL) {
    PyBuffer_Release(&view);
    PyErr_NoMemory();
    return -1;
  }
  if (coerce && (col->missing = PyMem_Calloc((size_t)(n > 0 ? n : 1), 1)) == NULL) {
    PyBuffer_Release(&view);
    PyErr_NoMemory();
    return -1;
  }
  const int fits = gather_integers(&view, format, n, col->integers, f->inputs[k] == 'i' ? INT_MIN : INT64_MIN,
                                   f->inputs[k] == 'i' ? INT_MAX : INT64_MAX, col->missing);
  PyBuffer_Release(&view);
  if (fits >= 0) {
    PyErr_Format(PyExc_OverflowError, "%s() argument '%s': row %d does not fit in a %d-bit signed integer",
                 f->name, f->parameters[k], fits, f->inputs[k] == 'i' ? 32 : 64);
    return -1;
  }
  return n;
}

/* A column of texts: each item a str (as UTF-8) or bytes, without a NUL. */
static Py_ssize_t take_text_column(const nubo_function *f, int k, PyObject *data, column *col, int coerce) {
  col->holder = PySequence_Tuple(data); /* our own: nobody can change it under us */
  if (col->holder == NULL) return -1;
  const Py_ssize_t n = PyTuple_GET_SIZE(col->holder);
  col->texts = PyMem_New(const char *, (size_t)(n > 0 ? n : 1));
  if (col->texts == NULL) {
    PyErr_NoMemory();
    return -1;
  }
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject *item = PyTuple_GET_ITEM(col->holder, i);
    Py_ssize_t length = 0;
    const char *bytes = NULL;
    if (PyUnicode_Check(item)) {
      bytes = PyUnicode_AsUTF8AndSize(item, &length);
      if (bytes == NULL) return -1;
    } else if (PyBytes_Check(item)) {
      bytes = PyBytes_AS_STRING(item);
      length = PyBytes_GET_SIZE(item);
    }
    /* None, NaN, pd.NA and any other that is no text: a missing value. */
    const int missing = bytes == NULL || memchr(bytes, '\0', (size_t)length) != NULL;
    if (missing && coerce) {
      if (!mark_missing(col, n, i)) return -1;
      bytes = "";
    } else if (bytes == NULL) {
      PyErr_Format(PyExc_TypeError, "%s() argument '%s': row %zd must be str or bytes, not %.200s", f->name,
                   f->parameters[k], i, Py_TYPE(item)->tp_name);
      return -1;
    } else if (missing) {
      PyErr_Format(PyExc_ValueError, "%s() argument '%s': row %zd holds a NUL byte", f->name,
                   f->parameters[k], i);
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
  if (f->inputs[k] == 'd') {
    col->reals = PyMem_New(double, (size_t)(n > 0 ? n : 1));
    if (col->reals == NULL) return PyErr_NoMemory(), -1;
    for (Py_ssize_t i = 0; i < n; ++i) {
      if (!to_real(f, k, PyTuple_GET_ITEM(col->holder, i), &col->reals[i]) && !unreadable_row(c, col, n, i)) {
        return -1;
      }
    }
    return n;
  }
  col->integers = PyMem_New(int64_t, (size_t)(n > 0 ? n : 1));
  if (col->integers == NULL) return PyErr_NoMemory(), -1;
  const int64_t low = f->inputs[k] == 'i' ? INT_MIN : INT64_MIN,
                high = f->inputs[k] == 'i' ? INT_MAX : INT64_MAX;
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject *item = PyTuple_GET_ITEM(col->holder, i);
    if (!to_integer(f, k, item, low, high, f->inputs[k] == 'i' ? 32 : 64, &col->integers[i]) &&
        !unreadable_row(c, col, n, i)) {
      return -1;
    }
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

/* The lanes of the columns, once they are all taken. */
static void find_lanes(elementwise_call *c) {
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

/* The arguments of row i, over the scalars already in *in. */
static inline void row_arguments(const elementwise_call *c, Py_ssize_t i, nubo_arguments *in) {
  for (int j = 0; j < c->lane_count; ++j) {
    const lane *l = &c->lanes[j];
    const char *at = l->base + i * l->stride;
    if (l->kind == 'd')
      memcpy(&in->reals[l->k], at, sizeof(double));
    else if (l->kind == 'l')
      memcpy(&in->integers[l->k], at, sizeof(int64_t));
    else
      memcpy(&in->text, at, sizeof(const char *));
  }
}

static inline void store(elementwise_call *c, int j, Py_ssize_t i, double real, int64_t integer) {
  char *at = c->outputs[j] + i * c->strides[j];
  if (c->output_kinds[j] == 'd')
    memcpy(at, &real, sizeof real);
  else if (c->output_kinds[j] == 'q')
    memcpy(at, &integer, sizeof integer);
  else
    *at = (char)(integer != 0);
}

/* What row i gives, into the outputs: the result, then the outputs. */
static void store_row(elementwise_call *c, Py_ssize_t i, const nubo_results *r, const nubo_verdict *verdict) {
  const nubo_function *f = c->f;
  int j = 0;
  if (f->result == NUBO_RESULT_REAL) store(c, j++, i, r->value, 0);
  if (f->result == NUBO_RESULT_BOOLEAN || f->result == NUBO_RESULT_INTEGER) {
    store(c, j++, i, 0.0, verdict->kind == NUBO_ANSWER_IS_2_63 ? INT64_MIN : r->integer);
  }
  for (int k = 0; k < f->output_count; ++k) {
    const int present = f->result != NUBO_RESULT_ROOTS || k < r->integer;
    store(c, j++, i, present ? r->outputs[k] : (double)NAN, 0);
  }
}

/* The caller's missing values, one byte a row (a nullable column's NA). */
static int take_missing_rows(elementwise_call *c, PyObject *missing) {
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

/* Whether row i fails before it runs. */
static int row_is_missing(const elementwise_call *c, Py_ssize_t i) {
  if (c->missing_rows != NULL && c->missing_rows[i]) return 1;
  for (int k = 0; k < c->f->input_count; ++k) {
    const column *col = &c->columns[k];
    if (col->missing != NULL && col->missing[col->repeats ? 0 : i]) return 1;
  }
  return 0;
}

/* A failed row: NaN in every real, INT64_MIN in every integer, and its mask. */
static void coerce_row(elementwise_call *c, Py_ssize_t i) {
  for (int j = 0; j < c->output_count; ++j) store(c, j, i, (double)NAN, INT64_MIN);
  c->mask[i] = 1;
}

/* The common case at full speed: a function of reals alone that returns a
 * real and has no failure of its own, called straight through its address,
 * for as long as its values are finite. Returns the row where the judged
 * rows take over: the first whose value is not (a NaN or an infinity is
 * judged as every answer is), `end` when there is none, `begin` where the
 * function is not of this kind. */
typedef double (*real_function_1)(double);
typedef double (*real_function_2)(double, double);
typedef double (*real_function_3)(double, double, double);
typedef double (*real_function_4)(double, double, double, double);
typedef double (*real_function_5)(double, double, double, double, double);
typedef double (*real_function_6)(double, double, double, double, double, double);

static Py_ssize_t run_real_rows(elementwise_call *c, Py_ssize_t begin, Py_ssize_t end) {
  const nubo_function *f = c->f;
  if (f->result != NUBO_RESULT_REAL || f->failure != NUBO_FAILS_NEVER || c->mask != NULL || c->has_missing)
    return begin;
  if (strspn(f->c_parameters, "d") != strlen(f->c_parameters) || f->input_count > 6) return begin;
  /* Each argument as a base and a stride: a scalar's stride is 0. */
  const char *base[6];
  Py_ssize_t stride[6];
  for (int k = 0; k < f->input_count; ++k) {
    base[k] = (const char *)&c->scalars.reals[k];
    stride[k] = 0;
  }
  for (int j = 0; j < c->lane_count; ++j) {
    base[c->lanes[j].k] = c->lanes[j].base;
    stride[c->lanes[j].k] = c->lanes[j].stride;
  }
  char *out = c->outputs[0];
  const Py_ssize_t out_stride = c->strides[0];
#define AT(k) (*(const double *)(base[k] + i * stride[k]))
#define ROWS(call)                                      \
  for (Py_ssize_t i = begin; i < end; ++i) {            \
    const double value = call;                          \
    if (!isfinite(value)) return i;                     \
    memcpy(out + i * out_stride, &value, sizeof value); \
  }                                                     \
  return end
  switch (f->input_count) {
    case 1:
      ROWS(((real_function_1)f->address)(AT(0)));
    case 2:
      ROWS(((real_function_2)f->address)(AT(0), AT(1)));
    case 3:
      ROWS(((real_function_3)f->address)(AT(0), AT(1), AT(2)));
    case 4:
      ROWS(((real_function_4)f->address)(AT(0), AT(1), AT(2), AT(3)));
    case 5:
      ROWS(((real_function_5)f->address)(AT(0), AT(1), AT(2), AT(3), AT(4)));
    default:
      ROWS(((real_function_6)f->address)(AT(0), AT(1), AT(2), AT(3), AT(4), AT(5)));
  }
#undef ROWS
#undef AT
}

/* Rows begin to end; the first that fails under errors='raise', or -1. */
static Py_ssize_t run_rows(elementwise_call *c, Py_ssize_t begin, Py_ssize_t end, nubo_verdict *verdict) {
  const Py_ssize_t judged_from = run_real_rows(c, begin, end);
  nubo_arguments in = c->scalars;
  for (Py_ssize_t i = judged_from; i < end; ++i) {
    nubo_results r;
    if (c->has_missing && row_is_missing(c, i)) {
      verdict->kind = NUBO_FAILED;
      verdict->reason = "a missing or unreadable value";
    } else {
      row_arguments(c, i, &in);
      nubo_call(c->f, &in, &r);
      nubo_judge(c->f, &in, &r, c->lenient, verdict);
    }
    /* 2^63 fits no int64: a failure here, as OverflowError in the scalar call's stead. */
    const int failed = verdict->kind == NUBO_FAILED || verdict->kind == NUBO_OUT_OF_RANGE ||
                       verdict->kind == NUBO_ANSWER_IS_2_63;
    if (!failed) {
      store_row(c, i, &r, verdict);
      if (c->mask != NULL) c->mask[i] = 0;
    } else if (c->coerce) {
      coerce_row(c, i);
    } else {
      return i;
    }
  }
  return -1;
}

/* Lowers c->first_failure to row, unless it is lower already. */
static void note_failure(elementwise_call *c, Py_ssize_t row) {
  Py_ssize_t seen = __atomic_load_n(&c->first_failure, __ATOMIC_RELAXED);
  while (row < seen &&
         !__atomic_compare_exchange_n(&c->first_failure, &seen, row, 1, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
  }
}

/* Takes chunks in row order until none is left, or until the next begins
 * past a row some thread found failed: every row before the first failure
 * is run, whatever the threads, so it is found, and each row's results are
 * its own, the same for any count of threads. */
static void *run_worker(void *worker_pointer) {
  worker *w = (worker *)worker_pointer;
  elementwise_call *c = w->call;
  w->failed_row = -1;
  const locale_t previous = uselocale(c->c_locale);
  for (;;) {
    const Py_ssize_t begin = __atomic_fetch_add(&c->next_row, c->chunk, __ATOMIC_RELAXED);
    if (begin >= c->rows || begin > __atomic_load_n(&c->first_failure, __ATOMIC_RELAXED)) break;
    const Py_ssize_t end = begin + c->chunk < c->rows ? begin + c->chunk : c->rows;
    const Py_ssize_t failed = run_rows(c, begin, end, &w->verdict);
    if (failed >= 0) {
      w->failed_row = failed;
      note_failure(c, failed);
      break;
    }
  }
  uselocale(previous);
  return NULL;
}

/* The rows over `threads` threads, in chunks small enough that a thread
 * done early takes more; the first failed row, or -1. */
static Py_ssize_t run_all_rows(elementwise_call *c, int threads, nubo_verdict *verdict) {
  if (threads > c->rows) threads = c->rows > 0 ? (int)c->rows : 1;
  const Py_ssize_t chunk = c->rows / ((Py_ssize_t)threads * 16);
  c->chunk = chunk < 1 ? 1 : chunk > 4096 ? 4096 : chunk;
  c->next_row = 0;
  c->first_failure = c->rows;
  worker workers[256];
  pthread_t ids[256];
  int started[256] = {0};
  for (int t = 0; t < threads; ++t) workers[t].call = c;
  for (int t = 1; t < threads; ++t) started[t] = pthread_create(&ids[t], NULL, run_worker, &workers[t]) == 0;
  run_worker(&workers[0]);
  for (int t = 1; t < threads; ++t) {
    if (started[t])
      pthread_join(ids[t], NULL);
    else
      run_worker(&workers[t]); /* a thread that could not start: its share, here */
  }
  Py_ssize_t first = -1;
  for (int t = 0; t < threads; ++t) {
    if (workers[t].failed_row >= 0 && (first < 0 || workers[t].failed_row < first)) {
      first = workers[t].failed_row;
      *verdict = workers[t].verdict;
    }
  }
  return first;
}

/* A new array of `rows` items of `typecode`, and its writable buffer. */
static PyObject *new_array(PyObject *array_type, const char *typecode, Py_ssize_t rows, Py_buffer *view) {
  PyObject *one = PyObject_CallFunction(array_type, "s(i)", typecode, 0);
  if (one == NULL) return NULL;
  PyObject *array = PySequence_Repeat(one, rows); /* one pass of memory, by doubling copies */
  Py_DECREF(one);
  if (array == NULL) return NULL;
  if (PyObject_GetBuffer(array, view, PyBUF_WRITABLE | PyBUF_STRIDES) != 0) {
    Py_DECREF(array);
    return NULL;
  }
  return array;
}

static int output_fits(char kind, const Py_buffer *view) {
  const buffer_format format = read_buffer_format(view->format);
  if (kind == 'd') return format.kind == 'f' && view->itemsize == 8 && !format.swapped;
  if (kind == 'q')
    return (format.kind == 'i' || format.kind == 'u') && view->itemsize == 8 && !format.swapped;
  return view->itemsize == 1 && (format.kind == '?' || format.kind == 'i' || format.kind == 'u');
}

/* The columns and scalars of a call: every input taken, the columns of
 * one length. */
static int take_inputs(elementwise_call *c, PyObject *const *slots, text_argument *scalar_texts) {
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

/* The results: the returned value where it is one, then each output. */
static void choose_output_kinds(elementwise_call *c) {
  const nubo_function *f = c->f;
  if (f->result == NUBO_RESULT_REAL) c->output_kinds[c->output_count++] = 'd';
  if (f->result == NUBO_RESULT_INTEGER) c->output_kinds[c->output_count++] = 'q';
  if (f->result == NUBO_RESULT_BOOLEAN) c->output_kinds[c->output_count++] = 'b';
  for (int k = 0; k < f->output_count; ++k) c->output_kinds[c->output_count++] = 'd';
}

/* What the results are written into, each buffer held while the rows run. */
typedef struct {
  PyObject *arrays[NUBO_MOST_OUTPUTS + 1];
  PyObject *mask; /* errors='coerce' only */
  Py_buffer views[NUBO_MOST_OUTPUTS + 2];
  int view_count;
} results_held;

static void release_results(results_held *held) {
  for (int v = 0; v < held->view_count; ++v) PyBuffer_Release(&held->views[v]);
  for (int j = 0; j < NUBO_MOST_OUTPUTS + 1; ++j) Py_XDECREF(held->arrays[j]);
  Py_XDECREF(held->mask);
}

/* Result j into the caller's buffer `given`, which must fit it. */
static int hold_given_output(elementwise_call *c, int j, PyObject *given, results_held *held) {
  Py_buffer *v = &held->views[held->view_count];
  if (PyObject_GetBuffer(given, v, PyBUF_WRITABLE | PyBUF_RECORDS) != 0) return 0;
  ++held->view_count;
  if (v->ndim != 1 || v->shape[0] != c->rows || !output_fits(c->output_kinds[j], v)) {
    PyErr_Format(PyExc_ValueError, "%s(): out must be a writable one-dimensional buffer of %zd %s",
                 c->f->name, c->rows,
                 c->output_kinds[j] == 'd'   ? "doubles"
                 : c->output_kinds[j] == 'q' ? "64-bit integers"
                                             : "bytes");
    return 0;
  }
  held->arrays[j] = Py_NewRef(given);
  return 1;
}

/* Every result's buffer, from out= or new arrays, and the mask. */
static int hold_outputs(elementwise_call *c, PyObject *out, PyObject *array_type, results_held *held) {
  const int outs_given = out != Py_None;
  /* One output: its buffer, or a tuple of it, as NumPy takes out=. */
  if (outs_given && c->output_count == 1 && PyTuple_Check(out) && PyTuple_GET_SIZE(out) == 1) {
    out = PyTuple_GET_ITEM(out, 0);
  }
  if (outs_given && c->output_count > 1 &&
      (!PyTuple_Check(out) || PyTuple_GET_SIZE(out) != c->output_count)) {
    PyErr_Format(PyExc_TypeError, "%s(): out must be a tuple of %d buffers", c->f->name, c->output_count);
    return 0;
  }
  for (int j = 0; j < c->output_count; ++j) {
    if (outs_given) {
      if (!hold_given_output(c, j, c->output_count > 1 ? PyTuple_GET_ITEM(out, j) : out, held)) return 0;
    } else {
      const char *typecode = c->output_kinds[j] == 'd' ? "d" : c->output_kinds[j] == 'q' ? "q" : "b";
      held->arrays[j] = new_array(array_type, typecode, c->rows, &held->views[held->view_count]);
      if (held->arrays[j] == NULL) return 0;
      ++held->view_count;
    }
    const Py_buffer *v = &held->views[held->view_count - 1];
    c->outputs[j] = (char *)v->buf;
    c->strides[j] = buffer_stride(v);
  }
  if (c->coerce) {
    held->mask = new_array(array_type, "b", c->rows, &held->views[held->view_count]);
    if (held->mask == NULL) return 0;
    c->mask = (signed char *)held->views[held->view_count++].buf;
  }
  return 1;
}

/* The bytes a strided run of `rows` items of `size` bytes spans: [*low, *high). */
static void span_of(const char *base, Py_ssize_t stride, Py_ssize_t rows, Py_ssize_t size, const char **low,
                    const char **high) {
  const char *last = base + (rows > 0 ? rows - 1 : 0) * stride;
  *low = stride < 0 ? last : base;
  *high = (stride < 0 ? base : last) + size;
}

/* An input read in place that overlaps an output, other than as the very
 * same items, is copied first, as NumPy buffers overlapping operands: else
 * the rows would read what other rows (and other threads) have written. */
static int copy_overlapped_inputs(elementwise_call *c) {
  for (int k = 0; k < c->f->input_count; ++k) {
    column *col = &c->columns[k];
    if (col->in_place == NULL || c->rows == 0) continue;
    const char *in_low, *in_high;
    const Py_ssize_t in_stride = col->repeats ? 0 : col->stride;
    span_of(col->in_place, in_stride, c->rows, 8, &in_low, &in_high);
    int overlaps = 0;
    for (int j = 0; j < c->output_count && !overlaps; ++j) {
      const char *out_low, *out_high;
      span_of(c->outputs[j], c->strides[j], c->rows, c->output_kinds[j] == 'b' ? 1 : 8, &out_low, &out_high);
      const int same_items = c->outputs[j] == col->in_place && c->strides[j] == in_stride;
      overlaps = out_low < in_high && in_low < out_high && !same_items;
    }
    if (!overlaps) continue;
    const Py_ssize_t copied = col->repeats ? 1 : c->rows;
    char *copy = PyMem_Malloc((size_t)copied * 8);
    if (copy == NULL) return PyErr_NoMemory(), 0;
    for (Py_ssize_t i = 0; i < copied; ++i) memcpy(copy + i * 8, col->in_place + i * col->stride, 8);
    if (c->f->inputs[k] == 'd') {
      col->reals = (double *)copy;
    } else {
      col->integers = (int64_t *)copy;
    }
    col->in_place = NULL;
  }
  return 1;
}

/* The results as the caller gets them: one array, or a tuple of them, and
 * with errors='coerce' the mask beside. */
static PyObject *pack_results(const elementwise_call *c, const results_held *held) {
  PyObject *values;
  if (c->output_count == 1) {
    values = Py_NewRef(held->arrays[0]);
  } else {
    values = PyTuple_New(c->output_count);
    if (values == NULL) return NULL;
    for (int j = 0; j < c->output_count; ++j) PyTuple_SET_ITEM(values, j, Py_NewRef(held->arrays[j]));
  }
  if (held->mask == NULL) return values;
  PyObject *result = PyTuple_Pack(2, values, held->mask);
  Py_DECREF(values);
  return result;
}

static PyObject *raise_failed_row(const nubo_function *f, Py_ssize_t row, const nubo_verdict *verdict) {
  PyObject *type = verdict->kind == NUBO_FAILED ? PyExc_ValueError : PyExc_OverflowError;
  const char *reason =
      verdict->kind == NUBO_ANSWER_IS_2_63 ? "the answer 2**63 does not fit in an int64" : verdict->reason;
  return PyErr_Format(type, "%s(): row %zd: %s", f->name, row, reason);
}

/* The options every elementwise form takes by keyword, after its inputs. */
typedef struct {
  PyObject *out, *errors, *threads, *lenient; /* NULL where not given */
  PyObject *missing;                          /* _missing=, from nubo.elementwise itself */
} elementwise_options;

/* Whether keyword `name` is an option of f's elementwise form; where it is,
 * *slot is the option's place. */
static int option_slot(const nubo_function *f, PyObject *name, elementwise_options *options,
                       PyObject ***slot) {
  if (PyUnicode_CompareWithASCIIString(name, "out") == 0)
    *slot = &options->out;
  else if (PyUnicode_CompareWithASCIIString(name, "errors") == 0)
    *slot = &options->errors;
  else if (PyUnicode_CompareWithASCIIString(name, "threads") == 0)
    *slot = &options->threads;
  else if (PyUnicode_CompareWithASCIIString(name, "_missing") == 0)
    *slot = &options->missing;
  else if (f->takes_lenient && PyUnicode_CompareWithASCIIString(name, "lenient") == 0)
    *slot = &options->lenient;
  else
    return 0;
  return 1;
}

/* The call's inputs into slots[] in parameter order and its options, as
 * the signature elementwise.py shows binds them; a parameter with a default
 * (an equation's variable) is left NULL when not given. TypeError in
 * Python's own words otherwise. */
static int bind_elementwise(const nubo_function *f, PyObject *const *args, Py_ssize_t nargs,
                            PyObject *kwnames, PyObject **slots, elementwise_options *options) {
  if (nargs > f->input_count) {
    PyErr_Format(PyExc_TypeError, "%s() takes %d positional arguments but %zd were given", f->name,
                 f->input_count, nargs);
    return 0;
  }
  for (int k = 0; k < f->input_count; ++k) slots[k] = k < nargs ? args[k] : NULL;
  const Py_ssize_t named = kwnames == NULL ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t j = 0; j < named; ++j) {
    PyObject *name = PyTuple_GET_ITEM(kwnames, j);
    PyObject **slot = NULL;
    for (int k = 0; k < f->input_count && slot == NULL; ++k) {
      if (PyUnicode_CompareWithASCIIString(name, f->parameters[k]) == 0) slot = &slots[k];
    }
    if (slot == NULL && !option_slot(f, name, options, &slot)) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", f->name, name);
      return 0;
    }
    if (*slot != NULL) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%U'", f->name, name);
      return 0;
    }
    *slot = args[nargs + j];
  }
  for (int k = 0; k < f->input_count; ++k) {
    if (slots[k] == NULL && !(f->inputs[k] == 'c' && f->default_variable[0] != '\0')) {
      PyErr_Format(PyExc_TypeError, "%s() missing required argument: '%s'", f->name, f->parameters[k]);
      return 0;
    }
  }
  return 1;
}

/* The options' values: errors 'raise' or 'coerce', threads 1 to 256. */
static int read_options(const elementwise_options *options, int *coerce, int *threads, int *lenient) {
  *coerce = 0;
  if (options->errors != NULL) {
    const int raise =
        PyUnicode_Check(options->errors) && PyUnicode_CompareWithASCIIString(options->errors, "raise") == 0;
    *coerce =
        PyUnicode_Check(options->errors) && PyUnicode_CompareWithASCIIString(options->errors, "coerce") == 0;
    if (!raise && !*coerce) {
      PyErr_Format(PyExc_ValueError, "errors must be 'raise' or 'coerce', not %R", options->errors);
      return 0;
    }
  }
  *threads = 1;
  if (options->threads != NULL) {
    const long n = PyLong_Check(options->threads) ? PyLong_AsLong(options->threads) : -1;
    if (n == -1 && PyErr_Occurred()) PyErr_Clear();
    if (n < 1 || n > 256) {
      PyErr_Format(PyExc_ValueError, "threads must be an int of 1 to 256, not %R", options->threads);
      return 0;
    }
    *threads = (int)n;
  }
  *lenient = options->lenient != NULL ? PyObject_IsTrue(options->lenient) : 0;
  return *lenient >= 0;
}

PyObject *py_elementwise(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  if (nargs < 1 || !PyLong_Check(args[0]))
    return PyErr_Format(PyExc_TypeError, "_elementwise() takes the function's index first");
  const long index = PyLong_AsLong(args[0]);
  if (index < 0 || index >= NUBO_FUNCTION_COUNT)
    return PyErr_Format(PyExc_ValueError, "no function %ld", index);
  const nubo_function *f = &nubo_functions[index];
  PyObject *slots[NUBO_MOST_INPUTS];
  elementwise_options options = {NULL, NULL, NULL, NULL, NULL};
  int coerce, threads, lenient;
  if (!bind_elementwise(f, args + 1, nargs - 1, kwnames, slots, &options) ||
      !read_options(&options, &coerce, &threads, &lenient)) {
    return NULL;
  }
  PyObject *out = options.out != NULL ? options.out : Py_None;
  elementwise_call c;
  memset(&c, 0, sizeof c);
  c.f = f;
  c.lenient = lenient;
  c.coerce = coerce;
  c.c_locale = state_of(module)->c_locale;
  text_argument scalar_texts[NUBO_MOST_INPUTS];
  memset(scalar_texts, 0, sizeof scalar_texts);
  results_held held;
  memset(&held, 0, sizeof held);
  PyObject *result = NULL;
  choose_output_kinds(&c);
  if (take_inputs(&c, slots, scalar_texts) && take_missing_rows(&c, options.missing) &&
      hold_outputs(&c, out, state_of(module)->array_type, &held) && copy_overlapped_inputs(&c)) {
    find_lanes(&c);
    nubo_verdict verdict;
    Py_ssize_t failed;
    Py_BEGIN_ALLOW_THREADS
    failed = run_all_rows(&c, threads, &verdict);
    Py_END_ALLOW_THREADS
    result = failed >= 0 ? raise_failed_row(f, failed, &verdict) : pack_results(&c, &held);
  }
  release_results(&held);
  for (int k = 0; k < NUBO_MOST_INPUTS; ++k) Py_XDECREF(scalar_texts[k].owner);
  release_columns(&c);
  return result;
}
