// Random expressions generated from the grammar, each valued while it is
// written by the rules the evaluator must follow: left operand first, pow for
// "^", the divisor guard, signs binding tighter than "^", and the final
// finiteness check. The evaluator must agree bit for bit, and its reading
// must stop where and why the writer knows it must.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "expression_reading.h"
#include "nubo.h"
#include "test_support.h"

namespace {

class ExpressionWriter {
 public:
  explicit ExpressionWriter(std::uint64_t seed) : rng(seed) {}

  std::string text;
  bool refused = false;      // a divisor below 1e-12 in magnitude was written
  std::size_t refused_at{};  // the first byte of the first such divisor, in the order of evaluation

  double expression(int depth) {
    double value = term(depth);
    for (unsigned n = rng.below(depth == 0 ? 4 : 3); n > 0; --n) {
      space();
      bool plus = rng.chance(50);
      text += plus ? '+' : '-';
      double rhs = term(depth);
      value = plus ? value + rhs : value - rhs;
    }
    return value;
  }

 private:
  double term(int depth) {
    double value = factor(depth);
    for (unsigned n = rng.below(3); n > 0; --n) {
      space();
      bool times = rng.chance(50);
      text += times ? '*' : '/';
      const std::size_t operand_at = text.size();
      double rhs = factor(depth);
      if (times) {
        value = value * rhs;
      } else {
        if (std::fabs(rhs) < 1e-12 && !refused) refused_at = text.find_first_not_of(whitespace, operand_at);
        if (std::fabs(rhs) < 1e-12) refused = true;
        value = value / rhs;
      }
    }
    return value;
  }

  // "^" groups from the right: the exponent is a whole factor.
  double factor(int depth) {
    double base = primary(depth);
    if (depth > 3 || !rng.chance(15)) return base;
    space();
    text += '^';
    return std::pow(base, factor(depth + 1));
  }

  double primary(int depth) {
    space();
    bool negate = false;
    for (unsigned n = rng.chance(20) ? 1 + rng.below(3) : 0; n > 0; --n) {
      bool minus = rng.chance(70);
      text += minus ? '-' : '+';
      negate = negate != minus;
      space();
    }
    double value;
    if (depth < 4 && rng.chance(20)) {
      text += '(';
      value = expression(depth + 1);
      space();
      text += ')';
    } else {
      value = number();
    }
    return negate ? -value : value;
  }

  // Decimal and hexadecimal forms; the value is what strtod reads from them.
  double number() {
    char buffer[48];
    unsigned long long m = rng.next() % 100000;
    int e = static_cast<int>(rng.below(41)) - 20;
    switch (rng.below(8)) {
      case 0:
        std::snprintf(buffer, sizeof buffer, "%llu", m % 100);
        break;
      case 1:
        std::snprintf(buffer, sizeof buffer, "%llu.%llu", m / 1000, m % 1000);
        break;
      case 2:
        std::snprintf(buffer, sizeof buffer, ".%05llu", m);
        break;
      case 3:
        std::snprintf(buffer, sizeof buffer, "%llu.", m % 1000);
        break;
      case 4:
        std::snprintf(buffer, sizeof buffer, "%llu.%llue%+d", m % 10, m / 10, e);
        break;
      case 5:
        std::snprintf(buffer, sizeof buffer, "%lluE%d", m % 1000, e);
        break;
      case 6:
        std::snprintf(buffer, sizeof buffer, "0x%llX", m);
        break;
      default:
        std::snprintf(buffer, sizeof buffer, "0x%llx.%llxp%d", m % 256, m % 4096, e);
        break;
    }
    text += buffer;
    return std::strtod(buffer, nullptr);
  }

  static constexpr const char *whitespace = " \t\n\v\f\r";

  void space() {
    while (rng.chance(15)) text += whitespace[rng.below(6)];
  }

  Random rng;
};

TEST(EvalExprProperty, AgreesWithTheGrammarModel) {
  int evaluated = 0, refused = 0;
  for (std::uint64_t seed = 1; seed <= 20000; ++seed) {
    ExpressionWriter writer(seed);
    double expected = writer.expression(0);
    bool ok = !writer.refused && std::isfinite(expected);
    GuardedText text(writer.text);
    double value = poison();
    int result = nubo_eval_expr(text.c_str(), &value);
    ASSERT_EQ(result, ok ? 1 : 0) << "seed " << seed << ": '" << writer.text << "'";
    ASSERT_TRUE(same_bits(ok ? expected : poison(), value)) << "seed " << seed << ": '" << writer.text << "'";
    (ok ? evaluated : refused) += 1;

    nubo_expression_reading reading;
    nubo_read_expression(text.c_str(), &reading);
    const nubo_expression_problem problem = ok                     ? NUBO_EXPR_EVALUATED
                                            : writer.refused       ? NUBO_EXPR_NEAR_ZERO_DIVISOR
                                            : std::isnan(expected) ? NUBO_EXPR_NOT_A_NUMBER
                                                                   : NUBO_EXPR_OVERFLOW;
    ASSERT_EQ(reading.problem, problem) << "seed " << seed << ": '" << writer.text << "'";
    const std::size_t offset = ok ? 0 : writer.refused ? writer.refused_at : writer.text.size();
    ASSERT_EQ(reading.offset, offset) << "seed " << seed << ": '" << writer.text << "'";
    if (ok) {
      ASSERT_TRUE(same_bits(expected, reading.value)) << "seed " << seed;
    }
  }
  // The generator must reach both outcomes often enough to mean something.
  EXPECT_GT(evaluated, 8000);
  EXPECT_GT(refused, 1000);
}

}  // namespace
