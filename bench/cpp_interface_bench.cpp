// nubo.hpp against the C calls it wraps: the same five formulas as
// BM_formulas, and one expression text, each beside its C twin. The
// difference is the table's record, its adapter and the failure rules.
#include <benchmark/benchmark.h>

#include "nubo.h"
#include "nubo.hpp"
#include "opaque.h"

namespace {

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

const char expression[] = "-1.5e3 / (2 ^ 0.5) + 2*(3+4)";

void BM_c_eval_expr_one_text(benchmark::State &state) {
  const char *text = expression;
  double value;
  for (auto _ : state) {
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
