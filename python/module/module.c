/* nubo._nubo: the CPython extension behind the nubo package. Its parts:
 *
 *   converters.c    each kind of input from a Python object or a buffer
 *   binding.c       the arguments of a call bound to its parameters
 *   failures.c      what each verdict raises, and the docstrings that say it
 *   scalar_calls.c  the one call that converts, calls, judges and builds
 *                   the result of any function of the table
 *   columns*.c      the elementwise forms over columns, without the GIL
 *   module.c        a method per function, handing its entry to that call;
 *                   the table as data; the module's set-up (its state is
 *                   module_state.h)
 *
 * Every function comes from the shared table (functions/nubo_functions.def).
 * The library itself is compiled into this module from the same objects as
 * libnubo.so.1. */
#include "columns.h" /* first: Python.h sets the feature macros */

#include <string.h>

#include "failures.h"
#include "function_table.h"
#include "module_state.h"

/* ---- The table as data: FUNCTIONS, KINDS and FAILURES, for the package's
 * Python files and its tests. The names of each enumeration are the table's
 * own words (nubo_functions.def). */

static const char *const result_names[] = {
    [NUBO_RESULT_REAL] = "real",       [NUBO_RESULT_FLAG] = "flag",       [NUBO_RESULT_ROOTS] = "roots",
    [NUBO_RESULT_BOOLEAN] = "boolean", [NUBO_RESULT_INTEGER] = "integer", [NUBO_RESULT_NONE] = "none",
    [NUBO_RESULT_SUMMARY] = "summary"};
static const char *const source_names[] = {[NUBO_SOURCE_OWN] = "own",
                                           [NUBO_SOURCE_OWN_WITH_POW] = "own_with_pow",
                                           [NUBO_SOURCE_MATH_LIBRARY] = "math_library"};
static const char *const sentinel_names[] = {[NUBO_SENTINEL_NONE] = "none",
                                             [NUBO_SENTINEL_CAN_BE_TRUE] = "can_be_true",
                                             [NUBO_SENTINEL_NEVER_TRUE] = "never_true"};
static const char *const cost_names[] = {
    [NUBO_COST_CONSTANT] = "constant", [NUBO_COST_BY_SIZE] = "by_size", [NUBO_COST_BY_VALUE] = "by_value"};

static PyObject *string_at(const void *strings, Py_ssize_t k) {
  return PyUnicode_FromString(((const char *const *)strings)[k]);
}

/* A tuple of count strings. */
static PyObject *string_tuple(const char *const *strings, int count) {
  return tuple_of(count, string_at, strings);
}

static PyObject *describe_function(const nubo_function *f) {
  PyObject *parameters = string_tuple(f->parameters, f->input_count);
  PyObject *domains = string_tuple(f->domains, f->input_count);
  if (parameters == NULL || domains == NULL) {
    Py_XDECREF(parameters);
    Py_XDECREF(domains);
    return NULL;
  }
  return Py_BuildValue(
      "{s:s,s:s,s:s,s:s,s:N,s:N,s:s,s:s,s:O,s:s,s:s,s:s,s:s,s:s,s:s,s:s,s:s}", "name", f->name, "family",
      f->family, "c_parameters", f->c_parameters, "inputs", f->inputs, "parameters", parameters, "domains",
      domains, "outputs", f->outputs, "default_variable", f->default_variable, "lenient",
      f->takes_lenient ? Py_True : Py_False, "result", result_names[f->result], "source",
      source_names[f->source], "since", f->since, "failure", nubo_failure_of(f)->name, "sentinel",
      sentinel_names[f->sentinel], "cost", cost_names[f->cost], "reason", f->reason, "doc", f->doc);
}

/* One dict per function, in the table's order. */
static PyObject *describe_functions(void) {
  PyObject *table = PyTuple_New(NUBO_FUNCTION_COUNT);
  for (int i = 0; table != NULL && i < NUBO_FUNCTION_COUNT; ++i) {
    PyObject *entry = describe_function(&nubo_functions[i]);
    if (entry == NULL)
      Py_CLEAR(table);
    else
      PyTuple_SET_ITEM(table, i, entry);
  }
  return table;
}

/* Each kind of parameter the functions take, by its letter. */
static int describe_kinds(PyObject *kinds) {
  for (int i = 0; i < NUBO_FUNCTION_COUNT; ++i) {
    for (const char *letter = nubo_functions[i].inputs; *letter != '\0'; ++letter) {
      const nubo_kind *kind = nubo_kind_of(*letter);
      PyObject *entry =
          Py_BuildValue("{s:s,s:i,s:L,s:L,s:s,s:s}", "c_type", kind->c_type, "integer_bits",
                        kind->integer_bits, "lowest", (long long)kind->lowest, "highest",
                        (long long)kind->highest, "expected", kind->expected, "reading", kind->reading);
      const int stored = entry != NULL && PyDict_SetItemString(kinds, kind->letter, entry) == 0;
      Py_XDECREF(entry);
      if (!stored) return 0;
    }
  }
  return 1;
}

