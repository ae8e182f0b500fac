/* The elementwise functions: their options, and the call from their
 * arguments to their results. See columns.h. */
#include "columns.h" /* first: Python.h sets the feature macros */

#include <stddef.h>
#include <string.h>
#include <structmember.h>

#include "binding.h"
#include "module_state.h"
#include "numpy_arrays.h"

/* The options every elementwise form takes by keyword, after its inputs, in
 * the order of options_of(); _absent= comes from nubo.elementwise itself. */
enum { OPTION_OUT, OPTION_ERRORS, OPTION_THREADS, OPTION_ABSENT, OPTION_LENIENT, OPTION_COUNT };

static const char *const *options_of(const nubo_function *f) {
  static const char *const options[] = {"out", "errors", "threads", "_absent", NULL};
  static const char *const with_lenient[] = {"out", "errors", "threads", "_absent", "lenient", NULL};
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

/* Any integer operator.index takes, NumPy's included. */
static int read_threads(PyObject *threads, int *count) {
  *count = 1;
  if (threads == NULL) return 1;
  PyObject *index = PyNumber_Index(threads);
  if (index == NULL) {
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "threads must be an integer, not %.100s", Py_TYPE(threads)->tp_name);
    return 0;
  }
  int overflow;
  const long n = PyLong_AsLongAndOverflow(index, &overflow);
  Py_DECREF(index);
  if (overflow != 0 || n < 1 || n > NUBO_MOST_THREADS) {
    PyErr_Format(PyExc_ValueError, "threads must be 1 to %d, not %R", NUBO_MOST_THREADS, threads);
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

/* NumPy's array type and what makes its arrays, once NumPy is imported:
 * no call before can have an ndarray. NULLs while it is not. */
static const numpy_parts *numpy_of(PyObject *module) {
  module_state *state = state_of(module);
  numpy_parts *numpy = &state->numpy;
  if (numpy->empty != NULL) return numpy;
  PyObject *imported = PyImport_GetModule(state->numpy_name);
  PyErr_Clear();
  if (imported == NULL) return numpy;
  numpy->ndarray_type = PyObject_GetAttrString(imported, "ndarray");
  static const char *const dtype_names[] = {"float64", "int64", "bool_"};
  for (int j = 0; j < 3 && numpy->ndarray_type != NULL; ++j) {
    PyObject *type = PyObject_GetAttrString(imported, dtype_names[j]);
    numpy->dtypes[j] = type != NULL ? PyObject_CallMethod(imported, "dtype", "O", type) : NULL;
    Py_XDECREF(type);
    if (numpy->dtypes[j] == NULL) Py_CLEAR(numpy->ndarray_type);
  }
  if (numpy->ndarray_type != NULL) numpy->empty = PyObject_GetAttrString(imported, "empty");
  numpy_api_ready();
  Py_DECREF(imported);
  if (numpy->empty == NULL) { /* a NumPy without these: no ndarrays made */
    PyErr_Clear();
    Py_CLEAR(numpy->ndarray_type);
    for (int j = 0; j < 3; ++j) Py_CLEAR(numpy->dtypes[j]);
  }
  return numpy;
}

/* Whether the rows take long enough to run without the GIL: more rows than
 * a release and a retake of it cost, a cost that grows with the values, or
 * several threads. */
static int is_long(const elementwise_call *c, int threads) {
  enum { ROWS_WORTH_THE_GIL = 256 };
  return threads > 1 || c->rows >= ROWS_WORTH_THE_GIL || c->f->cost != NUBO_COST_CONSTANT;
}

/* The rows of f with the bound inputs, into new arrays or out=. */
static PyObject *run_elementwise(PyObject *module, const nubo_function *f, PyObject *const *slots,
                                 PyObject *const *options, const elementwise_choices *choices) {
  elementwise_call c;
  memset(&c, 0, offsetof(elementwise_call, lanes));
  c.f = f;
  c.lenient = choices->lenient;
  c.coerce = choices->coerce;
  c.c_locale = state_of(module)->c_locale;
  /* Nothing an integer column holds as an answer: the lowest int64. */
  c.failed_integer = nubo_kind_of('l')->lowest;
  text_argument scalar_texts[NUBO_MOST_INPUTS];
  memset(scalar_texts, 0, sizeof scalar_texts);
  results_held held;
  memset(&held, 0, offsetof(results_held, shape));
  const numpy_parts *numpy = numpy_of(module);
  PyObject *out = options[OPTION_OUT] != NULL ? options[OPTION_OUT] : Py_None;
  PyObject *result = NULL;
  choose_output_kinds(&c);
  if (take_inputs(&c, slots, scalar_texts, numpy->ndarray_type, &held.as_numpy) &&
      take_absent_rows(&c, options[OPTION_ABSENT]) && broadcast_inputs(&c) &&
      hold_outputs(&c, out, state_of(module), &held) && copy_overlapped_inputs(&c, &held)) {
    find_lanes(&c, &held);
    plan_rows(&c);
    nubo_verdict verdict;
    Py_ssize_t failed;
    if (is_long(&c, choices->threads)) {
      Py_BEGIN_ALLOW_THREADS
      failed = run_all_rows(&c, choices->threads, &verdict);
      Py_END_ALLOW_THREADS
    } else {
      failed = run_all_rows(&c, choices->threads, &verdict);
    }
    result = failed >= 0 ? raise_failed_row(module, &c, failed, &verdict) : pack_results(&c, &held);
  }
  release_results(&held);
  for (int k = 0; k < NUBO_MOST_INPUTS; ++k) Py_XDECREF(scalar_texts[k].owner);
  release_columns(&c);
  return result;
}

/* Binds a call of f and runs it. */
static PyObject *bind_and_run(PyObject *module, const nubo_function *f, PyObject *const *args,
                              Py_ssize_t nargs, PyObject *kwnames) {
  PyObject *slots[NUBO_MOST_INPUTS];
  PyObject *options[OPTION_COUNT] = {NULL};
  elementwise_choices choices;
  if (!bind_arguments(f, options_of(f), args, nargs, kwnames, slots, options) ||
      !read_options(options, &choices)) {
    return NULL;
  }
  return run_elementwise(module, f, slots, options, &choices);
}

PyObject *py_elementwise(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  if (nargs < 1 || !PyLong_Check(args[0]))
    return PyErr_Format(PyExc_TypeError, "_elementwise() takes the function's index first");
  const long index = PyLong_AsLong(args[0]);
  if (index < 0 || index >= NUBO_FUNCTION_COUNT)
    return PyErr_Format(PyExc_ValueError, "no function %ld", index);
  return bind_and_run(module, &nubo_functions[index], args + 1, nargs - 1, kwnames);
}

/* ---- The elementwise functions: one object per function, called with
 * CPython's vectorcall, so that a call on ndarrays, buffers and lists costs
 * what a ufunc's does. Its name, docstring and signature are the package's,
 * in its __dict__. ------------------------------------------------------- */

typedef struct {
  PyObject_HEAD vectorcallfunc vectorcall;
  const nubo_function *f;
  PyObject *module;     /* nubo._nubo, whose state the call reads */
  PyObject *containers; /* the package's call for pandas', masked and Dask containers */
  PyObject *dict;
} elementwise_function;

/* Whether a value is a container the package reads first (a Series, an
 * extension or masked array, a Dask collection, anything else with an
 * __array__): not a number, a text, a list or tuple, an ndarray or another
 * buffer, which are read here. */
static int is_a_container(const numpy_parts *numpy, PyObject *value) {
  if (value == NULL || PyFloat_CheckExact(value) || PyLong_CheckExact(value) || PyUnicode_CheckExact(value) ||
      PyBytes_CheckExact(value) || PyList_CheckExact(value) || PyTuple_CheckExact(value) || value == Py_None)
    return 0;
  if (numpy->ndarray_type != NULL && PyObject_TypeCheck(value, (PyTypeObject *)numpy->ndarray_type))
    return !Py_IS_TYPE(value, (PyTypeObject *)numpy->ndarray_type); /* a masked array, a matrix */
  if (PyObject_CheckBuffer(value)) return 0;
  return PyObject_HasAttrString(value, "__array__") || PyObject_HasAttrString(value, "__array_ufunc__") ||
         PyObject_HasAttrString(value, "__dask_graph__");
}

static int has_a_container(const numpy_parts *numpy, PyObject *const *values, Py_ssize_t count) {
  for (Py_ssize_t j = 0; j < count; ++j) {
    if (PyTuple_CheckExact(values[j]) &&
        has_a_container(numpy, &PyTuple_GET_ITEM(values[j], 0), PyTuple_GET_SIZE(values[j])))
      return 1; /* out= as a tuple */
    if (!PyTuple_CheckExact(values[j]) && is_a_container(numpy, values[j])) return 1;
  }
  return 0;
}

static PyObject *call_elementwise_function(PyObject *self, PyObject *const *args, size_t nargsf,
                                           PyObject *kwnames) {
  elementwise_function *e = (elementwise_function *)self;
  const Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
  const Py_ssize_t given = nargs + (kwnames != NULL ? PyTuple_GET_SIZE(kwnames) : 0);
  if (has_a_container(numpy_of(e->module), args, given)) {
    return PyObject_Vectorcall(e->containers, args, nargsf, kwnames);
  }
  return bind_and_run(e->module, e->f, args, nargs, kwnames);
}

static PyObject *new_elementwise_function(PyObject *module, PyObject *const *args, Py_ssize_t nargs) {
  long index;
  if (nargs != 2 || (index = PyLong_AsLong(args[0])) < 0 || index >= NUBO_FUNCTION_COUNT) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "_elementwise_function(index, containers)");
    return NULL;
  }
  elementwise_function *e = PyObject_GC_New(elementwise_function, state_of(module)->function_type);
  if (e == NULL) return NULL;
  e->vectorcall = call_elementwise_function;
  e->f = &nubo_functions[index];
  e->module = Py_NewRef(module);
  e->containers = Py_NewRef(args[1]);
  e->dict = NULL;
  PyObject_GC_Track(e);
  return (PyObject *)e;
}

