/* The outputs of an elementwise call: the buffers its rows write, new
 * arrays or the caller's out=, and what the caller gets back. */
#include "columns.h" /* first: Python.h sets the feature macros */

#include <string.h>

#include "failures.h"
#include "numpy_arrays.h"

/* A new array.array of `rows` items: of the unit array of one item,
 * repeated (one pass of memory, by doubling copies). */
static PyObject *new_array(PyObject *unit, Py_ssize_t rows) { return PySequence_Repeat(unit, rows); }

/* A new ndarray of the call's shape, of output kind `kind`, which owns its
 * memory, and its writable view: made in C where NumPy's C API is there,
 * else by numpy.empty. */
static PyObject *new_ndarray(const elementwise_call *c, const numpy_parts *numpy, char kind,
                             Py_buffer *view) {
  PyObject *array = new_ndarray_of(kind, c->ndim, c->shape, view);
  if (array != NULL || PyErr_Occurred()) return array;
  PyObject *shape = shape_tuple(c->ndim, c->shape);
  if (shape == NULL) return NULL;
  PyObject *args[] = {shape, numpy->dtypes[kind == 'd' ? 0 : kind == 'q' ? 1 : 2]};
  array = PyObject_Vectorcall(numpy->empty, args, 2, NULL);
  Py_DECREF(shape);
  if (array != NULL && PyObject_GetBuffer(array, view, PyBUF_WRITABLE | PyBUF_RECORDS) != 0) Py_CLEAR(array);
  return array;
}

/* A new result of kind `kind` and its writable view, held from here on. */
static PyObject *new_output(const elementwise_call *c, const module_state *state, results_held *held,
                            char kind) {
  Py_buffer *view = &held->views[held->view_count];
  PyObject *array;
  if (held->as_numpy) {
    array = new_ndarray(c, &state->numpy, kind, view);
  } else {
    array = new_array(state->array_units[kind == 'd' ? 0 : kind == 'q' ? 1 : 2], c->rows);
    if (array != NULL && PyObject_GetBuffer(array, view, PyBUF_WRITABLE | PyBUF_RECORDS) != 0)
      Py_CLEAR(array);
  }
  if (array != NULL) ++held->view_count;
  return array;
}

static int output_fits(char kind, const Py_buffer *view) {
  const buffer_format format = read_buffer_format(view->format);
  if (format.swapped) return 0;
  if (kind == 'd') return format.kind == 'f' && (view->itemsize == 8 || view->itemsize == 4);
  if (kind == 'q') return (format.kind == 'i' || format.kind == 'u') && view->itemsize == 8;
  return view->itemsize == 1 && (format.kind == '?' || format.kind == 'i' || format.kind == 'u');
}

void choose_output_kinds(elementwise_call *c) {
  const nubo_function *f = c->f;
  if (f->result == NUBO_RESULT_REAL) c->output_kinds[c->output_count++] = 'd';
  if (f->result == NUBO_RESULT_INTEGER) c->output_kinds[c->output_count++] = 'q';
  if (f->result == NUBO_RESULT_BOOLEAN) c->output_kinds[c->output_count++] = 'b';
  for (int k = 0; k < f->output_count; ++k) c->output_kinds[c->output_count++] = 'd';
}

void release_results(results_held *held) {
  for (int v = 0; v < held->view_count; ++v) PyBuffer_Release(&held->views[v]);
  for (int j = 0; j < NUBO_MOST_OUTPUTS + 1; ++j) Py_XDECREF(held->arrays[j]);
  Py_XDECREF(held->mask);
}

/* Result j into the caller's buffer `given`: writable, of the result's kind,
 * and of a shape the inputs broadcast to, as NumPy's out= is. */
