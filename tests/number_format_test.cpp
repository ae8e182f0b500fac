// nubo-calc's formatter of doubles (nubo-calc/number_format.h) against the
// standard library's shortest round-trip digits, laid out by a plain
// reference here: over every binary exponent, subnormals, powers of ten and
// their neighbours, whole numbers either side of 2^53, and random bit
// patterns.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bits.h"
#include "limbs.h"
#include "number_format.h"
#include "random.h"

namespace {

// A text in a buffer of its own: millions of them are compared, and a
// std::string each would spend most of the time in the allocator.
struct Text {
  char chars[64];
  std::size_t size = 0;

  void add(const char *from, std::size_t count) {
    std::memcpy(chars + size, from, count);
    size += count;
  }
  void add_zeros(std::size_t count) {
    std::memset(chars + size, '0', count);
    size += count;
  }
  bool operator==(const Text &other) const {
    return size == other.size && std::memcmp(chars, other.chars, size) == 0;
  }
  std::string str() const { return std::string(chars, size); }
};
static_assert(nubo_calc::max_formatted_length <= sizeof Text::chars, "a formatted double fits a Text");

// std::to_chars's shortest digits in the exponent form, laid out as the
// formatter promises: fixed notation for decimal exponents -4 to 15, the
// exponent form (a sign, at least two digits) beyond.
Text reference(double v) {
  Text out;
  if (std::isnan(v)) {
    out.add("nan", 3);
    return out;
  }
  char scientific[64];
  const char *end =
      std::to_chars(scientific, scientific + sizeof scientific, v, std::chars_format::scientific).ptr;
  const auto length = static_cast<std::size_t>(end - scientific);
  const auto *e = static_cast<const char *>(std::memchr(scientific, 'e', length));
  if (e == nullptr) {  // inf, -inf
    out.add(scientific, length);
    return out;
  }
  const std::size_t sign = scientific[0] == '-' ? 1 : 0;
  char digits[32];  // without the point
  std::size_t count = 0;
  for (const char *c = scientific + sign; c < e; ++c) {
    if (*c != '.') digits[count++] = *c;
  }
  int exponent = 0;  // after the 'e', its sign and two or three digits
  for (const char *c = e + 2; c < end; ++c) exponent = exponent * 10 + (*c - '0');
  if (e[1] == '-') exponent = -exponent;
  if (exponent < -4 || exponent >= 16) {
    out.add(scientific, length);
    return out;
  }
  out.add(scientific, sign);
  if (exponent < 0) {
    out.add("0.", 2);
    out.add_zeros(static_cast<std::size_t>(-exponent - 1));
    out.add(digits, count);
    return out;
  }
  const std::size_t before_point = static_cast<std::size_t>(exponent) + 1;
  if (count <= before_point) {
    out.add(digits, count);
    out.add_zeros(before_point - count);
    return out;
  }
  out.add(digits, before_point);
  out.add(".", 1);
  out.add(digits + before_point, count - before_point);
  return out;
}

Text formatted_text(double v) {
  Text out;
  out.size = nubo_calc::format_double(v, out.chars);
  return out;
}

std::string formatted(double v) { return formatted_text(v).str(); }

// Each of `count` doubles that `draw` gives, against the reference; the
// first few that differ reported by their bits.
template <typename Draw>
void expect_as_reference(std::uint64_t count, Draw draw) {
  int reported = 0;
  for (std::uint64_t i = 0; i < count && reported < 10; ++i) {
    const double v = draw(i);
    const Text got = formatted_text(v), want = reference(v);
    if (!(got == want)) {
      ADD_FAILURE() << "bits 0x" << std::hex << bits(v) << ": " << got.str() << ", not " << want.str();
      ++reported;
    }
  }
}

// `per_exponent` random significands for every biased exponent (the
// smallest and largest significand among them), either sign.
void every_exponent(std::uint64_t per_exponent, std::uint64_t seed) {
  Random random(seed);
  const std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;
  expect_as_reference(2047 * per_exponent, [&](std::uint64_t i) {
    const std::uint64_t exponent = i / per_exponent, k = i % per_exponent;
    const std::uint64_t fraction = k == 0 ? 0 : k == 1 ? fraction_mask : random.next() & fraction_mask;
    return from_bits((random.next() & (std::uint64_t{1} << 63)) | exponent << 52 | fraction);
  });
}

void random_patterns(std::uint64_t count, std::uint64_t seed) {
  Random random(seed);
  expect_as_reference(count, [&](std::uint64_t) { return from_bits(random.next()); });
}

TEST(CalcNumberFormat, EveryExponentPrintsAsTheShortestDigits) { every_exponent(2000, 20261225); }

TEST(CalcNumberFormat, RandomBitPatternsPrintAsTheShortestDigits) { random_patterns(4000000, 20261226); }

TEST(CalcNumberFormat, SubnormalsPrintAsTheShortestDigits) {
  // The smallest ones, where the digits are fewest, and the largest.
  expect_as_reference(1 << 20, [](std::uint64_t i) { return from_bits(i); });
  expect_as_reference(1 << 16, [](std::uint64_t i) { return from_bits((std::uint64_t{1} << 52) - 1 - i); });
}

TEST(CalcNumberFormat, PowersOfTenAndTheirNeighboursPrintAsTheShortestDigits) {
  const double infinity = std::numeric_limits<double>::infinity();
  expect_as_reference(3 * 633, [&](std::uint64_t i) {
    const std::string text = "1e" + std::to_string(static_cast<int>(i / 3) - 324);
    const double power = std::strtod(text.c_str(), nullptr);
    const std::uint64_t side = i % 3;
    return side == 0 ? power : std::nextafter(power, side == 1 ? 0.0 : infinity);
  });
}

TEST(CalcNumberFormat, WholeNumbersPrintAsTheirDigits) {
  // Small ones, random ones below 2^53, and those either side of 2^53,
  // where the exact digits stop being the shortest.
  expect_as_reference(100000, [](std::uint64_t i) { return static_cast<double>(i); });
  Random random(20261227);
  expect_as_reference(
      1000000, [&](std::uint64_t) { return static_cast<double>(random.next() >> (11 + random.below(53))); });
  expect_as_reference(
      200000, [](std::uint64_t i) { return std::ldexp(1.0, 53) + (static_cast<double>(i) - 100000) * 2; });
  EXPECT_EQ(formatted(0.0), "0");
  EXPECT_EQ(formatted(-0.0), "-0");
  EXPECT_EQ(formatted(9007199254740991.0), "9007199254740991");
  EXPECT_EQ(formatted(1e16), "1e+16");
}

TEST(CalcNumberFormat, NotFiniteValuesPrintAsWords) {
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(formatted(infinity), "inf");
  EXPECT_EQ(formatted(-infinity), "-inf");
  EXPECT_EQ(formatted(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(formatted(-std::numeric_limits<double>::quiet_NaN()), "nan");
}

// The product for targets without a 128-bit type, against that type.
TEST(CalcNumberFormat, ProductByHalvesIsTheFullProduct) {
#if defined(__SIZEOF_INT128__)
  Random random(20261228);
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t a = random.next() >> random.below(64), b = random.next() >> random.below(64);
    __extension__ using uint128 = unsigned __int128;
    const auto full = static_cast<std::uint64_t>((static_cast<uint128>(a) * b) >> 64);
    ASSERT_EQ(nubo_calc::multiply_high_by_halves(a, b), full) << a << " * " << b;
  }
#else
  GTEST_SKIP() << "no 128-bit type to compare with";
#endif
}

// Numbers of any size, to check the table of powers of ten against its
// definition.
using Big = Limbs;

// x * 10^tens * 2^twos.
Big scaled(Big x, int tens, int twos) {
  for (int i = 0; i < tens; ++i) multiply_limbs(x, 10);
  for (int i = 0; i < twos; ++i) multiply_limbs(x, 2);
  while (!x.empty() && x.back() == 0) x.pop_back();
  return x;
}

bool less(const Big &a, const Big &b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// Each g is floor(10^-k * 2^-r) + 1 for the r that puts it in [2^125 + 1,
// 2^126], r as the formatter computes it: (g - 1) * 10^k * 2^r <= 1 < g *
// 10^k * 2^r, each side scaled to whole numbers.
TEST(CalcNumberFormat, PowersOfTenAreRoundedUpAt126Bits) {
  const int count = static_cast<int>(sizeof nubo_calc::powers_of_ten / sizeof nubo_calc::powers_of_ten[0]);
  for (int i = 0; i < count; ++i) {
    const int k = nubo_calc::lowest_power_of_ten + i;
    const int r = nubo_calc::schubfach::floor_log2_pow10(-k) - 125;
    const std::uint64_t g1 = nubo_calc::powers_of_ten[i][0], g0 = nubo_calc::powers_of_ten[i][1];
    ASSERT_LT(g0, std::uint64_t{1} << 63) << k;
    ASSERT_TRUE(g1 >= std::uint64_t{1} << 62 && g1 < std::uint64_t{1} << 63) << k;
    // g = g1 * 2^63 + g0 as limbs, and g - 1 (g0 > 0 for every k but a
    // power of ten at an exact power of two, which none is).
    ASSERT_GT(g0, 0u) << k;
    const auto limbs = [&](std::uint64_t low) {
      return Big{static_cast<std::uint32_t>(low), static_cast<std::uint32_t>((low >> 32) | (g1 << 31)),
                 static_cast<std::uint32_t>(g1 >> 1), static_cast<std::uint32_t>(g1 >> 33)};
    };
    const Big g = limbs(g0), g_less_one = limbs(g0 - 1);
    const Big one = scaled(Big{1}, k < 0 ? -k : 0, r < 0 ? -r : 0);
    const int tens = k > 0 ? k : 0, twos = r > 0 ? r : 0;
    EXPECT_FALSE(less(one, scaled(g_less_one, tens, twos))) << "k " << k;
    EXPECT_TRUE(less(one, scaled(g, tens, twos))) << "k " << k;
  }
}

// Every value of 8 digits, as the fixed-point writing gives it, against
// its digits one division by ten at a time.
TEST(CalcNumberFormatSlow, EveryEightDigitValueIsWrittenAsItsDigits) {
  int reported = 0;
  for (std::uint32_t v = 0; v < 100000000 && reported < 10; ++v) {
    char got[8], want[8];
    nubo_calc::layout::write_8_digits(v, got);
    std::uint32_t rest = v;
    for (int k = 7; k >= 0; --k, rest /= 10) want[k] = static_cast<char>('0' + rest % 10);
    if (std::memcmp(got, want, 8) != 0) {
      ADD_FAILURE() << v << ": " << std::string(got, 8);
      ++reported;
    }
  }
}

// A larger sample, run with the slow tests.
TEST(CalcNumberFormatSlow, ManyMoreDoublesPrintAsTheShortestDigits) {
  every_exponent(20000, 20261229);
  random_patterns(60000000, 20261230);
}

}  // namespace
