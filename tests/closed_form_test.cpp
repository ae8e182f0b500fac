/*
 * Checks the closed-form equation solvers and applied formulas of nubo.h against expected results,
 * many of them hex literals that fix the last bit. Functions with output pointers start from
 * poisoned variables, so a refusal must return 0 and leave the poison in place. Functions that
 * return a double signal refusal by value instead: the NaN sentinel, 0.0 or -1.0, depending on the
 * function. Rows at 1e-12 and at the double just below it fix the near-zero cutoff. The tests
 * share two constants and no mutable state, so their order does not matter.
 */
#include <cmath>
#include <limits>

#include "nubo.h"
#include "test_support.h"

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
// The largest double below 1e-12. Rows with this value and rows with 1e-12 itself are one ulp
// apart and settle the boundary: 1e-12 is accepted, this is refused.
const double below_epsilon = std::nextafter(1e-12, 0.0);

// ---- Cramer's rule ----------------------------------------------------------

struct CramerCase {
  const char *name;
  // Coefficients of a1*x + b1*y = c1 and a2*x + b2*y = c2, in the argument order of the solver.
  double a1, b1, c1, a2, b2, c2;
  int result;
  double x, y;  // expected when result is 1
};

TEST(Cramers2x2, SolvesOrRefusesTheDeterminant) {
  // The determinant a1*b2 - a2*b1 is judged by its magnitude, so -1e-12 is solved like +1e-12. In
  // the integers row it is -2, giving x = (3*-1 - 1*1) / -2 = 2 and y = (1*1 - 1*3) / -2 = 1.
  const CramerCase cases[] = {
      {"integers", 1, 1, 3, 1, -1, 1, 1, 2.0, 1.0},
      // The numerator is formed whole, then divided once.
      {"tenths", 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 1, -0x1.ffffffffffffcp-1, 0x1.ffffffffffffcp+0},
      {"singular", 1, 2, 3, 2, 4, 5, 0, 0, 0},
      {"determinant exactly 1e-12", 1e-12, 0, 1, 0, 1, 1, 1, 1e12, 1.0},
      {"determinant just below 1e-12", below_epsilon, 0, 1, 0, 1, 1, 0, 0, 0},
      {"negative determinant -1e-12", -1e-12, 0, 1, 0, 1, 1, 1, -1e12, 1.0},
  };
  for (const CramerCase &c : cases) {
    SCOPED_TRACE(c.name);
    double x = poison(), y = poison();
    // ASSERT rather than EXPECT: after a wrong status the output checks below would compare with
    // the wrong expectation, so the test ends here.
    ASSERT_EQ(nubo_solve_cramers_2x2(&x, &y, c.a1, c.b1, c.c1, c.a2, c.b2, c.c2), c.result);
    // A refused system must leave both outputs untouched, hence poison as the expected value when
    // result is 0.
    EXPECT_BITS(c.result ? c.x : poison(), x);
    EXPECT_BITS(c.result ? c.y : poison(), y);
  }
  // Dividing each product by the determinant separately gives another x.
  double det = (0.1 * 0.5) - (0.4 * 0.2);
  // Keeps the tenths row meaningful: if both orders rounded alike, that row could not tell them
  // apart.
  EXPECT_NE(bits((0.5 * 0.3) / det - (0.2 * 0.6) / det), bits(-0x1.ffffffffffffcp-1));
}

// A NaN compares false with the cutoff, so the solver has to refuse when the determinant is found
// too small, not when it fails to be large enough. A NaN in c1 or c2 leaves the determinant at -2
// but enters both numerators, so x and y become NaN for each of the six positions.
TEST(Cramers2x2, NanCoefficientsAreSolvedIntoNans) {
  for (int i = 0; i < 6; ++i) {
    double k[6] = {1, 1, 3, 1, -1, 1};
    k[i] = nan_value;
    double x = poison(), y = poison();
    SCOPED_TRACE(i);
    EXPECT_EQ(nubo_solve_cramers_2x2(&x, &y, k[0], k[1], k[2], k[3], k[4], k[5]), 1);
    // Being NaN is not enough: the bits must also differ from the poison, which shows that the
    // output was written.
    EXPECT_TRUE(std::isnan(x) && bits(x) != poison_bits);
    EXPECT_TRUE(std::isnan(y) && bits(y) != poison_bits);
  }
}

