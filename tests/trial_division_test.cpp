// Every path of the trial division against the plain remainder loop: all
// small n, random n below 2^40, semiprimes whose smallest factor sits at each
// threshold where the method changes, and the top of the range (label slow).
// NUBO_LONG_TESTS=1 runs many more.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "test_support.h"
#include "trial_division.h"

namespace {

using nubo::u64;

bool long_run() {
  const char *v = std::getenv("NUBO_LONG_TESTS");
  return v != nullptr && v[0] == '1';
}

// The reference: the remainder of every divisor, i * i <= m as i <= m / i.
bool reference_pairs_divide(u64 m) {
  for (u64 i = 5; i <= m / i; i += 6)
    if (m % i == 0 || m % (i + 2) == 0) return true;
  return false;
}

// Deterministic Miller-Rabin for 64-bit values, to pick primes for the fixtures.
// a * b mod m by doubling and adding, with no type wider than 64 bits (32-bit
// targets have none): every sum stays below 2m, which fits for m below 2^63.
u64 mul_mod(u64 a, u64 b, u64 m) {
  u64 r = 0;
  for (a %= m; b > 0; b >>= 1) {
    if (b & 1) r = r + a >= m ? r + a - m : r + a;
    a = a + a >= m ? a + a - m : a + a;
  }
  return r;
}
u64 pow_mod(u64 a, u64 e, u64 m) {
  u64 r = 1;
  for (a %= m; e > 0; e >>= 1, a = mul_mod(a, a, m))
    if (e & 1) r = mul_mod(r, a, m);
  return r;
}
bool is_prime(u64 n) {
  if (n < 2) return false;
  for (u64 p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37})
    if (n % p == 0) return n == p;
  u64 d = n - 1;
  int s = 0;
  for (; d % 2 == 0; d /= 2) ++s;
  for (u64 a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
    u64 x = pow_mod(a, d, n);
    if (x == 1 || x == n - 1) continue;
    bool composite = true;
    for (int r = 1; r < s && composite; ++r) composite = (x = mul_mod(x, x, n)) != n - 1;
    if (composite) return false;
  }
  return true;
}
// Only the vector path's threshold fixtures need it.
[[maybe_unused]] u64 next_prime(u64 n) {
  while (!is_prime(n)) ++n;
  return n;
}
u64 previous_prime(u64 n) {
  while (!is_prime(n)) --n;
  return n;
}

bool candidate(u64 m) { return m > 3 && m % 2 != 0 && m % 3 != 0; }

#if defined(NUBO_VECTOR_TRIAL_DIVISION)
// Asked once: under a hypervisor each CPUID traps, and asking for every m
// made the tests of small numbers take twenty times as long.
const bool cpu_has_vector_path = nubo::cpu_has_avx2_fma();
#endif

// Every path says whether a pair divides m as `expected` does.
::testing::AssertionResult all_paths_give(u64 m, bool expected) {
  if (nubo::pairs_divide(m) != expected) return ::testing::AssertionFailure() << "chosen path, m = " << m;
  if ((nubo::divide_pairs(m, 5, ~u64{0}) == 0) != expected)
    return ::testing::AssertionFailure() << "portable path, m = " << m;
#if defined(NUBO_VECTOR_TRIAL_DIVISION)
  if (cpu_has_vector_path && nubo::pairs_divide_vector(m) != expected)
    return ::testing::AssertionFailure() << "vector path, m = " << m;
#endif
  return ::testing::AssertionSuccess();
}

// Every path gives the reference's answer for m.
::testing::AssertionResult all_paths_agree(u64 m) { return all_paths_give(m, reference_pairs_divide(m)); }

// Where each 64-bit division is an emulated library call, a hundred times
// the cost of a native one, the ranges shrink; a 32-bit target's native
// library call costs some ten times a division instruction.
#if defined(NUBO_TESTS_EMULATED_DIVISION)
constexpr u64 small_numbers = 500000;
constexpr int random_numbers = 500;
#else
constexpr u64 small_numbers = 2000000;
constexpr int random_numbers = sizeof(void *) == 4 ? 2000 : 20000;
#endif

TEST(TrialDivision, AllSmallNumbers) {
  const u64 limit = long_run() ? 20000000 : small_numbers;
  for (u64 m = 5; m < limit; ++m) {
    if (candidate(m)) {
      ASSERT_TRUE(all_paths_agree(m));
    }
  }
}

TEST(TrialDivision, RandomNumbersBelow2To40) {
  Random rng(40);
  const int count = long_run() ? 2000000 : random_numbers;
  for (int k = 0; k < count; ++k) {
    u64 m = rng.next() >> 24;
    if (candidate(m)) {
      ASSERT_TRUE(all_paths_agree(m));
    }
  }
}

