/* The state of the module nubo._nubo, which every part may read. */
#ifndef NUBO_PYTHON_MODULE_STATE_H
#define NUBO_PYTHON_MODULE_STATE_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <locale.h>

/* NumPy, once it is imported: what the elementwise forms make ndarrays
 * with. */
typedef struct {
  PyObject *ndarray_type, *empty;
  PyObject *dtypes[3]; /* float64, int64, bool */
} numpy_parts;

typedef struct {
  PyObject *stats_type;          /* the named tuple nubo.Stats, of a summary's outputs */
  PyObject *array_type;          /* array.array, what the elementwise forms give */
  PyObject *array_units[3];      /* array.array of one 0 of 'd', 'q' and 'b', repeated into results */
  PyObject *text_error;          /* nubo.TextError: a ValueError that says where in its text */
  PyObject *digits_lost_warning; /* nubo.DigitsLostWarning: a RuntimeWarning of every lost-digits answer */
  PyObject *numpy_name;
  locale_t c_locale; /* what texts are read in */
  numpy_parts numpy;
  PyTypeObject *function_type; /* the elementwise functions' */
} module_state;

static inline module_state *state_of(PyObject *module) { return (module_state *)PyModule_GetState(module); }

#endif /* NUBO_PYTHON_MODULE_STATE_H */
