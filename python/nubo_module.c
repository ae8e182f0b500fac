/* nubo._nubo: the CPython extension behind the nubo package.
 *
 * Every function comes from the shared table (functions/nubo_functions.def):
 * each wrapper is one line that hands its table entry to call(), which takes
 * the arguments (positional or by keyword), converts each with the shared
 * converter for its kind, calls the shape's adapter and builds the result
 * the shape gives. A converter that fails has set the Python exception, and
 * call() just returns NULL. The library itself is compiled into this module
 * from the same objects as libnubo.so.1. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <limits.h>
#include <locale.h>
#include <math.h>
#include <pthread.h>
#include <stdint.h>
#include <string.h>

#include "failure_rules.h"
#include "function_table.h"
#include "nubo_shapes.h"

/* Calls shorter than these run with the GIL held: releasing it costs more
 * than the work. */
static const int64_t is_prime_gil_from = (int64_t)1 << 30; /* about 10^4 divisions */
static const Py_ssize_t text_gil_from = 1024;             /* bytes */
static const Py_ssize_t stat_gil_from = (Py_ssize_t)1 << 14; /* values */

typedef struct {
  PyObject *stats_type; /* the named tuple nubo.Stats */
  PyObject *array_type; /* array.array, what the elementwise forms give */
  locale_t c_locale;    /* what texts are read in */
} module_state;

static module_state *state_of(PyObject *module) { return (module_state *)PyModule_GetState(module); }

/* ---- Arguments ------------------------------------------------------------
 * Puts the arguments of a call into slots[] in parameter order, as a Python
 * function with these parameter names would take them; the first `required`
 * are required, the rest left NULL when not given. `option`, when not NULL,
 * names one keyword-only parameter more, whose value goes to *option_value.
 * Raises TypeError with Python's own wording otherwise. */

/* "f() missing 2 required positional arguments: 'a' and 'b'", as Python says it. */
static int raise_missing(const char *function, const char *const *names, Py_ssize_t required, PyObject **slots,
                         Py_ssize_t missing) {
  PyObject *listed = PyUnicode_FromString("");
  Py_ssize_t shown = 0;
  for (Py_ssize_t i = 0; listed != NULL && i < required; ++i) {
    if (slots[i] != NULL) continue;
    ++shown;
    const char *separator = shown == 1 ? "" : shown < missing ? ", " : missing == 2 ? " and " : ", and ";
    PyObject *longer = PyUnicode_FromFormat("%U%s'%s'", listed, separator, names[i]);
    Py_SETREF(listed, longer);
  }
  if (listed == NULL) return 0;
  PyErr_Format(PyExc_TypeError, "%s() missing %zd required positional argument%s: %U", function, missing,
               missing == 1 ? "" : "s", listed);
  Py_DECREF(listed);
  return 0;
}

static int take_arguments_slowly(const char *function, const char *const *names, Py_ssize_t required,
                                 Py_ssize_t count, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                                 const char *option, PyObject **option_value, PyObject **slots) {
  if (nargs > count) {
    if (required == count) {
      PyErr_Format(PyExc_TypeError, "%s() takes %zd positional argument%s but %zd %s given", function, count,
                   count == 1 ? "" : "s", nargs, nargs == 1 ? "was" : "were");
    } else {
      PyErr_Format(PyExc_TypeError, "%s() takes from %zd to %zd positional arguments but %zd %s given", function,
                   required, count, nargs, nargs == 1 ? "was" : "were");
    }
    return 0;
  }
  for (Py_ssize_t i = 0; i < count; ++i) slots[i] = i < nargs ? args[i] : NULL;
  const Py_ssize_t keywords = kwnames == NULL ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    PyObject *keyword = PyTuple_GET_ITEM(kwnames, k);
    if (option != NULL && PyUnicode_CompareWithASCIIString(keyword, option) == 0) {
      *option_value = args[nargs + k];
      continue;
    }
    Py_ssize_t i = 0;
    while (i < count && PyUnicode_CompareWithASCIIString(keyword, names[i]) != 0) ++i;
    if (i == count) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function, keyword);
      return 0;
    }
    if (slots[i] != NULL) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", function, names[i]);
      return 0;
    }
    slots[i] = args[nargs + k];
  }
  Py_ssize_t missing = 0;
  for (Py_ssize_t i = 0; i < required; ++i) missing += slots[i] == NULL;
  if (missing > 0) return raise_missing(function, names, required, slots, missing);
  return 1;
}

/* ---- Converters --------------------------------------------------------
 * Each takes input k of f, and names it in its messages. */

/* Messages quote an input at most this long, cut with "...". */
static const Py_ssize_t longest_quote = 200;

/* repr(value), cut to longest_quote characters. */
static PyObject *short_repr(PyObject *value) {
  PyObject *repr = PyObject_Repr(value);
  if (repr == NULL || PyUnicode_GET_LENGTH(repr) <= longest_quote) return repr;
  PyObject *cut = PyUnicode_Substring(repr, 0, longest_quote - 3);
  Py_DECREF(repr);
  if (cut == NULL) return NULL;
  PyObject *shortened = PyUnicode_FromFormat("%U...", cut);
  Py_DECREF(cut);
  return shortened;
}

/* The type's name as the interpreter keeps it, which no metaclass can make
 * lie or run code. */
static int raise_wrong_type(const nubo_function *f, int k, const char *expected, PyObject *value) {
  PyErr_Format(PyExc_TypeError, "%s() argument '%s' must be %s, not %.200s", f->name, f->parameters[k], expected,
               Py_TYPE(value)->tp_name);
  return 0;
}

/* A real number as float() and math take one: a float, an int, or any object
 * with __float__ or __index__ (Decimal, Fraction, NumPy's scalars), read as
 * PyFloat_AsDouble reads it. An int too large for a double raises
 * OverflowError, as float() does. */
static int real_slowly(const nubo_function *f, int k, PyObject *value, double *out) {
  const PyNumberMethods *number = Py_TYPE(value)->tp_as_number;
  if (number == NULL || (number->nb_float == NULL && number->nb_index == NULL)) {
    return raise_wrong_type(f, k, "a real number", value);
  }
  *out = PyFloat_AsDouble(value);
  return !(*out == -1.0 && PyErr_Occurred());
}

static inline int to_real(const nubo_function *f, int k, PyObject *value, double *out) {
  if (PyFloat_Check(value)) {
    *out = PyFloat_AS_DOUBLE(value);
    return 1;
  }
  if (PyLong_Check(value)) {
    *out = PyLong_AsDouble(value);
    return !(*out == -1.0 && PyErr_Occurred());
  }
  return real_slowly(f, k, value, out);
}

/* An integer as operator.index() takes it, refused with OverflowError when
 * it is outside [min, max], the range of a signed integer of `bits` bits. */
static int to_integer(const nubo_function *f, int k, PyObject *value, int64_t min, int64_t max, int bits, int64_t *out) {
  if (!PyLong_Check(value) && (Py_TYPE(value)->tp_as_number == NULL || Py_TYPE(value)->tp_as_number->nb_index == NULL)) {
    return raise_wrong_type(f, k, "an integer", value);
  }
  PyObject *number = PyNumber_Index(value);
  if (number == NULL) return 0;
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(number, &overflow);
  Py_DECREF(number);
  if (v == -1 && PyErr_Occurred()) return 0;
  if (overflow != 0 || v < min || v > max) {
    PyErr_Format(PyExc_OverflowError, "%s() argument '%s' does not fit in a %d-bit signed integer", f->name,
                 f->parameters[k], bits);
    return 0;
  }
  *out = v;
  return 1;
}

