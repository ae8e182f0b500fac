// The library's correctly rounded functions against MPFR: 53 bits, the
// exponent range of binary64 with subnormals, round to nearest. Each result
// must be MPFR's bit for bit (a NaN any NaN), on a million random arguments
// per function over its whole domain and on the hard cases: exact results
// and halfway cases, arguments near the functions' singular points, and
// worst cases for correct rounding from the literature.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <mpfr.h>

#include "bits.h"
#include "correctly_rounded.h"
#include "random.h"

namespace cr = nubo::correctly_rounded;

namespace {

// MPFR set to binary64: precision 53 with binary64's exponent range, the
// result rounded once more with mpfr_subnormalize where it is subnormal.
class Reference {
 public:
  Reference() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_inits2(53, x_, y_, r_, static_cast<mpfr_ptr>(nullptr));
  }
  ~Reference() { mpfr_clears(x_, y_, r_, static_cast<mpfr_ptr>(nullptr)); }
  Reference(const Reference &) = delete;
  Reference &operator=(const Reference &) = delete;

  double log(double x) { return unary(mpfr_log, x); }
  double asin(double x) { return unary(mpfr_asin, x); }
  double atan2(double y, double x) { return binary(mpfr_atan2, y, x); }
  double hypot(double x, double y) { return binary(mpfr_hypot, x, y); }
  double pow(double x, double y) { return binary(mpfr_pow, x, y); }

 private:
  using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
  using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

  double unary(Unary f, double x) {
    mpfr_set_d(x_, x, MPFR_RNDN);
    return finish(f(r_, x_, MPFR_RNDN));
  }
  double binary(Binary f, double a, double b) {
    mpfr_set_d(x_, a, MPFR_RNDN);
    mpfr_set_d(y_, b, MPFR_RNDN);
    return finish(f(r_, x_, y_, MPFR_RNDN));
  }
  double finish(int inexact) {
    inexact = mpfr_check_range(r_, inexact, MPFR_RNDN);
    mpfr_subnormalize(r_, inexact, MPFR_RNDN);
    return mpfr_get_d(r_, MPFR_RNDN);
  }

  mpfr_t x_, y_, r_;
};

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b); }

std::string hex(double v) {
  char s[40];
  std::snprintf(s, sizeof s, "%a", v);
  return s;
}

// Counts the arguments where f differs from MPFR, reporting the first few.
class Mismatches {
 public:
  explicit Mismatches(const char *name) : name_(name) {}
  void check(double got, double want, double a, double b = 0) {
    ++checked_;
    if (same(got, want)) return;
    if (++count_ <= 10) {
      ADD_FAILURE() << name_ << "(" << hex(a) << ", " << hex(b) << ") = " << hex(got) << ", MPFR "
                    << hex(want);
    }
  }
  ~Mismatches() {
    EXPECT_EQ(count_, 0) << name_ << ": " << count_ << " of " << checked_ << " arguments differ from MPFR";
  }
  Mismatches(const Mismatches &) = delete;
  Mismatches &operator=(const Mismatches &) = delete;

 private:
  const char *name_;
  long checked_ = 0, count_ = 0;
};

// A million random arguments per function (fewer where every argument takes
// the slow path).
#if defined(NUBO_RANDOM_COUNT)
constexpr int random_count = NUBO_RANDOM_COUNT;
#else
constexpr int random_count = 1000000;
#endif

// A double of random bits: every sign, exponent and significand alike.
double any_double(Random &random) { return from_bits(random.next()); }

// A finite double of random bits with its biased exponent in [low, high].
double with_exponent(Random &random, int low, int high) {
  const std::uint64_t e =
      static_cast<std::uint64_t>(low) + random.next() % static_cast<std::uint64_t>(high - low + 1);
  return from_bits((random.next() & 0x800fffffffffffffULL) | (e << 52));
}

const std::vector<double> &special_values() {
  static const std::vector<double> values = {0.0,
                                             -0.0,
                                             1.0,
                                             -1.0,
                                             0.5,
                                             -0.5,
                                             2.0,
                                             -2.0,
                                             HUGE_VAL,
                                             -HUGE_VAL,
                                             NAN,
                                             -NAN,
                                             0x1p-1074,
                                             -0x1p-1074,
                                             0x1p-1022,
                                             -0x1p-1022,
                                             0x1.fffffffffffffp1023,
                                             -0x1.fffffffffffffp1023,
                                             3.0,
                                             -3.0,
                                             0x1.0000000000001p0,
                                             0x1.fffffffffffffp-1,
                                             1e-300,
                                             1e300,
                                             0.1,
                                             -0.1};
  return values;
}

