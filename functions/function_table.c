/* The table of nubo's functions and one adapter per shape of signature. */
#include "function_table.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "guards.h"
#include "nubo_shapes.h"
#include "text_limits.h"

/* ---- Adapters: one per shape, each calling through the entry's address,
 * which the table stores with exactly the shape's type. */

#define NUBO_TARGET(shape, f) ((NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, shape))(f)->address)

/* Every shape D_Dn: a double from n doubles. */
static void call_reals(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  switch (f->input_count) {
#define NUBO_REALS_CASE(n)                                   \
  case n:                                                    \
    out->value = NUBO_TARGET(D_D##n, f)(NUBO_REALS_##n(in)); \
    break;
    NUBO_REALS_CASE(1)
    NUBO_REALS_CASE(2)
    NUBO_REALS_CASE(3)
    NUBO_REALS_CASE(4)
    NUBO_REALS_CASE(5)
    NUBO_REALS_CASE(6)
    NUBO_REALS_CASE(9)
#undef NUBO_REALS_CASE
  }
}

static void call_D_I1(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_I1, f)((int)in->integers[0]);
}

static void call_D_I2(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_I2, f)((int)in->integers[0], (int)in->integers[1]);
}

static void call_D_I_D3(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->value = NUBO_TARGET(D_I_D3, f)((int)in->integers[0], in->reals[1], in->reals[2], in->reals[3]);
}

static void call_P_L(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->integer = NUBO_TARGET(P_L, f)(in->integers[0]);
}

static void call_L_L2(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->integer = NUBO_TARGET(L_L2, f)(in->integers[0], in->integers[1]);
}

static void call_T_O(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->integer = NUBO_TARGET(T_O, f)(in->text, &out->outputs[0]);
}

static void call_T_C_OO(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->integer = NUBO_TARGET(T_C_OO, f)(in->text, in->variable, &out->outputs[0], &out->outputs[1]);
}

static void call_F_I_O_D3(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  out->integer = NUBO_TARGET(F_I_O_D3, f)((int)in->integers[0], &out->outputs[0], in->reals[1], in->reals[2],
                                          in->reals[3]);
}

static void call_F_OO_D4(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  const double *v = in->reals;
  out->integer = NUBO_TARGET(F_OO_D4, f)(&out->outputs[0], &out->outputs[1], v[0], v[1], v[2], v[3]);
}

static void call_F_OO_D6(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  const double *v = in->reals;
  out->integer =
      NUBO_TARGET(F_OO_D6, f)(&out->outputs[0], &out->outputs[1], v[0], v[1], v[2], v[3], v[4], v[5]);
}

static void call_V_OO_D4(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  const double *v = in->reals;
  NUBO_TARGET(V_OO_D4, f)(&out->outputs[0], &out->outputs[1], v[0], v[1], v[2], v[3]);
}

static void call_V_OOO_D6(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  const double *v = in->reals;
  double *o = out->outputs;
  NUBO_TARGET(V_OOO_D6, f)(&o[0], &o[1], &o[2], v[0], v[1], v[2], v[3], v[4], v[5]);
}

static void call_F_A_O5(const nubo_function *f, const nubo_arguments *in, nubo_results *out) {
  double *o = out->outputs;
  out->integer = NUBO_TARGET(F_A_O5, f)(in->values, in->count, &o[0], &o[1], &o[2], &o[3], &o[4]);
}

/* ---- Sentinel rules: for each function that fails by a sentinel, its
 * guard asked with the call's inputs. */

#define NUBO_RULE_none(name, shape)
#define NUBO_RULE_flag(name, shape)
#define NUBO_RULE_roots(name, shape)
#define NUBO_RULE_wide(name, shape)
#define NUBO_RULE_REFUSES(name, shape)                                               \
  static int sentinel_fails_##name(const nubo_arguments *in) {                       \
    return nubo_##name##_refuses(NUBO_SHAPE_FIELD(NUBO_SHAPE_ARGUMENTS, shape)(in)); \
  }
#define NUBO_RULE_nan NUBO_RULE_REFUSES
#define NUBO_RULE_minus_one NUBO_RULE_REFUSES
#define NUBO_RULE_zero NUBO_RULE_REFUSES
/* A 0 where the true answer is not 0 is the overflow. */
#define NUBO_RULE_overflow(name, shape)                                               \
  static int sentinel_fails_##name(const nubo_arguments *in) {                        \
    return !nubo_##name##_is_zero(NUBO_SHAPE_FIELD(NUBO_SHAPE_ARGUMENTS, shape)(in)); \
  }

#define NUBO_FUNCTION(name, family, shape, source, since, failure, ...) NUBO_RULE_##failure(name, shape)
#include "nubo_functions.def"
#undef NUBO_FUNCTION

#define NUBO_RULE_ADDRESS_none(name) NULL
#define NUBO_RULE_ADDRESS_flag(name) NULL
#define NUBO_RULE_ADDRESS_roots(name) NULL
#define NUBO_RULE_ADDRESS_wide(name) NULL
#define NUBO_RULE_ADDRESS_nan(name) sentinel_fails_##name
#define NUBO_RULE_ADDRESS_minus_one(name) sentinel_fails_##name
#define NUBO_RULE_ADDRESS_zero(name) sentinel_fails_##name
#define NUBO_RULE_ADDRESS_overflow(name) sentinel_fails_##name

/* ---- The table ------------------------------------------------------------
 * Each address is stored as the shape's type, which header_check.cpp
 * compares with the declaration's exactly. */

#define NUBO_ENTRY_ADDRESS(shape, name) \
  ((nubo_any_function)(NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, shape))nubo_##name)

