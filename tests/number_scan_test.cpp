// The scanners' number reader against strtod itself: for every text, the
// same value bits and the same end position. Generated texts cover the forms
// where a fast path could go wrong; the public number corpus adds texts with
// known correctly rounded values. NUBO_LONG_TESTS=1 runs fifty times more.
#include <locale.h>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"
#include "text_locale.h"

namespace {

long generated_count() {
  const char *is_long = std::getenv("NUBO_LONG_TESTS");
  return is_long != nullptr && is_long[0] == '1' ? 50000000 : 1000000;
}

// Compares the reader with strtod on one text; returns false on a mismatch.
bool same_as_strtod(const nubo::TextLocale &reader, const char *text) {
  char *strtod_end = nullptr;
  const double expected = std::strtod(text, &strtod_end);
  const char *end = nullptr;
  const double value = reader.scan_number(text, &end);
  return bits(value) == bits(expected) && end == strtod_end;
}

class NumberTextWriter {
 public:
  explicit NumberTextWriter(std::uint64_t seed) : rng(seed) {}

  std::string next() {
    text.clear();
    if (rng.chance(25)) {
      hexadecimal();
    } else {
      decimal();
    }
    // What follows the number: what the scanners meet, and what strtod
    // might be tempted to take.
    static const char *const followers[] = {"",   " ",  "+1", "-", "*", ")", "e",
                                            "E+", "e-", "x",  ".", "p", "5"};
    text += followers[rng.below(13)];
    return text;
  }

 private:
  void digits(unsigned count) {
    for (unsigned i = 0; i < count; ++i) text += static_cast<char>('0' + rng.below(10));
  }

  // Digit counts around the 15 to 20 where exactness ends, leading zeros,
  // "5.", ".5", exponents around +-22, +-308 and +-324 and incomplete ones.
  void decimal() {
    if (rng.chance(10)) text += std::string(1 + rng.below(30), '0');
    unsigned whole = rng.chance(15) ? 0 : rng.below(21);
    unsigned fraction = rng.chance(40) ? 0 : rng.below(21);
    if (whole + fraction == 0) whole = 1;
    digits(whole);
    if (fraction > 0 || rng.chance(20)) text += '.';
    digits(fraction);
    if (rng.chance(55)) {
      static const int centres[] = {0, 22, -22, 308, -308, 324, -324, 16, -16};
      int exponent = centres[rng.below(9)] + static_cast<int>(rng.below(9)) - 4;
      text += rng.chance(50) ? 'e' : 'E';
      if (exponent < 0 || rng.chance(30)) text += exponent < 0 ? '-' : '+';
      if (rng.chance(10)) text += "00";
      text += std::to_string(std::abs(exponent));
    }
  }

  // With and without a fraction and a "p" exponent, short and long digit runs.
  void hexadecimal() {
    static const char hex[] = "0123456789abcdefABCDEF";
    text += rng.chance(50) ? "0x" : "0X";
    auto hex_digits = [&](unsigned count) {
      for (unsigned i = 0; i < count; ++i) text += hex[rng.below(22)];
    };
    hex_digits(rng.below(17));
    if (rng.chance(40)) {
      text += '.';
      hex_digits(rng.below(10));
    }
    if (rng.chance(50)) {
      text += rng.chance(50) ? 'p' : 'P';
      static const int centres[] = {0, 52, -52, 1023, -1022, -1074};
      int exponent = centres[rng.below(6)] + static_cast<int>(rng.below(9)) - 4;
      if (exponent < 0 || rng.chance(30)) text += exponent < 0 ? '-' : '+';
      if (!rng.chance(5)) text += std::to_string(std::abs(exponent));
    }
  }

