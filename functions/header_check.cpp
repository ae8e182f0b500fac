// Ties every entry of nubo_functions.def to its declaration in nubo.h and
// to the rest of the table: the declared type must be exactly its shape's,
// the entry must name as many parameters and domains as the shape has
// inputs, a sentinel function must have its guard in src/guards.h and say
// whether the sentinel can be a true result, and each kind of integer must
// be as wide as its C type. Nothing here generates code.
#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>

#include "function_table.h"
#include "guards.h"
#include "nubo_shapes.h"

// A sentinel function's guard, found by name: where src/guards.h has none,
// the call below finds this template instead, and the static_assert names
// the function.
struct nubo_missing_guard {};
namespace nubo_guard_fallback {
#define NUBO_FUNCTION(name, ...)                          \
  template <class... Arguments>                           \
  nubo_missing_guard nubo_##name##_refuses(Arguments...); \
  template <class... Arguments>                           \
  nubo_missing_guard nubo_##name##_is_zero(Arguments...);
#include "nubo_functions.def"
#undef NUBO_FUNCTION
}  // namespace nubo_guard_fallback
// At global scope, so that a call sees these beside the real guards, which
// win wherever they exist.
using namespace nubo_guard_fallback;

namespace {

constexpr int length(const char *s) { return *s == '\0' ? 0 : 1 + length(s + 1); }

constexpr bool same(const char *a, const char *b) { return *a == *b && (*a == '\0' || same(a + 1, b + 1)); }

const nubo_arguments *const no_arguments = nullptr;

#define NUBO_GUARD_none(name, shape) true
#define NUBO_GUARD_flag(name, shape) true
#define NUBO_GUARD_roots(name, shape) true
#define NUBO_GUARD_expression(name, shape) true
#define NUBO_GUARD_wide(name, shape) true
#define NUBO_GUARD_REFUSES(name, shape)                                                          \
  !std::is_same_v<decltype(nubo_##name##_refuses(                                                \
                      NUBO_SHAPE_FIELD(NUBO_SHAPE_ARGUMENTS, shape)(no_arguments, no_outputs))), \
                  nubo_missing_guard>
#define NUBO_GUARD_nan NUBO_GUARD_REFUSES
#define NUBO_GUARD_minus_one NUBO_GUARD_REFUSES
#define NUBO_GUARD_zero NUBO_GUARD_REFUSES
#define NUBO_GUARD_overflow(name, shape)                                                         \
  !std::is_same_v<decltype(nubo_##name##_is_zero(                                                \
                      NUBO_SHAPE_FIELD(NUBO_SHAPE_ARGUMENTS, shape)(no_arguments, no_outputs))), \
                  nubo_missing_guard>

// Only a sentinel can also be a true result, and every sentinel says whether it can.
#define NUBO_SAYS_none(sentinel) (same(#sentinel, "none"))
#define NUBO_SAYS_flag NUBO_SAYS_none
#define NUBO_SAYS_roots NUBO_SAYS_none
#define NUBO_SAYS_expression NUBO_SAYS_none
#define NUBO_SAYS_wide NUBO_SAYS_none
#define NUBO_SAYS_SENTINEL(sentinel) (same(#sentinel, "can_be_true") || same(#sentinel, "never_true"))
#define NUBO_SAYS_nan NUBO_SAYS_SENTINEL
#define NUBO_SAYS_minus_one NUBO_SAYS_SENTINEL
#define NUBO_SAYS_zero NUBO_SAYS_SENTINEL
#define NUBO_SAYS_overflow NUBO_SAYS_SENTINEL

#define NUBO_FUNCTION(name, family, shape, source, since, failure, sentinel, cost, reason, parameters,       \
                      domains, outputs, doc)                                                                 \
  static_assert(std::is_same_v<decltype(&nubo_##name), NUBO_SHAPE_FIELD(NUBO_SHAPE_TYPE, shape)>,            \
                "nubo_" #name " is declared otherwise than its shape " #shape);                              \
  static_assert(NUBO_COUNT parameters == length(NUBO_SHAPE_FIELD(NUBO_SHAPE_INPUTS, shape)),                 \
                "nubo_" #name " names another count of parameters than its shape " #shape " has");           \
  static_assert(NUBO_COUNT domains == NUBO_COUNT parameters,                                                 \
                "nubo_" #name " names another count of golden domains than of parameters");                  \
  static_assert(NUBO_GUARD_##failure(name, shape),                                                           \
                "nubo_" #name                                                                                \
                " fails by a sentinel, and src/guards.h has no rule for it: write "                          \
                "nubo_" #name "_refuses (or nubo_" #name "_is_zero for an overflow) taking its parameters"); \
  static_assert(NUBO_SAYS_##failure(sentinel),                                                               \
                "nubo_" #name                                                                                \
                ": the sentinel field is can_be_true or never_true for a sentinel failure, "                 \
                "and none for the others");
#include "nubo_functions.def"
#undef NUBO_FUNCTION

// An integer kind holds exactly its C type's range.
#define NUBO_KIND(letter, c_type, bits, longest, expected, reading)                           \
  static_assert(bits == 0 || (std::is_signed_v<c_type> && bits == sizeof(c_type) * CHAR_BIT), \
                "the kind " #letter " is not as wide as its C type " #c_type);
#include "nubo_kinds.def"
#undef NUBO_KIND

// nubo_failures.def lists the failures in the order of nubo_failure.
constexpr const char *failure_names[] = {
#define NUBO_FAILURE(kind, ...) #kind,
#include "nubo_failures.def"
#undef NUBO_FAILURE
};
static_assert(sizeof failure_names / sizeof failure_names[0] == NUBO_FAILS_EXPRESSION + 1 &&
                  same(failure_names[NUBO_FAILS_NEVER], "none") &&
                  same(failure_names[NUBO_FAILS_FLAG], "flag") &&
                  same(failure_names[NUBO_FAILS_ROOTS], "roots") &&
                  same(failure_names[NUBO_FAILS_NAN], "nan") &&
                  same(failure_names[NUBO_FAILS_MINUS_ONE], "minus_one") &&
                  same(failure_names[NUBO_FAILS_ZERO], "zero") &&
                  same(failure_names[NUBO_FAILS_OVERFLOW], "overflow") &&
                  same(failure_names[NUBO_FAILS_WIDE], "wide") &&
                  same(failure_names[NUBO_FAILS_EXPRESSION], "expression"),
              "nubo_failures.def and nubo_failure list the failures in another order");

// nubo_sources.def lists the sources in the order of nubo_source.
constexpr const char *source_names[] = {
#define NUBO_SOURCE(source, ...) #source,
#include "nubo_sources.def"
#undef NUBO_SOURCE
};
static_assert(sizeof source_names / sizeof source_names[0] == NUBO_SOURCE_MATH_LIBRARY + 1 &&
                  same(source_names[NUBO_SOURCE_OWN], "own") &&
                  same(source_names[NUBO_SOURCE_OWN_WITH_POW], "own_with_pow") &&
                  same(source_names[NUBO_SOURCE_MATH_LIBRARY], "math_library"),
              "nubo_sources.def and nubo_source list the sources in another order");

}  // namespace
