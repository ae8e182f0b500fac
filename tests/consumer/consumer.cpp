// A C++ program built against an installed nubo, through nubo.hpp.
#include <cstdio>
#include <stdexcept>

#include <nubo.hpp>

int main() {
  const auto [x, y] = nubo::solve_cramers_2x2(1, 1, 3, 1, -1, 1);
  if (nubo::eval_expr("2*(3+4)") != 14.0 || x != 2.0 || y != 1.0) return 1;
  try {
    nubo::log_base(1, 2);
    return 1;
  } catch (const std::domain_error &e) {
    std::printf("%s\n", e.what());
  }
  std::printf("x = %g, y = %g\n", x, y);
  return 0;
}
