#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guards.h"
#include "limbs.h"
#include "nubo.h"
#include "test_support.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
using i64 = std::int64_t;
constexpr i64 i64_min = INT64_MIN;
constexpr i64 i64_max = INT64_MAX;

// ---- Primality --------------------------------------------------------------

TEST(IsPrime, SmallNumbersAroundThePairs) {
  // Composites include squares of primes and products whose smallest factor
  // is the second member of a pair (6k + 1), where the loop must still test it.
  for (i64 n : {i64{-7},  i64{0},   i64{1},    i64{4},     i64{9},   i64{25},  i64{35},  i64{49},
                i64{77},  i64{121}, i64{143},  i64{169},   i64{289}, i64{323}, i64{361}, i64{529},
                i64{841}, i64{961}, i64{1369}, i64{10403}, i64_min,  i64_max})
    EXPECT_EQ(nubo_is_prime(n), 0) << n;
  for (i64 n : {2, 3, 5, 7, 11, 13, 23, 29, 97, 101, 103, 9973, 10007, 1000003})
    EXPECT_EQ(nubo_is_prime(n), 1) << n;
}

TEST(IsPrime, AgreesWithASieveUpTo100000) {
  constexpr int limit = 100000;
  std::vector<bool> composite(limit + 1, false);
  for (int p = 2; p * p <= limit; ++p)
    if (!composite[static_cast<size_t>(p)])
      for (int q = p * p; q <= limit; q += p) composite[static_cast<size_t>(q)] = true;
  for (int n = 2; n <= limit; ++n)
    ASSERT_EQ(nubo_is_prime(n), composite[static_cast<size_t>(n)] ? 0 : 1) << n;
}

// Each of these runs close to 10^9 divisions.
TEST(IsPrimeSlow, TopOfTheRange) {
  EXPECT_EQ(nubo_is_prime(i64_max - 24), 1);                  // 2^63 - 25, the largest prime below 2^63
  EXPECT_EQ(nubo_is_prime(i64{3037000493} * 3037000493), 0);  // the largest prime square in range
}

// ---- Greatest common divisor and least common multiple ----------------------

struct PairCase {
  i64 a, b, expected;
};