static int hold_given_output(elementwise_call *c, int j, PyObject *given, results_held *held) {
  Py_buffer *v = &held->views[held->view_count];
  if (PyObject_GetBuffer(given, v, PyBUF_WRITABLE | PyBUF_RECORDS) != 0) return 0;
  ++held->view_count;
  if (!output_fits(c->output_kinds[j], v)) {
    PyErr_Format(PyExc_TypeError, "%s(): out must be a writable buffer of %s, not of format '%.20s'",
                 c->f->name,
                 c->output_kinds[j] == 'd'   ? "doubles or floats"
                 : c->output_kinds[j] == 'q' ? "64-bit integers"
                                             : "bytes",
                 v->format == NULL ? "B" : v->format);
    return 0;
  }
  Py_ssize_t shape[NUBO_MOST_DIMENSIONS], strides[NUBO_MOST_DIMENSIONS];
  buffer_shape(v, shape, strides);
  if (!takes_the_result(c, v)) {
    PyObject *wanted = shape_tuple(c->ndim, c->shape), *own = shape_tuple(v->ndim, shape);
    if (wanted != NULL && own != NULL)
      PyErr_Format(PyExc_ValueError,
                   "%s(): out has the shape %S, which does not take the result's %S without rows that share "
                   "their items",
                   c->f->name, own, wanted);
    Py_XDECREF(wanted);
    Py_XDECREF(own);
    return 0;
  }
  held->arrays[j] = Py_NewRef(given);
  return 1;
}

/* out= as a tuple of one buffer per output; one buffer alone for one output. */
static PyObject *given_output(PyObject *out, int j) {
  if (PyTuple_Check(out)) return PyTuple_GET_ITEM(out, j);
  return out;
}

int hold_outputs(elementwise_call *c, PyObject *out, const module_state *state, results_held *held) {
  held->given = out != Py_None;
  const int in_tuple = held->given && PyTuple_Check(out);
  if (held->given &&
      ((in_tuple && PyTuple_GET_SIZE(out) != c->output_count) || (!in_tuple && c->output_count > 1))) {
    PyErr_Format(PyExc_TypeError, "%s(): out must be a tuple of %d buffers", c->f->name, c->output_count);
    return 0;
  }
  /* The given buffers first: they may give the call more dimensions. */
  for (int j = 0; held->given && j < c->output_count; ++j) {
    if (!hold_given_output(c, j, given_output(out, j), held)) return 0;
  }
  held->ndim = c->ndim;
  memcpy(held->shape, c->shape, (size_t)c->ndim * sizeof *c->shape);
  held->as_numpy = held->as_numpy || (c->ndim > 1 && state->numpy.empty != NULL);
  for (int j = 0; !held->given && j < c->output_count; ++j) {
    if ((held->arrays[j] = new_output(c, state, held, c->output_kinds[j])) == NULL) return 0;
  }
  c->coerce_mask = c->coerce;
  return !c->coerce || (held->mask = new_output(c, state, held, 'b')) != NULL;
}

/* The bytes a strided block of items of `size` bytes spans: [*low, *high). */
static void span_of(const char *base, int ndim, const Py_ssize_t *shape, const Py_ssize_t *strides,
                    Py_ssize_t size, const char **low, const char **high) {
  *low = base;
  *high = base + size;
  for (int d = 0; d < ndim; ++d) {
    if (shape[d] == 0) {
      *high = *low; /* no item */
      return;
    }
    const Py_ssize_t extent = (shape[d] - 1) * strides[d];
    if (extent < 0)
      *low += extent;
    else
      *high += extent;
  }
}

/* Whether column col is read in place with exactly the items of output
 * view v, row for row. */
static int same_items(const column *col, const Py_buffer *v, const Py_ssize_t *shape,
                      const Py_ssize_t *strides) {
  return col->in_place == v->buf && col->ndim == v->ndim &&
         memcmp(col->shape, shape, (size_t)v->ndim * sizeof *shape) == 0 &&
         memcmp(col->strides, strides, (size_t)v->ndim * sizeof *strides) == 0;
}

/* Copies a column read in place into contiguous memory of its own. */
static int copy_column(elementwise_call *c, int k, column *col) {
  Py_ssize_t n = 1;
  for (int d = 0; d < col->ndim; ++d) n *= col->shape[d];
  char *copy = PyMem_Malloc((size_t)(n > 0 ? n : 1) * 8);
  if (copy == NULL) return PyErr_NoMemory(), 0;
  for (Py_ssize_t i = 0; i < n; ++i)
    memcpy(copy + i * 8, col->in_place + offset_of(col->ndim, col->shape, col->strides, i), 8);
  if (c->f->inputs[k] == 'd')
    col->reals = (double *)copy;
  else
    col->integers = (int64_t *)copy;
  col->in_place = NULL;
  contiguous_strides(col->ndim, col->shape, 8, col->strides);
  return 1;
}

/* An input read in place that overlaps an output, other than as the very
 * same items, is copied first, as NumPy buffers overlapping operands: else
 * the rows would read what other rows (and other threads) have written. */