  Random rng;
  std::string text;
};

TEST(NumberScan, GeneratedTextsReadAsStrtodReadsThem) {
  nubo::TextLocale reader;
  const long count = generated_count();
  for (long i = 0; i < count; ++i) {
    NumberTextWriter writer(static_cast<std::uint64_t>(i));
    const std::string text = writer.next();
    ASSERT_TRUE(same_as_strtod(reader, text.c_str())) << "seed " << i << ": '" << text << "'";
  }
}

TEST(NumberScan, HalfwayAndExtremeValues) {
  nubo::TextLocale reader;
  const char *const texts[] = {
      "9007199254740993",
      "9007199254740995",
      "9007199254740993.0",
      "900719925474099.3e1",
      "9007199254740992.5",
      "1.00000000000000011102230246251565404236316680908203125",
      "2.2250738585072011e-308",
      "2.2250738585072014e-308",
      "4.9406564584124654e-324",
      "2.4703282292062327e-324",
      "2.4703282292062328e-324",
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "123456789012345678901234567890",
      "0.1",
      "0.30000000000000004",
      "1e22",
      "1e23",
      "9007199254740992e22",
      "4503599627370497e-22",
      "0x1.fffffffffffffp1023",
      "0x1p-1074",
      "0x1p-1022",
      "0x0.0000000000001p-1022",
      "0x1.00000000000008p0",
      "0x10000000000001",
      "0x",
      "0x.",
      "0x.p1",
      "0xg",
      ".",
      "..5",
      ".e5",
      "5.",
      ".5",
      // Exponents of many digits, which the readers cap.
      "1e1234567",
      "1e-1234567",
      "0e1234567",
      "0x0p1234567",
      "0x1p-1234567",
      "0x1p0000000001",
      "1e0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "1",
  };
  for (const char *text : texts) EXPECT_TRUE(same_as_strtod(reader, text)) << text;
}

// The public corpus: each line holds binary16, binary32 and binary64 bits
// and the text; strtod and the reader must both give the binary64 bits.
TEST(NumberScan, PublicCorpusOfCorrectlyRoundedValues) {
  const std::string dir = NUBO_NUMBER_CORPUS_DIR;
  const char *const files[] = {"freetype-2-7.txt", "google-wuffs.txt", "lemire-fast-float.txt",
                               "more-test-cases.txt", "tencent-rapidjson.txt"};
  nubo::TextLocale reader;
  long checked = 0;
  for (const char *name : files) {
    std::ifstream in(dir + "/" + name);
    if (!in) continue;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string b16, b32, b64, text;
      if (!(fields >> b16 >> b32 >> b64 >> text)) continue;
      const std::uint64_t expected = std::stoull(b64, nullptr, 16);
      char *strtod_end = nullptr;
      ASSERT_EQ(bits(std::strtod(text.c_str(), &strtod_end)), expected) << "strtod on " << text;
      const char *end = nullptr;
      ASSERT_EQ(bits(reader.scan_number(text.c_str(), &end)), expected) << text;
      ASSERT_EQ(end, strtod_end) << text;
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "the number corpus is not at " << dir;
}

// Wherever the fast paths would not give strtod's answer, strtod answers.
TEST(NumberScan, OtherRoundingModesAndRadixesUseStrtod) {
  const char *const texts[] = {"0.1", "1e23", "2.5", "0x1.8p1", "123456789.123456789", "2,5"};
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    nubo::TextLocale reader;
    for (const char *text : texts) EXPECT_TRUE(same_as_strtod(reader, text)) << text << " in mode " << mode;
    std::fesetround(FE_TONEAREST);
  }
#if defined(__SSE2__)
  // Only the SSE rounding mode changed: strtod still rounds to nearest.
  const unsigned saved = _mm_getcsr();
  _MM_SET_ROUNDING_MODE(_MM_ROUND_UP);
  {
    nubo::TextLocale reader;
    for (const char *text : texts) EXPECT_TRUE(same_as_strtod(reader, text)) << text << " with SSE upward";
  }
  _mm_setcsr(saved);
#endif

#if defined(_WIN32)
  GTEST_SKIP()
      << "the radix case takes a POSIX thread locale (the comma itself is tested in locale_test.cpp)";
#else
  locale_t comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  if (comma == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale for the radix case";
  locale_t previous = uselocale(comma);
  {
    nubo::TextLocale reader;
    for (const char *text : texts) EXPECT_TRUE(same_as_strtod(reader, text)) << text << " in de_DE";
  }
  uselocale(previous);
  freelocale(comma);
#endif
}

}  // namespace
