// Every function called from many threads at once, each thread with outputs
// of its own, must give what it gives on one thread. Run under the tsan
// preset, this also shows that no call touches shared mutable data.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "nubo.h"
#include "test_support.h"

namespace {

using Fingerprint = std::vector<std::uint64_t>;

// One call of each exported function; every result and output is recorded.
Fingerprint call_everything() {
  Fingerprint f;
  auto d = [&f](double v) { f.push_back(bits(v)); };
  auto i = [&f](long v) { f.push_back(static_cast<std::uint64_t>(v)); };
  double x = 0, y = 0, z = 0;

  i(nubo_eval_expr("2*(3+4)^0.5 - 1/3 + 0x1p-3", &x)), d(x);
  i(nubo_solve_poly_eq("x^2 - 5x + 6 = 0", 'x', &x, &y)), d(x), d(y);
  i(nubo_solve_cramers_2x2(&x, &y, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6)), d(x), d(y);
  d(nubo_solve_remainder_2nd_deg(0.1, 0.3, 0.2, 3.0));
  d(nubo_solve_fractional_linear(0.1, 0.1, 0.1, 3.0));
  d(nubo_solve_radical_equation(2, 1, 3));
  d(nubo_solve_parallel_resistors(6, 3));
  for (int mode = 0; mode < 3; ++mode) i(nubo_solve_ohms_law(mode, &x, 12, 4, 3)), d(x);
  for (int mode = 0; mode < 3; ++mode) d(nubo_solve_power(mode, 12, 4, 3));
  d(nubo_solve_critical_angle(1.5, 1.0));
  d(nubo_solve_wave_speed(440, 0.78));
  d(nubo_solve_centripetal_scaling(3));
  d(nubo_solve_hypotenuse(1e200, 1e200));
  d(nubo_solve_rectangle_area(2, 3));
  d(nubo_solve_rectangle_perimeter(0.1, 0.2));
  d(nubo_solve_circle_circumference(2));
  d(nubo_solve_discount(1.1, 5));
  d(nubo_solve_vat(1.1, 5));
  i(nubo_is_prime(2147483647));
  i(nubo_gcd(-12, 18));
  i(nubo_lcm(1L << 40, 1L << 40));
  d(nubo_factorial(170));
  d(nubo_nPr(25, 25));
  d(nubo_nCr(55, 27));
  d(nubo_log_base(10, 1000));
  static const double data[] = {0.3, 0.3, 0.3, 1e-3, 7.25};
  double s[5];
  i(nubo_stat_1var(data, 5, &s[0], &s[1], &s[2], &s[3], &s[4]));
  for (double v : s) d(v);
  d(nubo_vec3_dot(1, 2, 3, 4, 5, 6));
  nubo_vec3_cross(&x, &y, &z, 1, 2, 3, 4, 5, 6), d(x), d(y), d(z);
  d(nubo_vec3_mag(3, 4, 12));
  d(nubo_matrix_det2x2(1, 2, 3, 4));
  d(nubo_matrix_det3x3(2, 0, 1, 1, 3, 2, 1, 1, 2));
  d(nubo_poly_derivative(1, 2, 3, 4, 2));
  d(nubo_poly_integral(1, 1, 1, 1, 0, 2));
  nubo_complex_add(&x, &y, 3, 4, 1, 2), d(x), d(y);
  nubo_complex_sub(&x, &y, 3, 4, 1, 2), d(x), d(y);
  nubo_complex_mul(&x, &y, 3, 4, 1, 2), d(x), d(y);
  i(nubo_complex_div(&x, &y, 3, 4, 1, 2)), d(x), d(y);
  d(nubo_complex_mag(3, 4));
  d(nubo_complex_arg(-1, -0.0));
  return f;
}

TEST(Threads, ConcurrentCallsGiveTheSingleThreadedResults) {
  const Fingerprint expected = call_everything();
  constexpr int thread_count = 8;
  constexpr int rounds = 200;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&] {
      for (int r = 0; r < rounds; ++r)
        if (call_everything() != expected) ++mismatches;
    });
  }
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