// One null output refuses the whole call, and the valid output beside it stays unwritten. One
// object passed for both is accepted; the system has x = 2 and y = 1, so the value left behind
// reveals the store order.
TEST(Cramers2x2, OutputPointers) {
  double kept = poison();
  EXPECT_EQ(nubo_solve_cramers_2x2(nullptr, &kept, 1, 1, 3, 1, -1, 1), 0);
  EXPECT_EQ(nubo_solve_cramers_2x2(&kept, nullptr, 1, 1, 3, 1, -1, 1), 0);
  EXPECT_BITS(poison(), kept);
  double both = poison();
  EXPECT_EQ(nubo_solve_cramers_2x2(&both, &both, 1, 1, 3, 1, -1, 1), 1);
  EXPECT_BITS(1.0, both);  // y is stored last
}

// ---- Remainder, fractional linear, radical ----------------------------------

TEST(AlgebraicSolvers, ValuesInTheirGrouping) {
  // The remainder is a*r^2 + b*r + c, so (1, -3, 2) at r = 3 gives 9 - 9 + 2 = 2. The fractional
  // form solves a*x/b + c = d: (5 - 1) * 4 / 2 = 8. The radical form solves sqrt(a*x + b) = c by
  // squaring, (9 - 1) / 2 = 4, and the square drops the sign of c, so 3 and -3 give the same
  // value.
  expect_returns({
      {"remainder at r = 1", nubo_solve_remainder_2nd_deg(1, -3, 2, 1), 0.0},
      {"remainder at r = 3", nubo_solve_remainder_2nd_deg(1, -3, 2, 3), 2.0},
      {"remainder (0.1, 0.3, 0.2, 3)", nubo_solve_remainder_2nd_deg(0.1, 0.3, 0.2, 3.0),
       0x1.fffffffffffffp+0},
      {"fractional (2, 4, 1, 5)", nubo_solve_fractional_linear(2, 4, 1, 5), 8.0},
      {"fractional tenths", nubo_solve_fractional_linear(0.1, 0.1, 0.1, 3.0), 0x1.7333333333332p+1},
      {"fractional a = 1e-12", nubo_solve_fractional_linear(1e-12, 1, 0, 1), 1e12},
      {"radical (2, 1, 3)", nubo_solve_radical_equation(2, 1, 3), 4.0},
      {"radical (2, 1, -3)", nubo_solve_radical_equation(2, 1, -3), 4.0},
      {"radical (1, 5, 2)", nubo_solve_radical_equation(1, 5, 2), -1.0},
      {"radical a = -1e-12", nubo_solve_radical_equation(-1e-12, 0, 1), -1e12},
  });
  // The other groupings of the remainder and the fractional form round to other values.
  EXPECT_NE(bits(((0.1 * 3.0) * 3.0 + 0.3 * 3.0) + 0.2), bits(0x1.fffffffffffffp+0));
  EXPECT_NE(bits(0.1 * (3.0 * 3.0) + (0.3 * 3.0 + 0.2)), bits(0x1.fffffffffffffp+0));
  // 0.1 / 0.1 is exactly 1, so this order returns 3.0 - 0.1 unchanged, while the expected value
  // carries the rounding of a different order.
  EXPECT_NE(bits((3.0 - 0.1) * (0.1 / 0.1)), bits(0x1.7333333333332p+1));
}

