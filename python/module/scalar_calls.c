/* The scalar calls: scalar_call() takes the arguments (positional or by keyword), converts
 * each with the shared converter for its kind, calls the shape's adapter,
 * judges the call by the failure rules and builds the result the shape
 * gives. */
#include "scalar_calls.h" /* first: Python.h sets the feature macros */

#include <string.h>

#include "binding.h"
#include "failure_rules.h"
#include "failures.h"
#include "module_state.h"

/* Calls shorter than these run with the GIL held: releasing it costs more
 * than the work. The table's cost says which of them a function's time
 * grows with. */
static const Py_ssize_t text_gil_from = 1024;                  /* bytes */
static const Py_ssize_t column_gil_from = (Py_ssize_t)1 << 14; /* values */
static const int64_t value_gil_from = (int64_t)1 << 30;        /* trial division: about 10^4 divisions */

/* ---- The values of a column parameter --------------------------------------
 * A one-dimensional buffer of numbers of either
 * byte order, read in C (native doubles in place when they are contiguous);
 * or any other iterable of reals, a buffer of Python objects included, value
 * by value. A buffer of another format is refused, so that its bytes are
 * never taken for numbers. */

/* 1 when `data` is a buffer and its values are taken, 0 when it is no buffer
 * (no exception), -1 on an error. */
static int take_buffer(const nubo_function *f, PyObject *data, column_values *taken) {
  if (!PyObject_CheckBuffer(data)) return 0;
  if (PyObject_GetBuffer(data, &taken->view, PyBUF_RECORDS_RO) != 0) {
    PyErr_Clear(); /* an exporter that cannot give this view: read it as a sequence */
    return 0;
  }
  const Py_buffer *view = &taken->view;
  if (view->ndim != 1) {
    PyErr_Format(PyExc_TypeError, "%s() takes a buffer of one dimension, not %d", f->name, view->ndim);
    return -1;
  }
  const buffer_format format = read_buffer_format(view->format);
  const Py_ssize_t size = view->itemsize;
  if (format.kind == 'O') {
    PyBuffer_Release(&taken->view); /* Python objects: read them as a sequence */
    return 0;
  }
  if (!is_readable_number(format, size) || buffer_hides_its_items(data, view)) {
    PyErr_Format(PyExc_TypeError, "%s() cannot read real numbers from a buffer of format '%.20s'", f->name,
                 view->format == NULL ? "B" : view->format);
    return -1;
  }
  taken->count = view->shape[0];
  if (format.kind == 'f' && !format.swapped && size == (Py_ssize_t)sizeof(double) &&
      buffer_stride(view) == size) {
    taken->values = (const double *)view->buf;
    return 1;
  }
  taken->copy = PyMem_New(double, (size_t)(taken->count > 0 ? taken->count : 1));
  if (taken->copy == NULL) {
    PyErr_NoMemory();
    return -1;
  }
  gather_numbers(view, format, taken->count, taken->copy);
  taken->values = taken->copy;
  return 1;
}

/* Any iterable, through a list or tuple. Each item is held while it is
 * converted, and the length read anew, since an item's __float__ may change
 * the very list it is in: a list that shrinks gives its remaining items, and
 * one that grows no more than it first held. */
static int take_iterable(const nubo_function *f, int k, PyObject *data, column_values *taken) {
  PyObject *sequence =
      PyList_CheckExact(data) || PyTuple_CheckExact(data) ? Py_NewRef(data) : PySequence_List(data);
  if (sequence == NULL) return 0;
  const Py_ssize_t held = PySequence_Fast_GET_SIZE(sequence);
  taken->copy = PyMem_New(double, (size_t)(held > 0 ? held : 1));
  int ok = taken->copy != NULL;
  if (!ok) PyErr_NoMemory();
  Py_ssize_t i = 0;
  for (; ok && i < held && i < PySequence_Fast_GET_SIZE(sequence); ++i) {
    PyObject *item = Py_NewRef(PySequence_Fast_GET_ITEM(sequence, i));
    ok = to_real(f, k, item, &taken->copy[i]);
    Py_DECREF(item);
  }
  Py_DECREF(sequence);
  taken->count = i;
  taken->values = taken->copy;
  return ok;
}

static void release_column_values(column_values *taken) {
  if (taken->copy != NULL) PyMem_Free(taken->copy);
  if (taken->view.obj != NULL) PyBuffer_Release(&taken->view);
}

/* ---- Results ----------------------------------------------------------- */

