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
  const int sized = format.kind == 'f' ? size == 4 || size == 8 : size == 1 || size == 2 || size == 4 || size == 8;
  if (format.kind == 0 || !sized) {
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
        in->variable = f->tail[2]; /* the tail begins ='x' */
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
    const Py_ssize_t required = f->input_count - (f->tail[0] != '\0');
    const char *option = f->failure == NUBO_FAILS_ROOTS ? "lenient" : NULL;
    if (!take_arguments_slowly(f->name, f->parameters, required, f->input_count, args, nargs, kwnames, option,
                               &lenient_value, sorted)) {
      return NULL;
    }
    slots = sorted;
  }
  const int lenient = lenient_value == NULL ? 0 : PyObject_IsTrue(lenient_value);
  if (lenient < 0) return NULL;
  taken_arguments taken;
  /* Only what release_arguments() and is_long_call() read. */
  taken.text.owner = NULL;
  taken.text.length = 0;
  taken.column.count = 0;
  taken.column.copy = NULL;
  taken.column.view.obj = NULL;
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

#define NUBO_FUNCTION(name, family, shape, source, since, failure, when, reason, parameters, outputs, doc) \
  {#name, (PyCFunction)(void (*)(void))py_##name, METH_FASTCALL | METH_KEYWORDS,                           \
   #name "($module, " NUBO_QUOTE_ALL parameters NUBO_SHAPE_FIELD(NUBO_SHAPE_TAIL, shape) ")\n--\n\n" doc    \
       FAILURE_##failure(reason)},

static PyMethodDef nubo_methods[] = {
#include "nubo_functions.def"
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
        : Py_BuildValue("{s:s,s:s,s:s,s:s,s:N,s:s,s:s,s:s,s:s,s:s,s:s,s:s,s:s,s:s}", "name", f->name,
                        "family", f->family, "c_parameters", f->c_parameters, "inputs", f->inputs,
                        "parameters", parameters, "outputs", f->outputs, "tail", f->tail,
                        "result", results[f->result], "source", sources[f->source], "since", f->since,
                        "failure", failures[f->failure], "when", f->when, "reason", f->reason, "doc", f->doc);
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
  state->stats_type = make_stats_type();
  if (state->stats_type == NULL) return -1;
  return PyModule_AddObjectRef(module, "Stats", state->stats_type);
}

static int nubo_traverse(PyObject *module, visitproc visit, void *arg) {
  module_state *state = state_of(module);
  Py_VISIT(state->stats_type);
  return 0;
}

static int nubo_clear(PyObject *module) {
  module_state *state = state_of(module);
  Py_CLEAR(state->stats_type);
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