/* A text: a str, as UTF-8, or bytes or a bytearray (copied, so that no other
 * thread can change it under the library). It may hold no NUL: the library
 * would stop reading there. `owner` keeps the bytes alive; release it with
 * Py_XDECREF. */
typedef struct {
  const char *bytes;
  Py_ssize_t length;
  PyObject *owner;
} text_argument;

static int to_text(const nubo_function *f, int k, PyObject *value, text_argument *text) {
  text->owner = NULL;
  if (PyUnicode_Check(value)) {
    text->bytes = PyUnicode_AsUTF8AndSize(value, &text->length);
    if (text->bytes == NULL) return 0;
  } else if (PyBytes_Check(value)) {
    text->bytes = PyBytes_AS_STRING(value);
    text->length = PyBytes_GET_SIZE(value);
  } else if (PyByteArray_Check(value)) {
    text->owner = PyBytes_FromStringAndSize(PyByteArray_AS_STRING(value), PyByteArray_GET_SIZE(value));
    if (text->owner == NULL) return 0;
    text->bytes = PyBytes_AS_STRING(text->owner);
    text->length = PyBytes_GET_SIZE(text->owner);
  } else {
    return raise_wrong_type(f, k, "str or bytes", value);
  }
  if (memchr(text->bytes, '\0', (size_t)text->length) != NULL) {
    Py_CLEAR(text->owner);
    PyObject *quoted = short_repr(value);
    if (quoted == NULL) return 0;
    PyErr_Format(PyExc_ValueError, "%s() argument '%s' holds a NUL byte, where the library's texts end: %U", f->name,
                 f->parameters[k], quoted);
    Py_DECREF(quoted);
    return 0;
  }
  return 1;
}

/* The variable of an equation: a str of one character, which must be one
 * byte in UTF-8, or a bytes of one byte; anything else is a TypeError, as
 * ord() says it. */
static int to_variable(const nubo_function *f, int k, PyObject *value, char *out) {
  if (PyUnicode_Check(value) && PyUnicode_GET_LENGTH(value) == 1) {
    Py_ssize_t size = 0;
    const char *utf8 = PyUnicode_AsUTF8AndSize(value, &size);
    if (utf8 == NULL) return 0;
    if (size != 1) {
      PyErr_Format(PyExc_ValueError, "%s() argument '%s' must be one byte in UTF-8, not %R", f->name,
                   f->parameters[k], value);
      return 0;
    }
    *out = utf8[0];
    return 1;
  }
  if (PyBytes_Check(value) && PyBytes_GET_SIZE(value) == 1) {
    *out = PyBytes_AS_STRING(value)[0];
    return 1;
  }
  if (PyUnicode_Check(value) || PyBytes_Check(value)) {
    PyErr_Format(PyExc_TypeError, "%s() argument '%s' must be one character or one byte, not a %.200s of length %zd",
                 f->name, f->parameters[k], Py_TYPE(value)->tp_name, PyObject_Length(value));
    return 0;
  }
  return raise_wrong_type(f, k, "a str of one character or a bytes of one byte", value);
}

/* ---- Columns -----------------------------------------------------------
 * The values of stat_1var: a one-dimensional buffer of numbers of either
 * byte order, read in C (native doubles in place when they are contiguous);
 * or any other iterable of reals, a buffer of Python objects included, value
 * by value. A buffer of another format is refused, so that its bytes are
 * never taken for numbers. */

typedef struct {
  const double *values;
  Py_ssize_t count;
  double *copy;    /* PyMem_Free it */
  Py_buffer view;  /* PyBuffer_Release it when view.obj is set */
} stat_values;

/* What a buffer's format names: its kind, 'f' a float, 'i' a signed and 'u'
 * an unsigned integer, '?' a bool, 'O' Python objects, 0 anything else; and
 * whether its bytes are in the other order than this machine's. */
typedef struct {
  char kind;
  int swapped;
} buffer_format;

static buffer_format read_buffer_format(const char *format) {
  buffer_format read = {0, 0};
  if (format == NULL) format = "B"; /* no format given means unsigned bytes */
  if (format[0] == '<' || format[0] == '>' || format[0] == '!') {
    read.swapped = (format[0] == '<') != PY_LITTLE_ENDIAN;
    ++format;
  } else if (format[0] == '@' || format[0] == '=') {
    ++format;
  }
  if (format[0] == '\0' || format[1] != '\0') return read;
  if (strchr("fd", format[0]) != NULL) read.kind = 'f';
  if (strchr("bhilqn", format[0]) != NULL) read.kind = 'i';
  if (strchr("BHILQN", format[0]) != NULL) read.kind = 'u';
  if (format[0] == '?' || format[0] == 'O') read.kind = format[0];
  return read;
}

/* Whether items of `size` bytes of this format are numbers read here. */
static int is_readable_number(buffer_format format, Py_ssize_t size) {
  if (format.kind == 'f') return size == 4 || size == 8;
  return format.kind != 0 && format.kind != 'O' && (size == 1 || size == 2 || size == 4 || size == 8);
}

/* Item `at` of a buffer of `size`-byte numbers, as a double: the conversion
 * float() gives (integers beyond 2^53 rounded to nearest). */
static double buffer_number(const char *at, buffer_format format, Py_ssize_t size) {
  unsigned char b[8];
  for (Py_ssize_t i = 0; i < size; ++i) b[i] = (unsigned char)at[format.swapped ? size - 1 - i : i];
  if (format.kind == 'f') {
    if (size == 4) {
      float v;
      memcpy(&v, b, sizeof v);
      return (double)v;
    }
    double v;
    memcpy(&v, b, sizeof v);
    return v;
  }
  if (format.kind == '?') return b[0] != 0 ? 1.0 : 0.0;
  if (format.kind == 'i') {
    switch (size) {
      case 1: return (double)(signed char)b[0];
      case 2: { int16_t v; memcpy(&v, b, sizeof v); return (double)v; }
      case 4: { int32_t v; memcpy(&v, b, sizeof v); return (double)v; }
      default: { int64_t v; memcpy(&v, b, sizeof v); return (double)v; }
    }
  }
  switch (size) {
    case 1: return (double)b[0];
    case 2: { uint16_t v; memcpy(&v, b, sizeof v); return (double)v; }
    case 4: { uint32_t v; memcpy(&v, b, sizeof v); return (double)v; }
    default: { uint64_t v; memcpy(&v, b, sizeof v); return (double)v; }
  }
}

/* The count numbers of a buffer as doubles, into copy: one loop for each type
 * in the native byte order, so that the conversion runs at memory speed. */
