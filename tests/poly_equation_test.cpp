#include <cmath>
#include <string>

#include "equation_reading.h"
#include "guards.h"
#include "nubo.h"
#include "test_support.h"

namespace {

constexpr double nan_root = NAN;  // any NaN: its payload and sign are not fixed

struct EquationCase {
  const char *text;
  char variable;
  int count;
  double root1;  // checked when count >= 1
  double root2;  // checked when count == 2
};

void expect_roots(const EquationCase &c) {
  SCOPED_TRACE(std::string("'") + c.text + "' in '" + c.variable + "'");
  GuardedText guarded(c.text);
  double root1 = poison(), root2 = poison();
  ASSERT_EQ(nubo_solve_poly_eq(guarded.c_str(), c.variable, &root1, &root2), c.count);
  EXPECT_BITS_OR_NAN(c.count >= 1 ? c.root1 : poison(), root1) << "root1";
  EXPECT_BITS_OR_NAN(c.count == 2 ? c.root2 : poison(), root2) << "root2";
}

void expect_all(std::initializer_list<EquationCase> cases) {
  for (const EquationCase &c : cases) expect_roots(c);
}

TEST(SolvePolyEq, RootsAndTheirOrder) {
  expect_all({
      {"x^2 - 5x + 6 = 0", 'x', 2, 3.0, 2.0},
      {"-x^2 + 5x - 6 = 0", 'x', 2, 2.0, 3.0},   // a < 0: the +sqrt root is the smaller
      {"x^2 + 2x + 1 = 0", 'x', 2, -1.0, -1.0},  // a double root is written twice
      {"x^2 = 0", 'x', 2, 0.0, -0.0},
      {"x^2 + 1 = 0", 'x', 0, 0, 0},
      {"2x + 3 = 0", 'x', 1, -1.5, 0},
      {"x", 'x', 1, -0.0, 0},  // the negated zero constant over 1
      {"5=5", 'x', 0, 0, 0},
      {"5=3", 'x', 0, 0, 0},
      {"", 'x', 0, 0, 0},
      {"   ", 'x', 0, 0, 0},
      {"y=1", 'x', 0, 0, 0},
  });
}

TEST(SolvePolyEq, SignsAreSetNotToggled) {
  expect_all({
      {"x--5=0", 'x', 1, 5.0, 0},
      {"+-x=1", 'x', 1, -1.0, 0},
      {"-+x=1", 'x', 1, 1.0, 0},
      {"x-=5", 'x', 1, 5.0, 0},    // "=" drops the pending "-"
      {"x=5=3", 'x', 1, 8.0, 0},   // every "=" leaves the side at -1
      {"x-y5=0", 'x', 1, 5.0, 0},  // a stepped-over letter keeps the pending sign
  });
}

TEST(SolvePolyEq, NumbersNeverMultiplyEachOther) {
  expect_all({
      {"x+2*3=0", 'x', 1, -5.0, 0},
      {"2*x=4", 'x', 1, 2.0, 0},
      {"2 * x = 4", 'x', 1, 2.0, 0},
      {"2 x = 4", 'x', 1, 2.0, 0},
      {"2*\t\n x = 4", 'x', 1, 2.0, 0},
      {"x*2=4", 'x', 1, 2.0, 0},
      {"x*x-4=0", 'x', 1, 2.0, 0},
      {"2(x)=4", 'x', 1, 2.0, 0},
      {"x2x-2=0", 'x', 2, 1.0, -2.0},
      {"x-3*", 'x', 1, 3.0, 0},
      {"3*", 'x', 0, 0, 0},
      {"*", 'x', 0, 0, 0},
  });
}

TEST(SolvePolyEq, DegreeForms) {
  expect_all({
      {"x^2-9", 'x', 2, 3.0, -3.0},
      {"x**2-9", 'x', 2, 3.0, -3.0},
      {"x2-9", 'x', 2, 3.0, -3.0},
      {"x 2-9", 'x', 2, 3.0, -3.0},
      {"x ^ 2-9", 'x', 2, 3.0, -3.0},
      {"x ** 2 - 9", 'x', 2, 3.0, -3.0},
      {"x\t**\v2-9", 'x', 2, 3.0, -3.0},
      {"x * * 2", 'x', 1, -2.0, 0},  // spaced stars are no power
      {"x^0=2", 'x', 0, 0, 0},
      {"3x0=x", 'x', 1, 3.0, 0},
      {"x^-2", 'x', 1, 2.0, 0},
      {"x^ -2", 'x', 1, 2.0, 0},
      {"x^", 'x', 1, -0.0, 0},
      {"x**", 'x', 1, -0.0, 0},
      {"x*", 'x', 1, -0.0, 0},
  });
}

TEST(SolvePolyEq, OneDegreeDigitAndNothingAboveTwo) {
  expect_all({
      {"x^10-4=0", 'x', 1, 4.0, 0},
      {"x^12=0", 'x', 1, -2.0, 0},
      {"x^20-4", 'x', 2, 2.0, -2.0},
      {"x^3", 'x', 0, 0, 0},
      {"x3", 'x', 0, 0, 0},
      {"x 3", 'x', 0, 0, 0},
      {"2x^3=0", 'x', 0, 0, 0},
      {"x^23", 'x', 0, 0, 0},
      {"x^32", 'x', 0, 0, 0},
      {"x^2-4=0+x^9", 'x', 0, 0, 0},  // a solvable start does not save the text
  });
}

TEST(SolvePolyEq, CaseOfTheVariable) {
  expect_all({
      {"X^2-4=0", 'x', 2, 2.0, -2.0},
      {"x^2-4=0", 'X', 2, 2.0, -2.0},
      {"Y - 3 = 0", 'y', 1, 3.0, 0},
  });
}

TEST(SolvePolyEq, NumberSyntaxIsStrtods) {
  expect_all({
      {"2e=4", 'e', 1, 2.0, 0},
      {"2e2=4", 'e', 0, 0, 0},  // 200 is a number
      {"2e^2-8=0", 'e', 2, 2.0, -2.0},
      {"2E2e=4", 'e', 1, 0.02, 0},
      {"0x10=x", 'x', 1, 16.0, 0},
      {"0x=1", 'x', 0, 0, 0},  // the number 0 times x
      {".5x=1", 'x', 1, 2.0, 0},
      {".x=1", 'x', 1, 1.0, 0},  // the lone "." is stepped over
      {"1.2.3=x", 'x', 1, 1.5, 0},
      {"0x1p-1x=1", 'x', 1, 2.0, 0},
  });
}

TEST(SolvePolyEq, CoefficientThresholdIsStrict) {
  expect_all({
      {"1e-9x^2+x-1=0", 'x', 1, 1.0, 0},
      {"-1e-9x^2+x-1=0", 'x', 1, 1.0, 0},
      // Expected roots worked out independently in binary64 from the quadratic formula.
      {"2e-9x^2+x-1=0", 'x', 2, 0x1.ffffff0d0f5ffp-1, -0x1.dcd6500ffffffp+28},
      {"1e-9x+1=0", 'x', 0, 0, 0},
      {"1.0000000000000003e-9x+1=0", 'x', 1, -0x1.dcd64fffffffep+29, 0},  // the next double up
  });
}

TEST(SolvePolyEq, NonFiniteCoefficients) {
  expect_all({
      {"x^2+1e400-1e400", 'x', 2, nan_root, nan_root},  // a NaN discriminant is not negative
      {"1e400x=1", 'x', 1, 0.0, 0},
      {"1e400x^2-1e400x^2+x-2", 'x', 1, 2.0, 0},  // a NaN square term counts as vanished
      {"1e400x-1e400x+1", 'x', 0, 0, 0},
      // 4a overflows to -inf before c multiplies it: 4*(a*c) would give finite roots.
      {"-1e308x^2 + 1e-320 = 0", 'x', 2, nan_root, nan_root},
      {"1e308x^2 - 1e-320 = 0", 'x', 2, nan_root, nan_root},
  });
}

TEST(SolvePolyEq, VariablesThatAreSignsSpacesOrNul) {
  expect_all({
      {"+2+1=4", '+', 1, 2.0, 0},  // a "+" starting a term is a sign; after a number, the variable
      {"2+3", '+', 0, 0, 0},       // its degree digit 3 ends the call
      {"x = 1", ' ', 0, 0, 0},     // whitespace is stepped over before any comparison
      {"x*", '\0', 0, 0, 0},
      {"2*=4", '=', 0, 0, 0},
      {"2**", '*', 1, -0.0, 0},
  });
}

TEST(SolvePolyEq, HighBytesNameTheirOwnVariable) {
  expect_all({
      {"2\xe9=4", '\xe9', 1, 2.0, 0},
      {"\xe9^2-4=0", '\xe9', 2, 2.0, -2.0},
      {"2\xe9=4", 'x', 0, 0, 0},
      {"2x=4", '\xe9', 0, 0, 0},
  });
}

// Whether each root the library gives has lost half its digits: the
// cancellation of -b against sqrt(d), and a discriminant rounded away.
TEST(SolvePolyEq, RootsThatLostHalfTheirDigits) {
  const struct {
    const char *text;
    bool lost[2];
  } cases[] = {
      {"x^2 - 5x + 6 = 0", {false, false}},
      {"x^2 + 1e9x + 1 = 0", {true, false}},  // root1 0, for -1e-9
      {"x^2 - 1e8x + 1 = 0", {false, true}},  // root2 7.450580596923828e-09, for 1e-08
      {"-x^2 + 1e8x - 1 = 0", {true, false}},
      {"x^2 + 1e9x = 0", {false, false}},  // d exact: root1 0 is right
      {"x^2 - 2x + 1 = 0", {false, false}},
      {"1e-8x^2 + x - 1 = 0", {false, false}},  // a larger than 1e-9: a quadratic, the small root right
      {"x^2 - 1e-200 = 0", {false, false}},
      // b*b - 12c is -3: no real root, but b*b and 12c round to one double.
      {"3x^2 + 190000017x + 3008333871666691 = 0", {true, true}},
  };
  for (const auto &c : cases) {
    double root[2];
    nubo_equation_reading reading;
    ASSERT_EQ(nubo_solve_poly_eq(c.text, 'x', &root[0], &root[1]), 2) << c.text;
    nubo_read_equation(c.text, 'x', &reading);
    for (int which = 1; which <= 2; ++which) {
      EXPECT_EQ(
          nubo_root_digits_lost(reading.coef[2], reading.coef[1], reading.coef[0], which, root[which - 1]),
          c.lost[which - 1])
          << c.text << " root" << which;
    }
  }
  // A linear root and roots that are not finite are another rule's.
  EXPECT_FALSE(nubo_root_digits_lost(0.0, 1e9, 1.0, 1, -1e-9));
  EXPECT_FALSE(nubo_root_digits_lost(1.0, 0.0, -1e308, 1, INFINITY));
}

TEST(SolvePolyEq, NullArgumentsWriteNothing) {
  double root1 = poison(), root2 = poison();
  EXPECT_EQ(nubo_solve_poly_eq(nullptr, 'x', &root1, &root2), 0);
  EXPECT_EQ(nubo_solve_poly_eq("2x=4", 'x', nullptr, &root2), 0);
  EXPECT_EQ(nubo_solve_poly_eq("2x=4", 'x', &root1, nullptr), 0);
  EXPECT_BITS(poison(), root1);
  EXPECT_BITS(poison(), root2);
}

TEST(SolvePolyEq, RootsAimedAtOneObjectKeepTheSecond) {
  double root = poison();
  EXPECT_EQ(nubo_solve_poly_eq("x^2-5x+6=0", 'x', &root, &root), 2);
  EXPECT_BITS(2.0, root);
}

// With a quadratic look-ahead these would not finish within the test's time.
TEST(SolvePolyEq, LongTextsStayLinear) {
  std::string star_pairs;
  for (int i = 0; i < 1000000; ++i) star_pairs += "* ";
  expect_roots({(star_pairs + "2x=4").c_str(), 'x', 1, 2.0, 0});
  expect_roots({("2*" + std::string(1000000, ' ') + "x=4").c_str(), 'x', 1, 2.0, 0});
  expect_roots({("2*" + std::string(1000000, ' ') + "y+x=4").c_str(), 'x', 1, 2.0, 0});
}

}  // namespace
