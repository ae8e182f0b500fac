/* The shapes of an elementwise call: its columns broadcast as NumPy's are,
 * and the lanes that say where each row's items lie. See columns.h. */
#include "columns.h" /* first: Python.h sets the feature macros */

#include <string.h>

/* Works out one shape for all the columns of a call and turns each input, mask and output into a
   lane, a base with one stride per dimension. broadcast_inputs settles the shape and row count in
   c, takes_the_result may widen them to fit an output buffer, and find_lanes comes last, since its
   strides are aligned to the final c->ndim. It ends by merging dimensions, after which c->shape
   describes the runs of rows and no longer the broadcast shape, so a second find_lanes would need
   the broadcast done again. */
void contiguous_strides(int ndim, const Py_ssize_t *shape, Py_ssize_t size, Py_ssize_t *strides) {
  for (int d = ndim - 1; d >= 0; --d) {
    strides[d] = size;
    size *= shape[d] > 0 ? shape[d] : 1;
  }
}

void buffer_shape(const Py_buffer *view, Py_ssize_t *shape, Py_ssize_t *strides) {
  if (view->shape != NULL)
    memcpy(shape, view->shape, (size_t)view->ndim * sizeof *shape);
  else if (view->ndim == 1)
    shape[0] = view->len / (view->itemsize > 0 ? view->itemsize : 1);
  /* Without strides the buffer protocol means C order, so they are derived from the shape just
     filled in. */
  if (view->strides != NULL)
    memcpy(strides, view->strides, (size_t)view->ndim * sizeof *strides);
  else
    contiguous_strides(view->ndim, shape, view->itemsize, strides);
}

Py_ssize_t offset_of(int ndim, const Py_ssize_t *shape, const Py_ssize_t *strides, Py_ssize_t flat) {
  Py_ssize_t offset = 0;
  /* Peels off the last dimension first: with shape {2, 3} and strides {24, 8}, row 4 gives 1 * 8,
     then 1 * 24, so 32. Stopping at flat 0 also keeps row 0 from dividing by a dimension of size
     0. */
  for (int d = ndim - 1; d >= 0 && flat > 0; --d) {
    offset += (flat % shape[d]) * strides[d];
    flat /= shape[d];
  }
  return offset;
}

PyObject *shape_tuple(int ndim, const Py_ssize_t *shape) {
  PyObject *tuple = PyTuple_New(ndim);
  for (int d = 0; tuple != NULL && d < ndim; ++d) {
    PyObject *size = PyLong_FromSsize_t(shape[d]);
    /* Clearing the tuple ends the loop and returns NULL with the exception set. */
    if (size == NULL)
      Py_CLEAR(tuple);
    else
      PyTuple_SET_ITEM(tuple, d, size);
  }
  return tuple;
}

/* Broadcasts `shape` into c->shape by NumPy's rule: the dimensions aligned
 * from the last, each equal or 1. */
static int broadcast_into(elementwise_call *c, int ndim, const Py_ssize_t *shape) {
  /* Missing dimensions are added in front as 1s, so {4} meeting {3, 4} first becomes {1, 4}. The
     ranges overlap, hence memmove. */
  if (ndim > c->ndim) {
    const int more = ndim - c->ndim;
    memmove(c->shape + more, c->shape, (size_t)c->ndim * sizeof *c->shape);
    for (int d = 0; d < more; ++d) c->shape[d] = 1;
    c->ndim = ndim;
  }
  for (int d = 0; d < ndim; ++d) {
    Py_ssize_t *into = &c->shape[c->ndim - ndim + d];
    if (shape[d] == *into || shape[d] == 1) continue;
    /* A 0 replaces a 1 but clashes with any other size. On a clash the dimensions already widened
       stay so in c->shape. */
    if (*into != 1) return 0;
    *into = shape[d];
  }
  return 1;
}

static void count_rows(elementwise_call *c) {
  /* With no dimensions the product stays 1, a single row; a dimension of size 0 leaves no rows. */
  c->rows = 1;
  for (int d = 0; d < c->ndim; ++d) c->rows *= c->shape[d];
}

/* ValueError: the shapes of the columns do not broadcast, each named. */
static int raise_unbroadcastable(const elementwise_call *c) {
  PyObject *shapes = PyList_New(0);
  for (int k = 0; shapes != NULL && k < c->f->input_count; ++k) {
    const column *col = &c->columns[k];
    if (!col->is_column) continue;
    PyObject *shape = shape_tuple(col->ndim, col->shape);
    /* The list takes its own reference, so ours is dropped whether or not the append worked. */
    if (shape == NULL || PyList_Append(shapes, shape) != 0) Py_CLEAR(shapes);
    Py_XDECREF(shape);
  }
  if (shapes != NULL)
    PyErr_Format(PyExc_ValueError, "%s(): the columns' shapes do not broadcast together: %S", c->f->name,
                 shapes);
  Py_XDECREF(shapes);
  return 0;
}

int broadcast_inputs(elementwise_call *c) {
  c->ndim = 0;
  for (int k = 0; k < c->f->input_count; ++k) {
    const column *col = &c->columns[k];
    if (col->is_column && !broadcast_into(c, col->ndim, col->shape)) return raise_unbroadcastable(c);
  }
  if (c->absent_view.obj != NULL) {
    Py_ssize_t shape[NUBO_MOST_DIMENSIONS], strides[NUBO_MOST_DIMENSIONS];
    buffer_shape(&c->absent_view, shape, strides);
    if (!broadcast_into(c, c->absent_view.ndim, shape)) return raise_unbroadcastable(c);
  }
  count_rows(c);
  return 1;
}

