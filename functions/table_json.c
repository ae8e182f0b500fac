/* The function table written out as JSON, one object a line, by the C
 * preprocessor alone: `cc -E -P table_json.c` expands the very lines the
 * compiler reads for the C table, and CMake (cmake/FunctionTable.cmake) joins
 * them into nubo_table.json for every reader that is not C. Nothing here is
 * compiled. */
#include "nubo_shapes.h"
#include "text_limits.h"

/* Takes two steps because # does not expand its operand. This outer macro has its argument
   expanded first, so "cType" becomes the type that NUBO_SHAPE_TYPE gives rather than the text of
   the lookup itself. Variadic, so that a comma in the expansion does not split it. */
#define NUBO_JSON_TEXT(...) NUBO_JSON_TEXT_(__VA_ARGS__)
#define NUBO_JSON_TEXT_(...) #__VA_ARGS__
/* JSON's bare words, found by pasting the flag onto the prefix. The flag must expand to the single
   token 0 or 1; a 2 would leave the name NUBO_JSON_BOOL_2 in the output. */
#define NUBO_JSON_BOOL_0 false
#define NUBO_JSON_BOOL_1 true
/* The extra step lets the shape's field expand before ## pastes it: the lookup gives 1, then
   NUBO_JSON_BOOL_1, then true. */
#define NUBO_JSON_BOOL(flag) NUBO_JSON_BOOL_(flag)
#define NUBO_JSON_BOOL_(flag) NUBO_JSON_BOOL_##flag
/* One line for each result kind, keyed by the whole constant's name. A kind without a line here
   would come out as a bare identifier, which is not JSON. */
#define NUBO_JSON_RESULT_NUBO_RESULT_REAL "real"
#define NUBO_JSON_RESULT_NUBO_RESULT_FLAG "flag"
#define NUBO_JSON_RESULT_NUBO_RESULT_ROOTS "roots"
#define NUBO_JSON_RESULT_NUBO_RESULT_BOOLEAN "boolean"
#define NUBO_JSON_RESULT_NUBO_RESULT_INTEGER "integer"
#define NUBO_JSON_RESULT_NUBO_RESULT_NONE "none"
#define NUBO_JSON_RESULT_NUBO_RESULT_SUMMARY "summary"
/* Expands the lookup before pasting, as NUBO_JSON_BOOL does: NUBO_RESULT_REAL becomes
   NUBO_JSON_RESULT_NUBO_RESULT_REAL, then "real". This works only while the constants are not
   macros themselves, since they would be replaced before the paste. */
#define NUBO_JSON_RESULT(kind) NUBO_JSON_RESULT_(kind)
#define NUBO_JSON_RESULT_(kind) NUBO_JSON_RESULT_##kind
/* The same lookup that table_entry.h makes for the C entries, so both tables take a shape's fields
   from one definition. */
#define NUBO_JSON_FIELD(field, shape) NUBO_SHAPE_FIELD(field, shape)

/* The letter and type are quoted here as written; the other four columns pass through bare and
   must already be JSON values. The continuation lines are joined before expansion, so the
   indentation never reaches the output. "record" tells a reader which of the four lists an object
   comes from. */
#define NUBO_KIND(letter, c_type, integer_bits, longest, expected, reading)                      \
  {                                                                                              \
    "record" : "kind",                                                                           \
               "letter" : #letter,                                                               \
                          "cType" : #c_type,                                                     \
                                    "integerBits" : integer_bits,                                \
                                                    "longest" : longest,                         \
                                                                "expected" : expected,           \
                                                                             "reading" : reading \
  }
#include "nubo_kinds.def"
#undef NUBO_KIND

/* "returns" and "refuses" pass through unquoted, so the rows must supply them as valid JSON. */
#define NUBO_FAILURE(kind, verdict, returns, refuses) \
  { "record" : "failure", "kind" : #kind, "verdict" : #verdict, "returns" : returns, "refuses" : refuses }
#include "nubo_failures.def"
#undef NUBO_FAILURE

/* Only the source's name is quoted here; the other two columns must be JSON values already. */
#define NUBO_SOURCE(source, system, correctly_rounded) \
  { "record" : "source", "source" : #source, "system" : system, "correctlyRounded" : correctly_rounded }
#include "nubo_sources.def"
#undef NUBO_SOURCE

/* The columns stand in the order NUBO_ENTRY_FIELDS takes them, so a new column has to be added in
   both. Words quoted with # stay as the row spells them: a failure of none is "none" here but
   NUBO_FAILS_NEVER in C. Parameters and domains arrive in parentheses, which keep their commas
   from splitting the row and then serve as the call's own: NUBO_QUOTE_EACH (a, b) fills the array
   with "a", "b". Bare columns such as reason and doc must read as both C and JSON; the
   preprocessor does not merge adjacent string literals. */
#define NUBO_FUNCTION(name, family, shape, source, since, failure, sentinel, cost, reason, parameters,       \
                      domains, outputs, doc)                                                                 \
  {                                                                                                          \
    "record" : "function",                                                                                   \
               "name" : #name,                                                                               \
                        "family" : #family,                                                                  \
                                   "shape" : #shape,                                                         \
                                             "cType"                                                         \
        : NUBO_JSON_TEXT(NUBO_JSON_FIELD(NUBO_SHAPE_TYPE, shape)),                                           \
          "cParameters" : NUBO_JSON_FIELD(NUBO_SHAPE_C_PARAMETERS, shape),                                   \
                          "inputs" : NUBO_JSON_FIELD(NUBO_SHAPE_INPUTS, shape),                              \
                                     "result" : NUBO_JSON_RESULT(NUBO_JSON_FIELD(NUBO_SHAPE_RESULT, shape)), \
                                                "outputCount" : NUBO_JSON_FIELD(NUBO_SHAPE_OUTPUTS, shape),  \
                                                                "defaultVariable"                            \
        : NUBO_JSON_FIELD(NUBO_SHAPE_DEFAULT_VARIABLE, shape),                                               \
          "lenient" : NUBO_JSON_BOOL(NUBO_JSON_FIELD(NUBO_SHAPE_TAKES_LENIENT, shape)),                      \
                      "source" : #source,                                                                    \
                                 "since" : since,                                                            \
                                           "failure" : #failure,                                             \
                                                       "sentinel" : #sentinel,                               \
                                                                    "cost" : #cost,                          \
                                                                             "reason" : reason,              \
                                                                                        "parameters"         \
        : [NUBO_QUOTE_EACH parameters],                                                                      \
          "domains" : [NUBO_QUOTE_EACH domains],                                                             \
                      "outputs" : outputs,                                                                   \
                                  "doc" : doc                                                                \
  }
#include "nubo_functions.def"
#undef NUBO_FUNCTION
