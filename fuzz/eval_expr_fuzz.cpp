// nubo_eval_expr on any bytes: a result of 0 or 1, the output untouched on 0
// and finite on 1, and the same answer with whitespace around the text.
#include <cmath>

#include "fuzz_support.h"
#include "nubo.h"

using namespace fuzz;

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
  return 0;
}
