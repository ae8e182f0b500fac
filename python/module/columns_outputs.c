/* The outputs of an elementwise call: the buffers its rows write, new
 * arrays or the caller's out=, and what the caller gets back. */
#include "columns.h" /* first: Python.h sets the feature macros */

#include <string.h>

#include "failures.h"

/* A new array of `rows` items of `typecode`, and its writable buffer. */
static PyObject *new_array(PyObject *array_type, const char *typecode, Py_ssize_t rows, Py_buffer *view) {
  PyObject *one = PyObject_CallFunction(array_type, "s(i)", typecode, 0);
  if (one == NULL) return NULL;
  PyObject *array = PySequence_Repeat(one, rows); /* one pass of memory, by doubling copies */
  Py_DECREF(one);
  if (array == NULL) return NULL;
  if (PyObject_GetBuffer(array, view, PyBUF_WRITABLE | PyBUF_STRIDES) != 0) {
    Py_DECREF(array);
    return NULL;
  }
  return array;
}

static int output_fits(char kind, const Py_buffer *view) {
  const buffer_format format = read_buffer_format(view->format);
  if (kind == 'd') return format.kind == 'f' && view->itemsize == 8 && !format.swapped;
  if (kind == 'q')
    return (format.kind == 'i' || format.kind == 'u') && view->itemsize == 8 && !format.swapped;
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

/* Result j into the caller's buffer `given`, which must fit it. */
static int hold_given_output(elementwise_call *c, int j, PyObject *given, results_held *held) {
  Py_buffer *v = &held->views[held->view_count];
  if (PyObject_GetBuffer(given, v, PyBUF_WRITABLE | PyBUF_RECORDS) != 0) return 0;
  ++held->view_count;
  if (v->ndim != 1 || v->shape[0] != c->rows || !output_fits(c->output_kinds[j], v)) {
    PyErr_Format(PyExc_ValueError, "%s(): out must be a writable one-dimensional buffer of %zd %s",
                 c->f->name, c->rows,
                 c->output_kinds[j] == 'd'   ? "doubles"
                 : c->output_kinds[j] == 'q' ? "64-bit integers"
                                             : "bytes");
    return 0;
  }
  held->arrays[j] = Py_NewRef(given);
  return 1;
}

int hold_outputs(elementwise_call *c, PyObject *out, PyObject *array_type, results_held *held) {
  const int outs_given = out != Py_None;
  /* One output: its buffer, or a tuple of it, as NumPy takes out=. */
  if (outs_given && c->output_count == 1 && PyTuple_Check(out) && PyTuple_GET_SIZE(out) == 1) {
    out = PyTuple_GET_ITEM(out, 0);
  }
  if (outs_given && c->output_count > 1 &&
      (!PyTuple_Check(out) || PyTuple_GET_SIZE(out) != c->output_count)) {
    PyErr_Format(PyExc_TypeError, "%s(): out must be a tuple of %d buffers", c->f->name, c->output_count);
    return 0;
  }
  for (int j = 0; j < c->output_count; ++j) {
    if (outs_given) {
      if (!hold_given_output(c, j, c->output_count > 1 ? PyTuple_GET_ITEM(out, j) : out, held)) return 0;
    } else {
      const char *typecode = c->output_kinds[j] == 'd' ? "d" : c->output_kinds[j] == 'q' ? "q" : "b";
      held->arrays[j] = new_array(array_type, typecode, c->rows, &held->views[held->view_count]);
      if (held->arrays[j] == NULL) return 0;
      ++held->view_count;
    }
    const Py_buffer *v = &held->views[held->view_count - 1];
    c->outputs[j] = (char *)v->buf;
    c->strides[j] = buffer_stride(v);
  }
  if (c->coerce) {
    held->mask = new_array(array_type, "b", c->rows, &held->views[held->view_count]);
    if (held->mask == NULL) return 0;
    c->mask = (signed char *)held->views[held->view_count++].buf;
  }
  return 1;
}

/* The bytes a strided run of `rows` items of `size` bytes spans: [*low, *high). */
static void span_of(const char *base, Py_ssize_t stride, Py_ssize_t rows, Py_ssize_t size, const char **low,
                    const char **high) {
  const char *last = base + (rows > 0 ? rows - 1 : 0) * stride;
  *low = stride < 0 ? last : base;
  *high = (stride < 0 ? base : last) + size;
}

/* An input read in place that overlaps an output, other than as the very
 * same items, is copied first, as NumPy buffers overlapping operands: else
 * the rows would read what other rows (and other threads) have written. */
int copy_overlapped_inputs(elementwise_call *c) {
  for (int k = 0; k < c->f->input_count; ++k) {
    column *col = &c->columns[k];
    if (col->in_place == NULL || c->rows == 0) continue;
    const char *in_low, *in_high;
    const Py_ssize_t in_stride = col->repeats ? 0 : col->stride;
    span_of(col->in_place, in_stride, c->rows, 8, &in_low, &in_high);
    int overlaps = 0;
    for (int j = 0; j < c->output_count && !overlaps; ++j) {
      const char *out_low, *out_high;
      span_of(c->outputs[j], c->strides[j], c->rows, c->output_kinds[j] == 'b' ? 1 : 8, &out_low, &out_high);
      const int same_items = c->outputs[j] == col->in_place && c->strides[j] == in_stride;
      overlaps = out_low < in_high && in_low < out_high && !same_items;
    }
    if (!overlaps) continue;
    const Py_ssize_t copied = col->repeats ? 1 : c->rows;
    char *copy = PyMem_Malloc((size_t)copied * 8);
    if (copy == NULL) return PyErr_NoMemory(), 0;
    for (Py_ssize_t i = 0; i < copied; ++i) memcpy(copy + i * 8, col->in_place + i * col->stride, 8);
    if (c->f->inputs[k] == 'd') {
      col->reals = (double *)copy;
    } else {
      col->integers = (int64_t *)copy;
    }
    col->in_place = NULL;
  }
  return 1;
}

PyObject *pack_results(const elementwise_call *c, const results_held *held) {
  PyObject *values;
  if (c->output_count == 1) {
    values = Py_NewRef(held->arrays[0]);
  } else {
    values = PyTuple_New(c->output_count);
    if (values == NULL) return NULL;
    for (int j = 0; j < c->output_count; ++j) PyTuple_SET_ITEM(values, j, Py_NewRef(held->arrays[j]));
  }
  if (held->mask == NULL) return values;
  PyObject *result = PyTuple_Pack(2, values, held->mask);
  Py_DECREF(values);
  return result;
}

/* A row's exception, and its reason; where the scalar call would answer, the
 * answer is one that no int64 of the column holds. */
PyObject *raise_failed_row(const nubo_function *f, Py_ssize_t row, const nubo_verdict *verdict) {
  const char *beyond = call_exception(verdict->kind) == NULL ? ", and no int64 holds the answer" : "";
  return PyErr_Format(row_exception(verdict->kind), "%s(): row %zd: %s%s", f->name, row, verdict->reason,
                      beyond);
}
