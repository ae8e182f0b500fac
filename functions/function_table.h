/* The table of nubo's functions, expanded from nubo_functions.def, and the
 * one call that every surface makes through it: arguments in a record by
 * parameter position, the shape's adapter, results in a record. C, so that
 * the Python module (C) and nubo-calc (C++) link the same object. */
#ifndef NUBO_FUNCTION_TABLE_H
#define NUBO_FUNCTION_TABLE_H

#include "nubo.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  NUBO_RESULT_REAL,    /* returns a double */
  NUBO_RESULT_FLAG,    /* returns 1 and stores its outputs, or 0 and stores nothing */
  NUBO_RESULT_ROOTS,   /* returns how many of its outputs it stored, 0 to 2 */
  NUBO_RESULT_BOOLEAN, /* returns 1 or 0 */
  NUBO_RESULT_INTEGER, /* returns an int64_t */
  NUBO_RESULT_NONE,    /* returns nothing and stores its outputs */
  NUBO_RESULT_SUMMARY  /* a flag whose outputs are the named figures of a column */
} nubo_result_kind;

typedef enum { NUBO_SOURCE_OWN, NUBO_SOURCE_OWN_WITH_POW, NUBO_SOURCE_MATH_LIBRARY } nubo_source;

/* Whether a sentinel's value can also be a true result (nubo_functions.def). */
typedef enum { NUBO_SENTINEL_NONE, NUBO_SENTINEL_CAN_BE_TRUE, NUBO_SENTINEL_NEVER_TRUE } nubo_sentinel;

/* How long a call can take: the same for any arguments, as long as its text
 * or column is, or longer for a larger integer (trial division). */
typedef enum { NUBO_COST_CONSTANT, NUBO_COST_BY_SIZE, NUBO_COST_BY_VALUE } nubo_cost;

typedef enum {
  NUBO_FAILS_NEVER,
  NUBO_FAILS_FLAG,
  NUBO_FAILS_ROOTS,
  NUBO_FAILS_NAN,
  NUBO_FAILS_MINUS_ONE,
  NUBO_FAILS_ZERO,
  NUBO_FAILS_OVERFLOW,
  NUBO_FAILS_WIDE,
  NUBO_FAILS_EXPRESSION
} nubo_failure;

enum { NUBO_MOST_INPUTS = 9, NUBO_MOST_OUTPUTS = 5 };

/* A kind of parameter, as nubo_kinds.def describes it. */
typedef struct {
  const char *letter;   /* its letter in a shape's inputs, as a string */
  const char *c_type;   /* the C type the function takes */
  int integer_bits;     /* an integer's signed range is -2^(bits-1) to 2^(bits-1) - 1; 0 for the others */
  int64_t lowest;       /* that range, for an integer; 0 for the others */
  int64_t highest;      /* that range's top; the most bytes of a text, values of a column; 0 for the others */
  const char *expected; /* what an argument must be, as messages say it */
  const char *reading;  /* how one is read from a user's text */
} nubo_kind;

/* The kind of letter `letter`, or NULL. */
const nubo_kind *nubo_kind_of(char letter);

/* A way of failing, as nubo_failures.def describes it. */
typedef struct {
  const char *name;    /* the failure field of an entry */
  const char *verdict; /* answered, failed, out_of_range or answer_is_2_63 */
  const char *returns; /* what the C function gives back when it fails */
  const char *refuses; /* for an equation text, what it refuses besides its reason */
} nubo_failure_description;

/* A call's inputs, each at its parameter's position in the slot of its
 * kind: reals[k] for a double, integers[k] for an int or an int64_t. */
typedef struct {
  double reals[NUBO_MOST_INPUTS];
  int64_t integers[NUBO_MOST_INPUTS];
  const char *text;     /* the text parameter */
  char variable;        /* the variable parameter */
  const double *values; /* the array parameter and its count */
  int count;
} nubo_arguments;

/* What a call gave: the returned value by the result kind, and the outputs
 * in order. Outputs the function leaves alone keep what they held. */
typedef struct {
  double value;    /* NUBO_RESULT_REAL */
  int64_t integer; /* every other returned value */
  double outputs[NUBO_MOST_OUTPUTS];
} nubo_results;

typedef void (*nubo_any_function)(void);

typedef struct nubo_function nubo_function;
struct nubo_function {
  const char *name;
  const char *family;
  const char *c_parameters; /* see nubo_shapes.h */
  const char *inputs;       /* one kind letter per parameter */
  nubo_result_kind result;
  int input_count;
  const char *const *parameters; /* the inputs' names */
  int output_count;
  const char *outputs;          /* the outputs' names, separated by spaces */
  const char *default_variable; /* an equation's variable when the caller names none, or "" */
  int takes_lenient;            /* the surfaces offer lenient= */
  nubo_source source;
  const char *since;
  nubo_failure failure;
  nubo_sentinel sentinel;
  nubo_cost cost;
  const char *reason;         /* why a call failed */
  const char *const *domains; /* where the golden writer draws each input from */
  const char *doc;
  void (*call)(const nubo_function *f, const nubo_arguments *in, nubo_results *out);
  /* For a sentinel: whether these arguments make it a failure, by the
   * library's own guard (src/guards.h); NULL for the other failures. */
  int (*sentinel_fails)(const nubo_arguments *in);
  nubo_any_function address;
};

/* NUBO_INDEX_gcd and the like: each function's place in the table. */
enum {
#define NUBO_FUNCTION(name, ...) NUBO_INDEX_##name,
#include "nubo_functions.def"
#undef NUBO_FUNCTION
  NUBO_FUNCTION_COUNT
};

extern const nubo_function nubo_functions[NUBO_FUNCTION_COUNT];

/* The description of f's failure kind. */
const nubo_failure_description *nubo_failure_of(const nubo_function *f);

/* The entry named `name` (without nubo_), or NULL. */
const nubo_function *nubo_find_function(const char *name);

/* Calls f with the inputs of `in`, as its shape's adapter passes them. */
static inline void nubo_call(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  f->call(f, in, out);
}

#ifdef __cplusplus
}
#endif

#endif /* NUBO_FUNCTION_TABLE_H */
