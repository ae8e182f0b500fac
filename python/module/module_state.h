/* The state of the module nubo._nubo, which every part may read. */
#ifndef NUBO_PYTHON_MODULE_STATE_H
#define NUBO_PYTHON_MODULE_STATE_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <locale.h>

typedef struct {
  PyObject *stats_type; /* the named tuple nubo.Stats, of a summary's outputs */
  PyObject *array_type; /* array.array, what the elementwise forms give */
  locale_t c_locale;    /* what texts are read in */
} module_state;

static inline module_state *state_of(PyObject *module) { return (module_state *)PyModule_GetState(module); }

#endif /* NUBO_PYTHON_MODULE_STATE_H */