static int traverse_function(PyObject *self, visitproc visit, void *arg) {
  elementwise_function *e = (elementwise_function *)self;
  Py_VISIT(Py_TYPE(self));
  Py_VISIT(e->module);
  Py_VISIT(e->containers);
  Py_VISIT(e->dict);
  return 0;
}

static int clear_function(PyObject *self) {
  elementwise_function *e = (elementwise_function *)self;
  Py_CLEAR(e->module);
  Py_CLEAR(e->containers);
  Py_CLEAR(e->dict);
  return 0;
}

static void free_function(PyObject *self) {
  PyTypeObject *type = Py_TYPE(self);
  PyObject_GC_UnTrack(self);
  clear_function(self);
  PyObject_GC_Del(self);
  Py_DECREF(type);
}

static PyObject *function_repr(PyObject *self) {
  return PyUnicode_FromFormat("<nubo.elementwise function %s>", ((elementwise_function *)self)->f->name);
}

/* Pickled by name, as functions are: the package's function of that name. */
static PyObject *reduce_function(PyObject *self, PyObject *unused) {
  (void)unused;
  return PyUnicode_FromString(((elementwise_function *)self)->f->name);
}

static PyMethodDef function_methods[] = {{"__reduce__", reduce_function, METH_NOARGS, NULL},
                                         {NULL, NULL, 0, NULL}};