static void gather_numbers(const Py_buffer *view, buffer_format format, Py_ssize_t count, double *copy) {
  const char *item = (const char *)view->buf;
  const Py_ssize_t stride = view->strides[0];
#define GATHER(type)                                               \
  for (Py_ssize_t i = 0; i < count; ++i, item += stride) {          \
    type v;                                                         \
    memcpy(&v, item, sizeof v);                                     \
    copy[i] = (double)v;                                            \
  }                                                                 \
  return
  if (!format.swapped) {
    const Py_ssize_t size = view->itemsize;
    if (format.kind == 'f' && size == 4) { GATHER(float); }
    if (format.kind == 'f' && size == 8) { GATHER(double); }
    if (format.kind == 'i' && size == 1) { GATHER(int8_t); }
    if (format.kind == 'i' && size == 2) { GATHER(int16_t); }
    if (format.kind == 'i' && size == 4) { GATHER(int32_t); }
    if (format.kind == 'i' && size == 8) { GATHER(int64_t); }
    if (format.kind == 'u' && size == 1) { GATHER(uint8_t); }
    if (format.kind == '?') {
      for (Py_ssize_t i = 0; i < count; ++i, item += stride) copy[i] = *item != 0 ? 1.0 : 0.0;
      return;
    }
    if (format.kind == 'u' && size == 2) { GATHER(uint16_t); }
    if (format.kind == 'u' && size == 4) { GATHER(uint32_t); }
    if (format.kind == 'u' && size == 8) { GATHER(uint64_t); }
  }
#undef GATHER
  for (Py_ssize_t i = 0; i < count; ++i, item += stride) copy[i] = buffer_number(item, format, view->itemsize);
}

/* 1 when `data` is a buffer and its values are taken, 0 when it is no buffer
 * (no exception), -1 on an error. */
static int take_buffer(const nubo_function *f, PyObject *data, stat_values *taken) {
  if (!PyObject_CheckBuffer(data)) return 0;
  if (PyObject_GetBuffer(data, &taken->view, PyBUF_RECORDS_RO) != 0) {
    PyErr_Clear(); /* an exporter that cannot give this view: read it as a sequence */
    return 0;
  }
  const Py_buffer *view = &taken->view;
  if (view->ndim != 1) {
    PyErr_Format(PyExc_TypeError, "%s() takes a buffer of one dimension, not %d", f->name, view->ndim);
    return -1;
  }
  const buffer_format format = read_buffer_format(view->format);
  const Py_ssize_t size = view->itemsize;
  if (format.kind == 'O') {
    PyBuffer_Release(&taken->view); /* Python objects: read them as a sequence */
    return 0;
  }
  if (!is_readable_number(format, size)) {
    PyErr_Format(PyExc_TypeError, "%s() cannot read real numbers from a buffer of format '%.20s'", f->name,
                 view->format == NULL ? "B" : view->format);
    return -1;
  }
  taken->count = view->shape[0];
  if (format.kind == 'f' && !format.swapped && size == (Py_ssize_t)sizeof(double) && view->strides[0] == size) {
    taken->values = (const double *)view->buf;
    return 1;
  }
  taken->copy = PyMem_New(double, (size_t)(taken->count > 0 ? taken->count : 1));
  if (taken->copy == NULL) {
    PyErr_NoMemory();
    return -1;
  }
  gather_numbers(view, format, taken->count, taken->copy);
  taken->values = taken->copy;
  return 1;
}

/* Any iterable, through a list or tuple. Each item is held while it is
 * converted, and the length read anew, since an item's __float__ may change
 * the very list it is in: a list that shrinks gives its remaining items, and
 * one that grows no more than it first held. */
static int take_iterable(const nubo_function *f, PyObject *data, stat_values *taken) {
  PyObject *sequence = PyList_CheckExact(data) || PyTuple_CheckExact(data) ? Py_NewRef(data) : PySequence_List(data);
  if (sequence == NULL) return 0;
  const Py_ssize_t held = PySequence_Fast_GET_SIZE(sequence);
  taken->copy = PyMem_New(double, (size_t)(held > 0 ? held : 1));
  int ok = taken->copy != NULL;
  if (!ok) PyErr_NoMemory();
  Py_ssize_t i = 0;
  for (; ok && i < held && i < PySequence_Fast_GET_SIZE(sequence); ++i) {
    PyObject *item = Py_NewRef(PySequence_Fast_GET_ITEM(sequence, i));
    ok = to_real(f, 0, item, &taken->copy[i]);
    Py_DECREF(item);
  }
  Py_DECREF(sequence);
  taken->count = i;
  taken->values = taken->copy;
  return ok;
}

static void release_stat_values(stat_values *taken) {
  if (taken->copy != NULL) PyMem_Free(taken->copy);
  if (taken->view.obj != NULL) PyBuffer_Release(&taken->view);
}

/* ---- Results ----------------------------------------------------------- */

static PyObject *real_tuple(Py_ssize_t count, const double *values) {
  PyObject *tuple = PyTuple_New(count);
  if (tuple == NULL) return NULL;
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyObject *item = PyFloat_FromDouble(values[i]);
    if (item == NULL) {
      Py_DECREF(tuple);
      return NULL;
    }
    PyTuple_SET_ITEM(tuple, i, item);
  }
  return tuple;
}

/* "f(args)": the call as the caller made it, each argument's repr cut short. */
static PyObject *describe_call(const nubo_function *f, PyObject *const *slots) {
  PyObject *listed = PyUnicode_FromString("");
  for (int k = 0; listed != NULL && k < f->input_count && slots[k] != NULL; ++k) {
    PyObject *quoted = short_repr(slots[k]);
    PyObject *longer = quoted == NULL ? NULL : PyUnicode_FromFormat("%U%s%U", listed, k == 0 ? "" : ", ", quoted);
    Py_XDECREF(quoted);
    Py_SETREF(listed, longer);
  }
  if (listed == NULL) return NULL;
  PyObject *call = PyUnicode_FromFormat("%s(%U)", f->name, listed);
  Py_DECREF(listed);
  return call;
}

/* Where an equation's reading stopped: "'2' at offset 3", or "at the end". */
static PyObject *describe_place(const text_argument *text, size_t offset) {
  if (offset >= (size_t)text->length) return PyUnicode_FromString("at the end");
  const unsigned char c = (unsigned char)text->bytes[offset];
  if (c >= 0x20 && c < 0x7f) return PyUnicode_FromFormat("'%c' at offset %zu", (int)c, offset);
  return PyUnicode_FromFormat("byte 0x%02x at offset %zu", (unsigned)c, offset);
}

/* ValueError("f(args): reason") or OverflowError, as the verdict says. */
static PyObject *raise_verdict(const nubo_function *f, PyObject *const *slots, const nubo_verdict *verdict,
                               const text_argument *text) {
  PyObject *call = describe_call(f, slots);
  if (call == NULL) return NULL;
  PyObject *place = NULL;
  if (verdict->points_at_byte) {
    place = describe_place(text, verdict->offset);
    if (place == NULL) {
      Py_DECREF(call);
      return NULL;
    }
  }
  PyObject *type = verdict->kind == NUBO_OUT_OF_RANGE ? PyExc_OverflowError : PyExc_ValueError;
  if (place != NULL) {
    PyErr_Format(type, "%U: %s: %U", call, verdict->reason, place);
  } else {
    PyErr_Format(type, "%U: %s", call, verdict->reason);
  }
  Py_DECREF(call);
  Py_XDECREF(place);
  return NULL;
}

/* tuple.__new__(Stats, figures), as the named tuple's own _make does. */
static PyObject *make_stats(PyObject *module, const double *figures) {
  PyObject *values = real_tuple(5, figures);
  if (values == NULL) return NULL;
  PyObject *new_args = PyTuple_Pack(1, values);
  Py_DECREF(values);
  if (new_args == NULL) return NULL;
  PyObject *stats = PyTuple_Type.tp_new((PyTypeObject *)state_of(module)->stats_type, new_args, NULL);
  Py_DECREF(new_args);
  return stats;
}

