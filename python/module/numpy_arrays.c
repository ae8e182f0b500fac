/* NumPy's arrays through its C API; see numpy_arrays.h. */
#include "numpy_arrays.h" /* first: Python.h sets the feature macros */

#ifdef NUBO_WITH_NUMPY

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <string.h>

/* Whether NumPy's C API table is loaded: 0 not yet tried, 1 loaded, -1 of
 * another ABI than the headers'. The table itself is NumPy's static. */
static int api_state = 0;

int numpy_api_ready(void) {
  if (api_state == 0) {
    api_state = _import_array() == 0 ? 1 : -1;
    PyErr_Clear();
  }
  return api_state == 1;
}

/* The one-letter buffer format of a NumPy type, or NULL where it has none
 * that the module reads: these are the struct module's letters. */
static const char *format_of(int type_num) {
  switch (type_num) {
    case NPY_BOOL:
      return "?";
    case NPY_BYTE:
      return "b";
    case NPY_UBYTE:
      return "B";
    case NPY_SHORT:
      return "h";
    case NPY_USHORT:
      return "H";
    case NPY_INT:
      return "i";
    case NPY_UINT:
      return "I";
    case NPY_LONG:
      return "l";
    case NPY_ULONG:
      return "L";
    case NPY_LONGLONG:
      return "q";
    case NPY_ULONGLONG:
      return "Q";
    case NPY_HALF:
      return "e";
    case NPY_FLOAT:
      return "f";
    case NPY_DOUBLE:
      return "d";
    default:
      return NULL;
  }
}

static void fill_view(PyArrayObject *array, const char *format, Py_buffer *view) {
  memset(view, 0, sizeof *view);
  view->buf = PyArray_DATA(array);
  view->itemsize = PyArray_ITEMSIZE(array);
  view->len = PyArray_NBYTES(array);
  view->readonly = !PyArray_ISWRITEABLE(array);
  view->ndim = PyArray_NDIM(array);
  view->format = (char *)format;
  view->shape = (Py_ssize_t *)PyArray_DIMS(array);
  view->strides = (Py_ssize_t *)PyArray_STRIDES(array);
}

int ndarray_view(PyObject *value, Py_buffer *view) {
  if (api_state != 1 || !PyArray_CheckExact(value)) return 0;
  PyArrayObject *array = (PyArrayObject *)value;
  const char *format = format_of(PyArray_TYPE(array));
  if (format == NULL || !PyArray_ISNOTSWAPPED(array)) return 0;
  fill_view(array, format, view);
  return 1;
}

PyObject *new_ndarray_of(char kind, int ndim, const Py_ssize_t *shape, Py_buffer *view) {
  if (api_state != 1) return NULL;
  const int type = kind == 'd' ? NPY_DOUBLE : kind == 'q' ? NPY_INT64 : NPY_BOOL;
  PyObject *array = PyArray_SimpleNew(ndim, (npy_intp *)shape, type);
  if (array != NULL) fill_view((PyArrayObject *)array, format_of(PyArray_TYPE((PyArrayObject *)array)), view);
  return array;
}

#else

int numpy_api_ready(void) { return 0; }

int ndarray_view(PyObject *value, Py_buffer *view) {
  (void)value;
  (void)view;
  return 0;
}

PyObject *new_ndarray_of(char kind, int ndim, const Py_ssize_t *shape, Py_buffer *view) {
  (void)kind;
  (void)ndim;
  (void)shape;
  (void)view;
  return NULL;
}

#endif
