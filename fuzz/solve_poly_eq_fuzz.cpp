// nubo_solve_poly_eq on any bytes, the first naming the variable: a root
// count 0 to 2, outputs beyond it untouched, and the same answer with
// whitespace around the text.
#include "fuzz_support.h"
#include "nubo.h"

using namespace fuzz;

namespace {

struct Answer {
  int count;
  double root1, root2;
};

Answer solve(const char *text, char variable) {
  Answer a{0, poison(), poison()};
  a.count = nubo_solve_poly_eq(text, variable, &a.root1, &a.root2);
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const char variable = static_cast<char>(data[0]);
  ExactText text(data + 1, size - 1);
  Answer a = solve(text.c_str(), variable);
  require(a.count >= 0 && a.count <= 2, "root count is 0, 1 or 2");
  if (a.count < 1) require(untouched(a.root1), "root1 is written only with a root");
  if (a.count < 2) require(untouched(a.root2), "root2 is written only with two roots");

  Answer padded = solve(padded_with_whitespace(text.c_str()).c_str(), variable);
  require(padded.count == a.count, "whitespace around keeps the count");
  require(bits(padded.root1) == bits(a.root1) && bits(padded.root2) == bits(a.root2),
          "whitespace around keeps the roots");
  return 0;
}
