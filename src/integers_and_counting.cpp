// Integer arithmetic on 64-bit values (primality, gcd, lcm) and counting in
// floating point (factorial, permutations, combinations), with the logarithm
// to any base.
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "guards.h"
#include "math_tools.h"
#include "nubo.h"
#include "trial_division.h"

namespace {

using nubo::u64;

constexpr double infinity = std::numeric_limits<double>::infinity();

// |v| as an unsigned value; exact for every 64-bit v, 2^63 included.
u64 magnitude(std::int64_t v) { return v < 0 ? u64{0} - static_cast<u64>(v) : static_cast<u64>(v); }

}  // namespace

// ---- Primality, greatest common divisor, least common multiple -------------

int nubo_is_prime(int64_t n) {
  if (n <= 1) return 0;
  if (n <= 3) return 1;
  const u64 m = static_cast<u64>(n);
  if (m % 2 == 0 || m % 3 == 0) return 0;
  return nubo::pairs_divide(m) ? 0 : 1;
}

int64_t nubo_gcd(int64_t a, int64_t b) {
  u64 x = magnitude(a), y = magnitude(b);
  while (y != 0) {
    u64 r = x % y;
    x = y;
    y = r;
  }
  // Only gcd(-2^63, 0), gcd(0, -2^63) and gcd(-2^63, -2^63) are 2^63, which
  // has no int64_t form; they give -2^63.
  if (x > static_cast<u64>(INT64_MAX)) return INT64_MIN;
  return static_cast<std::int64_t>(x);
}

int64_t nubo_lcm(int64_t a, int64_t b) {
  if (nubo_lcm_is_zero(a, b)) return 0;
  const u64 g = magnitude(nubo_gcd(a, b));
  // Dividing before multiplying keeps every lcm that fits, also where the
  // product a*b does not; the division is exact.
  const u64 a_part = magnitude(a) / g;
  const u64 mb = magnitude(b);
  if (a_part > static_cast<u64>(INT64_MAX) / mb) return 0;  // the lcm exceeds 2^63 - 1
  return static_cast<std::int64_t>(a_part * mb);
}

// ---- Counting and logarithm -------------------------------------------------
// Each loop stops once its running product is +infinity: it stays so, and
// the largest counts return at once. Counters are 64-bit so that no step
// near INT_MAX overflows.

double nubo_factorial(int n) {
  if (nubo_factorial_refuses(n)) return -1.0;
  if (n <= 1) return 1.0;
  double p = 1.0;
  // Ascending order fixes the rounding of the product.
  for (std::int64_t i = 2; i <= n && p != infinity; ++i) p = p * static_cast<double>(i);
  return p;
}

double nubo_nPr(int n, int r) {
  if (nubo_nPr_refuses(n, r)) return 0.0;
  if (r > n) return 0.0;
  if (r == 0) return 1.0;
  double p = 1.0;
  const std::int64_t last = static_cast<std::int64_t>(n) - r + 1;
  for (std::int64_t f = n; f >= last && p != infinity; --f) p = p * static_cast<double>(f);
  return p;
}

double nubo_nCr(int n, int r) {
  if (nubo_nCr_refuses(n, r)) return 0.0;
  if (r > n) return 0.0;
  if (r == 0 || r == n) return 1.0;
  const std::int64_t k = r > (n >> 1) ? n - r : r;
  double p = 1.0;
  // Multiply, then divide: after step i, p is n over i while the steps are exact.
  for (std::int64_t i = 1; i <= k && p != infinity; ++i) {
    p = p * static_cast<double>(static_cast<std::int64_t>(n) + 1 - i);
    p = p / static_cast<double>(i);
  }
  return p;
}

double nubo_log_base(double base, double x) {
  if (nubo_log_base_refuses(base, x)) return -1.0;
  const double log_x = nubo::math::log(x);
  const double log_of_base = nubo::math::log(base);
  return log_x / log_of_base;
}
