/* What an entry of the function table holds besides its C function: its
 * fields from nubo_functions.def, and for a function that fails by a
 * sentinel, its guard asked with a call's inputs. Included by the table
 * (function_table.c) and by the records that judge a call by name
 * (judged_by_name.c), which leave the C functions' addresses out. */
#ifndef NUBO_TABLE_ENTRY_H
#define NUBO_TABLE_ENTRY_H

#include <stddef.h>
#include <stdint.h>

#include "function_table.h"
#include "guards.h"
#include "nubo_shapes.h"
#include "text_limits.h"

#define NUBO_ARGUMENTS(shape) NUBO_SHAPE_FIELD(NUBO_SHAPE_ARGUMENTS, shape)

/* ---- Sentinel rules: for each function that fails by a sentinel, its
 * guard asked with the call's inputs. */

#define NUBO_RULE_none(name, shape)
#define NUBO_RULE_flag(name, shape)
#define NUBO_RULE_roots(name, shape)
#define NUBO_RULE_expression(name, shape)
#define NUBO_RULE_wide(name, shape)
#define NUBO_RULE_REFUSES(name, shape)                                   \
  static inline int sentinel_fails_##name(const nubo_arguments *in) {    \
    return nubo_##name##_refuses(NUBO_ARGUMENTS(shape)(in, no_outputs)); \
  }
#define NUBO_RULE_nan NUBO_RULE_REFUSES
#define NUBO_RULE_minus_one NUBO_RULE_REFUSES
#define NUBO_RULE_zero NUBO_RULE_REFUSES
/* A 0 where the true answer is not 0 is the overflow. */
#define NUBO_RULE_overflow(name, shape)                                   \
  static inline int sentinel_fails_##name(const nubo_arguments *in) {     \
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

/* ---- An entry's fields, for a designated initializer: those the failure
 * rules read, and the rest. */

#define NUBO_JUDGING_FIELDS(name_, shape, failure_, sentinel_, reason_, parameters_)             \
  .name = #name_, .inputs = NUBO_SHAPE_FIELD(NUBO_SHAPE_INPUTS, shape),                          \
  .result = NUBO_SHAPE_FIELD(NUBO_SHAPE_RESULT, shape), .input_count = NUBO_COUNT parameters_,   \
  .output_count = NUBO_SHAPE_FIELD(NUBO_SHAPE_OUTPUTS, shape), .failure = NUBO_FAILS_##failure_, \
  .sentinel = NUBO_SENTINEL_##sentinel_, .reason = reason_,                                      \
  .sentinel_fails = NUBO_RULE_ADDRESS_##failure_(name_)

#define NUBO_ENTRY_FIELDS(name_, family_, shape, source_, since_, failure_, sentinel_, cost_, reason_,     \
                          parameters_, domains_, outputs_, doc_)                                           \
  NUBO_JUDGING_FIELDS(name_, shape, failure_, sentinel_, reason_, parameters_),                            \
      .family = #family_, .c_parameters = NUBO_SHAPE_FIELD(NUBO_SHAPE_C_PARAMETERS, shape),                \
      .parameters = (const char *const[]){NUBO_QUOTE_EACH parameters_}, .outputs = outputs_,               \
      .default_variable = NUBO_SHAPE_FIELD(NUBO_SHAPE_DEFAULT_VARIABLE, shape),                            \
      .takes_lenient = NUBO_SHAPE_FIELD(NUBO_SHAPE_TAKES_LENIENT, shape), .source = NUBO_SOURCE_##source_, \
      .since = since_, .cost = NUBO_COST_##cost_,                                                          \
      .domains = (const char *const[]){NUBO_QUOTE_EACH domains_}, .doc = doc_

#define NUBO_SOURCE_own NUBO_SOURCE_OWN
#define NUBO_SOURCE_own_with_pow NUBO_SOURCE_OWN_WITH_POW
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

#endif /* NUBO_TABLE_ENTRY_H */