static PyObject *build_result(PyObject *module, const nubo_function *f, const nubo_results *r) {
  switch (f->result) {
    case NUBO_RESULT_REAL: return PyFloat_FromDouble(r->value);
    case NUBO_RESULT_BOOLEAN: return PyBool_FromLong(r->integer);
    case NUBO_RESULT_INTEGER: return PyLong_FromLongLong(r->integer);
    case NUBO_RESULT_ROOTS: return real_tuple(r->integer, r->outputs);
    case NUBO_RESULT_NONE: return real_tuple(f->output_count, r->outputs);
    case NUBO_RESULT_FLAG:
      return f->output_count == 1 ? PyFloat_FromDouble(r->outputs[0]) : real_tuple(f->output_count, r->outputs);
    case NUBO_RESULT_SUMMARY: return make_stats(module, r->outputs);
  }
  PyErr_SetString(PyExc_SystemError, "nubo: a result kind without a rule");
  return NULL;
}

/* ---- The one call ---------------------------------------------------------
 * Every Python object is read before the call, which runs without the GIL
 * when it can take long; shorter calls keep it, since releasing it costs
 * more than the work. Texts are read in the C locale, whatever the
 * process's, as float() reads them. */

typedef struct {
  nubo_arguments in;
  text_argument text;
  stat_values column;
} taken_arguments;

/* Only what release_arguments() and is_long_call() read. */
static void start_taking(taken_arguments *taken) {
  taken->text.owner = NULL;
  taken->text.length = 0;
  taken->column.count = 0;
  taken->column.copy = NULL;
  taken->column.view.obj = NULL;
}

static void release_arguments(taken_arguments *taken) {
  Py_XDECREF(taken->text.owner);
  release_stat_values(&taken->column);
}

static int take_column(const nubo_function *f, PyObject *data, taken_arguments *taken) {
  int status = take_buffer(f, data, &taken->column);
  if (status == 0) status = take_iterable(f, data, &taken->column) ? 1 : -1;
  if (status < 0) return 0;
  if (taken->column.count > INT_MAX) {
    PyErr_Format(PyExc_OverflowError, "%s() takes at most 2**31 - 1 values", f->name);
    return 0;
  }
  taken->in.values = taken->column.values;
  taken->in.count = (int)taken->column.count;
  return 1;
}

/* Input k of f from `value` (NULL for a parameter left to its default). */
static int take_input(const nubo_function *f, int k, PyObject *value, taken_arguments *taken) {
  nubo_arguments *in = &taken->in;
  switch (f->inputs[k]) {
    case 'd': return to_real(f, k, value, &in->reals[k]);
    case 'l': return to_integer(f, k, value, INT64_MIN, INT64_MAX, 64, &in->integers[k]);
    case 'i': return to_integer(f, k, value, INT_MIN, INT_MAX, (int)(sizeof(int) * CHAR_BIT), &in->integers[k]);
    case 't':
      if (!to_text(f, k, value, &taken->text)) return 0;
      in->text = taken->text.bytes;
      return 1;
    case 'c':
      if (value == NULL) {
        in->variable = f->default_variable[0];
        return 1;
      }
      return to_variable(f, k, value, &in->variable);
    case 'a': return take_column(f, value, taken);
  }
  PyErr_SetString(PyExc_SystemError, "nubo: a parameter kind without a converter");
  return 0;
}

static int is_long_call(const nubo_function *f, const taken_arguments *taken) {
  return taken->text.length >= text_gil_from || taken->column.count >= stat_gil_from ||
         (f->result == NUBO_RESULT_BOOLEAN && taken->in.integers[0] >= is_prime_gil_from);
}

/* Calls f and judges the call, in the C locale where it reads a text. */
static void call_and_judge(PyObject *module, const nubo_function *f, const taken_arguments *taken, int lenient,
                           nubo_results *r, nubo_verdict *verdict) {
  const int reads_text = f->inputs[0] == 't';
  const locale_t previous = reads_text ? uselocale(state_of(module)->c_locale) : (locale_t)0;
  nubo_call(f, &taken->in, r);
  nubo_judge(f, &taken->in, r, lenient, verdict);
  if (reads_text) uselocale(previous);
}

static const char digits_lost_warning[] =
    "stat_1var: cancellation has left fewer than 8 significant digits in the standard deviations; "
    "subtract an offset near the mean from the values first";

static PyObject *call(PyObject *module, const nubo_function *f, PyObject *const *args, Py_ssize_t nargs,
                      PyObject *kwnames) {
  /* Positional calls of every parameter, the common case, read args in place. */
  PyObject *const *slots = args;
  PyObject *sorted[NUBO_MOST_INPUTS];
  PyObject *lenient_value = NULL;
  if (kwnames != NULL || nargs != f->input_count) {
    const Py_ssize_t required = f->input_count - (f->default_variable[0] != '\0');
    const char *option = f->takes_lenient ? "lenient" : NULL;
    if (!take_arguments_slowly(f->name, f->parameters, required, f->input_count, args, nargs, kwnames, option,
                               &lenient_value, sorted)) {
      return NULL;
    }
    slots = sorted;
  }
  const int lenient = lenient_value == NULL ? 0 : PyObject_IsTrue(lenient_value);
  if (lenient < 0) return NULL;
  taken_arguments taken;
  start_taking(&taken);
  for (int k = 0; k < f->input_count; ++k) {
    if (!take_input(f, k, slots[k], &taken)) {
      release_arguments(&taken);
      return NULL;
    }
  }
  nubo_results r;
  nubo_verdict verdict;
  if (is_long_call(f, &taken)) {
    Py_BEGIN_ALLOW_THREADS call_and_judge(module, f, &taken, lenient, &r, &verdict);
    Py_END_ALLOW_THREADS
  } else {
    call_and_judge(module, f, &taken, lenient, &r, &verdict);
  }
  const int digits_lost = f->result == NUBO_RESULT_SUMMARY && verdict.kind == NUBO_ANSWERED &&
                          nubo_stat_digits_lost(taken.in.values, taken.in.count, r.outputs[3], r.outputs[4]);
  PyObject *result = NULL;
  if (verdict.kind == NUBO_FAILED || verdict.kind == NUBO_OUT_OF_RANGE) {
    raise_verdict(f, slots, &verdict, &taken.text);
  } else if (verdict.kind == NUBO_ANSWER_IS_2_63) {
    result = PyLong_FromUnsignedLongLong(1ULL << 63);
  } else if (!digits_lost || PyErr_WarnEx(PyExc_RuntimeWarning, digits_lost_warning, 1) == 0) {
    result = build_result(module, f, &r);
  }
  release_arguments(&taken);
  return result;
}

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
  /* A buffer of native doubles or int64s is read in place, with its stride;
   * any other is converted into reals or integers. */
  const char *in_place;
  Py_ssize_t stride;
  Py_buffer view;       /* held while in_place is read */
  double *reals;        /* a column of reals, contiguous (PyMem_Free) */
  int64_t *integers;    /* a column of integers, contiguous (PyMem_Free) */
  const char **texts;   /* a column of texts (PyMem_Free); `holder` keeps them */
  PyObject *holder;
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
  nubo_arguments scalars;   /* the scalar arguments, and the row's own */
  column columns[NUBO_MOST_INPUTS];
  lane lanes[NUBO_MOST_INPUTS];
  int lane_count;
  Py_ssize_t rows;
  int lenient, coerce;
  locale_t c_locale;
  /* what the rows give */
  char *outputs[NUBO_MOST_OUTPUTS + 1];     /* each result's buffer */
  Py_ssize_t strides[NUBO_MOST_OUTPUTS + 1];
  char output_kinds[NUBO_MOST_OUTPUTS + 1]; /* 'd' double, 'q' int64, 'b' bool */
  int output_count;
  signed char *mask;
} elementwise_call;

