/* NumPy's arrays through NumPy's own C API, where the module was built with
 * NumPy's headers: an ndarray's items without the buffer protocol, and new
 * ndarrays without a call into Python, which is what a call on a few rows
 * costs. Without the headers, or with a NumPy of another ABI at run time,
 * every function here says no, and the buffer protocol serves. */
#ifndef NUBO_PYTHON_NUMPY_ARRAYS_H
#define NUBO_PYTHON_NUMPY_ARRAYS_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

/* Loads NumPy's C API, once NumPy is imported; whether it is there. */
int numpy_api_ready(void);

/* An exact ndarray of native numbers as a buffer view, without the buffer
 * protocol (view->obj stays NULL: nothing to release; the caller keeps the
 * array alive). 0 for any other value, or without the C API. */
int ndarray_view(PyObject *value, Py_buffer *view);

/* A new C-contiguous ndarray of `kind` ('d' float64, 'q' int64, 'b' bool)
 * and its view as ndarray_view gives it; NULL with an error set, or NULL
 * without one where the C API is absent. */
PyObject *new_ndarray_of(char kind, int ndim, const Py_ssize_t *shape, Py_buffer *view);

#endif /* NUBO_PYTHON_NUMPY_ARRAYS_H */
