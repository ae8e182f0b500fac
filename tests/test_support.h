// Helpers shared by the tests: doubles are compared by bit pattern, so
// negative zero and NaN payloads count.
#ifndef NUBO_TEST_SUPPORT_H
#define NUBO_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

inline std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

inline double from_bits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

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

#endif