// ---- hypot ---------------------------------------------------------------------

TEST(CorrectlyRoundedHypot, RandomArguments) {
  Reference mpfr;
  Mismatches m("hypot");
  Random random(0x4879706f74);
  for (int k = 0; k < random_count; ++k) {
    double x, y;
    switch (k % 4) {
      case 0:  // any two doubles: mostly wide exponent gaps
        x = any_double(random), y = any_double(random);
        break;
      case 1: {  // exponents within 60 of each other, anywhere in the range
        const int e = 1 + static_cast<int>(random.next() % 2046);
        const int f = std::max(1, std::min(2046, e - 60 + static_cast<int>(random.next() % 121)));
        x = with_exponent(random, e, e), y = with_exponent(random, f, f);
        break;
      }
      case 2:  // subnormals and the smallest normals
        x = with_exponent(random, 0, 2), y = with_exponent(random, 0, 2);
        break;
      default:  // near each other
        x = with_exponent(random, 1000, 1050);
        y = x * (1 + static_cast<double>(random.next() % 1000) * 0x1p-20);
        break;
    }
    m.check(cr::hypot(x, y), mpfr.hypot(x, y), x, y);
  }
}

TEST(CorrectlyRoundedHypot, ExactAndHalfwayCasesAndSpecials) {
  Reference mpfr;
  Mismatches m("hypot");
  // Pythagorean triples (p^2 - q^2, 2pq, p^2 + q^2) scaled to every binade:
  // exact results; with p^2 + q^2 of 54 bits, halfway cases.
  Random random(0x747269706c6573);
  for (int k = 0; k < 200000; ++k) {
    const std::uint64_t bound = k % 2 == 0 ? (1u << 26) : (1u << 13);
    const std::uint64_t p = 2 + random.next() % bound, q = 1 + random.next() % (p - 1);
    const double a = static_cast<double>(p * p - q * q), b = static_cast<double>(2 * p * q);
    const int e = -1100 + static_cast<int>(random.next() % 2100);
    const double x = std::ldexp(a, e), y = std::ldexp(b, e);
    m.check(cr::hypot(x, y), mpfr.hypot(x, y), x, y);
    m.check(cr::hypot(-y, x), mpfr.hypot(-y, x), -y, x);
  }
  // Halfway cases: odd p^2 + q^2 in [2^53, 2^54), p^2 - q^2 below 2^53; in
  // every binade, and with the larger leg's exponent at the edges of the
  // range hypot takes without scaling, [2^-300, 2^301).
  for (int k = 0; k < 100000; ++k) {
    const std::uint64_t p = 67108864 + random.next() % 27000000;  // p^2 near 2^52 .. 2^53.4
    const std::uint64_t q = 1 + 2 * (random.next() % (p / 2));
    const std::uint64_t c = p * p + q * q;
    if (c < (1ull << 53) || c >= (1ull << 54) || c % 2 == 0) continue;
    const double a = static_cast<double>(p * p - q * q), b = static_cast<double>(2 * p * q);
    const int edges[] = {-302, -301, -300, 299, 300, 301};
    const int e = k % 2 == 0 ? -1000 + static_cast<int>(random.next() % 1900)
                             : edges[random.next() % 6] - std::ilogb(std::fmax(a, b));
    m.check(cr::hypot(std::ldexp(a, e), std::ldexp(b, e)), mpfr.hypot(std::ldexp(a, e), std::ldexp(b, e)),
            std::ldexp(a, e), std::ldexp(b, e));
  }
  for (double x : special_values()) {
    for (double y : special_values()) m.check(cr::hypot(x, y), mpfr.hypot(x, y), x, y);
  }
  // An infinity wins over a NaN; results at the top of the range overflow or not.
  EXPECT_EQ(bits(cr::hypot(NAN, -HUGE_VAL)), bits(HUGE_VAL));
  EXPECT_EQ(bits(cr::hypot(0x1.fffffffffffffp1023, 0x1.fffffffffffffp1023)), bits(HUGE_VAL));
  EXPECT_EQ(bits(cr::hypot(0x1.6a09e667f3bccp1023, 0x1.6a09e667f3bccp1023)), bits(0x1.fffffffffffffp1023));
  EXPECT_EQ(bits(cr::hypot(3 * 0x1p-1074, 4 * 0x1p-1074)), bits(5 * 0x1p-1074));
  EXPECT_EQ(bits(cr::hypot(0x1p-1074, 0x1p-1074)), bits(0x1p-1074));
}

