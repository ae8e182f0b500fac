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

/* A run of rows along the call's last dimension: where each lane's item of
 * its first row lies, and the steps to the next row's. */
typedef struct {
  const char *at[NUBO_MOST_LANES];
  Py_ssize_t step[NUBO_MOST_LANES];
} segment;

/* The segment that begins at row `first`. */
static void find_segment(const elementwise_call *c, Py_ssize_t first, segment *s) {
  for (int j = 0; j < c->lane_count; ++j) {
    const lane *l = &c->lanes[j];
    s->at[j] = l->base + offset_of(c->ndim, c->shape, l->strides, first);
    s->step[j] = c->ndim > 0 ? l->strides[c->ndim - 1] : 0;
  }
}

static inline const char *item_of(const segment *s, int j, Py_ssize_t i) { return s->at[j] + i * s->step[j]; }

/* The arguments of row i of the segment, over the scalars already in *in. */
static inline void row_arguments(const elementwise_call *c, const segment *s, Py_ssize_t i,
                                 nubo_arguments *in) {
  for (int j = 0; j < c->lane_count; ++j) {
    const lane *l = &c->lanes[j];
    const char *at = item_of(s, j, i);
    if (l->kind == 'd')
      memcpy(&in->reals[l->k], at, sizeof(double));
    else if (l->kind == 'l')
      memcpy(&in->integers[l->k], at, sizeof(int64_t));
    else if (l->kind == 't')
      memcpy(&in->text, at, sizeof(const char *));
  }
}

/* Output j of row i of the segment: lane first_output + j. */
static inline void store(const elementwise_call *c, const segment *s, int j, Py_ssize_t i, double real,
                         int64_t integer) {
  const int at_lane = c->lane_count - c->output_count - c->coerce_mask + j;
  char *at = (char *)item_of(s, at_lane, i);
  const float single = (float)real;
  switch (c->lanes[at_lane].kind) {
    case 'D':
      memcpy(at, &real, sizeof real);
      break;
    case 'F':
      memcpy(at, &single, sizeof single);
      break;
    case 'Q':
      memcpy(at, &integer, sizeof integer);
      break;
    default:
      *at = (char)(integer != 0);
  }
}

static inline void store_mask(const elementwise_call *c, const segment *s, Py_ssize_t i, char failed) {
  if (c->coerce_mask) *(char *)item_of(s, c->lane_count - 1, i) = failed;
}

/* What row i of the segment gives, into the outputs: the result, then the
 * outputs. */
static void store_row(const elementwise_call *c, const segment *s, Py_ssize_t i, const nubo_results *r) {
  const nubo_function *f = c->f;
  int j = 0;
  if (f->result == NUBO_RESULT_REAL) store(c, s, j++, i, r->value, 0);
  if (f->result == NUBO_RESULT_BOOLEAN || f->result == NUBO_RESULT_INTEGER)
    store(c, s, j++, i, 0.0, r->integer);
  for (int k = 0; k < f->output_count; ++k) {
    const int present = f->result != NUBO_RESULT_ROOTS || k < r->integer;
    store(c, s, j++, i, present ? r->outputs[k] : (double)NAN, 0);
  }
}

/* Whether row i of the segment runs, fails before it runs (a missing
 * value), or is hidden. */
static int row_state(const elementwise_call *c, const segment *s, Py_ssize_t i) {
  int state = c->scalar_missing ? ROW_MISSING : ROW_RUNS;
  for (int j = 0; j < c->lane_count; ++j) {
    if (c->lanes[j].kind != 'm') continue;
    const int own = *item_of(s, j, i);
    if (own > state) state = own;
  }
  return state;
}

/* A row that gives no answer: NaN in every real, the failed integer in
 * every integer. */
static void store_no_answer(const elementwise_call *c, const segment *s, Py_ssize_t i) {
  for (int j = 0; j < c->output_count; ++j) store(c, s, j, i, (double)NAN, c->failed_integer);
}

/* The common case at full speed: a function of reals alone that returns a
 * real and has no failure of its own, called straight through its address,
 * for as long as its values are finite. Returns the row where the judged
 * rows take over: the first whose value is not (a NaN or an infinity is
 * judged as every answer is), `count` when there is none, 0 where the
 * function is not of this kind. */
typedef double (*real_function_1)(double);
typedef double (*real_function_2)(double, double);
typedef double (*real_function_3)(double, double, double);
typedef double (*real_function_4)(double, double, double, double);
typedef double (*real_function_5)(double, double, double, double, double);
typedef double (*real_function_6)(double, double, double, double, double, double);

