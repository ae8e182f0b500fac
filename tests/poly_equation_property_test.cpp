// Random equation texts built from the term forms the scanner accepts, each
// term's contribution to the coefficients worked out as it is written; the
// roots then follow the solving rules. The solver must agree bit for bit.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "nubo.h"
#include "test_support.h"

namespace {

struct Expected {
  int count = 0;
  double root1 = 0.0, root2 = 0.0;
};

class EquationWriter {
 public:
  explicit EquationWriter(std::uint64_t seed) : rng(seed) {
    static const char names[] = "yztw";
    variable = names[rng.below(4)];
  }

  std::string text;
  char variable;

  Expected write() {
    side(+1);
    if (rng.chance(85)) {
      text += '=';
      side(-1);
    }
    return too_high ? Expected{} : solve();
  }

 private:
  void side(int side_sign) {
    for (unsigned n = 1 + rng.below(4), i = 0; i < n; ++i) {
      space();
      int sign = +1;
      if (i > 0 || rng.chance(40)) {
        // A run of signs: each one sets the sign, the last one counts.
        for (unsigned k = rng.chance(10) ? 2 : 1; k > 0; --k) {
          sign = rng.chance(50) ? +1 : -1;
          text += sign > 0 ? '+' : '-';
          space();
        }
      }
      term(sign * side_sign);
      space();
    }
  }

  void term(int sign_times_side) {
    bool has_number = !rng.chance(25);
    double value = has_number ? number() : 1.0;
    int degree = 0;
    if (!has_number || rng.chance(65)) {
      if (has_number) {
        static const char *const joins[] = {"", " ", "*", " * ", "\t*\n"};
        text += joins[rng.below(5)];
      }
      text += rng.chance(50) ? variable : static_cast<char>(variable - 'a' + 'A');
      degree = power();
    }
    if (degree > 2) too_high = true;
    if (too_high) return;
    coef[degree] = coef[degree] + static_cast<double>(sign_times_side) * value;
  }

  // The degree after the variable, in one of its written forms.
  int power() {
    static const char *const forms[] = {"^", "**", "", " ", " ^ ", "\t** "};
    if (rng.chance(30)) return 1;
    int degree = rng.chance(3) ? 3 + static_cast<int>(rng.below(7)) : static_cast<int>(rng.below(3));
    text += forms[rng.below(6)];
    text += static_cast<char>('0' + degree);
    return degree;
  }

  double number() {
    char buffer[48];
    unsigned long long m = rng.next() % 10000;
    switch (rng.below(6)) {
      case 0:
        std::snprintf(buffer, sizeof buffer, "%llu", m % 20);
        break;
      case 1:
        std::snprintf(buffer, sizeof buffer, "%llu.%llu", m / 100, m % 100);
        break;
      case 2:
        std::snprintf(buffer, sizeof buffer, ".%04llu", m);
        break;
      case 3:
        std::snprintf(buffer, sizeof buffer, "%llu.", m % 100);
        break;
      case 4:
        std::snprintf(buffer, sizeof buffer, "%llue%d", m % 100, static_cast<int>(rng.below(21)) - 10);
        break;
      default:
        std::snprintf(buffer, sizeof buffer, "0x%llx.%llxp%d", m % 64, m % 16,
                      static_cast<int>(rng.below(9)) - 4);
        break;
    }
    text += buffer;
    return std::strtod(buffer, nullptr);
  }

  void space() {
    static const char whitespace[] = " \t\n\v\f\r";
    while (rng.chance(20)) text += whitespace[rng.below(6)];
  }

  Expected solve() const {
    const double a = coef[2], b = coef[1], c = coef[0];
    Expected e;
    if (std::fabs(a) > 1e-9) {
      double d = (b * b) - ((4.0 * a) * c);
      if (d < 0.0) return e;
      double s = std::sqrt(d);
      e = {2, (s - b) / (a + a), (-b - s) / (a + a)};
    } else if (std::fabs(b) > 1e-9) {
      e = {1, (-c) / b, 0.0};
    }
    return e;
  }

  Random rng;
  double coef[3] = {0.0, 0.0, 0.0};
  bool too_high = false;
};

TEST(SolvePolyEqProperty, AgreesWithTheTermModel) {
  int counts[3] = {0, 0, 0};
  for (std::uint64_t seed = 1; seed <= 20000; ++seed) {
    EquationWriter writer(seed);
    Expected expected = writer.write();
    GuardedText text(writer.text);
    double root1 = poison(), root2 = poison();
    int count = nubo_solve_poly_eq(text.c_str(), writer.variable, &root1, &root2);
    const std::string where =
        "seed " + std::to_string(seed) + ": '" + writer.text + "' in " + writer.variable;
    ASSERT_EQ(count, expected.count) << where;
    ASSERT_TRUE(same_bits_or_nan(count >= 1 ? expected.root1 : poison(), root1)) << where;
    ASSERT_TRUE(same_bits_or_nan(count == 2 ? expected.root2 : poison(), root2)) << where;
    ++counts[count];
  }
  for (int count : counts) EXPECT_GT(count, 1000);
}

}  // namespace
