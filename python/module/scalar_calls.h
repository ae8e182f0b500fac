/* The inputs of one call as the scalar form takes them; the elementwise
 * forms take their scalar arguments with them too. */
#ifndef NUBO_PYTHON_SCALAR_CALLS_H
#define NUBO_PYTHON_SCALAR_CALLS_H

#include "converters.h" /* first: Python.h sets the feature macros */

/* The values of a column parameter, in place or copied. */
typedef struct {
  const double *values;
  Py_ssize_t count;
  double *copy;   /* PyMem_Free it */
  Py_buffer view; /* PyBuffer_Release it when view.obj is set */
} column_values;

/* Everything a call takes from its Python arguments. */
typedef struct {
  nubo_arguments in;
  text_argument text;
  column_values column;
} taken_arguments;

/* Sets only what release_arguments() and is_long_call() read. */
void start_taking(taken_arguments *taken);

/* Input k of f from `value` (NULL for a parameter left to its default). */
int take_input(const nubo_function *f, int k, PyObject *value, taken_arguments *taken);

/* f called with the arguments of a Python call, as the scalar form takes them. */
PyObject *scalar_call(PyObject *module, const nubo_function *f, PyObject *const *args, Py_ssize_t nargs,
                      PyObject *kwnames);

#endif /* NUBO_PYTHON_SCALAR_CALLS_H */
