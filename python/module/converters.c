/* The converters, one per kind of input: each takes input k of f and names
 * it in its messages. */
#include "converters.h" /* first: Python.h sets the feature macros */

#include <math.h>
#include <string.h>

/* ---- Converters --------------------------------------------------------
 * Each takes input k of f, and names it in its messages. */

/* Messages quote an input at most this long, cut with "...". */
static const Py_ssize_t longest_quote = 200;

/* repr(value), cut to longest_quote characters. */
PyObject *short_repr(PyObject *value) {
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
int raise_wrong_type(const nubo_function *f, int k, const char *expected, PyObject *value) {
  PyErr_Format(PyExc_TypeError, "%s() argument '%s' must be %s, not %.200s", f->name, f->parameters[k],
               expected, Py_TYPE(value)->tp_name);
  return 0;
}

/* A real number as float() and math take one: a float, an int, or any object
 * with __float__ or __index__ (Decimal, Fraction, NumPy's scalars), read as
 * PyFloat_AsDouble reads it. An int too large for a double raises
 * OverflowError, as float() does. Messages say what a double parameter must
 * be, also for an item of a column of them. */
int real_slowly(const nubo_function *f, int k, PyObject *value, double *out) {
  const PyNumberMethods *number = Py_TYPE(value)->tp_as_number;
  if (number == NULL || (number->nb_float == NULL && number->nb_index == NULL)) {
    return raise_wrong_type(f, k, nubo_kind_of('d')->expected, value);
  }
  *out = PyFloat_AsDouble(value);
  return !(*out == -1.0 && PyErr_Occurred());
}

/* An integer as operator.index() takes it, refused with OverflowError
 * outside the range of its kind. */
int to_integer(const nubo_function *f, int k, PyObject *value, int64_t *out) {
  const nubo_kind *kind = nubo_kind_of(f->inputs[k]);
  if (!PyLong_Check(value) &&
      (Py_TYPE(value)->tp_as_number == NULL || Py_TYPE(value)->tp_as_number->nb_index == NULL)) {
    return raise_wrong_type(f, k, kind->expected, value);
  }
  PyObject *number = PyNumber_Index(value);
  if (number == NULL) return 0;
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(number, &overflow);
  Py_DECREF(number);
  if (v == -1 && PyErr_Occurred()) return 0;
  if (overflow != 0 || v < kind->lowest || v > kind->highest) {
    PyErr_Format(PyExc_OverflowError, "%s() argument '%s' does not fit in a %d-bit signed integer", f->name,
                 f->parameters[k], kind->integer_bits);
    return 0;
  }
  *out = v;
  return 1;
}

/* A text's bytes or a column's values, against the most its kind takes. */
int fits_its_kind(const nubo_function *f, int k, Py_ssize_t length) {
  const int64_t longest = nubo_kind_of(f->inputs[k])->highest;
  if (length <= longest) return 1;
  PyErr_Format(PyExc_OverflowError, "%s() argument '%s' holds %zd %s, and the library takes at most %lld",
               f->name, f->parameters[k], length, f->inputs[k] == 't' ? "bytes" : "values",
               (long long)longest);
  return 0;
}

int to_text(const nubo_function *f, int k, PyObject *value, text_argument *text) {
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
  if (!fits_its_kind(f, k, text->length)) {
    Py_CLEAR(text->owner);
    return 0;
  }
  if (memchr(text->bytes, '\0', (size_t)text->length) != NULL) {
    Py_CLEAR(text->owner);
    PyObject *quoted = short_repr(value);
    if (quoted == NULL) return 0;
    PyErr_Format(PyExc_ValueError, "%s() argument '%s' holds a NUL byte, where the library's texts end: %U",
                 f->name, f->parameters[k], quoted);
    Py_DECREF(quoted);
    return 0;
  }
  return 1;
}

/* The variable of an equation: a str of one character, which must be one
 * byte in UTF-8, or a bytes of one byte; anything else is a TypeError, as
 * ord() says it. */
int to_variable(const nubo_function *f, int k, PyObject *value, char *out) {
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
  /* A bytearray, as texts take one: its byte is read now, under the GIL. */
  if (PyByteArray_Check(value) && PyByteArray_GET_SIZE(value) == 1) {
    *out = PyByteArray_AS_STRING(value)[0];
    return 1;
  }
  if (PyUnicode_Check(value) || PyBytes_Check(value) || PyByteArray_Check(value)) {
    PyErr_Format(PyExc_TypeError,
                 "%s() argument '%s' must be one character or one byte, not a %.200s of length %zd", f->name,
                 f->parameters[k], Py_TYPE(value)->tp_name, PyObject_Length(value));
    return 0;
  }
  return raise_wrong_type(f, k, "a str of one character or a bytes or bytearray of one byte", value);
}

/* ---- Buffers ------------------------------------------------------------
 * Numbers read from a buffer of any numeric format and either byte order. */

buffer_format read_buffer_format(const char *format) {
  buffer_format read = {0, 0};
  if (format == NULL) format = "B"; /* no format given means unsigned bytes */
  if (format[0] == '<' || format[0] == '>' || format[0] == '!') {
    read.swapped = (format[0] == '<') != PY_LITTLE_ENDIAN;
    ++format;
  } else if (format[0] == '@' || format[0] == '=') {
    ++format;
  }
  if (format[0] == '\0' || format[1] != '\0') return read;
  if (strchr("efdg", format[0]) != NULL) read.kind = 'f';
  if (strchr("bhilqn", format[0]) != NULL) read.kind = 'i';
  if (strchr("BHILQN", format[0]) != NULL) read.kind = 'u';
  if (format[0] == '?' || format[0] == 'O') read.kind = format[0];
  return read;
}

/* Whether items of `size` bytes of this format are numbers read here. */
int is_readable_number(buffer_format format, Py_ssize_t size) {
  if (format.kind == 'f')
    return size == 2 || size == 4 || size == 8 || size == (Py_ssize_t)sizeof(long double);
  return format.kind != 0 && format.kind != 'O' && (size == 1 || size == 2 || size == 4 || size == 8);
}

int buffer_hides_its_items(PyObject *exporter, const Py_buffer *view) {
  if (view->itemsize != 1 || !PyObject_HasAttrString(exporter, "dtype")) return 0;
  PyObject *dtype = PyObject_GetAttrString(exporter, "dtype");
  PyObject *size = dtype == NULL ? NULL : PyObject_GetAttrString(dtype, "itemsize");
  const long itemsize = size == NULL ? -1 : PyLong_AsLong(size);
  Py_XDECREF(dtype);
  Py_XDECREF(size);
  PyErr_Clear();
  return itemsize != 1;
}

/* An IEEE half: each is exact as a double. */
static double half_as_double(uint16_t h) {
  const int exponent = (h >> 10) & 0x1f, fraction = h & 0x3ff;
  const double magnitude = exponent == 0    ? ldexp(fraction, -24)
                           : exponent == 31 ? (fraction == 0 ? (double)INFINITY : (double)NAN)
                                            : ldexp(fraction + 1024, exponent - 25);
  return (h & 0x8000) != 0 ? -magnitude : magnitude;
}

/* Item `at` of a buffer of `size`-byte numbers, as a double: the conversion
 * float() gives (integers beyond 2^53 rounded to nearest). */
double buffer_number(const char *at, buffer_format format, Py_ssize_t size) {
  if (format.kind == 'f' && size == (Py_ssize_t)sizeof(long double) && size > 8) {
    long double v; /* a long double is read in this machine's format alone */
    memcpy(&v, at, sizeof v);
    return (double)v;
  }
  unsigned char b[8];
  for (Py_ssize_t i = 0; i < size; ++i) b[i] = (unsigned char)at[format.swapped ? size - 1 - i : i];
    /* The bytes, now in this machine's order, as a `type`. */
#define ITEM_AS_HALF()        \
  do {                        \
    uint16_t h;               \
    memcpy(&h, b, sizeof h);  \
    return half_as_double(h); \
  } while (0)
#define ITEM_AS(type)        \
  do {                       \
    type v;                  \
    memcpy(&v, b, sizeof v); \
    return (double)v;        \
  } while (0)
  if (format.kind == 'f') {
    if (size == 2) ITEM_AS_HALF();
    if (size == 4) ITEM_AS(float);
    ITEM_AS(double);
  }
  if (format.kind == '?') return b[0] != 0 ? 1.0 : 0.0;
  if (format.kind == 'i') {
    if (size == 1) ITEM_AS(int8_t);
    if (size == 2) ITEM_AS(int16_t);
    if (size == 4) ITEM_AS(int32_t);
    ITEM_AS(int64_t);
  }
  if (size == 1) ITEM_AS(uint8_t);
  if (size == 2) ITEM_AS(uint16_t);
  if (size == 4) ITEM_AS(uint32_t);
  ITEM_AS(uint64_t);
#undef ITEM_AS
#undef ITEM_AS_HALF
}

/* The count numbers of a buffer as doubles, into copy: one loop for each type
 * in the native byte order, so that the conversion runs at memory speed. */
void gather_number_run(const char *item, Py_ssize_t stride, Py_ssize_t size, buffer_format format,
                       Py_ssize_t count, double *copy) {
#define GATHER(type)                                         \
  do {                                                       \
    for (Py_ssize_t i = 0; i < count; ++i, item += stride) { \
      type v;                                                \
      memcpy(&v, item, sizeof v);                            \
      copy[i] = (double)v;                                   \
    }                                                        \
    return;                                                  \
  } while (0)
  if (!format.swapped) {
    if (format.kind == 'f' && size == 4) GATHER(float);
    if (format.kind == 'f' && size == 8) GATHER(double);
    if (format.kind == 'i' && size == 1) GATHER(int8_t);
    if (format.kind == 'i' && size == 2) GATHER(int16_t);
    if (format.kind == 'i' && size == 4) GATHER(int32_t);
    if (format.kind == 'i' && size == 8) GATHER(int64_t);
    if (format.kind == 'u' && size == 1) GATHER(uint8_t);
    if (format.kind == '?') {
      for (Py_ssize_t i = 0; i < count; ++i, item += stride) copy[i] = (double)(*item != 0);
      return;
    }
    if (format.kind == 'u' && size == 2) GATHER(uint16_t);
    if (format.kind == 'u' && size == 4) GATHER(uint32_t);
    if (format.kind == 'u' && size == 8) GATHER(uint64_t);
  }
#undef GATHER
  for (Py_ssize_t i = 0; i < count; ++i, item += stride) copy[i] = buffer_number(item, format, size);
}

void gather_numbers(const Py_buffer *view, buffer_format format, Py_ssize_t count, double *copy) {
  gather_number_run((const char *)view->buf, buffer_stride(view), view->itemsize, format, count, copy);
}

PyObject *tuple_of(Py_ssize_t count, PyObject *(*item)(const void *items, Py_ssize_t k), const void *items) {
  PyObject *tuple = PyTuple_New(count);
  for (Py_ssize_t k = 0; tuple != NULL && k < count; ++k) {
    PyObject *made = item(items, k);
    if (made == NULL)
      Py_CLEAR(tuple);
    else
      PyTuple_SET_ITEM(tuple, k, made);
  }
  return tuple;
}