int copy_overlapped_inputs(elementwise_call *c, const results_held *held) {
  if (!held->given || c->rows == 0) return 1;
  for (int k = 0; k < c->f->input_count; ++k) {
    column *col = &c->columns[k];
    if (col->in_place == NULL) continue;
    const char *in_low, *in_high;
    span_of(col->in_place, col->ndim, col->shape, col->strides, 8, &in_low, &in_high);
    int overlaps = 0;
    for (int j = 0; j < c->output_count && !overlaps; ++j) {
      const Py_buffer *v = &held->views[j];
      Py_ssize_t shape[NUBO_MOST_DIMENSIONS], strides[NUBO_MOST_DIMENSIONS];
      buffer_shape(v, shape, strides);
      const char *out_low, *out_high;
      span_of(v->buf, v->ndim, shape, strides, v->itemsize, &out_low, &out_high);
      overlaps = out_low < in_high && in_low < out_high && !same_items(col, v, shape, strides);
    }
    if (overlaps && !copy_column(c, k, col)) return 0;
  }
  return 1;
}

/* A result as the caller gets it: an ndarray of no dimension as its one
 * value, as NumPy's ufuncs give; array.array of more dimensions, where
 * NumPy is absent, as a memoryview of that shape. */
static PyObject *given_back(const results_held *held, PyObject *array) {
  if (held->given) return Py_NewRef(array);
  if (held->as_numpy && held->ndim == 0) {
    PyObject *index = PyTuple_New(0);
    PyObject *value = index != NULL ? PyObject_GetItem(array, index) : NULL;
    Py_XDECREF(index);
    return value;
  }
  if (held->as_numpy || held->ndim <= 1) return Py_NewRef(array);
  PyObject *view = PyMemoryView_FromObject(array);
  PyObject *shape = shape_tuple(held->ndim, held->shape);
  PyObject *typecode = PyObject_GetAttrString(array, "typecode");
  PyObject *shaped = view != NULL && shape != NULL && typecode != NULL
                         ? PyObject_CallMethod(view, "cast", "OO", typecode, shape)
                         : NULL;
  Py_XDECREF(view);
  Py_XDECREF(shape);
  Py_XDECREF(typecode);
  return shaped;
}

PyObject *pack_results(const elementwise_call *c, const results_held *held) {
  PyObject *values;
  if (c->output_count == 1) {
    values = given_back(held, held->arrays[0]);
  } else {
    values = PyTuple_New(c->output_count);
    for (int j = 0; values != NULL && j < c->output_count; ++j) {
      PyObject *value = given_back(held, held->arrays[j]);
      if (value == NULL)
        Py_CLEAR(values);
      else
        PyTuple_SET_ITEM(values, j, value);
    }
  }
  if (held->mask == NULL || values == NULL) return values;
  results_held mask_held = *held;
  mask_held.given = 0;
  PyObject *mask = given_back(&mask_held, held->mask);
  PyObject *result = mask != NULL ? PyTuple_Pack(2, values, mask) : NULL;
  Py_DECREF(values);
  Py_XDECREF(mask);
  return result;
}

/* A row's exception, and its reason; where the scalar call would answer, the
 * answer is one that no int64 of the column holds. */
PyObject *raise_failed_row(PyObject *module, const elementwise_call *c, Py_ssize_t row,
                           const nubo_verdict *verdict) {
  const nubo_function *f = c->f;
  if (verdict->points_at_byte && text_input(f) >= 0) {
    /* The row's text as a str, or as bytes where it is no UTF-8. */
    const char *bytes = row_text(c, row);
    PyObject *text = PyUnicode_DecodeUTF8(bytes, (Py_ssize_t)strlen(bytes), NULL);
    if (text == NULL) {
      PyErr_Clear();
      text = PyBytes_FromString(bytes);
    }
    PyObject *prefix = PyUnicode_FromFormat("%s(): row %zd", f->name, row);
    PyObject *at_row = PyLong_FromSsize_t(row);
    if (text != NULL && prefix != NULL && at_row != NULL)
      raise_in_text(module, prefix, verdict, text, row_exception(verdict->kind), at_row);
    Py_XDECREF(text);
    Py_XDECREF(prefix);
    Py_XDECREF(at_row);
    return NULL;
  }
  const char *beyond = call_exception(verdict->kind) == NULL ? ", and no int64 holds the answer" : "";
  return PyErr_Format(row_exception(verdict->kind), "%s(): row %zd: %s%s", f->name, row, verdict->reason,
                      beyond);
}
