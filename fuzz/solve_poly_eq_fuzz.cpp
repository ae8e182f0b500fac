// nubo_solve_poly_eq on any bytes, the first naming the variable: a root
// count 0 to 2, outputs beyond it untouched, the same answer with whitespace
// around the text, and the same answer as the strict reading's coefficients
// solved as the header says.
#include <cmath>

#include "equation_reading.h"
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

// The header's solution of a*x^2 + b*x + c = 0 for coef = {c, b, a}: two
// roots with +sqrt first when |a| > 1e-9 and the discriminant is not
// negative, else one when |b| > 1e-9, else none. A degree above 2 ends the
// scan with none.
Answer solve_reading(const nubo_equation_reading &reading) {
  Answer r{0, poison(), poison()};
  const double a = reading.coef[2], b = reading.coef[1], c = reading.coef[0];
  if (reading.degree_above_two) return r;
  if (std::fabs(a) > 1e-9) {
    const double d = (b * b) - ((4.0 * a) * c);
    if (d < 0.0) return r;
    const double s = std::sqrt(d);
    return Answer{2, (s - b) / (a + a), (-b - s) / (a + a)};
  }
  if (std::fabs(b) > 1e-9) r = Answer{1, (-c) / b, poison()};
  return r;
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

  // The strict reading runs the library's scanner with notes, which must
  // change nothing of what it collects. (An empty text is refused before any
  // scan, and its reading collects nothing: both give no root.)
  nubo_equation_reading reading;
  nubo_read_equation(text.c_str(), variable, &reading);
  Answer read = solve_reading(reading);
  require(read.count == a.count, "the reading's coefficients give the library's root count");
  require(bits(read.root1) == bits(a.root1) && bits(read.root2) == bits(a.root2),
          "the reading's coefficients give the library's roots bit for bit");
  return 0;
}