typedef struct {
  elementwise_call *call;
  Py_ssize_t begin, end;
  Py_ssize_t failed_row; /* the first, or -1 */
  nubo_verdict verdict;
} row_range;

static void release_columns(elementwise_call *c) {
  for (int k = 0; k < NUBO_MOST_INPUTS; ++k) {
    if (c->columns[k].view.obj != NULL) PyBuffer_Release(&c->columns[k].view);
    PyMem_Free(c->columns[k].reals);
    PyMem_Free(c->columns[k].integers);
    PyMem_Free((void *)c->columns[k].texts);
    Py_CLEAR(c->columns[k].holder);
  }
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
static int gather_integers(const Py_buffer *view, buffer_format format, Py_ssize_t count, int64_t *copy, int64_t low,
                           int64_t high) {
  const char *item = (const char *)view->buf;
  const Py_ssize_t stride = view->strides[0], size = view->itemsize;
  if (!format.swapped && format.kind == 'i' && size == 8) {
    for (Py_ssize_t i = 0; i < count; ++i, item += stride) memcpy(&copy[i], item, 8);
  } else {
    for (Py_ssize_t i = 0; i < count; ++i, item += stride) {
      unsigned char b[8];
      for (Py_ssize_t j = 0; j < size; ++j) b[j] = (unsigned char)item[format.swapped ? size - 1 - j : j];
      if (size == 8 && format.kind == 'u') {
        uint64_t v;
        memcpy(&v, b, 8);  /* the bytes in this machine's order */
        if (v > (uint64_t)INT64_MAX) return (int)i;
        copy[i] = (int64_t)v;
      } else if (size == 8) {
        memcpy(&copy[i], b, 8);
      } else {
        copy[i] = (int64_t)buffer_number(item, format, size);  /* 8 to 32 bits: exact in a double */
      }
    }
  }
  for (Py_ssize_t i = 0; i < count; ++i) {
    if (copy[i] < low || copy[i] > high) return (int)i;
  }
  return -1;
}

/* The numbers of a one-dimensional buffer: doubles, or for integer kinds
 * int64s (a float buffer is refused there, as math.gcd refuses floats). */
static Py_ssize_t take_numeric_column(const nubo_function *f, int k, PyObject *data, column *col) {
  Py_buffer view;
  if (PyObject_GetBuffer(data, &view, PyBUF_RECORDS_RO) != 0) return -1;
  const buffer_format format = read_buffer_format(view.format);
  const int integer_kind = f->inputs[k] != 'd';
  const Py_ssize_t size = view.itemsize;
  if (view.ndim != 1 || !is_readable_number(format, size) || (integer_kind && format.kind == 'f')) {
    PyErr_Format(PyExc_TypeError, "%s() argument '%s': a column must be a one-dimensional buffer of %s, not of format '%.20s' in %d dimensions",
                 f->name, f->parameters[k], integer_kind ? "integers" : "numbers", view.format == NULL ? "B" : view.format, view.ndim);
    PyBuffer_Release(&view);
    return -1;
  }
  const Py_ssize_t n = view.shape[0];
  const int native = !format.swapped && size == 8 && (integer_kind ? format.kind == 'i' : format.kind == 'f');
  if (native && f->inputs[k] != 'i') {
    col->view = view;  /* released with the columns */
    col->in_place = (const char *)view.buf;
    col->stride = view.strides[0];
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
  const int fits = gather_integers(&view, format, n, col->integers, f->inputs[k] == 'i' ? INT_MIN : INT64_MIN,
                                   f->inputs[k] == 'i' ? INT_MAX : INT64_MAX);
  PyBuffer_Release(&view);
  if (fits >= 0) {
    PyErr_Format(PyExc_OverflowError, "%s() argument '%s': row %d does not fit in a %d-bit signed integer", f->name,
                 f->parameters[k], fits, f->inputs[k] == 'i' ? 32 : 64);
    return -1;
  }
  PyBuffer_Release(&view);
  return n;
}

/* A column of texts: each item a str (as UTF-8) or bytes, without a NUL. */
static Py_ssize_t take_text_column(const nubo_function *f, int k, PyObject *data, column *col) {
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
    } else {
      PyErr_Format(PyExc_TypeError, "%s() argument '%s': row %zd must be str or bytes, not %.200s", f->name,
                   f->parameters[k], i, Py_TYPE(item)->tp_name);
      return -1;
    }
    if (memchr(bytes, '\0', (size_t)length) != NULL) {
      PyErr_Format(PyExc_ValueError, "%s() argument '%s': row %zd holds a NUL byte", f->name, f->parameters[k], i);
      return -1;
    }
    col->texts[i] = bytes;
  }
  return n;
}

static int is_column_argument(const nubo_function *f, int k, PyObject *value) {
  if (f->inputs[k] == 't') return !PyUnicode_Check(value) && !PyBytes_Check(value) && !PyByteArray_Check(value);
  if (f->inputs[k] == 'c' || PyFloat_Check(value) || PyLong_Check(value)) return 0;
  if (PyList_Check(value) || PyTuple_Check(value)) return 1;
  if (!PyObject_CheckBuffer(value)) return 0;
  /* A buffer of no dimension (a NumPy scalar) is a scalar. */
  Py_buffer view;
  if (PyObject_GetBuffer(value, &view, PyBUF_RECORDS_RO) != 0) {
    PyErr_Clear();
    return 0;
  }
  const int dimensions = view.ndim;
  PyBuffer_Release(&view);
  return dimensions != 0;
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
  if (f->inputs[k] == 't') return take_text_column(f, k, value, col);
  if (PyList_Check(value) || PyTuple_Check(value)) {
    /* A list of numbers: through an array of doubles or int64s of its values. */
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(value);
    if (f->inputs[k] == 'd') {
      col->reals = PyMem_New(double, (size_t)(n > 0 ? n : 1));
      if (col->reals == NULL) return PyErr_NoMemory(), -1;
      for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject *item = Py_NewRef(PySequence_Fast_GET_ITEM(value, i));
        const int ok = to_real(f, k, item, &col->reals[i]);
        Py_DECREF(item);
        if (!ok) return -1;
      }
    } else {
      col->integers = PyMem_New(int64_t, (size_t)(n > 0 ? n : 1));
      if (col->integers == NULL) return PyErr_NoMemory(), -1;
      const int64_t low = f->inputs[k] == 'i' ? INT_MIN : INT64_MIN, high = f->inputs[k] == 'i' ? INT_MAX : INT64_MAX;
      for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject *item = Py_NewRef(PySequence_Fast_GET_ITEM(value, i));
        const int ok = to_integer(f, k, item, low, high, f->inputs[k] == 'i' ? 32 : 64, &col->integers[i]);
        Py_DECREF(item);
        if (!ok) return -1;
      }
    }
    return n;
  }
  return take_numeric_column(f, k, value, col);
}