// In the fractional form b only multiplies the result, yet a near-zero b is refused as well,
// because the equation itself divides by it. Zeros of both signs and tiny values of both signs
// count as near zero.
TEST(AlgebraicSolvers, NearZeroDivisorGivesTheNanSentinel) {
  const double sentinels[] = {
      nubo_solve_fractional_linear(0.0, 4, 1, 5),
      nubo_solve_fractional_linear(-0.0, 4, 1, 5),
      nubo_solve_fractional_linear(2, 0.0, 1, 5),
      nubo_solve_fractional_linear(2, -0.0, 1, 5),
      nubo_solve_fractional_linear(below_epsilon, 4, 1, 5),
      nubo_solve_fractional_linear(2, -below_epsilon, 1, 5),
      nubo_solve_radical_equation(0.0, 1, 3),
      nubo_solve_radical_equation(-below_epsilon, 1, 3),
  };
  // Compared by bits, since isnan would accept a NaN with any other payload or sign.
  for (double s : sentinels) EXPECT_EQ(bits(s), nan_sentinel_bits);
}

TEST(AlgebraicSolvers, NanArgumentsFlowThrough) {
  for (int i = 0; i < 4; ++i) {
    double k[4] = {2, 4, 1, 5};
    k[i] = nan_value;
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::isnan(nubo_solve_fractional_linear(k[0], k[1], k[2], k[3])));
    // The radical equation takes three arguments, so a NaN in k[3] never reaches it; it would
    // return (1*1 - 4) / 2 = -1.5.
    if (i < 3) {
      EXPECT_TRUE(std::isnan(nubo_solve_radical_equation(k[0], k[1], k[2])));
    }
    EXPECT_TRUE(std::isnan(nubo_solve_remainder_2nd_deg(k[0], k[1], k[2], k[3])));
  }
}

// ---- Applied formulas -------------------------------------------------------

TEST(AppliedFormulas, ParallelResistors) {
  // The value is the product over the sum, 18 / 9 = 2, and a sum smaller than 1e-12 in magnitude
  // yields 0.0 rather than the NaN sentinel. Resistances may be negative: 2e-12 and -1e-12 sum to
  // exactly 1e-12 and give -2e-12.
  expect_returns({
      {"(6, 3)", nubo_solve_parallel_resistors(6, 3), 2.0},
      {"(1, -1)", nubo_solve_parallel_resistors(1, -1), 0.0},
      {"(0, 0)", nubo_solve_parallel_resistors(0, 0), 0.0},
      {"sum below 1e-12", nubo_solve_parallel_resistors(4e-13, 5e-13), 0.0},
      {"sum exactly 1e-12", nubo_solve_parallel_resistors(2e-12, -1e-12), -2e-12},
      {"NaN", nubo_solve_parallel_resistors(nan_value, 3), nan_value},
  });
}

struct OhmsCase {
  const char *name;
  int mode;
  double voltage, current, resistance;
  int result;
  // Compared only when result is 1; a refused row expects poison instead.
  double value;
};

