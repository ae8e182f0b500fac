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
#include <string.h>

#include "function_table.h"
#include "nubo_shapes.h"

/* Calls shorter than these run with the GIL held: releasing it costs more
 * than the work. */
static const long is_prime_gil_from = 1L << 30;           /* about 10^4 divisions */
static const Py_ssize_t text_gil_from = 1024;             /* bytes */
static const Py_ssize_t stat_gil_from = (Py_ssize_t)1 << 14; /* values */

typedef struct {
  PyObject *stats_type; /* the named tuple nubo.Stats */
  PyObject *real_abc;   /* numbers.Real, what a real argument must be */
} module_state;

static module_state *state_of(PyObject *module) { return (module_state *)PyModule_GetState(module); }

/* ---- Arguments ------------------------------------------------------------
 * Puts the arguments of a call into slots[] in parameter order, as a Python
 * function with these parameter names would take them; the first `required`
 * are required, the rest left NULL when not given. Raises TypeError with
 * Python's own wording otherwise. */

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
                                 PyObject **slots) {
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

/* ---- Converters -------------------------------------------------------- */

static PyObject *type_name(PyObject *value) {
  return PyObject_GetAttrString((PyObject *)Py_TYPE(value), "__name__");
}

static int raise_wrong_type(const char *expected, PyObject *value) {
  PyObject *name = type_name(value);
  if (name == NULL) return 0;
  PyErr_Format(PyExc_TypeError, "expected %s, got %U", expected, name);
  Py_DECREF(name);
  return 0;
}

/* A real number: any numbers.Real (bool, int, float, Fraction, NumPy's
 * scalars), as float() converts it; an int too large for a double raises
 * OverflowError as float() does. */
static int real_slowly(PyObject *module, PyObject *value, double *out) {
  const int is_real = PyObject_IsInstance(value, state_of(module)->real_abc);
  if (is_real < 0) return 0;
  if (!is_real) return raise_wrong_type("a real number", value);
  PyObject *as_float = PyNumber_Float(value);
  if (as_float == NULL) return 0;
  *out = PyFloat_AS_DOUBLE(as_float);
  Py_DECREF(as_float);
  return 1;
}

static inline int to_real(PyObject *module, PyObject *value, double *out) {
  if (PyFloat_Check(value)) {
    *out = PyFloat_AS_DOUBLE(value);
    return 1;
  }
  if (PyLong_Check(value)) {
    *out = PyLong_AsDouble(value);
    return !(*out == -1.0 && PyErr_Occurred());
  }
  return real_slowly(module, value, out);
}

static int raise_does_not_fit(PyObject *number, int bits) {
  PyErr_Format(PyExc_OverflowError, "%S does not fit in a %d-bit signed integer", number, bits);
  return 0;
}

/* An integer as operator.index() takes it, refused with OverflowError when
 * it is outside [min, max], the range of a signed integer of `bits` bits. */
static int to_integer(PyObject *value, long min, long max, int bits, long *out) {
  PyObject *number = PyNumber_Index(value);
  if (number == NULL) return 0;
  int overflow = 0;
  const long v = PyLong_AsLongAndOverflow(number, &overflow);
  if (v == -1 && PyErr_Occurred()) {
    Py_DECREF(number);
    return 0;
  }
  if (overflow != 0 || v < min || v > max) {
    raise_does_not_fit(number, bits);
    Py_DECREF(number);
    return 0;
  }
  Py_DECREF(number);
  *out = v;
  return 1;
}

static inline int to_long(PyObject *value, long *out) {
  return to_integer(value, LONG_MIN, LONG_MAX, (int)(sizeof(long) * CHAR_BIT), out);
}

static inline int to_int(PyObject *value, int *out) {
  long v = 0;
  if (!to_integer(value, INT_MIN, INT_MAX, (int)(sizeof(int) * CHAR_BIT), &v)) return 0;
  *out = (int)v;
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

static int to_text(PyObject *value, text_argument *text) {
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
    return raise_wrong_type("str or bytes", value);
  }
  if (memchr(text->bytes, '\0', (size_t)text->length) != NULL) {
    Py_CLEAR(text->owner);
    PyErr_Format(PyExc_ValueError, "the text %R holds a NUL byte, where the library's texts end", value);
    return 0;
  }
  return 1;
}

/* The variable of an equation: one byte, from a str (as UTF-8) or from
 * whatever bytes() takes. */
static int to_variable(PyObject *value, char *out) {
  PyObject *data = PyUnicode_Check(value) ? PyUnicode_AsUTF8String(value)
                                          : PyObject_CallOneArg((PyObject *)&PyBytes_Type, value);
  if (data == NULL) return 0;
  const int single = PyBytes_GET_SIZE(data) == 1;
  if (single) *out = PyBytes_AS_STRING(data)[0];
  Py_DECREF(data);
  if (!single) PyErr_Format(PyExc_ValueError, "the variable must be a single byte, got %R", value);
  return single;
}

/* ---- Columns -----------------------------------------------------------
 * The values of stat_1var come from a buffer of C doubles, read in place when it is one
 * contiguous row, or else value by value from any iterable of reals. A
 * buffer of another format is iterated like any sequence, so its bytes are
 * never taken for doubles. */

typedef struct {
  const double *values;
  Py_ssize_t count;
  double *copy;    /* PyMem_Free it */
  Py_buffer view;  /* PyBuffer_Release it when view.obj is set */
} stat_values;

static int is_native_double(const char *format) {
  if (format == NULL) return 0; /* no format given means bytes */
  if (format[0] == '@' || format[0] == '=') ++format;
#if PY_LITTLE_ENDIAN
  else if (format[0] == '<') ++format;
#else
  else if (format[0] == '>' || format[0] == '!') ++format;
#endif
  return strcmp(format, "d") == 0;
}

/* 1 when `data` is a one-dimensional buffer of doubles and its values are
 * taken, 0 when it is something else (no exception), -1 on an error. */
static int take_double_buffer(PyObject *data, stat_values *taken) {
  if (!PyObject_CheckBuffer(data)) return 0;
  if (PyObject_GetBuffer(data, &taken->view, PyBUF_RECORDS_RO) != 0) {
    PyErr_Clear(); /* an exporter that cannot give this view: read it as a sequence */
    return 0;
  }
  const Py_buffer *view = &taken->view;
  if (view->ndim != 1) {
    PyErr_Format(PyExc_TypeError, "expected a buffer of one dimension, got %d", view->ndim);
    return -1;
  }
  if (view->itemsize != (Py_ssize_t)sizeof(double) || !is_native_double(view->format)) {
    PyBuffer_Release(&taken->view);
    return 0;
  }
  taken->count = view->shape[0];
  if (view->strides[0] == (Py_ssize_t)sizeof(double)) {
    taken->values = (const double *)view->buf;
    return 1;
  }
  taken->copy = PyMem_New(double, (size_t)(taken->count > 0 ? taken->count : 1));
  if (taken->copy == NULL) {
    PyErr_NoMemory();
    return -1;
  }
  const char *item = (const char *)view->buf;
  for (Py_ssize_t i = 0; i < taken->count; ++i, item += view->strides[0]) {
    memcpy(&taken->copy[i], item, sizeof(double));
  }
  taken->values = taken->copy;
  return 1;
}

static int take_iterable(PyObject *module, PyObject *data, stat_values *taken) {
  PyObject *sequence = PyList_CheckExact(data) || PyTuple_CheckExact(data) ? Py_NewRef(data) : PySequence_List(data);
  if (sequence == NULL) return 0;
  taken->count = PySequence_Fast_GET_SIZE(sequence);
  PyObject **items = PySequence_Fast_ITEMS(sequence);
  taken->copy = PyMem_New(double, (size_t)(taken->count > 0 ? taken->count : 1));
  int ok = taken->copy != NULL;
  if (!ok) PyErr_NoMemory();
  for (Py_ssize_t i = 0; ok && i < taken->count; ++i) ok = to_real(module, items[i], &taken->copy[i]);
  Py_DECREF(sequence);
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

/* ValueError("f(args): reason"), the arguments as the caller gave them. */
static PyObject *raise_failure(const nubo_function *f, PyObject *const *slots) {
  PyObject *listed = PyUnicode_FromString("");
  for (int k = 0; listed != NULL && k < f->input_count && slots[k] != NULL; ++k) {
    PyObject *longer = PyUnicode_FromFormat("%U%s%R", listed, k == 0 ? "" : ", ", slots[k]);
    Py_SETREF(listed, longer);
  }
  if (listed == NULL) return NULL;
  PyErr_Format(PyExc_ValueError, "%s(%U): %s", f->name, listed, f->reason);
  Py_DECREF(listed);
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

static PyObject *build_result(PyObject *module, const nubo_function *f, const nubo_results *r,
                              PyObject *const *slots) {
  switch (f->result) {
    case NUBO_RESULT_REAL: return PyFloat_FromDouble(r->value);
    case NUBO_RESULT_BOOLEAN: return PyBool_FromLong(r->integer);
    case NUBO_RESULT_INTEGER: return PyLong_FromLong(r->integer);
    case NUBO_RESULT_ROOTS: return real_tuple(r->integer, r->outputs);
    case NUBO_RESULT_NONE: return real_tuple(f->output_count, r->outputs);
    case NUBO_RESULT_FLAG:
      if (!r->integer) return raise_failure(f, slots);
      return f->output_count == 1 ? PyFloat_FromDouble(r->outputs[0]) : real_tuple(f->output_count, r->outputs);
    case NUBO_RESULT_SUMMARY:
      if (!r->integer) return raise_failure(f, slots);
      return make_stats(module, r->outputs);
  }
  PyErr_SetString(PyExc_SystemError, "nubo: a result kind without a rule");
  return NULL;
}

/* ---- The one call ---------------------------------------------------------
 * Every Python object is read before the call, which runs without the GIL
 * when it can take long; shorter calls keep it, since releasing it costs
 * more than the work. */

typedef struct {
  nubo_arguments in;
  text_argument text;
  stat_values column;
} taken_arguments;

static void release_arguments(taken_arguments *taken) {
  Py_XDECREF(taken->text.owner);
  release_stat_values(&taken->column);
}

static int take_column(PyObject *module, PyObject *data, taken_arguments *taken) {
  int status = take_double_buffer(data, &taken->column);
  if (status == 0) status = take_iterable(module, data, &taken->column) ? 1 : -1;
  if (status < 0) return 0;
  if (taken->column.count > INT_MAX) {
    PyErr_SetString(PyExc_OverflowError, "at most 2**31 - 1 values");
    return 0;
  }
  taken->in.values = taken->column.values;
  taken->in.count = (int)taken->column.count;
  return 1;
}

/* Input k of f from `value` (NULL for a parameter left to its default). */
static int take_input(PyObject *module, const nubo_function *f, int k, PyObject *value, taken_arguments *taken) {
  nubo_arguments *in = &taken->in;
  switch (f->inputs[k]) {
    case 'd': return to_real(module, value, &in->reals[k]);
    case 'l': return to_long(value, &in->integers[k]);
    case 'i': {
      int v = 0;
      if (!to_int(value, &v)) return 0;
      in->integers[k] = v;
      return 1;
    }
    case 't':
      if (!to_text(value, &taken->text)) return 0;
      in->text = taken->text.bytes;
      return 1;
    case 'c':
      if (value == NULL) {
        in->variable = f->tail[2]; /* the tail is ='x' */
        return 1;
      }
      return to_variable(value, &in->variable);
    case 'a': return take_column(module, value, taken);
  }
  PyErr_SetString(PyExc_SystemError, "nubo: a parameter kind without a converter");
  return 0;
}

static int is_long_call(const nubo_function *f, const taken_arguments *taken) {
  return taken->text.length >= text_gil_from || taken->column.count >= stat_gil_from ||
         (f->result == NUBO_RESULT_BOOLEAN && taken->in.integers[0] >= is_prime_gil_from);
}

static PyObject *call(PyObject *module, const nubo_function *f, PyObject *const *args, Py_ssize_t nargs,
                      PyObject *kwnames) {
  /* Positional calls of every parameter, the common case, read args in place. */
  PyObject *const *slots = args;
  PyObject *sorted[NUBO_MOST_INPUTS];
  if (kwnames != NULL || nargs != f->input_count) {
    const Py_ssize_t required = f->input_count - (f->tail[0] != '\0');
    if (!take_arguments_slowly(f->name, f->parameters, required, f->input_count, args, nargs, kwnames, sorted)) {
      return NULL;
    }
    slots = sorted;
  }
  taken_arguments taken;
  /* Only what release_arguments() and is_long_call() read. */
  taken.text.owner = NULL;
  taken.text.length = 0;
  taken.column.count = 0;
  taken.column.copy = NULL;
  taken.column.view.obj = NULL;
  for (int k = 0; k < f->input_count; ++k) {
    if (!take_input(module, f, k, slots[k], &taken)) {
      release_arguments(&taken);
      return NULL;
    }
  }
  nubo_results r;
  if (is_long_call(f, &taken)) {
    Py_BEGIN_ALLOW_THREADS nubo_call(f, &taken.in, &r);
    Py_END_ALLOW_THREADS
  } else {
    nubo_call(f, &taken.in, &r);
  }
  release_arguments(&taken);
  return build_result(module, f, &r, slots);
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
#define FAILURE_roots(reason) "\n\nReturns () when there is " reason "."
#define FAILURE_nan(reason) "\n\nReturns NaN when " reason "."
#define FAILURE_minus_one(reason) "\n\nReturns -1.0 when " reason "."
#define FAILURE_zero(reason) "\n\nReturns 0 when " reason "."
#define FAILURE_wide(reason) "\n\nReturns -2**63 where " reason "."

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

static PyObject *import_attribute(const char *module_name, const char *attribute) {
  PyObject *module = PyImport_ImportModule(module_name);
  if (module == NULL) return NULL;
  PyObject *value = PyObject_GetAttrString(module, attribute);
  Py_DECREF(module);
  return value;
}

/* The table itself, for the package and its tests: one dict per function. */
static PyObject *describe_functions(void) {
  static const char *const results[] = {"real", "flag", "roots", "boolean", "integer", "none", "summary"};
  static const char *const failures[] = {"none", "flag", "roots", "nan", "minus_one", "zero", "wide"};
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
  state->real_abc = import_attribute("numbers", "Real");
  if (state->real_abc == NULL) return -1;
  state->stats_type = make_stats_type();
  if (state->stats_type == NULL) return -1;
  return PyModule_AddObjectRef(module, "Stats", state->stats_type);
}

static int nubo_traverse(PyObject *module, visitproc visit, void *arg) {
  module_state *state = state_of(module);
  Py_VISIT(state->stats_type);
  Py_VISIT(state->real_abc);
  return 0;
}

static int nubo_clear(PyObject *module) {
  module_state *state = state_of(module);
  Py_CLEAR(state->stats_type);
  Py_CLEAR(state->real_abc);
  return 0;
}

static void nubo_free(void *module) { nubo_clear((PyObject *)module); }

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
