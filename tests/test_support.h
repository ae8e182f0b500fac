// Helpers shared by the tests: doubles are compared by bit pattern, so
// negative zero and NaN payloads count.
#ifndef NUBO_TEST_SUPPORT_H
#define NUBO_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include "bits.h"
#include "random.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

// A NaN payload no function ever produces: an output that still
// holds it after a call was not written.
constexpr std::uint64_t poison_bits = 0x7ff8deadbeef0001;
inline double poison() { return from_bits(poison_bits); }

inline ::testing::AssertionResult same_bits(double expected, double actual) {
  if (bits(expected) == bits(actual)) return ::testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "expected %a (0x%016llx), got %a (0x%016llx)", expected,
                static_cast<unsigned long long>(bits(expected)), actual,
                static_cast<unsigned long long>(bits(actual)));
  return ::testing::AssertionFailure() << text;
}

#define EXPECT_BITS(expected, actual) EXPECT_TRUE(same_bits((expected), (actual)))

// As same_bits, except that an expected NaN other than the poison accepts any
// NaN: NaNs that flow in from the arguments keep no fixed payload or sign.
inline ::testing::AssertionResult same_bits_or_nan(double expected, double actual) {
  if (expected != expected && bits(expected) != poison_bits) {
    if (actual != actual && bits(actual) != poison_bits) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected a NaN, got " << actual;
  }
  return same_bits(expected, actual);
}

#define EXPECT_BITS_OR_NAN(expected, actual) EXPECT_TRUE(same_bits_or_nan((expected), (actual)))

// One call and the value it must return, for tables of plain functions.
struct Returned {
  const char *name;
  double actual;
  double expected;
};

inline void expect_returns(std::initializer_list<Returned> cases) {
  for (const Returned &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_BITS_OR_NAN(c.expected, c.actual);
  }
}

// A copy of a text placed so that its terminator is the last byte of a
// readable page, followed by a page that cannot be read: a scanner that reads
// past the terminator crashes instead of passing.
class GuardedText {
 public:
  explicit GuardedText(const std::string &text);
  GuardedText(const char *bytes, std::size_t length);  // bytes[length] is the terminator
  ~GuardedText();
  GuardedText(const GuardedText &) = delete;
  GuardedText &operator=(const GuardedText &) = delete;
  const char *c_str() const { return text; }

 private:
  char *area = nullptr;
  std::size_t area_size = 0;
  const char *text = nullptr;
};

#endif