// ---- log -----------------------------------------------------------------------

TEST(CorrectlyRoundedLog, RandomArguments) {
  Reference mpfr;
  Mismatches m("log");
  Random random(0x6c6f67);
  for (int k = 0; k < random_count; ++k) {
    double x;
    switch (k % 4) {
      case 0:  // any positive double, subnormals included
        x = from_bits(random.next() >> 1);
        break;
      case 1:  // [1/2, 2)
        x = with_exponent(random, 1022, 1023);
        break;
      case 2:  // within 2^-20 of 1
        x = 1 + static_cast<double>(static_cast<std::int64_t>(random.next() >> 12) - (1ll << 51)) * 0x1p-72;
        break;
      default:  // anything at all: negatives, infinities and NaNs too
        x = any_double(random);
        break;
    }
    m.check(cr::log(std::fabs(x) == x || k % 4 == 3 ? x : -x),
            mpfr.log(std::fabs(x) == x || k % 4 == 3 ? x : -x), x);
  }
}

TEST(CorrectlyRoundedLog, NearOneAndHardCases) {
  Reference mpfr;
  Mismatches m("log");
  // The doubles nearest 1, on both sides, and 1 +- small powers of two.
  for (int k = 1; k <= 2000; ++k) {
    const double up = 1 + k * 0x1p-52, down = 1 - k * 0x1p-53;
    m.check(cr::log(up), mpfr.log(up), up);
    m.check(cr::log(down), mpfr.log(down), down);
  }
  for (int k = 1; k <= 60; ++k) {
    for (double x : {1 + std::ldexp(1, -k), 1 - std::ldexp(1, -k), 1 + 3 * std::ldexp(1, -k)}) {
      m.check(cr::log(x), mpfr.log(x), x);
    }
  }
  // The 512 intervals' boundaries of the reduction, where |z c - 1| is
  // largest, in the binade of 1 (e = 0), those either side, far out and among
  // the subnormals; and every power of two.
  for (std::uint64_t i = 0; i <= 512; ++i) {
    for (int e : {0, -1, 1, -1021, 1022}) {
      const std::uint64_t b = 0x3fe6000000000000 + (i << 43) + (static_cast<std::uint64_t>(e) << 52);
      for (std::uint64_t d : {b - 1, b, b + 1})
        m.check(cr::log(from_bits(d)), mpfr.log(from_bits(d)), from_bits(d));
    }
    const double subnormal = std::ldexp(from_bits(0x3fe6000000000000 + (i << 43)), -1040);
    for (double x : {std::nextafter(subnormal, 0.0), subnormal, std::nextafter(subnormal, 1.0)})
      m.check(cr::log(x), mpfr.log(x), x);
  }
  for (int e = -1074; e <= 1023; ++e)
    m.check(cr::log(std::ldexp(1, e)), mpfr.log(std::ldexp(1, e)), std::ldexp(1, e));
  // Worst cases from the literature (Lefevre and Muller), hard for the
  // directed roundings: log(x) within 2^-117 and 2^-113 of a double.
  for (double x : {0x1.62a88613629b6p+678, 0x1.ea71d85cee020p-509, 0x1.0000000000001p+0,
                   0x1.fffffffffffffp+1023, 0x1p-1074}) {
    m.check(cr::log(x), mpfr.log(x), x);
  }
  for (double x : special_values()) m.check(cr::log(x), mpfr.log(x), x);
  EXPECT_EQ(bits(cr::log(1.0)), bits(0.0));
  EXPECT_EQ(bits(cr::log(-0.0)), bits(-HUGE_VAL));
  EXPECT_TRUE(std::isnan(cr::log(-0x1p-1074)));
}

// ---- asin ----------------------------------------------------------------------