/* The lanes of the columns, once they are all taken. */
static void find_lanes(elementwise_call *c) {
  for (int k = 0; k < c->f->input_count; ++k) {
    const column *col = &c->columns[k];
    if (!col->is_column) continue;
    lane *l = &c->lanes[c->lane_count++];
    l->k = k;
    l->kind = col->texts != NULL ? 't' : (col->reals != NULL || (col->in_place != NULL && c->f->inputs[k] == 'd')) ? 'd' : 'l';
    l->base = col->in_place != NULL ? col->in_place
              : col->reals != NULL  ? (const char *)col->reals
              : col->integers != NULL ? (const char *)col->integers
                                      : (const char *)col->texts;
    l->stride = col->in_place != NULL ? col->stride : l->kind == 't' ? (Py_ssize_t)sizeof(char *) : 8;
  }
}

/* The arguments of row i, over the scalars already in *in. */
static inline void row_arguments(const elementwise_call *c, Py_ssize_t i, nubo_arguments *in) {
  for (int j = 0; j < c->lane_count; ++j) {
    const lane *l = &c->lanes[j];
    const char *at = l->base + i * l->stride;
    if (l->kind == 'd') memcpy(&in->reals[l->k], at, sizeof(double));
    else if (l->kind == 'l') memcpy(&in->integers[l->k], at, sizeof(int64_t));
    else memcpy(&in->text, at, sizeof(const char *));
  }
}