TEST(Gcd, MagnitudesAndZeros) {
  const PairCase cases[] = {
      {12, 18, 6},
      {-12, 18, 6},
      {12, -18, 6},
      {-12, -18, 6},
      {0, 0, 0},
      {-5, 0, 5},
      {0, -5, 5},
      {7, 13, 1},
      {i64_max, i64_max, i64_max},
      {i64_min, 6, 2},
      {6, i64_min, 2},
      {i64_min, -1, 1},
      {i64_min, i64_max, 1},
      {i64_min, i64_min / 2, -(i64_min / 2)},
      // The true answer 2^63 has no int64_t form.
      {i64_min, 0, i64_min},
      {0, i64_min, i64_min},
      {i64_min, i64_min, i64_min},
  };
  for (const PairCase &c : cases) EXPECT_EQ(nubo_gcd(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

TEST(Lcm, TrueValueWheneverItFits) {
  const i64 m = 3037000499;  // the largest integer whose square fits in 64 bits
  const PairCase cases[] = {
      {4, 6, 12},
      {-4, 6, 12},
      {4, -6, 12},
      {0, 7, 0},
      {7, 0, 0},
      {m, m, m},
      {i64{1} << 40, i64{1} << 40, i64{1} << 40},  // the product a*b would not fit
      {i64{1} << 62, 3, 0},                        // the lcm exceeds 2^63 - 1
      {i64_max, i64_max - 1, 0},
      {i64_max, 1, i64_max},
      {i64_min, 1, 0},  // 2^63
      {i64_min, i64_min, 0},
      {i64_min, 0, 0},
      {-(i64{1} << 31), i64{1} << 31, i64{1} << 31},
  };
  for (const PairCase &c : cases) EXPECT_EQ(nubo_lcm(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

// ---- Counting -----------------------------------------------------------------

TEST(Factorial, AscendingProduct) {
  expect_returns({
      {"-1", nubo_factorial(-1), -1.0},
      {"INT_MIN", nubo_factorial(INT_MIN), -1.0},
      {"0", nubo_factorial(0), 1.0},
      {"1", nubo_factorial(1), 1.0},
      {"5", nubo_factorial(5), 120.0},
      {"20", nubo_factorial(20), 2432902008176640000.0},
      {"25, also the double nearest 25!", nubo_factorial(25), 0x1.9a940c33f6121p+83},
      // The double nearest to 170! is 0x1.4ab7864418639p+1019.
      {"170, the rounded ascending product", nubo_factorial(170), 0x1.4ab7864418635p+1019},
      {"171", nubo_factorial(171), inf},
      {"INT_MAX", nubo_factorial(INT_MAX), inf},
  });
}

TEST(Permutations, DescendingProduct) {
  expect_returns({
      {"(5, 2)", nubo_nPr(5, 2), 20.0},
      {"(5, 0)", nubo_nPr(5, 0), 1.0},
      {"(0, 0)", nubo_nPr(0, 0), 1.0},
      {"(5, 5)", nubo_nPr(5, 5), 120.0},
      {"(5, 6)", nubo_nPr(5, 6), 0.0},
      {"(5, -1)", nubo_nPr(5, -1), 0.0},
      {"(-1, 0)", nubo_nPr(-1, 0), 0.0},
      {"(25, 25), one unit below 25!", nubo_nPr(25, 25), 0x1.9a940c33f6120p+83},
      {"(INT_MAX, 1)", nubo_nPr(INT_MAX, 1), 2147483647.0},
      {"(INT_MAX, INT_MAX)", nubo_nPr(INT_MAX, INT_MAX), inf},
  });
}

TEST(Combinations, MultiplyThenDivide) {
  expect_returns({
      {"(5, 2)", nubo_nCr(5, 2), 10.0},
      {"(5, 3)", nubo_nCr(5, 3), 10.0},
      {"(4, 2)", nubo_nCr(4, 2), 6.0},
      {"(52, 5)", nubo_nCr(52, 5), 2598960.0},
      {"(0, 0)", nubo_nCr(0, 0), 1.0},
      {"(7, 7)", nubo_nCr(7, 7), 1.0},
      {"(3, 4)", nubo_nCr(3, 4), 0.0},
      {"(3, -1)", nubo_nCr(3, -1), 0.0},
      {"(-1, 0)", nubo_nCr(-1, 0), 0.0},
      // The true coefficient is 3824345300380220; the rounding of a step shows.
      {"(55, 27), one half below", nubo_nCr(55, 27), 3824345300380219.5},
      // 25 steps (n - r) give the true value; 30 steps would give one half below.
      {"(55, 30)", nubo_nCr(55, 30), 3085851035479212.0},
      // Odd n: r = 51 takes 51 steps, not the 52 of n - r; those give an ulp more.
      {"(103, 51), the symmetric choice for odd n", nubo_nCr(103, 51), 0x1.3fb2960c249bdp+99},
      // The factors descend from n; ascending from n - k + 1 gives an ulp more.
      {"(55, 27) in descending factors", nubo_nCr(55, 27), 0x1.b2c718e415477p+51},
      // Divide by the step, not multiply by its rounded reciprocal, nor fold
      // the factor and the step into one quotient.
      {"(59, 27), dividing by the step", nubo_nCr(59, 27), 0x1.57ebe43b3babfp+55},
      {"(57, 20), multiply then divide", nubo_nCr(57, 20), 0x1.132ef5876f5f8p+50},
      {"(1021, 496) overflows on the way", nubo_nCr(1021, 496), inf},
      {"(INT_MAX, 1)", nubo_nCr(INT_MAX, 1), 2147483647.0},
      {"(INT_MAX, INT_MAX - 1)", nubo_nCr(INT_MAX, INT_MAX - 1), 2147483647.0},
      {"(INT_MAX, INT_MAX / 2)", nubo_nCr(INT_MAX, INT_MAX / 2), inf},
  });
}

// ---- Counts that are not the exact integer ------------------------------------

// An exact natural number in 32-bit limbs, least significant first: enough
// to multiply and divide by the counts' factors and compare with a double.
class Natural {
 public:
  explicit Natural(std::uint32_t v) : limbs{v} {}

  void times(std::uint32_t f) { multiply_limbs(limbs, f); }

  // Divides by d, which must divide it.
  void over(std::uint32_t d) {
    std::uint64_t rest = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) {
      const std::uint64_t part = (rest << 32) | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(part / d);
      rest = part % d;
    }
    EXPECT_EQ(rest, 0u);
    while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
  }

  // Whether the double v is this very number.
  bool is(double v) const {
    if (!(v >= 0.0) || std::isinf(v) || v != std::floor(v)) return false;
    int exponent;
    const double fraction = std::frexp(v, &exponent);
    Natural as_natural(0);
    std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    as_natural.limbs = {static_cast<std::uint32_t>(mantissa), static_cast<std::uint32_t>(mantissa >> 32)};
    for (int shift = exponent - 53; shift > 0; --shift) as_natural.times(2);
    for (int shift = exponent - 53; shift < 0; ++shift) as_natural.over(2);
    while (as_natural.limbs.size() > 1 && as_natural.limbs.back() == 0) as_natural.limbs.pop_back();
    return as_natural.limbs == limbs;
  }

 private:
  Limbs limbs;
};

TEST(CountDigitsLost, FactorialExactlyWhereTheProductIsNotTheExactInteger) {
  Natural exact(1);
  for (int n = 0; n <= 200; ++n) {
    if (n >= 2) exact.times(static_cast<std::uint32_t>(n));
    EXPECT_EQ(nubo_factorial_digits_lost(n), !exact.is(nubo_factorial(n))) << n;
  }
  EXPECT_FALSE(nubo_factorial_digits_lost(20));
  EXPECT_FALSE(nubo_factorial_digits_lost(22));  // 2^19 times an odd part below 2^53
  EXPECT_TRUE(nubo_factorial_digits_lost(23));
  EXPECT_TRUE(nubo_factorial_digits_lost(INT_MAX));
  EXPECT_FALSE(nubo_factorial_digits_lost(-1));  // refused, judged elsewhere
}

// nPr(n, r) for every n up to 120 and a few large n (2^30, whose first
// products pass 2^53 with odd parts below it; n near INT_MAX), r up to 120.
TEST(CountDigitsLost, PermutationsExactlyWhereTheProductIsNotTheExactInteger) {
  std::vector<int> ns;
  for (int n = 0; n <= 120; ++n) ns.push_back(n);
  for (int n : {1 << 20, (1 << 26) + 1, 1 << 30, INT_MAX - 1, INT_MAX}) ns.push_back(n);
  int lost = 0;
  for (int n : ns) {
    Natural exact(1);
    for (int r = 0; r <= n && r <= 120; ++r) {
      if (r > 0) exact.times(static_cast<std::uint32_t>(n - r + 1));
      const double count = nubo_nPr(n, r);
      if (std::isinf(count)) break;
      EXPECT_EQ(nubo_nPr_digits_lost(n, r), !exact.is(count)) << n << " " << r;
      lost += nubo_nPr_digits_lost(n, r);
    }
  }
  EXPECT_GT(lost, 1000) << "the products reach beyond 2^53";
  EXPECT_FALSE(nubo_nPr_digits_lost(1 << 30, 2));  // 2^30 (2^30 - 1): no more than 53 bits beside the 2s
  EXPECT_FALSE(nubo_nPr_digits_lost(5, 7));
}

// C(n, k) for k from 2 (k = 0 and k = 1 take no rounding step) while it stays
// below 2^53, for every n: exact in 64 bits, as C(n, i - 1) (n + 1 - i) / i
// split by the quotient and remainder of C(n, i - 1) by i. The products on the
// way stay below 2^54, since C(n, i) grows with i up to k.
std::uint64_t exact_binomial(std::int64_t n, int k) {
  std::uint64_t c = 1;
  for (int i = 1; i <= k; ++i) {
    const std::uint64_t factor = static_cast<std::uint64_t>(n + 1 - i), step = static_cast<std::uint64_t>(i);
    c = (c / step) * factor + ((c % step) * factor) / step;
  }
  return c;
}

TEST(CountDigitsLostSlow, CombinationsExactlyWhereTheCountIsNotTheExactInteger) {
  const std::uint64_t limit = std::uint64_t{1} << 53;
  long pairs = 0, lost = 0;
  for (int k = 2;; ++k) {
    std::int64_t n = 2 * k;
    for (; n <= INT_MAX; ++n) {
      const std::uint64_t exact = exact_binomial(n, k);
      if (exact >= limit) break;
      const double count = nubo_nCr(static_cast<int>(n), k);
      const bool differs = count != static_cast<double>(exact);
      ASSERT_EQ(nubo_nCr_digits_lost(static_cast<int>(n), k, count), differs) << n << " " << k;
      ++pairs;
      lost += differs;
    }
    if (n == 2 * k) break;  // C(2k, k) is beyond 2^53 already
  }
  EXPECT_GT(pairs, 134000000);
  EXPECT_GT(lost, 15000);
}

TEST(CountDigitsLost, CombinationsLoudAndSilent) {
  EXPECT_TRUE(nubo_nCr_digits_lost(55, 27, nubo_nCr(55, 27)));   // 3824345300380219.5
  EXPECT_FALSE(nubo_nCr_digits_lost(55, 30, nubo_nCr(55, 30)));  // steps that round, and the exact count
  EXPECT_FALSE(nubo_nCr_digits_lost(10, 3, nubo_nCr(10, 3)));
  EXPECT_FALSE(nubo_nCr_digits_lost(10, 7, nubo_nCr(10, 7)));
  EXPECT_TRUE(nubo_nCr_digits_lost(55, 28, nubo_nCr(55, 28)));  // r = n - k as k
  EXPECT_FALSE(nubo_nCr_digits_lost(3, 4, nubo_nCr(3, 4)));
  EXPECT_FALSE(nubo_nCr_digits_lost(-1, 0, nubo_nCr(-1, 0)));
  // Beyond 2^53: silent only where every step was exact, and then rightly.
  EXPECT_FALSE(nubo_nCr_digits_lost(1 << 30, 2, nubo_nCr(1 << 30, 2)));
  int silent_beyond = 0;
  for (int n = 0; n <= 200; ++n) {
    Natural c(1);
    for (int r = 0; r <= n; ++r) {
      if (r > 0) {
        c.times(static_cast<std::uint32_t>(n + 1 - r));
        c.over(static_cast<std::uint32_t>(r));
      }
      const double count = nubo_nCr(n, r);
      if (!nubo_nCr_digits_lost(n, r, count)) {
        EXPECT_TRUE(c.is(count)) << n << " " << r;
        silent_beyond += count >= 0x1p53;
      }
    }
  }
  EXPECT_GT(silent_beyond, 0);
}

TEST(LogBase, QuotientAndSentinels) {
  expect_returns({
      {"(2, 8)", nubo_log_base(2, 8), 3.0},
      {"(10, 1000), not corrected", nubo_log_base(10, 1000), 0x1.7ffffffffffffp+1},
      {"(0.5, 8)", nubo_log_base(0.5, 8), -3.0},
      {"(2, 1)", nubo_log_base(2, 1), 0.0},
      {"(2, 0.5), a true -1", nubo_log_base(2, 0.5), -1.0},
      {"(1, 5)", nubo_log_base(1, 5), -1.0},
      {"(0, 5)", nubo_log_base(0, 5), -1.0},
      {"(-0, 5)", nubo_log_base(-0.0, 5), -1.0},
      {"(-2, 5)", nubo_log_base(-2, 5), -1.0},
      {"(2, 0)", nubo_log_base(2, 0), -1.0},
      {"(2, -0)", nubo_log_base(2, -0.0), -1.0},
      {"(2, -3)", nubo_log_base(2, -3), -1.0},
      {"(NaN, 0)", nubo_log_base(nan_value, 0), -1.0},
      {"(0, NaN)", nubo_log_base(0, nan_value), -1.0},
  });
  EXPECT_TRUE(std::isnan(nubo_log_base(nan_value, 8)));
  EXPECT_TRUE(std::isnan(nubo_log_base(2, nan_value)));
}

}  // namespace