TEST(AppliedFormulas, OhmsLawModes) {
  // Mode 0 computes I*R, mode 1 V/R and mode 2 V/I. The quantity being solved for is also passed
  // in, and the rows put 99 or NaN there to show that it has no influence.
  const OhmsCase cases[] = {
      {"voltage, 99 unread", 0, 99, 2, 5, 1, 10.0},
      {"voltage, NaN unread", 0, nan_value, 2, 5, 1, 10.0},
      {"current", 1, 12, 0, 4, 1, 3.0},
      {"current, NaN unread", 1, 12, nan_value, 4, 1, 3.0},
      {"resistance", 2, 12, 4, 0, 1, 3.0},
      {"resistance, NaN unread", 2, 12, 4, nan_value, 1, 3.0},
      {"current, resistance exactly 1e-12", 1, 12, 0, 1e-12, 1, 1.2e13},
      {"current, resistance 0", 1, 12, 0, 0, 0, 0},
      {"current, resistance just below 1e-12", 1, 12, 0, -below_epsilon, 0, 0},
      {"resistance, current 0", 2, 12, 0, 4, 0, 0},
      {"mode 3", 3, 12, 4, 4, 0, 0},
      {"mode -1", -1, 12, 4, 4, 0, 0},
  };
  for (const OhmsCase &c : cases) {
    SCOPED_TRACE(c.name);
    double out = poison();
    ASSERT_EQ(nubo_solve_ohms_law(c.mode, &out, c.voltage, c.current, c.resistance), c.result);
    EXPECT_BITS(c.result ? c.value : poison(), out);
  }
  // A null output returns 0 in the valid modes 0 to 2 as well as in the unknown ones.
  for (int mode = -1; mode <= 3; ++mode) EXPECT_EQ(nubo_solve_ohms_law(mode, nullptr, 12, 4, 4), 0);
  double out = poison();
  // A NaN voltage is no reason to refuse: NaN / 4 is stored and the status is 1.
  EXPECT_EQ(nubo_solve_ohms_law(1, &out, nan_value, 0, 4), 1);
  EXPECT_TRUE(std::isnan(out) && bits(out) != poison_bits);
}

TEST(AppliedFormulas, PowerModes) {
  // Arguments are mode, V, I, R. There is no status to return, so an unknown mode or a too small R
  // gives 0.0, which a caller cannot tell from a true power of zero.
  expect_returns({
      {"V*I, 99 unread", nubo_solve_power(0, 12, 2, 99), 24.0},
      {"V*I, NaN unread", nubo_solve_power(0, 12, 2, nan_value), 24.0},
      {"I*I*R", nubo_solve_power(1, 99, 3, 2), 18.0},
      {"V*V/R", nubo_solve_power(2, 12, 99, 4), 36.0},
      {"V*V/R, R exactly 1e-12", nubo_solve_power(2, 1, 99, 1e-12), 1e12},
      {"V*V/R, R = 0", nubo_solve_power(2, 12, 99, 0), 0.0},
      {"V*V/R, R just below 1e-12", nubo_solve_power(2, 12, 99, below_epsilon), 0.0},
      {"mode 5", nubo_solve_power(5, 12, 2, 4), 0.0},
      {"mode -1", nubo_solve_power(-1, 12, 2, 4), 0.0},
  });
}

TEST(AppliedFormulas, CriticalAngle) {
  // The angle is asin(n2 / n1) in degrees, and -1.0 means there is none. Each index must be
  // positive by itself: (-1.5, -1) has the usable ratio 2/3 and is still refused. A NaN passes the
  // guards and flows through, unless the other index is refused, as in (NaN, 0).
  expect_returns({
      {"(1.5, 1)", nubo_solve_critical_angle(1.5, 1.0), 0x1.4e7b866046a55p+5},  // about 41.81
      {"(2, 1) just above 30", nubo_solve_critical_angle(2, 1), 0x1.e000000000001p+4},
      {"(1, 1)", nubo_solve_critical_angle(1, 1), 90.0},
      {"(1, 1.5)", nubo_solve_critical_angle(1, 1.5), -1.0},
      {"(0, 1)", nubo_solve_critical_angle(0, 1), -1.0},
      {"(-0, 1)", nubo_solve_critical_angle(-0.0, 1), -1.0},
      {"(1.5, 0)", nubo_solve_critical_angle(1.5, 0), -1.0},
      {"(1.5, -0)", nubo_solve_critical_angle(1.5, -0.0), -1.0},
      {"(-1.5, -1)", nubo_solve_critical_angle(-1.5, -1), -1.0},
      {"(NaN, 1.5)", nubo_solve_critical_angle(nan_value, 1.5), nan_value},
      {"(1.5, NaN)", nubo_solve_critical_angle(1.5, nan_value), nan_value},
      {"(NaN, 0)", nubo_solve_critical_angle(nan_value, 0), -1.0},
      // A NaN that arrives after a guard has already refused the call.
      {"(0, NaN)", nubo_solve_critical_angle(0, nan_value), -1.0},
      {"(-1, NaN)", nubo_solve_critical_angle(-1, nan_value), -1.0},
  });
}

