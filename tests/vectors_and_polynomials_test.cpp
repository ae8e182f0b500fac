/*
 * Checks the vector, determinant and cubic polynomial functions against expected bit patterns.
 * Functions that return a number go through expect_returns as a name, a call and its expected
 * value; the cross product writes through pointers, so its tests poison the outputs first. Inputs
 * that overflow, underflow or differ in the last bit pin the order of the arithmetic as well as
 * its value.
 */
#include <cmath>
#include <limits>

#include "nubo.h"
#include "test_support.h"

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// ---- Vectors and determinants -----------------------------------------------

TEST(Vec3, DotAndMagnitude) {
  // The squares are summed without scaling: 1e154 squared twice makes 2e308, above the largest
  // double, and 1e-200 squared is below the smallest, though both magnitudes would themselves fit.
  expect_returns({
      {"dot", nubo_vec3_dot(1, 2, 3, 4, 5, 6), 32.0},
      // Summed left to right: (1e308 + 1e308) overflows before -1e308 is added.
      {"dot in order", nubo_vec3_dot(1e308, 1e308, -1e308, 1, 1, 1), inf},
      {"magnitude", nubo_vec3_mag(3, 4, 12), 13.0},
      {"magnitude overflows", nubo_vec3_mag(1e154, 1e154, 0), inf},
      {"magnitude underflows", nubo_vec3_mag(1e-200, 0, 0), 0.0},
      {"magnitude of NaN", nubo_vec3_mag(nan_value, 0, 0), nan_value},
  });
}

TEST(Vec3, CrossProduct) {
  struct CrossCase {
    double a[3], b[3], expected[3];
  };
  // Zeros are compared by bits too, so parallel vectors must give +0, as 2*1 - 2*1 does, and not
  // -0.
  const CrossCase cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
      {{2, 2, 2}, {1, 1, 1}, {0, 0, 0}},
  };
  for (const CrossCase &c : cases) {
    double x = poison(), y = poison(), z = poison();
    nubo_vec3_cross(&x, &y, &z, c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]);
    EXPECT_BITS(c.expected[0], x);
    EXPECT_BITS(c.expected[1], y);
    EXPECT_BITS(c.expected[2], z);
  }
}

TEST(Vec3, CrossWritesNothingUnlessAllOutputsAreGiven) {
  for (int missing = 0; missing < 3; ++missing) {
    double o[3] = {poison(), poison(), poison()};
    double *p[3] = {&o[0], &o[1], &o[2]};
    p[missing] = nullptr;
    nubo_vec3_cross(p[0], p[1], p[2], 1, 2, 3, 4, 5, 6);
    // This compares the poison's exact payload, so a different NaN stored by the call would fail
    // as well.
    for (double v : o) EXPECT_BITS(poison(), v) << "null output " << missing;
  }
  double one = poison();
  nubo_vec3_cross(&one, &one, &one, 1, 2, 3, 4, 5, 6);
  EXPECT_BITS(-3.0, one);  // z is stored last
}

TEST(Matrix, Determinants) {
  // Expanded along the first row, the plain 3x3 case is 2*(3*2 - 2*1) - 0 + 1*(1*1 - 3*1) = 8 - 2
  // = 6. In the 2x2 overflow case, inf - inf gives NaN.
  expect_returns({
      {"2x2", nubo_matrix_det2x2(1, 2, 3, 4), -2.0},
      {"2x2 with both products overflowing", nubo_matrix_det2x2(1e300, 1e300, 1e300, 1e300), nan_value},
      {"3x3 identity", nubo_matrix_det3x3(1, 0, 0, 0, 1, 0, 0, 0, 1), 1.0},
      {"3x3 singular", nubo_matrix_det3x3(1, 2, 3, 4, 5, 6, 7, 8, 9), 0.0},
      {"3x3", nubo_matrix_det3x3(2, 0, 1, 1, 3, 2, 1, 1, 2), 6.0},
      {"3x3 anti-diagonal", nubo_matrix_det3x3(0, 0, 1, 0, 1, 0, 1, 0, 0), -1.0},
      // The first two terms are combined before the third is added: a - (b - c) is an ulp away.
      {"3x3 in the expansion's grouping",
       nubo_matrix_det3x3(-4.0 / 3, 1, 8.0 / 7, -3, -1, 0, 2.0 / 3, -4, -1), 0x1.4492492492492p+3},
  });
}

// ---- Cubic polynomials --------------------------------------------------------

TEST(Cubic, Derivative) {
  // The first case is 3*4 + 4*2 + 3 = 23. A NaN passed as d would spread to the result if d
  // entered the sum.
  expect_returns({
      {"x^3 + 2x^2 + 3x + 4 at 2", nubo_poly_derivative(1, 2, 3, 4, 2), 23.0},
      {"d is not read", nubo_poly_derivative(0, 0, 5, nan_value, 1), 5.0},
      {"d = 1e300", nubo_poly_derivative(1, 0, 0, 1e300, 0), 0.0},
      // 3a is multiplied by x twice: forming x*x = 1e320 on its own would give +inf.
      {"3a multiplied by x twice", nubo_poly_derivative(1e-300, 0, 0, 0, 1e160), 3e20},
  });
}

TEST(Cubic, Integral) {
  // The arguments are the coefficients from x^3 down, then the lower and the upper bound. For 1,
  // 1, 1, 1 from 0 to 2 the antiderivative gives 4 + 8/3 + 2 + 2 = 32/3, and swapping the bounds
  // flips the sign. Where it has the same value at both bounds, the result must be +0.
  expect_returns({
      {"1 from 0 to 2", nubo_poly_integral(0, 0, 0, 1, 0, 2), 2.0},
      {"x^3 from 0 to 1", nubo_poly_integral(1, 0, 0, 0, 0, 1), 0.25},
      {"3x^2 from 0 to 1", nubo_poly_integral(0, 3, 0, 0, 0, 1), 1.0},
      {"2x from 1 to 3", nubo_poly_integral(0, 0, 2, 0, 1, 3), 8.0},
      {"x^3 + x^2 + x + 1 from 0 to 2", nubo_poly_integral(1, 1, 1, 1, 0, 2), 0x1.5555555555555p+3},
      {"reversed bounds", nubo_poly_integral(1, 1, 1, 1, 2, 0), -0x1.5555555555555p+3},
      {"x^3 from -2 to 2", nubo_poly_integral(1, 0, 0, 0, -2, 2), 0.0},
      {"x^2 from -2 to 2", nubo_poly_integral(0, 1, 0, 0, -2, 2), 0x1.5555555555555p+2},
      {"equal bounds", nubo_poly_integral(7.5, -3.25, 1e10, 0.1, 1.75, 1.75), 0.0},
      {"infinite upper bound", nubo_poly_integral(1, 1, 1, 1, 0, inf), inf},
      // b/3, not b times a rounded third, which gives an ulp less.
      {"5x^2 from 0 to 3", nubo_poly_integral(0, 5, 0, 0, 0, 3), 45.0},
  });
}

}  // namespace
