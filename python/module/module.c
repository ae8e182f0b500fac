/* The module nubo._nubo: its state, the table as data, and its set-up. */
#include "module.h"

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
  static const char *const failures[] = {"none",      "flag", "roots",    "nan",
                                         "minus_one", "zero", "overflow", "wide"};
  static const char *const sources[] = {"own", "math_library"};
  PyObject *table = PyTuple_New(NUBO_FUNCTION_COUNT);
  for (int i = 0; table != NULL && i < NUBO_FUNCTION_COUNT; ++i) {
    const nubo_function *f = &nubo_functions[i];
    PyObject *parameters = PyTuple_New(f->input_count);
    for (int k = 0; parameters != NULL && k < f->input_count; ++k) {
      PyObject *name = PyUnicode_FromString(f->parameters[k]);
      if (name == NULL)
        Py_CLEAR(parameters);
      else
        PyTuple_SET_ITEM(parameters, k, name);
    }
    PyObject *entry =
        parameters == NULL
            ? NULL
            : Py_BuildValue("{s:s,s:s,s:s,s:s,s:N,s:s,s:s,s:O,s:s,s:s,s:s,s:s,s:s,s:s}", "name", f->name,
                            "family", f->family, "c_parameters", f->c_parameters, "inputs", f->inputs,
                            "parameters", parameters, "outputs", f->outputs, "default_variable",
                            f->default_variable, "lenient", f->takes_lenient ? Py_True : Py_False, "result",
                            results[f->result], "source", sources[f->source], "since", f->since, "failure",
                            failures[f->failure], "reason", f->reason, "doc", f->doc);
    if (entry == NULL)
      Py_CLEAR(table);
    else
      PyTuple_SET_ITEM(table, i, entry);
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
  if (PyModule_AddStringConstant(module, "__version__", NUBO_VERSION) != 0) return -1;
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
