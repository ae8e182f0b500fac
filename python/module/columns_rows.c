/* The rows of an elementwise call: each judged as the scalar call is, run
 * without the GIL over threads that take them in chunks. Nothing here
 * touches a Python object. */
#include "columns.h" /* first: Python.h sets the feature macros */

#include <math.h>
#include <pthread.h>
#include <string.h>

#include "failures.h"

/* One thread's share: the first row it found failed, or -1. */
typedef struct {
  elementwise_call *call;
  Py_ssize_t failed_row;
  nubo_verdict verdict;
} worker;

/* The arguments of row i, over the scalars already in *in. */
static inline void row_arguments(const elementwise_call *c, Py_ssize_t i, nubo_arguments *in) {
  for (int j = 0; j < c->lane_count; ++j) {
    const lane *l = &c->lanes[j];
    const char *at = l->base + i * l->stride;
    if (l->kind == 'd')
      memcpy(&in->reals[l->k], at, sizeof(double));
    else if (l->kind == 'l')
      memcpy(&in->integers[l->k], at, sizeof(int64_t));
    else
      memcpy(&in->text, at, sizeof(const char *));
  }
}

static inline void store(elementwise_call *c, int j, Py_ssize_t i, double real, int64_t integer) {
  char *at = c->outputs[j] + i * c->strides[j];
  if (c->output_kinds[j] == 'd')
    memcpy(at, &real, sizeof real);
  else if (c->output_kinds[j] == 'q')
    memcpy(at, &integer, sizeof integer);
  else
    *at = (char)(integer != 0);
}

/* What row i gives, into the outputs: the result, then the outputs. */
static void store_row(elementwise_call *c, Py_ssize_t i, const nubo_results *r) {
  const nubo_function *f = c->f;
  int j = 0;
  if (f->result == NUBO_RESULT_REAL) store(c, j++, i, r->value, 0);
  if (f->result == NUBO_RESULT_BOOLEAN || f->result == NUBO_RESULT_INTEGER) store(c, j++, i, 0.0, r->integer);
  for (int k = 0; k < f->output_count; ++k) {
    const int present = f->result != NUBO_RESULT_ROOTS || k < r->integer;
    store(c, j++, i, present ? r->outputs[k] : (double)NAN, 0);
  }
}

/* Whether row i fails before it runs. */
static int row_is_missing(const elementwise_call *c, Py_ssize_t i) {
  if (c->missing_rows != NULL && c->missing_rows[i]) return 1;
  for (int k = 0; k < c->f->input_count; ++k) {
    const column *col = &c->columns[k];
    if (col->missing != NULL && col->missing[col->repeats ? 0 : i]) return 1;
  }
  return 0;
}

/* A failed row: NaN in every real, the failed integer in every integer, and
 * its mask. */
static void coerce_row(elementwise_call *c, Py_ssize_t i) {
  for (int j = 0; j < c->output_count; ++j) store(c, j, i, (double)NAN, c->failed_integer);
  c->mask[i] = 1;
}

/* The common case at full speed: a function of reals alone that returns a
 * real and has no failure of its own, called straight through its address,
 * for as long as its values are finite. Returns the row where the judged
 * rows take over: the first whose value is not (a NaN or an infinity is
 * judged as every answer is), `end` when there is none, `begin` where the
 * function is not of this kind. */
typedef double (*real_function_1)(double);
typedef double (*real_function_2)(double, double);
typedef double (*real_function_3)(double, double, double);
typedef double (*real_function_4)(double, double, double, double);
typedef double (*real_function_5)(double, double, double, double, double);
typedef double (*real_function_6)(double, double, double, double, double, double);

static Py_ssize_t run_real_rows(elementwise_call *c, Py_ssize_t begin, Py_ssize_t end) {
  const nubo_function *f = c->f;
  if (f->result != NUBO_RESULT_REAL || f->failure != NUBO_FAILS_NEVER || c->mask != NULL || c->has_missing)
    return begin;
  if (strspn(f->c_parameters, "d") != strlen(f->c_parameters) || f->input_count > 6) return begin;
  /* Each argument as a base and a stride: a scalar's stride is 0. */
  const char *base[6];
  Py_ssize_t stride[6];
  for (int k = 0; k < f->input_count; ++k) {
    base[k] = (const char *)&c->scalars.reals[k];
    stride[k] = 0;
  }
  for (int j = 0; j < c->lane_count; ++j) {
    base[c->lanes[j].k] = c->lanes[j].base;
    stride[c->lanes[j].k] = c->lanes[j].stride;
  }
  char *out = c->outputs[0];
  const Py_ssize_t out_stride = c->strides[0];
#define AT(k) (*(const double *)(base[k] + i * stride[k]))
#define ROWS(call)                                      \
  for (Py_ssize_t i = begin; i < end; ++i) {            \
    const double value = call;                          \
    if (!isfinite(value)) return i;                     \
    memcpy(out + i * out_stride, &value, sizeof value); \
  }                                                     \
  return end
  switch (f->input_count) {
    case 1:
      ROWS(((real_function_1)f->address)(AT(0)));
    case 2:
      ROWS(((real_function_2)f->address)(AT(0), AT(1)));
    case 3:
      ROWS(((real_function_3)f->address)(AT(0), AT(1), AT(2)));
    case 4:
      ROWS(((real_function_4)f->address)(AT(0), AT(1), AT(2), AT(3)));
    case 5:
      ROWS(((real_function_5)f->address)(AT(0), AT(1), AT(2), AT(3), AT(4)));
    default:
      ROWS(((real_function_6)f->address)(AT(0), AT(1), AT(2), AT(3), AT(4), AT(5)));
  }
#undef ROWS
#undef AT
}

