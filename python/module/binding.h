/* The one binder of a call's arguments, for the scalar and the elementwise
 * forms alike. */
#ifndef NUBO_PYTHON_BINDING_H
#define NUBO_PYTHON_BINDING_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "function_table.h"

/* Puts the arguments of a call of f into slots[] in parameter order, as a
 * Python function of f's parameters (an equation's variable with its
 * default) and then the keyword-only `options` (NULL-terminated) would take
 * them: a parameter left to its default is NULL in slots[], and an option
 * not given NULL in option_values[]. Raises TypeError in CPython's own words
 * otherwise. An option whose name begins with "_" is the package's own, and
 * no message counts it. */
int bind_arguments(const nubo_function *f, const char *const *options, PyObject *const *args,
                   Py_ssize_t nargs, PyObject *kwnames, PyObject **slots, PyObject **option_values);

#endif /* NUBO_PYTHON_BINDING_H */
