/* nubo._nubo: the CPython extension behind the nubo package. Its parts:
 *
 *   converters.c    each kind of input from a Python object or a buffer
 *   binding.c       the arguments of a call bound to its parameters
 *   failures.c      what each verdict raises, and the docstrings that say it
 *   scalar_calls.c  one wrapper per function of the table, each handing its
 *                   entry to the one call that converts, calls, judges and
 *                   builds the result
 *   columns*.c      the elementwise forms over columns, without the GIL
 *   module.c        the module's state, the table as data, and its set-up
 *
 * Every function comes from the shared table (functions/nubo_functions.def).
 * The library itself is compiled into this module from the same objects as
 * libnubo.so.1. */
#ifndef NUBO_PYTHON_MODULE_H
#define NUBO_PYTHON_MODULE_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <locale.h>

typedef struct {
  PyObject *stats_type; /* the named tuple nubo.Stats, of a summary's outputs */
  PyObject *array_type; /* array.array, what the elementwise forms give */
  locale_t c_locale;    /* what texts are read in */
} module_state;

static inline module_state *state_of(PyObject *module) { return (module_state *)PyModule_GetState(module); }

/* The module's methods: every function of the table, and _elementwise. Built
 * at the first import, and kept for the process, as the functions made from
 * them refer to it; NULL with an exception set when it cannot be built. */
PyMethodDef *nubo_methods(void);

/* _elementwise(index, *inputs, out=None, errors='raise', threads=1[, lenient=False]):
 * see columns.c. */
PyObject *py_elementwise(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames);

#endif /* NUBO_PYTHON_MODULE_H */