TEST(CorrectlyRoundedAsin, RandomArguments) {
  Reference mpfr;
  Mismatches m("asin");
  Random random(0x6173696e);
  for (int k = 0; k < random_count; ++k) {
    double x;
    switch (k % 4) {
      case 0:  // any double of magnitude up to 1: every exponent alike
        x = with_exponent(random, 0, 1022);
        break;
      case 1:  // uniform in (-1, 1)
        x = static_cast<double>(static_cast<std::int64_t>(random.next() >> 10) - (1ll << 53)) * 0x1p-53;
        break;
      case 2:  // within 2^-20 of +-1
        x = (1 - static_cast<double>(random.next() >> 32) * 0x1p-52) * (random.chance(50) ? 1 : -1);
        break;
      default:  // anything: beyond 1, infinities and NaNs too
        x = any_double(random);
        break;
    }
    m.check(cr::asin(x), mpfr.asin(x), x);
  }
}

TEST(CorrectlyRoundedAsin, NearOneNearZeroAndSpecials) {
  Reference mpfr;
  Mismatches m("asin");
  for (int k = 1; k <= 5000; ++k) {
    for (double x : {1 - k * 0x1p-53, -(1 - k * 0x1p-53), 0.5 + k * 0x1p-53, 0.5 - k * 0x1p-54}) {
      m.check(cr::asin(x), mpfr.asin(x), x);
    }
  }
  // Around 2^-26, where asin(x) stops rounding to x, and the powers of two.
  for (std::int64_t k = -3000; k <= 3000; ++k) {
    const double x = from_bits(static_cast<std::uint64_t>(0x3e50000000000000 + k * 0x10000000));
    m.check(cr::asin(x), mpfr.asin(x), x);
  }
  for (int e = -1074; e <= 0; ++e)
    m.check(cr::asin(std::ldexp(1, e)), mpfr.asin(std::ldexp(1, e)), std::ldexp(1, e));
  for (double x : special_values()) m.check(cr::asin(x), mpfr.asin(x), x);
  EXPECT_EQ(bits(cr::asin(-0.0)), bits(-0.0));
  EXPECT_EQ(bits(cr::asin(1.0)), bits(0x1.921fb54442d18p+0));
}

// The arguments within a few ulps of v, v itself included.
std::vector<double> around(double v, int ulps) {
  std::vector<double> near;
  for (int k = -ulps; k <= ulps; ++k) near.push_back(from_bits(bits(v) + static_cast<std::uint64_t>(k)));
  return near;
}

TEST(CorrectlyRoundedAsin, SeriesIntervalEdges) {
  Reference mpfr;
  Mismatches m("asin");
  // The series' intervals meet at (j + 1/2) / 256: in |x| up to 3/4, and in
  // s = sqrt((1 - |x|) / 2) above it; and the switch between the two at 3/4.
  std::vector<double> centres = {0.75};
  for (int j = 0; j < 192; ++j) centres.push_back((j + 0.5) / 256);
  for (int j = 0; j < 91; ++j) centres.push_back(1 - 2 * ((j + 0.5) / 256) * ((j + 0.5) / 256));
  for (double centre : centres) {
    for (double x : around(centre, centre == 0.75 ? 3000 : 16)) {
      m.check(cr::asin(x), mpfr.asin(x), x);
      m.check(cr::asin(-x), mpfr.asin(-x), -x);
    }
  }
}

// ---- atan2 -----------------------------------------------------------------------

TEST(CorrectlyRoundedAtan2, RandomArguments) {
  Reference mpfr;
  Mismatches m("atan2");
  Random random(0x6174616e32);
  for (int k = 0; k < random_count; ++k) {
    double y, x;
    if (k % 2 == 0) {  // any two doubles
      y = any_double(random), x = any_double(random);
    } else {  // exponents within 64 of each other, anywhere in the range
      const int e = static_cast<int>(random.next() % 2047);
      const int f = std::max(0, std::min(2046, e - 64 + static_cast<int>(random.next() % 129)));
      y = with_exponent(random, e, e), x = with_exponent(random, f, f);
    }
    m.check(cr::atan2(y, x), mpfr.atan2(y, x), y, x);
  }
}