TEST(AppliedFormulas, OneLineFormulas) {
  // The squares of 1e200 exceed the double range, so the hypotenuse cannot be a plain square root
  // of their sum. In the perimeter of 0.1 and 0.2 the sum rounds to 0.30000000000000004 and
  // doubling is exact, so the result lies one ulp above 0.6.
  expect_returns({
      {"wave speed", nubo_solve_wave_speed(440, 0.5), 220.0},
      {"centripetal 3", nubo_solve_centripetal_scaling(3), 9.0},
      {"centripetal -2", nubo_solve_centripetal_scaling(-2), 4.0},
      {"hypotenuse (3, 4)", nubo_solve_hypotenuse(3, 4), 5.0},
      {"hypotenuse (-3, 4)", nubo_solve_hypotenuse(-3, 4), 5.0},
      {"hypotenuse (1e200, 1e200)", nubo_solve_hypotenuse(1e200, 1e200), 0x1.d8f9811335b57p+664},
      {"area (2, 3)", nubo_solve_rectangle_area(2, 3), 6.0},
      {"perimeter (2, 3)", nubo_solve_rectangle_perimeter(2, 3), 10.0},
      {"perimeter (0.1, 0.2)", nubo_solve_rectangle_perimeter(0.1, 0.2), 0x1.3333333333334p-1},
      {"circumference 1", nubo_solve_circle_circumference(1), 6.283185307179586},
      {"circumference 2", nubo_solve_circle_circumference(2), 0x1.921fb54442d18p+3},
  });
}

TEST(AppliedFormulas, DiscountAndTax) {
  // The percentage is not clamped: a discount of -10 raises 50 to 55.
  expect_returns({
      {"discount (200, 15)", nubo_solve_discount(200, 15), 170.0},
      {"discount (100, 100)", nubo_solve_discount(100, 100), 0.0},
      {"discount (50, -10)", nubo_solve_discount(50, -10), 55.0},
      {"discount (1.1, 5)", nubo_solve_discount(1.1, 5), 0x1.0b851eb851eb9p+0},
      {"tax (100, 20)", nubo_solve_vat(100, 20), 120.0},
      {"tax (1.1, 5)", nubo_solve_vat(1.1, 5), 0x1.27ae147ae147bp+0},
      // Each row shows one other grouping: price*(1 + percent/100), (percent*price)/100,
      // percent*(price/100), price*(1 - percent/100); each is an ulp away.
      {"tax (62.29, 22.3)", nubo_solve_vat(62.29, 22.3), 0x1.30b9018e75792p+6},
      {"tax (5.7, 29.3)", nubo_solve_vat(5.7, 29.3), 0x1.d7afb7e90ff97p+2},
      {"tax (82.63, 13.7)", nubo_solve_vat(82.63, 13.7), 0x1.77cd1e108c3f3p+6},
      {"discount (94.34, 19.5)", nubo_solve_discount(94.34, 19.5), 0x1.2fc6594af4f0ep+6},
      {"discount (3, 19)", nubo_solve_discount(3, 19),
       0x1.370a3d70a3d70p+1},  // not price - (percent*price)/100
  });
  // Multiplying by (1 -/+ rate) is one unit in the last place away.
  EXPECT_EQ(bits(1.1 * (1 - 0.05)) + 1, bits(0x1.0b851eb851eb9p+0));
  // Neighbouring doubles of one sign have consecutive bit patterns, so adding or subtracting 1 on
  // the bits moves by one ulp.
  EXPECT_EQ(bits(1.1 * (1 + 0.05)) - 1, bits(0x1.27ae147ae147bp+0));
}

}  // namespace