/* Each way the functions fail, by its name: its description, and what it
 * raises in a call and in a row (None where it answers). */
static int describe_failures(PyObject *failures) {
  for (int i = 0; i < NUBO_FUNCTION_COUNT; ++i) {
    const nubo_failure_description *failure = nubo_failure_of(&nubo_functions[i]);
    nubo_verdict_kind verdict;
    if (!verdict_of(failure, &verdict)) return 0;
    PyObject *call_raises = call_exception(verdict), *row_raises = row_exception(verdict);
    PyObject *entry =
        Py_BuildValue("{s:s,s:s,s:s,s:O,s:O}", "verdict", failure->verdict, "returns", failure->returns,
                      "refuses", failure->refuses, "raises", call_raises == NULL ? Py_None : call_raises,
                      "row_raises", row_raises == NULL ? Py_None : row_raises);
    const int stored = entry != NULL && PyDict_SetItemString(failures, failure->name, entry) == 0;
    Py_XDECREF(entry);
    if (!stored) return 0;
  }
  return 1;
}

/* `name` as `value`, a new reference that this takes. */
static int add_new(PyObject *module, const char *name, PyObject *value) {
  const int added = value != NULL && PyModule_AddObjectRef(module, name, value) == 0;
  Py_XDECREF(value);
  return added;
}

static int add_table(PyObject *module) {
  PyObject *kinds = PyDict_New(), *failures = PyDict_New();
  const int described =
      kinds != NULL && failures != NULL && describe_kinds(kinds) && describe_failures(failures);
  if (!described) {
    Py_XDECREF(kinds);
    Py_XDECREF(failures);
    return 0;
  }
  return add_new(module, "FUNCTIONS", describe_functions()) && add_new(module, "KINDS", kinds) &&
         add_new(module, "FAILURES", failures);
}

/* ---- Module set-up ------------------------------------------------------ */

/* The function that summarises a column, whose outputs Stats names. */
static const nubo_function *summary_function(void) {
  for (int i = 0; i < NUBO_FUNCTION_COUNT; ++i) {
    if (nubo_functions[i].result == NUBO_RESULT_SUMMARY) return &nubo_functions[i];
  }
  return NULL;
}

/* nubo.Stats: a named tuple of the summary's outputs. The table has one
 * summary; a second of other outputs needs a named tuple of its own, and
 * stops the import until it has one. */
static PyObject *make_stats_type(void) {
  const nubo_function *f = summary_function();
  for (int i = 0; f != NULL && i < NUBO_FUNCTION_COUNT; ++i) {
    const nubo_function *other = &nubo_functions[i];
    if (other->result == NUBO_RESULT_SUMMARY && strcmp(other->outputs, f->outputs) != 0)
      return PyErr_Format(PyExc_SystemError, "nubo: %s and %s summarise in other figures", f->name,
                          other->name);
  }
  PyObject *collections = PyImport_ImportModule("collections");
  if (collections == NULL) return NULL;
  PyObject *stats =
      PyObject_CallMethod(collections, "namedtuple", "ss", "Stats", f == NULL ? "" : f->outputs);
  Py_DECREF(collections);
  if (stats == NULL) return NULL;
  PyObject *doc = PyUnicode_FromFormat("The figures of %s, in the order the C function writes them.",
                                       f == NULL ? "a summary" : f->name);
  PyObject *module_name = PyUnicode_FromString("nubo");
  if (doc == NULL || module_name == NULL || PyObject_SetAttrString(stats, "__doc__", doc) != 0 ||
      PyObject_SetAttrString(stats, "__module__", module_name) != 0) {
    Py_CLEAR(stats);
  }
  Py_XDECREF(doc);
  Py_XDECREF(module_name);
  return stats;
}

/* ---- The module's methods: one wrapper per function, in the header's
 * order, each with the docstring of its entry, and _elementwise. Built at the
 * first import, and kept for the process, as the functions made from them
 * refer to it; NULL with an exception set when they cannot be built. ------- */