TEST(CorrectlyRoundedAtan2, TinyAndHugeRatiosAndSpecials) {
  Reference mpfr;
  Mismatches m("atan2");
  Random random(0x726174696f);
  // Ratios near 2^-60 and far beyond, into the subnormals and past them, in
  // every quadrant.
  for (int k = 0; k < 200000; ++k) {
    const int gap = 50 + static_cast<int>(random.next() % 1100);
    const int e = std::max(0, static_cast<int>(random.next() % 2047) - (k % 3 == 0 ? 0 : gap));
    const double small = with_exponent(random, e, e);
    const double large = std::fabs(small) < 0x1p-1022 && gap > 1000
                             ? with_exponent(random, 1000, 1000)
                             : std::ldexp(with_exponent(random, 1023, 1023),
                                          std::min(1023, std::max(-1074, std::ilogb(small) + gap)));
    m.check(cr::atan2(small, large), mpfr.atan2(small, large), small, large);
    m.check(cr::atan2(large, small), mpfr.atan2(large, small), large, small);
  }
  // Quotients halfway between two subnormals: atan2 lies just below them.
  for (int k = 1; k < 4000; k += 2) {
    for (int shift = 0; shift < 60; shift += 7) {
      const double y = std::ldexp(static_cast<double>(k), -1075 + 600 + shift),
                   x = std::ldexp(1, 600 + shift);
      m.check(cr::atan2(y, x), mpfr.atan2(y, x), y, x);
      m.check(cr::atan2(y, 3 * x), mpfr.atan2(y, 3 * x), y, 3 * x);
    }
  }
  // Equal and nearly equal magnitudes: 1 and its neighbours in every quadrant.
  for (int k = -1000; k <= 1000; ++k) {
    const double y = 1 + k * 0x1p-52;
    for (double x : {1.0, -1.0}) {
      m.check(cr::atan2(y, x), mpfr.atan2(y, x), y, x);
      m.check(cr::atan2(-x, y), mpfr.atan2(-x, y), -x, y);
    }
  }
  for (double y : special_values()) {
    for (double x : special_values()) m.check(cr::atan2(y, x), mpfr.atan2(y, x), y, x);
  }
  EXPECT_EQ(bits(cr::atan2(-0.0, -0.0)), bits(-0x1.921fb54442d18p+1));
  EXPECT_EQ(bits(cr::atan2(0x1.8p-1000, 0x1p74)), bits(0x1p-1074));  // just below 1.5 * 2^-1074
}

TEST(CorrectlyRoundedAtan2, SeriesIntervalEdgesAndScaling) {
  Reference mpfr;
  Mismatches m("atan2");
  // Ratios where the series' intervals meet, (j + 1/2) / 256, with the larger
  // magnitude on both sides of 2^-500 and 2^501, beyond which both are
  // scaled first, and in every quadrant.
  for (int j = 0; j < 256; ++j) {
    for (int e : {-501, -500, -499, 0, 499, 500, 501}) {
      for (double large : {1.0, 1.7, 0x1.fffffffffffffp0}) {
        const double x = std::ldexp(large, e);
        for (double y : around(x * ((j + 0.5) / 256), 3)) {
          for (double sign_x : {1.0, -1.0}) {
            m.check(cr::atan2(y, sign_x * x), mpfr.atan2(y, sign_x * x), y, sign_x * x);
            m.check(cr::atan2(sign_x * x, -y), mpfr.atan2(sign_x * x, -y), sign_x * x, -y);
          }
        }
      }
    }
  }
}

// ---- pow ----------------------------------------------------------------------

TEST(CorrectlyRoundedPow, RandomArguments) {
  Reference mpfr;
  Mismatches m("pow");
  Random random(0x706f77);
  for (int k = 0; k < random_count; ++k) {
    double x, y;
    switch (k % 5) {
      case 0:  // any two doubles
        x = any_double(random), y = any_double(random);
        break;
      case 1:
      case 2: {  // any x > 0, y spread over the results' whole range, subnormals included
        x = from_bits(random.next() >> 1);
        const double log2_x = std::log2(x);
        const double u =
            static_cast<double>(static_cast<std::int64_t>(random.next() >> 11) - (1ll << 52)) * 0x1p-52;
        y = log2_x == 0 ? u : u * 1120 / std::fabs(log2_x);
        break;
      }
      case 3:  // x near 1, y large
        x = 1 + static_cast<double>(static_cast<std::int64_t>(random.next() >> 24) - (1ll << 39)) * 0x1p-60;
        y = static_cast<double>(static_cast<std::int64_t>(random.next() >> 24) - (1ll << 39)) * 0x1p-20;
        break;
      default:  // negative x with integer y, and small integer powers
        x = -from_bits((random.next() >> 2) | 0x3000000000000000);
        y = static_cast<double>(static_cast<int>(random.next() % 81) - 40);
        break;
    }
    m.check(cr::pow(x, y), mpfr.pow(x, y), x, y);
  }
}

