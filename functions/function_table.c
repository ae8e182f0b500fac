/* The table of nubo's functions, each with the adapter its shape spells. */
#include "function_table.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "table_entry.h"

/* ---- Adapters: one per function, each calling through the entry's
 * address, which the table stores with exactly the shape's type, with the
 * arguments its shape spells (nubo_shapes.h). The returned value goes where
 * its result kind keeps it. */

#define NUBO_TARGET(shape, f) ((NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, shape))(f)->address)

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

/* ---- The table ------------------------------------------------------------
 * Each address is stored as the shape's type, which header_check.cpp
 * compares with the declaration's exactly. */

#define NUBO_ENTRY_ADDRESS(shape, name) \
  ((nubo_any_function)(NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, shape))nubo_##name)

#define NUBO_FUNCTION(name_, family_, shape, ...)                               \
  {NUBO_ENTRY_FIELDS(name_, family_, shape, __VA_ARGS__), .call = call_##name_, \
   .address = NUBO_ENTRY_ADDRESS(shape, name_)},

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