static Py_ssize_t run_real_rows(const elementwise_call *c, const segment *s, Py_ssize_t count) {
  const nubo_function *f = c->f;
  const int out_lane = c->lane_count - c->output_count - c->coerce_mask;
  if (!c->reals_alone || c->coerce_mask || c->has_absent || c->lanes[out_lane].kind != 'D') return 0;
  /* Each argument as a base and a stride: a scalar's stride is 0. */
  const char *base[6];
  Py_ssize_t stride[6];
  for (int k = 0; k < f->input_count; ++k) {
    base[k] = (const char *)&c->scalars.reals[k];
    stride[k] = 0;
  }
  for (int j = 0; j < out_lane; ++j) {
    base[c->lanes[j].k] = s->at[j];
    stride[c->lanes[j].k] = s->step[j];
  }
  char *out = (char *)s->at[out_lane];
  const Py_ssize_t out_stride = s->step[out_lane];
#define AT(k) (*(const double *)(base[k] + i * stride[k]))
#define ROWS(call)                                      \
  for (Py_ssize_t i = 0; i < count; ++i) {              \
    const double value = call;                          \
    if (!isfinite(value)) return i;                     \
    memcpy(out + i * out_stride, &value, sizeof value); \
  }                                                     \
  return count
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

/* The `count` rows of a segment that begins at row `first`; the index of
 * the first that fails under errors='raise', or -1. */
static Py_ssize_t run_segment(const elementwise_call *c, const segment *s, Py_ssize_t first, Py_ssize_t count,
                              nubo_verdict *verdict) {
  nubo_arguments in = c->scalars;
  for (Py_ssize_t i = run_real_rows(c, s, count); i < count; ++i) {
    nubo_results r;
    const int state = c->has_absent ? row_state(c, s, i) : ROW_RUNS;
    if (state == ROW_HIDDEN) {
      store_no_answer(c, s, i);
      store_mask(c, s, i, 0);
      continue;
    }
    if (state == ROW_MISSING) {
      verdict->kind = NUBO_FAILED;
      verdict->reason = "a missing value";
    } else {
      row_arguments(c, s, i, &in);
      nubo_call(c->f, &in, &r);
      nubo_judge(c->f, &in, &r, c->lenient, verdict);
    }
    if (row_exception(verdict->kind) == NULL) {
      store_row(c, s, i, &r);
      store_mask(c, s, i, 0);
    } else if (c->coerce) {
      store_no_answer(c, s, i);
      store_mask(c, s, i, 1);
    } else {
      return first + i;
    }
  }
  return -1;
}

/* Rows begin to end, a segment at a time; the first that fails under
 * errors='raise', or -1. */
static Py_ssize_t run_rows(const elementwise_call *c, Py_ssize_t begin, Py_ssize_t end,
                           nubo_verdict *verdict) {
  const Py_ssize_t inner = c->ndim > 0 ? c->shape[c->ndim - 1] : 1;
  segment s;
  for (Py_ssize_t row = begin; row < end;) {
    const Py_ssize_t left_in_run = inner - row % inner;
    const Py_ssize_t count = end - row < left_in_run ? end - row : left_in_run;
    find_segment(c, row, &s);
    const Py_ssize_t failed = run_segment(c, &s, row, count, verdict);
    if (failed >= 0) return failed;
    row += count;
  }
  return -1;
}

void plan_rows(elementwise_call *c) {
  const nubo_function *f = c->f;
  c->reals_alone = f->result == NUBO_RESULT_REAL && f->failure == NUBO_FAILS_NEVER && f->input_count <= 6 &&
                   strspn(f->c_parameters, "d") == strlen(f->c_parameters);
  c->reads_texts = strchr(f->inputs, 't') != NULL;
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
  /* Texts are read with a "." radix, whatever the process's locale. */
  const locale_t previous = c->reads_texts ? uselocale(c->c_locale) : (locale_t)0;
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
  if (c->reads_texts) uselocale(previous);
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
  int started[NUBO_MOST_THREADS];
  started[0] = 1;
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

const char *row_text(const elementwise_call *c, Py_ssize_t row) {
  segment s;
  find_segment(c, row, &s);
  nubo_arguments in = c->scalars;
  row_arguments(c, &s, 0, &in);
  return in.text;
}