#if defined(NUBO_VECTOR_TRIAL_DIVISION)
// p * q with p prime within 2% of a threshold where the method changes, q a
// prime at least p; both p and the next prime below p, and p * p.
void expect_semiprimes_near(u64 threshold, u64 q_wanted) {
  for (double offset : {-0.02, -0.005, 0.0, 0.005, 0.02}) {
    const u64 p = next_prime(static_cast<u64>(static_cast<double>(threshold) * (1.0 + offset)));
    const u64 q = next_prime(q_wanted > p ? q_wanted : p);
    if (q > (~u64{0} >> 1) / p) continue;
    EXPECT_TRUE(all_paths_agree(p * q)) << "p = " << p << ", q = " << q;
    EXPECT_TRUE(all_paths_agree(p * next_prime(p + 1)));
    if (p <= (~u64{0} >> 1) / p) {
      EXPECT_TRUE(all_paths_agree(p * p));
    }
    EXPECT_TRUE(all_paths_agree(previous_prime(p - 1) * q));
  }
}
#endif

TEST(TrialDivision, SemiprimesAtEveryThreshold) {
#if defined(NUBO_VECTOR_TRIAL_DIVISION)
  // The remainder loop hands over to division at divide_from.
  expect_semiprimes_near(nubo::divide_from, u64{1} << 30);
  // Division hands over to two Newton steps at max(2^18, ...), for m below
  // about 2^60 at 2^18 itself.
  expect_semiprimes_near(nubo::two_steps_from(u64{1} << 40), u64{1} << 22);
  // Two Newton steps hand over to one at cbrt(65536 * m): with p there,
  // q = p^2 / 65536 puts p at the threshold of m = p * q.
  for (u64 p : {u64{1} << 19, u64{1} << 21, u64{1} << 23, u64{1} << 25}) {
    const u64 q = p * p / 65536;
    ASSERT_NEAR(static_cast<double>(nubo::one_step_from(p * q)), static_cast<double>(p),
                0.001 * static_cast<double>(p));
    expect_semiprimes_near(p, q);
  }
#else
  GTEST_SKIP() << "this build has the portable path only";
#endif
}

// The portable path, the one CPUs without AVX2 and FMA take, at the top of
// the range, where the divisors reach sqrt(2^63) and i * i no longer fits a
// signed 64-bit value: started a few pairs below a factor or below the square
// root, so that it runs the ending of a whole division in an instant.
TEST(TrialDivision, PortablePathAtTheTopOfTheRange) {
  const u64 top = ~u64{0} >> 1;
  const u64 p = previous_prime(static_cast<u64>(std::sqrt(static_cast<double>(top))));  // 3037000493
  auto pair_below = [](u64 n) { return n - 600 - (n - 600) % 6 + 5; };  // i = 5 mod 6, 100 pairs below n
  // p * p: p itself is the last divisor there is.
  EXPECT_EQ(nubo::divide_pairs(p * p, pair_below(p), ~u64{0}), 0u);
  // The largest semiprime of two primes near the root.
  const u64 q = previous_prime(p - 1);
  EXPECT_EQ(nubo::divide_pairs(q * p, pair_below(q), ~u64{0}), 0u);
  // Primes just below 2^63 and 2^62: no divisor, and the loop ends past the root.
  for (u64 m : {previous_prime(top), previous_prime(top >> 1)}) {
    const u64 root = static_cast<u64>(std::sqrt(static_cast<double>(m)));
    const u64 ended = nubo::divide_pairs(m, pair_below(root), ~u64{0});
    EXPECT_GT(ended, 0u) << m;
    EXPECT_GT(ended * ended, m - 1) << m;  // ended > sqrt(m)
    EXPECT_LE((ended - 6) * (ended - 6), m) << m;
  }
  // A stop below the factor leaves it untried, and says where it stopped.
  EXPECT_EQ(nubo::divide_pairs(p * p, pair_below(p), pair_below(p) + 6), pair_below(p) + 6);
}

// At the top of the range, where the divisors reach sqrt(2^63), every path
// runs to the root, some 10^9 divisions: each number a test of its own, so
// that they run side by side. The answers are known without the reference
// loop, which would double the time: a prime factor of m is a pair's member
// (every prime above 3 is 1 or 5 mod 6), and a prime has no divisor at all.
u64 largest_prime_below_the_root() {
  return previous_prime(static_cast<u64>(std::sqrt(static_cast<double>(~u64{0} >> 1))));  // 3037000493
}

TEST(TrialDivisionSlow, SquareOfTheLargestPrimeBelowTheRoot) {
  const u64 p = largest_prime_below_the_root();
  EXPECT_TRUE(all_paths_give(p * p, true));
}

TEST(TrialDivisionSlow, ProductOfTheTwoLargestPrimesBelowTheRoot) {
  const u64 p = largest_prime_below_the_root();
  EXPECT_TRUE(all_paths_give(previous_prime(p - 1) * p, true));
}

TEST(TrialDivisionSlow, APrimeJustBelow2To63) {
  const u64 top = ~u64{0} >> 1;
  const u64 m = previous_prime(top - 24);
  ASSERT_GE(m, top - 200);
  EXPECT_TRUE(all_paths_give(m, false));
}

}  // namespace