static inline void store(elementwise_call *c, int j, Py_ssize_t i, double real, int64_t integer) {
  char *at = c->outputs[j] + i * c->strides[j];
  if (c->output_kinds[j] == 'd') memcpy(at, &real, sizeof real);
  else if (c->output_kinds[j] == 'q') memcpy(at, &integer, sizeof integer);
  else *at = (char)(integer != 0);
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

/* A failed row: NaN in every real, INT64_MIN in every integer, and its mask. */
static void coerce_row(elementwise_call *c, Py_ssize_t i) {
  for (int j = 0; j < c->output_count; ++j) store(c, j, i, (double)NAN, INT64_MIN);
  c->mask[i] = 1;
}

/* The common case at full speed: a function of reals alone that returns a
 * real and never fails, called straight through its address. */
typedef double (*real_function_1)(double);
typedef double (*real_function_2)(double, double);
typedef double (*real_function_3)(double, double, double);
typedef double (*real_function_4)(double, double, double, double);
typedef double (*real_function_5)(double, double, double, double, double);
typedef double (*real_function_6)(double, double, double, double, double, double);

static int run_real_rows(elementwise_call *c, Py_ssize_t begin, Py_ssize_t end) {
  const nubo_function *f = c->f;
  if (f->result != NUBO_RESULT_REAL || f->failure != NUBO_FAILS_NEVER || c->mask != NULL) return 0;
  if (strspn(f->c_parameters, "d") != strlen(f->c_parameters) || f->input_count > 6) return 0;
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
#define ROWS(call)                                                     \
  for (Py_ssize_t i = begin; i < end; ++i) {                           \
    const double value = call;                                         \
    memcpy(out + i * out_stride, &value, sizeof value);                \
  }                                                                    \
  return 1
  switch (f->input_count) {
    case 1: ROWS(((real_function_1)f->address)(AT(0)));
    case 2: ROWS(((real_function_2)f->address)(AT(0), AT(1)));
    case 3: ROWS(((real_function_3)f->address)(AT(0), AT(1), AT(2)));
    case 4: ROWS(((real_function_4)f->address)(AT(0), AT(1), AT(2), AT(3)));
    case 5: ROWS(((real_function_5)f->address)(AT(0), AT(1), AT(2), AT(3), AT(4)));
    default: ROWS(((real_function_6)f->address)(AT(0), AT(1), AT(2), AT(3), AT(4), AT(5)));
  }
#undef ROWS
#undef AT
}

static void *run_rows(void *range_pointer) {
  row_range *range = (row_range *)range_pointer;
  elementwise_call *c = range->call;
  range->failed_row = -1;
  if (run_real_rows(c, range->begin, range->end)) return NULL;
  const locale_t previous = uselocale(c->c_locale);
  nubo_arguments in = c->scalars;
  const int judged = c->f->failure != NUBO_FAILS_NEVER;
  nubo_verdict verdict;
  verdict.kind = NUBO_ANSWERED;
  for (Py_ssize_t i = range->begin; i < range->end; ++i) {
    row_arguments(c, i, &in);
    nubo_results r;
    nubo_call(c->f, &in, &r);
    if (judged) nubo_judge(c->f, &in, &r, c->lenient, &verdict);
    /* 2^63 fits no int64: a failure here, as OverflowError in the scalar call's stead. */
    const int failed = verdict.kind == NUBO_FAILED || verdict.kind == NUBO_OUT_OF_RANGE ||
                       verdict.kind == NUBO_ANSWER_IS_2_63;
    if (!failed) {
      store_row(c, i, &r, &verdict);
      if (c->mask != NULL) c->mask[i] = 0;
    } else if (c->coerce) {
      coerce_row(c, i);
    } else {
      range->failed_row = i;
      range->verdict = verdict;
      break;
    }
  }
  uselocale(previous);
  return NULL;
}

/* The rows split over `threads` threads; the first failed row, or -1. */
static Py_ssize_t run_all_rows(elementwise_call *c, int threads, nubo_verdict *verdict) {
  if (threads > c->rows) threads = c->rows > 0 ? (int)c->rows : 1;
  row_range ranges[256];
  pthread_t ids[256];
  int started[256] = {0};
  for (int t = 0; t < threads; ++t) {
    ranges[t].call = c;
    ranges[t].begin = c->rows * t / threads;
    ranges[t].end = c->rows * (t + 1) / threads;
  }
  for (int t = 1; t < threads; ++t) started[t] = pthread_create(&ids[t], NULL, run_rows, &ranges[t]) == 0;
  run_rows(&ranges[0]);
  for (int t = 1; t < threads; ++t) {
    if (started[t]) pthread_join(ids[t], NULL);
    else run_rows(&ranges[t]);
  }
  Py_ssize_t first = -1;
  for (int t = 0; t < threads; ++t) {
    if (ranges[t].failed_row >= 0 && (first < 0 || ranges[t].failed_row < first)) {
      first = ranges[t].failed_row;
      *verdict = ranges[t].verdict;
    }
  }
  return first;
}

/* A new array of `rows` items of `typecode`, and its writable buffer. */
static PyObject *new_array(PyObject *array_type, const char *typecode, Py_ssize_t rows, Py_buffer *view) {
  PyObject *one = PyObject_CallFunction(array_type, "s(i)", typecode, 0);
  if (one == NULL) return NULL;
  PyObject *array = PySequence_Repeat(one, rows);  /* one pass of memory, by doubling copies */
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
  if (kind == 'q') return (format.kind == 'i' || format.kind == 'u') && view->itemsize == 8 && !format.swapped;
  return view->itemsize == 1 && (format.kind == '?' || format.kind == 'i' || format.kind == 'u');
}

static PyObject *py_elementwise(PyObject *module, PyObject *args) {
  int index = 0, threads = 1, lenient = 0;
  PyObject *arguments = NULL, *out = NULL;
  const char *errors = "raise";
  if (!PyArg_ParseTuple(args, "iO!Osip", &index, &PyTuple_Type, &arguments, &out, &errors, &threads, &lenient)) return NULL;
  if (index < 0 || index >= NUBO_FUNCTION_COUNT) return PyErr_Format(PyExc_ValueError, "no function %d", index);
  const nubo_function *f = &nubo_functions[index];
  if (strcmp(errors, "raise") != 0 && strcmp(errors, "coerce") != 0) {
    return PyErr_Format(PyExc_ValueError, "errors must be 'raise' or 'coerce', not '%s'", errors);
  }
  if (threads < 1 || threads > 256) return PyErr_Format(PyExc_ValueError, "threads must be 1 to 256, not %d", threads);
  if (PyTuple_GET_SIZE(arguments) != f->input_count) {
    return PyErr_Format(PyExc_TypeError, "%s() takes %d arguments, not %zd", f->name, f->input_count, PyTuple_GET_SIZE(arguments));
  }
  elementwise_call c;
  memset(&c, 0, sizeof c);
  c.f = f;
  c.lenient = lenient;
  c.coerce = errors[0] == 'c';
  c.c_locale = state_of(module)->c_locale;
  c.scalars.variable = 'x';
  text_argument scalar_texts[NUBO_MOST_INPUTS];
  memset(scalar_texts, 0, sizeof scalar_texts);
  PyObject *result = NULL, *arrays[NUBO_MOST_OUTPUTS + 2] = {NULL};
  Py_buffer views[NUBO_MOST_OUTPUTS + 2];
  int view_count = 0;
  c.rows = -1;
  for (int k = 0; k < f->input_count; ++k) {
    PyObject *value = as_array(PyTuple_GET_ITEM(arguments, k));
    if (value == NULL) goto done;
    const Py_ssize_t n = take_elementwise_input(f, k, value, &c, &scalar_texts[k]);
    Py_DECREF(value);
    if (n < 0) goto done;
    if (!c.columns[k].is_column) continue;
    if (c.rows >= 0 && n != c.rows) {
      PyErr_Format(PyExc_ValueError, "%s(): the columns differ in length (%zd and %zd rows)", f->name, c.rows, n);
      goto done;
    }
    c.rows = n;
  }
  if (c.rows < 0) c.rows = 1; /* scalars alone: one row */
  find_lanes(&c);
  /* The results: the returned value where it is one, then each output. */
  if (f->result == NUBO_RESULT_REAL) c.output_kinds[c.output_count++] = 'd';
  if (f->result == NUBO_RESULT_INTEGER) c.output_kinds[c.output_count++] = 'q';
  if (f->result == NUBO_RESULT_BOOLEAN) c.output_kinds[c.output_count++] = 'b';
  for (int k = 0; k < f->output_count; ++k) c.output_kinds[c.output_count++] = 'd';
  PyObject *array_type = state_of(module)->array_type;
  const int outs_given = out != Py_None;
  if (outs_given && c.output_count > 1 && (!PyTuple_Check(out) || PyTuple_GET_SIZE(out) != c.output_count)) {
    PyErr_Format(PyExc_TypeError, "%s(): out must be a tuple of %d buffers", f->name, c.output_count);
    goto done;
  }
  for (int j = 0; j < c.output_count; ++j) {
    if (outs_given) {
      PyObject *given = c.output_count > 1 ? PyTuple_GET_ITEM(out, j) : out;
      if (PyObject_GetBuffer(given, &views[view_count], PyBUF_WRITABLE | PyBUF_RECORDS) != 0) {
        goto done;
      }
      ++view_count;
      const Py_buffer *v = &views[view_count - 1];
      if (v->ndim != 1 || v->shape[0] != c.rows || !output_fits(c.output_kinds[j], v)) {
        PyErr_Format(PyExc_ValueError, "%s(): out must be a writable one-dimensional buffer of %zd %s", f->name, c.rows,
                     c.output_kinds[j] == 'd' ? "doubles" : c.output_kinds[j] == 'q' ? "64-bit integers" : "bytes");
        goto done;
      }
      arrays[j] = Py_NewRef(given);
    } else {
      const char *typecode = c.output_kinds[j] == 'd' ? "d" : c.output_kinds[j] == 'q' ? "q" : "b";
      arrays[j] = new_array(array_type, typecode, c.rows, &views[view_count]);
      if (arrays[j] == NULL) {
        goto done;
      }
      ++view_count;
    }
    c.outputs[j] = (char *)views[view_count - 1].buf;
    c.strides[j] = views[view_count - 1].strides != NULL ? views[view_count - 1].strides[0] : views[view_count - 1].itemsize;
  }
  PyObject *mask_array = NULL;
  if (c.coerce) {
    mask_array = new_array(array_type, "b", c.rows, &views[view_count]);
    if (mask_array == NULL) {
      goto done;
    }
    c.mask = (signed char *)views[view_count++].buf;
  }
  nubo_verdict verdict;
  Py_ssize_t failed;
  Py_BEGIN_ALLOW_THREADS failed = run_all_rows(&c, threads, &verdict);
  Py_END_ALLOW_THREADS
  if (failed >= 0) {
    PyErr_Format(verdict.kind == NUBO_FAILED ? PyExc_ValueError : PyExc_OverflowError, "%s(): row %zd: %s", f->name,
                 failed, verdict.kind == NUBO_ANSWER_IS_2_63 ? "the answer 2**63 does not fit in an int64" : verdict.reason);
    Py_XDECREF(mask_array);
    goto done;
  }
  {
    PyObject *values = c.output_count == 1 ? Py_NewRef(arrays[0]) : PyTuple_New(c.output_count);
    if (values != NULL && c.output_count != 1) {
      for (int j = 0; j < c.output_count; ++j) PyTuple_SET_ITEM(values, j, Py_NewRef(arrays[j]));
    }
    if (values != NULL && mask_array != NULL) {
      result = PyTuple_Pack(2, values, mask_array);
      Py_DECREF(values);
    } else {
      result = values;
    }
    Py_XDECREF(mask_array);
  }
done:
  for (int v = 0; v < view_count; ++v) PyBuffer_Release(&views[v]);
  for (int j = 0; j < NUBO_MOST_OUTPUTS + 2; ++j) Py_XDECREF(arrays[j]);
  for (int k = 0; k < NUBO_MOST_INPUTS; ++k) Py_XDECREF(scalar_texts[k].owner);
  release_columns(&c);
  return result;
}

/* ---- The module's map: one wrapper and one line per function, in the
 * header's order, each docstring opening with its text signature ---------- */

#define NUBO_FUNCTION(name, ...)                                                                       \
  static PyObject *py_##name(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) { \
    return call(module, &nubo_functions[NUBO_INDEX_##name], args, nargs, kwnames);                     \
  }
#include "nubo_functions.def"
#undef NUBO_FUNCTION

/* What a failure does, as the docstring says it. */
#define FAILURE_none(reason)
#define FAILURE_flag(reason) "\n\nRaises ValueError when " reason "."
#define FAILURE_roots(reason)                                                                    \
  "\n\nReturns the real roots, () when there is none. Raises ValueError for a text that does " \
  "not read as a sum of signed terms with one '=' (lenient=True reads it as the library does), " \
  "a degree above 2, or no term in the variable."
#define FAILURE_nan(reason) FAILURE_flag(reason)
#define FAILURE_minus_one(reason) FAILURE_flag(reason)
#define FAILURE_zero(reason) FAILURE_flag(reason)
#define FAILURE_overflow(reason) "\n\nRaises OverflowError when " reason "."
#define FAILURE_wide(reason) "\n\nThe answer may be 2**63, which the C function's int64_t cannot hold."

/* The text signature, "name($module, a, b='x', *, lenient=False)", from the
 * shape's default variable and whether it takes lenient: each combination is
 * a constant, and the compiler keeps the one that holds. */
#define DOCSTRING(name, parameters, shape, rest)                                                               \
  (sizeof(NUBO_SHAPE_FIELD(NUBO_SHAPE_DEFAULT_VARIABLE, shape)) > 1                                          \
       ? (NUBO_SHAPE_FIELD(NUBO_SHAPE_TAKES_LENIENT, shape)                                                  \
              ? #name "($module, " NUBO_QUOTE_ALL parameters "='" NUBO_SHAPE_FIELD(NUBO_SHAPE_DEFAULT_VARIABLE, \
                                                                                    shape) "', *, lenient=False)\n--\n\n" rest \
              : #name "($module, " NUBO_QUOTE_ALL parameters "='" NUBO_SHAPE_FIELD(NUBO_SHAPE_DEFAULT_VARIABLE, \
                                                                                    shape) "')\n--\n\n" rest)       \
       : (NUBO_SHAPE_FIELD(NUBO_SHAPE_TAKES_LENIENT, shape)                                                  \
              ? #name "($module, " NUBO_QUOTE_ALL parameters ", *, lenient=False)\n--\n\n" rest                 \
              : #name "($module, " NUBO_QUOTE_ALL parameters ")\n--\n\n" rest))

#define NUBO_FUNCTION(name, family, shape, source, since, failure, reason, parameters, outputs, doc) \
  {#name, (PyCFunction)(void (*)(void))py_##name, METH_FASTCALL | METH_KEYWORDS,                     \
   DOCSTRING(name, parameters, shape, doc FAILURE_##failure(reason))},

static PyMethodDef nubo_methods[] = {
#include "nubo_functions.def"
    {"_elementwise", py_elementwise, METH_VARARGS,
     "_elementwise(index, args, out, errors, threads, lenient)\n--\n\nThe rows of function `index`; see nubo.elementwise."},
    {NULL, NULL, 0, NULL},
};
#undef NUBO_FUNCTION

/* ---- Module set-up ------------------------------------------------------ */

static PyObject *make_stats_type(void) {
  PyObject *collections = PyImport_ImportModule("collections");
  if (collections == NULL) return NULL;
  PyObject *stats = PyObject_CallMethod(collections, "namedtuple", "ss", "Stats",
                                        "mean sample_sd population_sd sum sum_sq");
  Py_DECREF(collections);
  if (stats == NULL) return NULL;
  PyObject *doc = PyUnicode_FromString("The figures of stat_1var, in the order the C function writes them.");
  PyObject *module_name = PyUnicode_FromString("nubo");
  if (doc == NULL || module_name == NULL || PyObject_SetAttrString(stats, "__doc__", doc) != 0 ||
      PyObject_SetAttrString(stats, "__module__", module_name) != 0) {
    Py_CLEAR(stats);
  }
  Py_XDECREF(doc);
  Py_XDECREF(module_name);
  return stats;
}

/* The table itself, for the package and its tests: one dict per function. */
static PyObject *describe_functions(void) {
  static const char *const results[] = {"real", "flag", "roots", "boolean", "integer", "none", "summary"};
  static const char *const failures[] = {"none", "flag", "roots", "nan", "minus_one", "zero", "overflow", "wide"};
  static const char *const sources[] = {"own", "math_library"};
  PyObject *table = PyTuple_New(NUBO_FUNCTION_COUNT);
  for (int i = 0; table != NULL && i < NUBO_FUNCTION_COUNT; ++i) {
    const nubo_function *f = &nubo_functions[i];
    PyObject *parameters = PyTuple_New(f->input_count);
    for (int k = 0; parameters != NULL && k < f->input_count; ++k) {
      PyObject *name = PyUnicode_FromString(f->parameters[k]);
      if (name == NULL) Py_CLEAR(parameters);
      else PyTuple_SET_ITEM(parameters, k, name);
    }
    PyObject *entry = parameters == NULL ? NULL
        : Py_BuildValue("{s:s,s:s,s:s,s:s,s:N,s:s,s:s,s:O,s:s,s:s,s:s,s:s,s:s,s:s}", "name", f->name,
                        "family", f->family, "c_parameters", f->c_parameters, "inputs", f->inputs,
                        "parameters", parameters, "outputs", f->outputs, "default_variable", f->default_variable,
                        "lenient", f->takes_lenient ? Py_True : Py_False, "result", results[f->result],
                        "source", sources[f->source], "since", f->since, "failure", failures[f->failure],
                        "reason", f->reason, "doc", f->doc);
    if (entry == NULL) Py_CLEAR(table);
    else PyTuple_SET_ITEM(table, i, entry);
  }
  return table;
}

static int nubo_exec(PyObject *module) {
  module_state *state = state_of(module);
  PyObject *table = describe_functions();
  if (table == NULL || PyModule_AddObjectRef(module, "FUNCTIONS", table) != 0) {
    Py_XDECREF(table);
    return -1;
  }
  Py_DECREF(table);
  state->c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  if (state->c_locale == (locale_t)0) {
    PyErr_NoMemory();
    return -1;
  }
  PyObject *array_module = PyImport_ImportModule("array");
  if (array_module == NULL) return -1;
  state->array_type = PyObject_GetAttrString(array_module, "array");
  Py_DECREF(array_module);
  if (state->array_type == NULL) return -1;
  state->stats_type = make_stats_type();
  if (state->stats_type == NULL) return -1;
  return PyModule_AddObjectRef(module, "Stats", state->stats_type);
}

static int nubo_traverse(PyObject *module, visitproc visit, void *arg) {
  module_state *state = state_of(module);
  Py_VISIT(state->stats_type);
  Py_VISIT(state->array_type);
  return 0;
}

static int nubo_clear(PyObject *module) {
  module_state *state = state_of(module);
  Py_CLEAR(state->stats_type);
  Py_CLEAR(state->array_type);
  return 0;
}

static void nubo_free(void *module) {
  module_state *state = state_of((PyObject *)module);
  if (state->c_locale != (locale_t)0) freelocale(state->c_locale);
  nubo_clear((PyObject *)module);
}

static PyModuleDef_Slot nubo_slots[] = {
    {Py_mod_exec, nubo_exec},
    {0, NULL},
};

static struct PyModuleDef nubo_module = {
    PyModuleDef_HEAD_INIT,
    .m_name = "nubo._nubo",
    .m_doc = "The compiled functions of nubo; import them from the nubo package.",
    .m_size = sizeof(module_state),
    .m_methods = nubo_methods,
    .m_slots = nubo_slots,
    .m_traverse = nubo_traverse,
    .m_clear = nubo_clear,
    .m_free = nubo_free,
};

PyMODINIT_FUNC PyInit__nubo(void) { return PyModuleDef_Init(&nubo_module); }