static PyObject *real_tuple(Py_ssize_t count, const double *values) {
  PyObject *tuple = PyTuple_New(count);
  if (tuple == NULL) return NULL;
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyObject *item = PyFloat_FromDouble(values[i]);
    if (item == NULL) {
      Py_DECREF(tuple);
      return NULL;
    }
    PyTuple_SET_ITEM(tuple, i, item);
  }
  return tuple;
}

/* "f(args)": the call as the caller made it, each argument's repr cut short. */
static PyObject *describe_call(const nubo_function *f, PyObject *const *slots) {
  PyObject *listed = PyUnicode_FromString("");
  for (int k = 0; listed != NULL && k < f->input_count && slots[k] != NULL; ++k) {
    PyObject *quoted = short_repr(slots[k]);
    PyObject *longer =
        quoted == NULL ? NULL : PyUnicode_FromFormat("%U%s%U", listed, k == 0 ? "" : ", ", quoted);
    Py_XDECREF(quoted);
    Py_SETREF(listed, longer);
  }
  if (listed == NULL) return NULL;
  PyObject *call = PyUnicode_FromFormat("%s(%U)", f->name, listed);
  Py_DECREF(listed);
  return call;
}

/* The verdict's exception: "f(args): reason", and the place in the text. */
static PyObject *raise_verdict(PyObject *module, const nubo_function *f, PyObject *const *slots,
                               const nubo_verdict *verdict) {
  PyObject *call = describe_call(f, slots);
  if (call == NULL) return NULL;
  if (verdict->points_at_byte && text_input(f) >= 0) {
    raise_in_text(module, call, verdict, slots[text_input(f)], call_exception(verdict->kind), Py_None);
  } else {
    PyErr_Format(call_exception(verdict->kind), "%U: %s", call, verdict->reason);
  }
  Py_DECREF(call);
  return NULL;
}

/* tuple.__new__(Stats, figures), as the named tuple's own _make does. */
static PyObject *make_stats(PyObject *module, const nubo_function *f, const double *figures) {
  PyObject *values = real_tuple(f->output_count, figures);
  if (values == NULL) return NULL;
  PyObject *new_args = PyTuple_Pack(1, values);
  Py_DECREF(values);
  if (new_args == NULL) return NULL;
  PyObject *stats = PyTuple_Type.tp_new((PyTypeObject *)state_of(module)->stats_type, new_args, NULL);
  Py_DECREF(new_args);
  return stats;
}

static PyObject *build_result(PyObject *module, const nubo_function *f, const nubo_results *r) {
  switch (f->result) {
    case NUBO_RESULT_REAL:
      return PyFloat_FromDouble(r->value);
    case NUBO_RESULT_BOOLEAN:
      return PyBool_FromLong(r->integer);
    case NUBO_RESULT_INTEGER:
      return PyLong_FromLongLong(r->integer);
    case NUBO_RESULT_ROOTS:
      return real_tuple(r->integer, r->outputs);
    case NUBO_RESULT_NONE:
      return real_tuple(f->output_count, r->outputs);
    case NUBO_RESULT_FLAG:
      return f->output_count == 1 ? PyFloat_FromDouble(r->outputs[0])
                                  : real_tuple(f->output_count, r->outputs);
    case NUBO_RESULT_SUMMARY:
      return make_stats(module, f, r->outputs);
  }
  PyErr_SetString(PyExc_SystemError, "nubo: a result kind without a rule");
  return NULL;
}

/* ---- The one call ---------------------------------------------------------
 * Every Python object is read before the call, which runs without the GIL
 * when it can take long; shorter calls keep it, since releasing it costs
 * more than the work. Texts are read in the C locale, whatever the
 * process's, as float() reads them. */

void start_taking(taken_arguments *taken) {
  taken->text.owner = NULL;
  taken->text.length = 0;
  taken->column.count = 0;
  taken->column.copy = NULL;
  taken->column.view.obj = NULL;
}

static void release_arguments(taken_arguments *taken) {
  Py_XDECREF(taken->text.owner);
  release_column_values(&taken->column);
}

static int take_column(const nubo_function *f, int k, PyObject *data, taken_arguments *taken) {
  int status = take_buffer(f, data, &taken->column);
  if (status == 0) status = take_iterable(f, k, data, &taken->column) ? 1 : -1;
  if (status < 0 || !fits_its_kind(f, k, taken->column.count)) return 0;
  taken->in.values = taken->column.values;
  taken->in.count = (int)taken->column.count;
  return 1;
}

