/*
 * Checks complex addition, subtraction, multiplication, division, modulus and argument on separate
 * real and imaginary doubles. The four binary operations go through one table by function pointer,
 * each row run with both outputs, either one, a shared one and none. Division alone has a status,
 * which the table drops and a second test covers with the refused divisors. The last test fixes
 * values at extreme magnitudes and signed zeros.
 */
#include <cmath>
#include <limits>

#include "nubo.h"
#include "test_support.h"

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

using BinaryOp = void (*)(double *, double *, double, double, double, double);

// The division as the same shape as the other three, its result ignored.
void divide(double *re, double *im, double a_re, double a_im, double b_re, double b_im) {
  (void)nubo_complex_div(re, im, a_re, a_im, b_re, b_im);
}

struct BinaryCase {
  const char *name;
  BinaryOp op;
  double a_re, a_im, b_re, b_im;
  double re, im;
};

// The quotient multiplies by the conjugate and divides by D = b_re^2 + b_im^2: (3 + 4i) / (1 + 2i)
// = (11 - 2i) / 5. When D overflows to infinity, the finite numerators divide to zero and the call
// still succeeds.
TEST(Complex, BinaryOperations) {
  const BinaryCase cases[] = {
      {"sum", nubo_complex_add, 3, 4, 1, 2, 4.0, 6.0},
      {"difference", nubo_complex_sub, 3, 4, 1, 2, 2.0, 2.0},
      {"product", nubo_complex_mul, 3, 4, 1, 2, -5.0, 10.0},
      {"quotient", divide, 3, 4, 1, 2, 0x1.199999999999ap+1, -0x1.999999999999ap-2},  // 2.2 - 0.4i
      {"1 / i", divide, 1, 0, 0, 1, 0.0, -1.0},
      {"divisor 1e-6: D is exactly 1e-12", divide, 1, 1, 1e-6, 0, 1e6, 1e6},
      {"divisor 1e200: D overflows", divide, 1, 0, 1e200, 0, 0.0, 0.0},
  };
  for (const BinaryCase &c : cases) {
    SCOPED_TRACE(c.name);
    double re = poison(), im = poison();
    c.op(&re, &im, c.a_re, c.a_im, c.b_re, c.b_im);
    EXPECT_BITS(c.re, re);
    EXPECT_BITS(c.im, im);
    // Each output alone, and both in one object, which keeps the imaginary part.
    double only = poison();
    c.op(&only, nullptr, c.a_re, c.a_im, c.b_re, c.b_im);
    EXPECT_BITS(c.re, only);
    c.op(nullptr, &only, c.a_re, c.a_im, c.b_re, c.b_im);
    EXPECT_BITS(c.im, only);
    double one = poison();
    c.op(&one, &one, c.a_re, c.a_im, c.b_re, c.b_im);
    EXPECT_BITS(c.im, one);
    // Nothing to compare here; the call only has to survive two null outputs.
    c.op(nullptr, nullptr, c.a_re, c.a_im, c.b_re, c.b_im);
  }
}

// The cutoff applies to the sum of squares, not to each part: 7e-7 twice gives 9.8e-13, below
// 1e-12.
TEST(Complex, DivisionRefusesASmallSquaredModulus) {
  struct Refused {
    const char *name;
    double b_re, b_im;
  };
  const Refused refused[] = {
      {"1e-7", 1e-7, 0},
      {"0", 0, 0},
      {"-0 - 0i", -0.0, -0.0},
      {"imaginary 1e-7", 0, 1e-7},
      {"modulus just below 1e-6", 7e-7, 7e-7},
  };
  for (const Refused &c : refused) {
    SCOPED_TRACE(c.name);
    double re = poison(), im = poison();
    EXPECT_EQ(nubo_complex_div(&re, &im, 1, 1, c.b_re, c.b_im), 0);
    EXPECT_BITS(poison(), re);
    EXPECT_BITS(poison(), im);
    EXPECT_EQ(nubo_complex_div(nullptr, nullptr, 1, 1, c.b_re, c.b_im), 0);
  }
  // Null outputs do not change the status, so a call without outputs can ask whether a divisor is
  // acceptable.
  EXPECT_EQ(nubo_complex_div(nullptr, nullptr, 1, 1, 1e-6, 0), 1);
  double re = poison(), im = poison();
  // A NaN squared modulus compares false with the cutoff, so the division goes ahead and both
  // parts become NaN.
  EXPECT_EQ(nubo_complex_div(&re, &im, 1, 1, nan_value, 1), 1);
  EXPECT_TRUE(std::isnan(re) && std::isnan(im) && bits(re) != poison_bits && bits(im) != poison_bits);
}

TEST(Complex, ModulusAndArgument) {
  // Squaring 1e200 would overflow and squaring 1e-200 would vanish, so the modulus needs a scaled
  // method. The argument is in degrees, and the sign of a zero imaginary part picks the side of
  // the negative real axis: 180 or -180.
  expect_returns({
      {"|3 + 4i|", nubo_complex_mag(3, 4), 5.0},
      {"|1e200 + 1e200i| does not overflow", nubo_complex_mag(1e200, 1e200), 0x1.d8f9811335b57p+664},
      {"|1e-200 + 1e-200i| does not underflow", nubo_complex_mag(1e-200, 1e-200), 0x1.151f68876f410p-664},
      {"arg 3 + 4i", nubo_complex_arg(3, 4), 0x1.a90a731a61dc4p+5},
      {"arg 1 + i", nubo_complex_arg(1, 1), 45.0},
      {"arg i", nubo_complex_arg(0, 1), 90.0},
      {"arg -i", nubo_complex_arg(0, -1), -90.0},
      {"arg -1 + 0i", nubo_complex_arg(-1, 0.0), 180.0},
      {"arg -1 - 0i", nubo_complex_arg(-1, -0.0), -180.0},
      {"arg 0", nubo_complex_arg(0, 0), 0.0},
      {"arg -0", nubo_complex_arg(0, -0.0), -0.0},
  });
}

}  // namespace
