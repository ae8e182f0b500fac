// A C++ program built against an installed nubo, through nubo.hpp;
// the README shows it, and the install test its output
// (consumer_cpp.out).
#include <cstdint>
#include <cstdio>
#include <nubo.hpp>

int main() {
  auto [x, y] = nubo::solve_cramers_2x2(1, 1, 3, 1, -1, 1);
  for (double root : nubo::solve_poly_eq("x^2 - 5x + 6 = 0"))
    std::printf("root %g\n", root);
  std::printf("x = %g, y = %g, log_base(2, 0.5) = %g\n", x, y,
              nubo::log_base(2, 0.5));
  try {
    std::printf("%lld\n", (long long)nubo::lcm(INT64_MAX, 2));
  } catch (const nubo::overflow_error &e) {  // a nubo::error too
    std::printf("%s overflows\n", e.function());
  }
  try {
    (void)nubo::solve_poly_eq("x^2 = 4 junk");
  } catch (const nubo::error &e) {  // std::invalid_argument, too
    std::printf("%s: byte %zu\n", e.function(), e.offset());
  }
}