int takes_the_result(elementwise_call *c, const Py_buffer *view) {
  Py_ssize_t shape[NUBO_MOST_DIMENSIONS], strides[NUBO_MOST_DIMENSIONS];
  buffer_shape(view, shape, strides);
  /* A buffer with more dimensions than the inputs widens c->shape, and the inputs repeat along the
     new ones. */
  if (view->ndim < c->ndim || !broadcast_into(c, view->ndim, shape)) return 0;
  /* Broadcasting lets a 1 in the buffer pass where the rows need more, as {1, 4} against {3, 4};
     an output needs an item for each row, so the shapes must be equal. */
  if (memcmp(shape, c->shape, (size_t)c->ndim * sizeof *shape) != 0) return 0;
  count_rows(c);
  /* Rows that share their item would be written in no fixed order. */
  for (int d = 0; d < view->ndim; ++d) {
    if (strides[d] == 0 && shape[d] > 1) return 0;
  }
  return 1;
}

void add_lane(elementwise_call *c, char kind, int k, const char *base, int ndim, const Py_ssize_t *shape,
              const Py_ssize_t *strides) {
  lane *l = &c->lanes[c->lane_count++];
  l->kind = kind;
  l->k = k;
  l->base = (char *)base;
  for (int d = 0; d < c->ndim; ++d) {
    const int own = d - (c->ndim - ndim); /* the value's own dimension, aligned from the last */
    /* Stride 0 rereads the same item along a dimension the value lacks or has once: {4} with
       stride 8 under two dimensions gets {0, 8}. */
    l->strides[d] = own < 0 || shape[own] == 1 ? 0 : strides[own];
  }
}

/* Drops the dimensions of one item and merges each with the next where
 * every lane steps through both as through one. */
static void merge_dimensions(elementwise_call *c) {
  int kept = 0;
  for (int d = 0; d < c->ndim; ++d) {
    if (c->shape[d] == 1) continue;
    int merges = kept > 0;
    for (int j = 0; j < c->lane_count && merges; ++j) {
      const lane *l = &c->lanes[j];
      /* Shape {2, 3} with strides {24, 8} merges, as 24 is 8 * 3, into 6 rows of stride 8; a lane
         with {0, 8} prevents it. Row order is unchanged, so row numbers still hold. */
      merges = l->strides[kept - 1] == l->strides[d] * c->shape[d];
    }
    if (merges) {
      c->shape[kept - 1] *= c->shape[d];
      for (int j = 0; j < c->lane_count; ++j) c->lanes[j].strides[kept - 1] = c->lanes[j].strides[d];
      continue;
    }
    c->shape[kept] = c->shape[d];
    for (int j = 0; j < c->lane_count; ++j) c->lanes[j].strides[kept] = c->lanes[j].strides[d];
    ++kept;
  }
  c->ndim = kept;
}

static const char output_lane_kinds[] = {['d'] = 'D', ['q'] = 'Q', ['b'] = 'B'};

void find_lanes(elementwise_call *c, const results_held *held) {
  c->lane_count = 0;
  for (int k = 0; k < c->f->input_count; ++k) {
    const column *col = &c->columns[k];
    if (!col->is_column) continue;
    const char kind = col->texts != NULL                                                          ? 't'
                      : (col->reals != NULL || (col->in_place != NULL && c->f->inputs[k] == 'd')) ? 'd'
                                                                                                  : 'l';
    const char *base = col->in_place != NULL   ? col->in_place
                       : col->reals != NULL    ? (const char *)col->reals
                       : col->integers != NULL ? (const char *)col->integers
                                               : (const char *)col->texts;
    add_lane(c, kind, k, base, col->ndim, col->shape, col->strides);
    if (col->missing != NULL) {
      /* The missing flags are packed one byte each, whatever the strides of the column's values. */
      Py_ssize_t strides[NUBO_MOST_DIMENSIONS];
      contiguous_strides(col->ndim, col->shape, 1, strides);
      add_lane(c, 'm', k, (const char *)col->missing, col->ndim, col->shape, strides);
    }
  }
  Py_ssize_t shape[NUBO_MOST_DIMENSIONS], strides[NUBO_MOST_DIMENSIONS];
  if (c->absent_view.obj != NULL) {
    buffer_shape(&c->absent_view, shape, strides);
    add_lane(c, 'm', -1, c->absent_view.buf, c->absent_view.ndim, shape, strides);
  }
  /* One turn past the outputs adds the coerce mask, whose view follows theirs. Outputs must come
     after all inputs and the mask last, because the row code finds them by counting back from
     lane_count. */
  for (int j = 0; j <= c->output_count; ++j) {
    if (j == c->output_count && !c->coerce_mask) break;
    const Py_buffer *v = &held->views[j];
    buffer_shape(v, shape, strides);
    /* A float32 out= takes the doubles rounded, as NumPy's casting does. */
    const char kind = j == c->output_count ? 'M'
                      : c->output_kinds[j] == 'd' && v->itemsize == 4
                          ? 'F'
                          : output_lane_kinds[(unsigned char)c->output_kinds[j]];
    add_lane(c, kind, j, v->buf, v->ndim, shape, strides);
  }
  merge_dimensions(c);
}