#define NUBO_FUNCTION(name_, family_, shape, source_, since_, failure_, sentinel_, cost_, reason_, \
                      parameters_, domains_, outputs_, doc_)                                       \
  {.name = #name_,                                                                                 \
   .family = #family_,                                                                             \
   .c_parameters = NUBO_SHAPE_FIELD(NUBO_SHAPE_C_PARAMETERS, shape),                               \
   .inputs = NUBO_SHAPE_FIELD(NUBO_SHAPE_INPUTS, shape),                                           \
   .result = NUBO_SHAPE_FIELD(NUBO_SHAPE_RESULT, shape),                                           \
   .input_count = NUBO_COUNT parameters_,                                                          \
   .parameters = (const char *const[]){NUBO_QUOTE_EACH parameters_},                               \
   .output_count = NUBO_SHAPE_FIELD(NUBO_SHAPE_OUTPUTS, shape),                                    \
   .outputs = outputs_,                                                                            \
   .default_variable = NUBO_SHAPE_FIELD(NUBO_SHAPE_DEFAULT_VARIABLE, shape),                       \
   .takes_lenient = NUBO_SHAPE_FIELD(NUBO_SHAPE_TAKES_LENIENT, shape),                             \
   .source = NUBO_SOURCE_##source_,                                                                \
   .since = since_,                                                                                \
   .failure = NUBO_FAILS_##failure_,                                                               \
   .sentinel = NUBO_SENTINEL_##sentinel_,                                                          \
   .cost = NUBO_COST_##cost_,                                                                      \
   .reason = reason_,                                                                              \
   .domains = (const char *const[]){NUBO_QUOTE_EACH domains_},                                     \
   .doc = doc_,                                                                                    \
   .call = NUBO_CALL_ADAPTER(NUBO_SHAPE_FIELD(NUBO_SHAPE_ADAPTER, shape)),                         \
   .sentinel_fails = NUBO_RULE_ADDRESS_##failure_(name_),                                          \
   .address = NUBO_ENTRY_ADDRESS(shape, name_)},

#define NUBO_CALL_ADAPTER(adapter) NUBO_CALL_ADAPTER_(adapter)
#define NUBO_CALL_ADAPTER_(adapter) call_##adapter

#define NUBO_SOURCE_own NUBO_SOURCE_OWN
#define NUBO_SOURCE_math_library NUBO_SOURCE_MATH_LIBRARY
#define NUBO_FAILS_none NUBO_FAILS_NEVER
#define NUBO_FAILS_flag NUBO_FAILS_FLAG
#define NUBO_FAILS_roots NUBO_FAILS_ROOTS
#define NUBO_FAILS_nan NUBO_FAILS_NAN
#define NUBO_FAILS_minus_one NUBO_FAILS_MINUS_ONE
#define NUBO_FAILS_zero NUBO_FAILS_ZERO
#define NUBO_FAILS_overflow NUBO_FAILS_OVERFLOW
#define NUBO_FAILS_wide NUBO_FAILS_WIDE
#define NUBO_SENTINEL_none NUBO_SENTINEL_NONE
#define NUBO_SENTINEL_can_be_true NUBO_SENTINEL_CAN_BE_TRUE
#define NUBO_SENTINEL_never_true NUBO_SENTINEL_NEVER_TRUE
#define NUBO_COST_constant NUBO_COST_CONSTANT
#define NUBO_COST_by_size NUBO_COST_BY_SIZE
#define NUBO_COST_by_value NUBO_COST_BY_VALUE

const nubo_function nubo_functions[NUBO_FUNCTION_COUNT] = {
#include "nubo_functions.def"
};

#undef NUBO_FUNCTION

const nubo_function *nubo_find_function(const char *name) {
  for (int i = 0; i < NUBO_FUNCTION_COUNT; ++i) {
    if (strcmp(nubo_functions[i].name, name) == 0) return &nubo_functions[i];
  }
  return NULL;
}

/* ---- Kinds and failures ---------------------------------------------------- */

/* An integer kind's range from its bits; the longest of a text or a column. */
#define NUBO_KIND_LOWEST(bits) ((bits) == 0 ? 0 : (bits) == 64 ? INT64_MIN : -((int64_t)1 << ((bits)-1)))
#define NUBO_KIND_HIGHEST(bits, longest) \
  ((bits) == 0 ? (int64_t)(longest) : (bits) == 64 ? INT64_MAX : ((int64_t)1 << ((bits)-1)) - 1)

static const nubo_kind kinds[] = {
#define NUBO_KIND(letter_, c_type_, bits, longest, expected_, reading_) \
  {.letter = #letter_,                                                  \
   .c_type = #c_type_,                                                  \
   .integer_bits = bits,                                                \
   .lowest = NUBO_KIND_LOWEST(bits),                                    \
   .highest = NUBO_KIND_HIGHEST(bits, longest),                         \
   .expected = expected_,                                               \
   .reading = reading_},
#include "nubo_kinds.def"
#undef NUBO_KIND
};

const nubo_kind *nubo_kind_of(char letter) {
  for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
    if (kinds[i].letter[0] == letter) return &kinds[i];
  }
  return NULL;
}

static const nubo_failure_description failures[] = {
#define NUBO_FAILURE(kind, verdict, returns, refuses) {#kind, #verdict, returns, refuses},
#include "nubo_failures.def"
#undef NUBO_FAILURE
};

/* nubo_failures.def lists the failures in nubo_failure's order. */
const nubo_failure_description *nubo_failure_of(const nubo_function *f) { return &failures[f->failure]; }