/* Rows begin to end; the first that fails under errors='raise', or -1. */
static Py_ssize_t run_rows(elementwise_call *c, Py_ssize_t begin, Py_ssize_t end, nubo_verdict *verdict) {
  const Py_ssize_t judged_from = run_real_rows(c, begin, end);
  nubo_arguments in = c->scalars;
  for (Py_ssize_t i = judged_from; i < end; ++i) {
    nubo_results r;
    if (c->has_missing && row_is_missing(c, i)) {
      verdict->kind = NUBO_FAILED;
      verdict->reason = "a missing or unreadable value";
    } else {
      row_arguments(c, i, &in);
      nubo_call(c->f, &in, &r);
      nubo_judge(c->f, &in, &r, c->lenient, verdict);
    }
    if (row_exception(verdict->kind) == NULL) {
      store_row(c, i, &r);
      if (c->mask != NULL) c->mask[i] = 0;
    } else if (c->coerce) {
      coerce_row(c, i);
    } else {
      return i;
    }
  }
  return -1;
}

/* Lowers c->first_failure to row, unless it is lower already. */
static void note_failure(elementwise_call *c, Py_ssize_t row) {
  Py_ssize_t seen = __atomic_load_n(&c->first_failure, __ATOMIC_RELAXED);
  while (row < seen &&
         !__atomic_compare_exchange_n(&c->first_failure, &seen, row, 1, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
  }
}

/* Takes chunks in row order until none is left, or until the next begins
 * past a row some thread found failed: every row before the first failure
 * is run, whatever the threads, so it is found, and each row's results are
 * its own, the same for any count of threads. */
static void *run_worker(void *worker_pointer) {
  worker *w = (worker *)worker_pointer;
  elementwise_call *c = w->call;
  w->failed_row = -1;
  const locale_t previous = uselocale(c->c_locale);
  for (;;) {
    const Py_ssize_t begin = __atomic_fetch_add(&c->next_row, c->chunk, __ATOMIC_RELAXED);
    if (begin >= c->rows || begin > __atomic_load_n(&c->first_failure, __ATOMIC_RELAXED)) break;
    const Py_ssize_t end = begin + c->chunk < c->rows ? begin + c->chunk : c->rows;
    const Py_ssize_t failed = run_rows(c, begin, end, &w->verdict);
    if (failed >= 0) {
      w->failed_row = failed;
      note_failure(c, failed);
      break;
    }
  }
  uselocale(previous);
  return NULL;
}

/* The rows over `threads` threads, in chunks small enough that a thread
 * done early takes more; the first failed row, or -1: the lowest any thread
 * found, whichever found it first. */
Py_ssize_t run_all_rows(elementwise_call *c, int threads, nubo_verdict *verdict) {
  if (threads > c->rows) threads = c->rows > 0 ? (int)c->rows : 1;
  const Py_ssize_t chunk = c->rows / ((Py_ssize_t)threads * 16);
  c->chunk = chunk < 1 ? 1 : chunk > 4096 ? 4096 : chunk;
  c->next_row = 0;
  c->first_failure = c->rows;
  worker workers[NUBO_MOST_THREADS];
  pthread_t ids[NUBO_MOST_THREADS];
  int started[NUBO_MOST_THREADS] = {0};
  for (int t = 0; t < threads; ++t) workers[t].call = c;
  for (int t = 1; t < threads; ++t) started[t] = pthread_create(&ids[t], NULL, run_worker, &workers[t]) == 0;
  run_worker(&workers[0]);
  for (int t = 1; t < threads; ++t) {
    if (started[t])
      pthread_join(ids[t], NULL);
    else
      run_worker(&workers[t]); /* a thread that could not start: its share, here */
  }
  Py_ssize_t first = -1;
  for (int t = 0; t < threads; ++t) {
    if (workers[t].failed_row >= 0 && (first < 0 || workers[t].failed_row < first)) {
      first = workers[t].failed_row;
      *verdict = workers[t].verdict;
    }
  }
  return first;
}
