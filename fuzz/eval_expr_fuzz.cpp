// nubo_eval_expr on any bytes: a result of 0 or 1, the output untouched on 0
// and finite on 1, and the same answer with whitespace around the text. The
// reading with notes agrees: it evaluates exactly where the library does,
// to the same bits, and otherwise stops within the text, at a byte that
// fits its reason, and 3 bytes on behind the 3 bytes of leading whitespace.
#include <cmath>
#include <cstring>

#include "expression_reading.h"
#include "fuzz_support.h"
#include "guards.h"
#include "nubo.h"

using namespace fuzz;

namespace {

// Where a reading's offset must lie for its reason, in a text of `length` bytes.
void check_place(const char *text, const nubo_expression_reading &reading) {
  const std::size_t length = std::strlen(text);
  require(reading.offset <= length, "a failure's offset is within the text");
  const bool at_end = reading.offset == length;
  switch (reading.problem) {
    case NUBO_EXPR_EMPTY_TEXT:
      require(length == 0 && reading.offset == 0, "only the empty text is empty");
      break;
    case NUBO_EXPR_MISSING_OPERAND:
    case NUBO_EXPR_OVERFLOW:
    case NUBO_EXPR_NOT_A_NUMBER:
      require(at_end, "an operand missing, or a value not finite, at the end");
      break;
    case NUBO_EXPR_UNOPENED_PAREN:
      require(text[reading.offset] == ')', "an unopened ')' at a ')'");
      break;
    case NUBO_EXPR_TOO_DEEP:
      require(text[reading.offset] == '(' || text[reading.offset] == '^', "too deep at a '(' or '^'");
      break;
    case NUBO_EXPR_NEAR_ZERO_DIVISOR:
      require(!at_end && nubo_is_near_zero(reading.divisor), "a near-zero divisor at its first byte");
      break;
    case NUBO_EXPR_NO_OPERAND:
    case NUBO_EXPR_TRAILING_TEXT:
      require(!at_end, "a byte that starts no operand, or text after the expression, at a byte");
      break;
    case NUBO_EXPR_UNCLOSED_PAREN:
      require(at_end || text[reading.offset] != ')', "')' expected where there is none");
      break;
    case NUBO_EXPR_EVALUATED:
    case NUBO_EXPR_TOO_LONG:
      break;
  }
  if (reading.problem == NUBO_EXPR_OVERFLOW) require(std::isinf(reading.value), "an overflow is infinite");
  if (reading.problem == NUBO_EXPR_NOT_A_NUMBER) require(std::isnan(reading.value), "a NaN is one");
}

// The padded text's reading: the same, 3 bytes on, or at its own end where
// the plain text's was at the end; an empty text becomes whitespace alone.
void check_padded(const char *text, const nubo_expression_reading &reading, const char *padded) {
  nubo_expression_reading padded_reading;
  nubo_read_expression(padded, &padded_reading);
  const bool at_end = reading.offset == std::strlen(text);
  const nubo_expression_problem problem =
      reading.problem == NUBO_EXPR_EMPTY_TEXT ? NUBO_EXPR_MISSING_OPERAND : reading.problem;
  require(padded_reading.problem == problem, "whitespace around keeps the reason");
  if (reading.problem == NUBO_EXPR_EVALUATED) return;
  const std::size_t offset = at_end ? std::strlen(padded) : reading.offset + 3;
  require(padded_reading.offset == offset, "whitespace around moves the place by what comes before");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  ExactText text(data, size);
  double value = poison();
  int result = nubo_eval_expr(text.c_str(), &value);
  require(result == 0 || result == 1, "result is 0 or 1");
  if (result == 0) require(untouched(value), "a failure writes nothing");
  if (result == 1) require(std::isfinite(value), "a success is finite");

  ExactText padded = padded_with_whitespace(text.c_str());
  double padded_value = poison();
  require(nubo_eval_expr(padded.c_str(), &padded_value) == result, "whitespace around keeps the result");
  require(bits(padded_value) == bits(value), "whitespace around keeps the value");

  nubo_expression_reading reading;
  nubo_read_expression(text.c_str(), &reading);
  require((reading.problem == NUBO_EXPR_EVALUATED) == (result == 1),
          "the reading evaluates where the library does");
  if (result == 1) require(bits(reading.value) == bits(value), "the reading's value is the library's");
  check_place(text.c_str(), reading);
  check_padded(text.c_str(), reading, padded.c_str());
  return 0;
}
