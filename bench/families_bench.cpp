// One benchmark per family of plain numeric functions beside an empty call
// into a shared object: each should cost a few nanoseconds more than that
// floor, so an accidental slow path shows.
#include <benchmark/benchmark.h>

#include "nubo.h"
#include "opaque.h"

// Defined in C, so it needs C linkage here; a mangled C++ name would not link.
extern "C" double nubo_bench_empty_call(double x);

namespace {

void BM_empty_exported_call(benchmark::State &state) {
  double x = 1.5;
  for (auto _ : state) {
    opaque(x);
    benchmark::DoNotOptimize(nubo_bench_empty_call(x));
  }
}
BENCHMARK(BM_empty_exported_call);

void BM_formulas(benchmark::State &state) {
  double a = 0.1, b = 12.0, c = 1.5, d = 3.0, e = 1.1, out;
  for (auto _ : state) {
    opaque(a, b, c, d, e);
    // All outputs share one variable because only the returned values are consumed; out is never
    // read.
    benchmark::DoNotOptimize(nubo_solve_cramers_2x2(&out, &out, a, 0.2, 0.3, 0.4, 0.5, 0.6));
    benchmark::DoNotOptimize(nubo_solve_ohms_law(1, &out, b, 0.0, 4.0));
    benchmark::DoNotOptimize(nubo_solve_critical_angle(c, 1.0));
    benchmark::DoNotOptimize(nubo_solve_hypotenuse(d, 4.0));
    benchmark::DoNotOptimize(nubo_solve_discount(e, 5.0));
  }
  // Counts the five calls, so the item rate gives the time of one function: 20 ns an iteration
  // would show as 250 million items a second, or 4 ns each. Keep the factor equal to the number of
  // calls.
  state.SetItemsProcessed(5 * state.iterations());
}
BENCHMARK(BM_formulas);

void BM_integers(benchmark::State &state) {
  // The answers are gcd 21 and lcm 12.
  std::int64_t a = 1071, b = 4;
  for (auto _ : state) {
    opaque(a, b);
    benchmark::DoNotOptimize(nubo_gcd(a, 462));
    benchmark::DoNotOptimize(nubo_lcm(b, 6));
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_integers);

// About 333 trial divisions by the remainder: below 2^40 no vector path runs.
void BM_is_prime_1000003(benchmark::State &state) {
  // A prime is the longest case for its size, since no divisor stops the search early.
  std::int64_t prime = 1000003;
  for (auto _ : state) {
    opaque(prime);
    benchmark::DoNotOptimize(nubo_is_prime(prime));
  }
}
BENCHMARK(BM_is_prime_1000003);

void BM_counting(benchmark::State &state) {
  // 20! = 2432902008176640000 is the largest factorial below 2^63, and 55 choose 27 =
  // 3824345300380220 is still below 2^53, so both counts are large yet fit.
  int n = 20, p = 25, c = 55;
  double base = 10.0;
  for (auto _ : state) {
    opaque(n, p, c, base);
    benchmark::DoNotOptimize(nubo_factorial(n));
    benchmark::DoNotOptimize(nubo_nPr(p, 5));
    benchmark::DoNotOptimize(nubo_nCr(c, 27));
    benchmark::DoNotOptimize(nubo_log_base(base, 1000.0));
  }
  state.SetItemsProcessed(4 * state.iterations());
}
BENCHMARK(BM_counting);

void BM_vectors_and_polynomials(benchmark::State &state) {
  double a = 1.0, m = 3.0, g = 2.0, x, y, z;
  for (auto _ : state) {
    opaque(a, m, g);
    benchmark::DoNotOptimize(nubo_vec3_dot(a, 2, 3, 4, 5, 6));
    // Returns its answer only through the three outputs, which is why their sum is consumed at the
    // end of the pass.
    nubo_vec3_cross(&x, &y, &z, a, 2, 3, 4, 5, 6);
    benchmark::DoNotOptimize(nubo_vec3_mag(m, 4, 12));
    // The determinant is 6, so the matrix is not singular.
    benchmark::DoNotOptimize(nubo_matrix_det3x3(g, 0, 1, 1, 3, 2, 1, 1, 2));
    benchmark::DoNotOptimize(nubo_poly_derivative(a, 2, 3, 4, 2));
    benchmark::DoNotOptimize(nubo_poly_integral(a, 1, 1, 1, 0, 2));
    benchmark::DoNotOptimize(x + y + z);
  }
  state.SetItemsProcessed(6 * state.iterations());
}
BENCHMARK(BM_vectors_and_polynomials);

void BM_complex(benchmark::State &state) {
  double a = 3.0, re, im;
  for (auto _ : state) {
    opaque(a);
    nubo_complex_mul(&re, &im, a, 4, 1, 2);
    // Overwrites the product left in re and im, so the sum consumed below is that of the quotient.
    benchmark::DoNotOptimize(nubo_complex_div(&re, &im, a, 4, 1, 2));
    benchmark::DoNotOptimize(nubo_complex_mag(a, 4));
    benchmark::DoNotOptimize(nubo_complex_arg(a, 4));
    benchmark::DoNotOptimize(re + im);
  }
  state.SetItemsProcessed(4 * state.iterations());
}
BENCHMARK(BM_complex);

}  // namespace