TEST(CorrectlyRoundedPow, ExactAndHalfwayCases) {
  Reference mpfr;
  Mismatches m("pow");
  Random random(0x6578616374);
  // Integer powers of numbers with few significant bits: exact results and,
  // with 54 bits, halfway cases; in every binade, subnormals included.
  for (int k = 0; k < 300000; ++k) {
    const int n = 2 + static_cast<int>(random.next() % 40);
    const int bits_kept = 1 + static_cast<int>(random.next() % (54 / n + 2));
    const double mantissa = static_cast<double>((random.next() % (1ull << bits_kept)) | 1);
    const int e = -1100 / n + static_cast<int>(random.next() % static_cast<std::uint64_t>(2100 / n));
    const double x = std::ldexp(mantissa, e) * (random.chance(20) ? -1 : 1);
    m.check(cr::pow(x, n), mpfr.pow(x, n), x, n);
  }
  // Half-integer and quarter powers of squares and fourth powers: x^(n/2)
  // and x^(n/4) exact or halfway.
  for (int k = 0; k < 100000; ++k) {
    const std::uint64_t root = 1 + random.next() % (1u << 13);
    const int twice = k % 2 == 0 ? 2 : 4;
    const double x = std::ldexp(static_cast<double>(twice == 2 ? root * root : root * root * root * root),
                                twice * (-200 + static_cast<int>(random.next() % 400)));
    const double y = static_cast<double>(static_cast<int>(random.next() % 41) - 20) / twice;
    m.check(cr::pow(x, y), mpfr.pow(x, y), x, y);
  }
  // Powers of two to dyadic exponents, across the underflow and overflow.
  for (int k = 0; k < 20000; ++k) {
    const double x = std::ldexp(1, static_cast<int>(random.next() % 2099) - 1074);
    const double y =
        static_cast<double>(static_cast<int>(random.next() % 8001) - 4000) / (1 << (random.next() % 4));
    m.check(cr::pow(x, y), mpfr.pow(x, y), x, y);
  }
  const double cases[][2] = {
      {0x1.5ec8p-2, 4},  // glibc's misrounded tie
      {3, 34},           // 3^34: 54 bits, a halfway case
      {2, -1075},        // halfway between 0 and the smallest subnormal
      {0.5, 1074.5},
      {4, -537.25},
      {0x1.8p0, 0.5},
      {9, 1.5},
      {0x1.0000000000001p0, 0x1p60},
      {0x1p-1074, 0.5},
      {0x1p-1074, -0.5},
      {10, 308},
      {10, 309},
      {10, -323},
      {10, -324},
      {0x1.fffffffffffffp-1, 0x1p62},
      {2, 1023.9999999999999},
      {2, 1024},
      {-2, 1023},
      {-2, -1074},
      {-2, -1075},
  };
  for (const auto &c : cases) m.check(cr::pow(c[0], c[1]), mpfr.pow(c[0], c[1]), c[0], c[1]);
  for (double x : special_values()) {
    for (double y : special_values()) m.check(cr::pow(x, y), mpfr.pow(x, y), x, y);
  }
  EXPECT_EQ(bits(cr::pow(0x1.5ec8p-2, 4)), bits(mpfr.pow(0x1.5ec8p-2, 4)));
  EXPECT_EQ(bits(cr::pow(NAN, 0.0)), bits(1.0));
  EXPECT_EQ(bits(cr::pow(1.0, NAN)), bits(1.0));
  EXPECT_EQ(bits(cr::pow(-0.0, -3.0)), bits(-HUGE_VAL));
  EXPECT_EQ(bits(cr::pow(-HUGE_VAL, 3.0)), bits(-HUGE_VAL));
  EXPECT_EQ(bits(cr::pow(-1.0, HUGE_VAL)), bits(1.0));
  EXPECT_TRUE(std::isnan(cr::pow(-2.0, 0.5)));
}

}  // namespace