static PyMemberDef function_members[] = {
    {"__dictoffset__", T_PYSSIZET, offsetof(elementwise_function, dict), READONLY, NULL},
    {"__vectorcalloffset__", T_PYSSIZET, offsetof(elementwise_function, vectorcall), READONLY, NULL},
    {NULL, 0, 0, 0, NULL}};

static PyType_Slot function_slots[] = {{Py_tp_call, PyVectorcall_Call},
                                       {Py_tp_traverse, traverse_function},
                                       {Py_tp_clear, clear_function},
                                       {Py_tp_dealloc, free_function},
                                       {Py_tp_repr, function_repr},
                                       {Py_tp_methods, function_methods},
                                       {Py_tp_members, function_members},
                                       {Py_tp_doc, "A nubo function over columns; see nubo.elementwise."},
                                       {0, NULL}};

static PyType_Spec function_spec = {
    .name = "nubo.elementwise.elementwise_function",
    .basicsize = sizeof(elementwise_function),
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_HAVE_VECTORCALL | Py_TPFLAGS_IMMUTABLETYPE,
    .slots = function_slots};

int add_elementwise_function_type(PyObject *module) {
  PyObject *type = PyType_FromModuleAndSpec(module, &function_spec, NULL);
  if (type == NULL) return 0;
  state_of(module)->function_type = (PyTypeObject *)type;
  static PyMethodDef maker = {"_elementwise_function", (PyCFunction)(void (*)(void))new_elementwise_function,
                              METH_FASTCALL,
                              "_elementwise_function(index, containers): function `index` over columns"};
  PyObject *function = PyCFunction_NewEx(&maker, module, NULL);
  const int added = function != NULL &&
                    PyModule_AddObjectRef(module, "_elementwise_function", function) == 0 &&
                    PyModule_AddObjectRef(module, "elementwise_function", type) == 0;
  Py_XDECREF(function);
  return added;
}
