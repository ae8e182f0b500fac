/* The table of nubo's functions, each with the adapter its shape spells. */
#include "function_table.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "guards.h"
#include "nubo_shapes.h"
#include "text_limits.h"

/* ---- Adapters: one per function, each calling through the entry's
 * address, which the table stores with exactly the shape's type, with the
 * arguments its shape spells (nubo_shapes.h). The returned value goes where
 * its result kind keeps it. */

#define NUBO_TARGET(shape, f) ((NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, shape))(f)->address)
#define NUBO_ARGUMENTS(shape) NUBO_SHAPE_FIELD(NUBO_SHAPE_ARGUMENTS, shape)

#define NUBO_RETURNED(shape) NUBO_RETURNED_BY(NUBO_SHAPE_FIELD(NUBO_SHAPE_RESULT, shape))
#define NUBO_RETURNED_BY(result) NUBO_RETURNED_BY_(result)
#define NUBO_RETURNED_BY_(result) NUBO_RETURNED_IN_##result
#define NUBO_RETURNED_IN_NUBO_RESULT_REAL out->value =
#define NUBO_RETURNED_IN_NUBO_RESULT_NONE
#define NUBO_RETURNED_IN_NUBO_RESULT_FLAG out->integer =
#define NUBO_RETURNED_IN_NUBO_RESULT_ROOTS out->integer =
#define NUBO_RETURNED_IN_NUBO_RESULT_BOOLEAN out->integer =
#define NUBO_RETURNED_IN_NUBO_RESULT_INTEGER out->integer =
#define NUBO_RETURNED_IN_NUBO_RESULT_SUMMARY out->integer =

#define NUBO_FUNCTION(name, family, shape, ...)                                                  \
  static void call_##name(const nubo_function *f, const nubo_arguments *in, nubo_results *out) { \
    NUBO_RETURNED(shape) NUBO_TARGET(shape, f)(NUBO_ARGUMENTS(shape)(in, out));                  \
  }
#include "nubo_functions.def"
#undef NUBO_FUNCTION

/* ---- Sentinel rules: for each function that fails by a sentinel, its
 * guard asked with the call's inputs. */

#define NUBO_RULE_none(name, shape)
#define NUBO_RULE_flag(name, shape)
#define NUBO_RULE_roots(name, shape)
#define NUBO_RULE_expression(name, shape)
#define NUBO_RULE_wide(name, shape)
#define NUBO_RULE_REFUSES(name, shape)                                   \
  static int sentinel_fails_##name(const nubo_arguments *in) {           \
    return nubo_##name##_refuses(NUBO_ARGUMENTS(shape)(in, no_outputs)); \
  }
#define NUBO_RULE_nan NUBO_RULE_REFUSES
#define NUBO_RULE_minus_one NUBO_RULE_REFUSES
#define NUBO_RULE_zero NUBO_RULE_REFUSES
/* A 0 where the true answer is not 0 is the overflow. */
#define NUBO_RULE_overflow(name, shape)                                   \
  static int sentinel_fails_##name(const nubo_arguments *in) {            \
    return !nubo_##name##_is_zero(NUBO_ARGUMENTS(shape)(in, no_outputs)); \
  }

#define NUBO_FUNCTION(name, family, shape, source, since, failure, ...) NUBO_RULE_##failure(name, shape)
#include "nubo_functions.def"
#undef NUBO_FUNCTION

#define NUBO_RULE_ADDRESS_none(name) NULL
#define NUBO_RULE_ADDRESS_flag(name) NULL
#define NUBO_RULE_ADDRESS_roots(name) NULL
#define NUBO_RULE_ADDRESS_expression(name) NULL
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
   .call = call_##name_,                                                                           \
   .sentinel_fails = NUBO_RULE_ADDRESS_##failure_(name_),                                          \
   .address = NUBO_ENTRY_ADDRESS(shape, name_)},

#define NUBO_SOURCE_own NUBO_SOURCE_OWN
#define NUBO_SOURCE_math_library NUBO_SOURCE_MATH_LIBRARY
#define NUBO_FAILS_none NUBO_FAILS_NEVER
#define NUBO_FAILS_flag NUBO_FAILS_FLAG
#define NUBO_FAILS_roots NUBO_FAILS_ROOTS
#define NUBO_FAILS_expression NUBO_FAILS_EXPRESSION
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