#define NUBO_FUNCTION(name, ...)                                                                             \
  static PyObject *py_##name(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) { \
    return scalar_call(module, &nubo_functions[NUBO_INDEX_##name], args, nargs, kwnames);                    \
  }
#include "nubo_functions.def"
#undef NUBO_FUNCTION

typedef PyObject *(*fast_wrapper)(PyObject *, PyObject *const *, Py_ssize_t, PyObject *);

static const fast_wrapper wrappers[NUBO_FUNCTION_COUNT] = {
#define NUBO_FUNCTION(name, ...) py_##name,
#include "nubo_functions.def"
#undef NUBO_FUNCTION
};

/* A copy of a docstring for ml_doc, from the process's own allocator, which
 * outlives every interpreter. */
static const char *kept_docstring(const nubo_function *f) {
  PyObject *doc = docstring_of(f);
  Py_ssize_t size = 0;
  const char *utf8 = doc == NULL ? NULL : PyUnicode_AsUTF8AndSize(doc, &size);
  char *kept = utf8 == NULL ? NULL : PyMem_RawMalloc((size_t)size + 1);
  if (kept != NULL) memcpy(kept, utf8, (size_t)size + 1);
  if (utf8 != NULL && kept == NULL) PyErr_NoMemory();
  Py_XDECREF(doc);
  return kept;
}

static const PyMethodDef elementwise_method = {
    "_elementwise", (PyCFunction)(void (*)(void))py_elementwise, METH_FASTCALL | METH_KEYWORDS,
    "_elementwise(index, /, *inputs, out=None, errors='raise', threads=1, lenient=False)\n--\n\n"
    "The rows of function `index`, its inputs bound as its elementwise form shows them; see "
    "nubo.elementwise."};

static PyMethodDef *nubo_methods(void) {
  static PyMethodDef *methods = NULL; /* built once, under the GIL */
  if (methods != NULL) return methods;
  PyMethodDef *built = PyMem_RawCalloc(NUBO_FUNCTION_COUNT + 2, sizeof *built);
  if (built == NULL) return (PyMethodDef *)PyErr_NoMemory();
  for (int i = 0; i < NUBO_FUNCTION_COUNT; ++i) {
    const nubo_function *f = &nubo_functions[i];
    const char *doc = kept_docstring(f);
    if (doc == NULL) {
      for (int j = 0; j < i; ++j) PyMem_RawFree((void *)built[j].ml_doc);
      PyMem_RawFree(built);
      return NULL;
    }
    built[i] =
        (PyMethodDef){f->name, (PyCFunction)(void (*)(void))wrappers[i], METH_FASTCALL | METH_KEYWORDS, doc};
  }
  built[NUBO_FUNCTION_COUNT] = elementwise_method;
  methods = built;
  return methods;
}

static int nubo_exec(PyObject *module) {
  module_state *state = state_of(module);
  PyMethodDef *methods = nubo_methods();
  if (methods == NULL || PyModule_AddFunctions(module, methods) != 0 || !add_table(module)) return -1;
  if (PyModule_AddStringConstant(module, "__version__", NUBO_VERSION) != 0) return -1;
  /* Which math functions the module's values come from: the system's, or the
   * library's own correctly rounded ones (pip's config setting math). */
  if (PyModule_AddObjectRef(module, "CORRECTLY_ROUNDED", NUBO_MATH_CORRECTLY_ROUNDED ? Py_True : Py_False) !=
      0) {
    return -1;
  }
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
  static const char *const typecodes[] = {"d", "q", "b"};
  for (int j = 0; j < 3; ++j) {
    state->array_units[j] = PyObject_CallFunction(state->array_type, "s(i)", typecodes[j], 0);
    if (state->array_units[j] == NULL) return -1;
  }
  state->numpy_name = PyUnicode_InternFromString("numpy");
  if (state->numpy_name == NULL) return -1;
  if (!add_failure_types(module)) return -1;
  state->stats_type = make_stats_type();
  if (state->stats_type == NULL || !add_elementwise_function_type(module)) return -1;
  return PyModule_AddObjectRef(module, "Stats", state->stats_type);
}

/* The places of the state's objects: count of them into places. */
static int state_objects(module_state *state, PyObject **places[]) {
  int count = 0;
  places[count++] = &state->stats_type;
  places[count++] = &state->array_type;
  places[count++] = (PyObject **)&state->function_type;
  places[count++] = &state->numpy_name;
  places[count++] = &state->text_error;
  places[count++] = &state->digits_lost_warning;
  places[count++] = &state->numpy.ndarray_type;
  places[count++] = &state->numpy.empty;
  for (int j = 0; j < 3; ++j) {
    places[count++] = &state->array_units[j];
    places[count++] = &state->numpy.dtypes[j];
  }
  return count;
}

enum { MOST_STATE_OBJECTS = 16 };

static int nubo_traverse(PyObject *module, visitproc visit, void *arg) {
  PyObject **places[MOST_STATE_OBJECTS];
  const int count = state_objects(state_of(module), places);
  for (int j = 0; j < count; ++j) Py_VISIT(*places[j]);
  return 0;
}

static int nubo_clear(PyObject *module) {
  PyObject **places[MOST_STATE_OBJECTS];
  const int count = state_objects(state_of(module), places);
  for (int j = 0; j < count; ++j) Py_CLEAR(*places[j]);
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

/* The methods are added by nubo_exec, from the table built at the first
 * import. */
static struct PyModuleDef nubo_module = {
    PyModuleDef_HEAD_INIT,
    .m_name = "nubo._nubo",
    .m_doc = "The compiled functions of nubo; import them from the nubo package.",
    .m_size = sizeof(module_state),
    .m_slots = nubo_slots,
    .m_traverse = nubo_traverse,
    .m_clear = nubo_clear,
    .m_free = nubo_free,
};

PyMODINIT_FUNC PyInit__nubo(void) { return PyModuleDef_Init(&nubo_module); }