/* Input k of f from `value` (NULL for a parameter left to its default). */
int take_input(const nubo_function *f, int k, PyObject *value, taken_arguments *taken) {
  nubo_arguments *in = &taken->in;
  switch (f->inputs[k]) {
    case 'd':
      return to_real(f, k, value, &in->reals[k]);
    case 'l':
    case 'i':
      return to_integer(f, k, value, &in->integers[k]);
    case 't':
      if (!to_text(f, k, value, &taken->text)) return 0;
      in->text = taken->text.bytes;
      return 1;
    case 'c':
      if (value == NULL) {
        in->variable = f->default_variable[0];
        return 1;
      }
      return to_variable(f, k, value, &in->variable);
    case 'a':
      return take_column(f, k, value, taken);
  }
  PyErr_SetString(PyExc_SystemError, "nubo: a parameter kind without a converter");
  return 0;
}

/* Whether the call may take long enough to run without the GIL, by what its
 * cost grows with: its text or column, or its integers' size. */
static int is_long_call(const nubo_function *f, const taken_arguments *taken) {
  switch (f->cost) {
    case NUBO_COST_CONSTANT:
      return 0;
    case NUBO_COST_BY_SIZE:
      return taken->text.length >= text_gil_from || taken->column.count >= column_gil_from;
    case NUBO_COST_BY_VALUE:
      for (int k = 0; k < f->input_count; ++k) {
        if (nubo_kind_of(f->inputs[k])->integer_bits == 0) continue;
        const int64_t v = taken->in.integers[k];
        if (v >= value_gil_from || v <= -value_gil_from) return 1;
      }
      return 0;
  }
  return 1;
}

/* Calls f and judges the call, in the C locale where it reads a text. */
static void call_and_judge(PyObject *module, const nubo_function *f, const taken_arguments *taken,
                           int lenient, nubo_results *r, nubo_verdict *verdict) {
  const int reads_text = f->inputs[0] == 't';
  const locale_t previous = reads_text ? uselocale(state_of(module)->c_locale) : (locale_t)0;
  nubo_call(f, &taken->in, r);
  nubo_judge(f, &taken->in, r, lenient, verdict);
  if (reads_text) uselocale(previous);
}

/* The arguments in slots[] by parameter, and lenient=; 0 on a TypeError. */
static int bind_call(const nubo_function *f, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                     PyObject **slots, int *lenient) {
  static const char *const no_options[] = {NULL};
  static const char *const lenient_option[] = {"lenient", NULL};
  PyObject *lenient_value = NULL;
  if (!bind_arguments(f, f->takes_lenient ? lenient_option : no_options, args, nargs, kwnames, slots,
                      &lenient_value)) {
    return 0;
  }
  *lenient = lenient_value == NULL ? 0 : PyObject_IsTrue(lenient_value);
  return *lenient >= 0;
}

/* What the judged call gives: its exception, the answer its int64_t result
 * could not hold, as an int, or the result (with the warning of lost digits
 * where the verdict carries one). */
static PyObject *give_result(PyObject *module, const nubo_function *f, PyObject *const *slots,
                             const nubo_results *r, const nubo_verdict *verdict) {
  if (call_exception(verdict->kind) != NULL) return raise_verdict(module, f, slots, verdict);
  /* The answer is the C result's magnitude, which its int64_t shows as negative. */
  if (verdict->kind == NUBO_ANSWER_IS_2_63)
    return PyLong_FromUnsignedLongLong(0ULL - (unsigned long long)r->integer);
  if (warn_of_lost_digits(module, f, verdict) != 0) return NULL;
  return build_result(module, f, r);
}

PyObject *scalar_call(PyObject *module, const nubo_function *f, PyObject *const *args, Py_ssize_t nargs,
                      PyObject *kwnames) {
  /* Positional calls of every parameter, the common case, read args in place. */
  PyObject *const *slots = args;
  PyObject *bound[NUBO_MOST_INPUTS];
  int lenient = 0;
  if (kwnames != NULL || nargs != f->input_count) {
    if (!bind_call(f, args, nargs, kwnames, bound, &lenient)) return NULL;
    slots = bound;
  }
  taken_arguments taken;
  start_taking(&taken);
  for (int k = 0; k < f->input_count; ++k) {
    if (!take_input(f, k, slots[k], &taken)) {
      release_arguments(&taken);
      return NULL;
    }
  }
  nubo_results r;
  nubo_verdict verdict;
  if (is_long_call(f, &taken)) {
    Py_BEGIN_ALLOW_THREADS
    call_and_judge(module, f, &taken, lenient, &r, &verdict);
    Py_END_ALLOW_THREADS
  } else {
    call_and_judge(module, f, &taken, lenient, &r, &verdict);
  }
  PyObject *result = give_result(module, f, slots, &r, &verdict);
  release_arguments(&taken);
  return result;
}
