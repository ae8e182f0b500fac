// nubo.hpp against the C calls it wraps, each C++ benchmark beside its C
// twin, so that their ratio is the interface's cost: the formulas of
// BM_formulas, one dot product, gcd, is_prime, and one expression text.
// What nubo.hpp adds is a look at the result; the failure rules run only
// where it may be a failure.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "nubo.h"
#include "nubo.hpp"
#include "opaque.h"

namespace {

// The C results come back through x and y, which are read after the calls that fill them, so that
// this side also pays for using its answers.
void BM_c_formulas(benchmark::State &state) {
  double a = 0.1, b = 12.0, c = 1.5, d = 3.0, e = 1.1, x, y;
  for (auto _ : state) {
    // Inside the loop, so that each pass starts from values the compiler cannot know. One argument
    // per call is enough to keep a call from being folded to a constant or moved out of the loop.
    opaque(a, b, c, d, e);
    benchmark::DoNotOptimize(nubo_solve_cramers_2x2(&x, &y, a, 0.2, 0.3, 0.4, 0.5, 0.6));
    benchmark::DoNotOptimize(x + y);
    benchmark::DoNotOptimize(nubo_solve_ohms_law(1, &x, b, 0.0, 4.0));
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(nubo_solve_critical_angle(c, 1.0));
    benchmark::DoNotOptimize(nubo_solve_hypotenuse(d, 4.0));
    benchmark::DoNotOptimize(nubo_solve_discount(e, 5.0));
  }
  // Five calls make one iteration; the factor must follow the number of calls here and in the C++
  // twin, or their item rates no longer compare.
  state.SetItemsProcessed(5 * state.iterations());
}
BENCHMARK(BM_c_formulas);

// Takes the same arguments as the C twin. Nothing here catches an exception, so the inputs must
// remain ones that succeed.
void BM_cpp_formulas(benchmark::State &state) {
  double a = 0.1, b = 12.0, c = 1.5, d = 3.0, e = 1.1;
  for (auto _ : state) {
    opaque(a, b, c, d, e);
    benchmark::DoNotOptimize(nubo::solve_cramers_2x2(a, 0.2, 0.3, 0.4, 0.5, 0.6));
    benchmark::DoNotOptimize(nubo::solve_ohms_law(1, b, 0.0, 4.0));
    benchmark::DoNotOptimize(nubo::solve_critical_angle(c, 1.0));
    benchmark::DoNotOptimize(nubo::solve_hypotenuse(d, 4.0));
    benchmark::DoNotOptimize(nubo::solve_discount(e, 5.0));
  }
  state.SetItemsProcessed(5 * state.iterations());
}
BENCHMARK(BM_cpp_formulas);

void BM_c_vec3_dot(benchmark::State &state) {
  double ax = 1.5, ay = -2.0, az = 0.25;
  for (auto _ : state) {
    opaque(ax, ay, az);
    // 1.5*4 - 2*5 + 0.25*6 = -2.5, exact in binary.
    benchmark::DoNotOptimize(nubo_vec3_dot(ax, ay, az, 4.0, 5.0, 6.0));
  }
}
BENCHMARK(BM_c_vec3_dot);

void BM_cpp_vec3_dot(benchmark::State &state) {
  double ax = 1.5, ay = -2.0, az = 0.25;
  for (auto _ : state) {
    opaque(ax, ay, az);
    benchmark::DoNotOptimize(nubo::vec3_dot(ax, ay, az, 4.0, 5.0, 6.0));
  }
}
BENCHMARK(BM_cpp_vec3_dot);

void BM_c_gcd_is_prime(benchmark::State &state) {
  // gcd(1071, 462) takes three remainders, 147, 21 and 0, and gives 21. 1009 is prime, so no
  // divisor ends the test early.
  std::int64_t a = 1071, n = 1009;
  for (auto _ : state) {
    opaque(a, n);
    benchmark::DoNotOptimize(nubo_gcd(a, 462));
    benchmark::DoNotOptimize(nubo_is_prime(n));
  }
}
BENCHMARK(BM_c_gcd_is_prime);

void BM_cpp_gcd_is_prime(benchmark::State &state) {
  std::int64_t a = 1071, n = 1009;
  for (auto _ : state) {
    opaque(a, n);
    benchmark::DoNotOptimize(nubo::gcd(a, 462));
    benchmark::DoNotOptimize(nubo::is_prime(n));
  }
}
BENCHMARK(BM_cpp_gcd_is_prime);

// Shared by both twins so that they scan the same bytes. It mixes a sign, a decimal exponent, a
// fractional power and parentheses, and comes to about -1046.66.
const char expression[] = "-1.5e3 / (2 ^ 0.5) + 2*(3+4)";

void BM_c_eval_expr_one_text(benchmark::State &state) {
  const char *text = expression;
  double value;
  for (auto _ : state) {
    // Hides the pointer, and with it which text is read.
    opaque(text);
    benchmark::DoNotOptimize(nubo_eval_expr(text, &value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_c_eval_expr_one_text);

void BM_cpp_eval_expr_one_text(benchmark::State &state) {
  const char *text = expression;
  for (auto _ : state) {
    opaque(text);
    benchmark::DoNotOptimize(nubo::eval_expr(text));
  }
}
BENCHMARK(BM_cpp_eval_expr_one_text);

}  // namespace
