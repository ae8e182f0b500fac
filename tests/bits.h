// A double's bit pattern and back: the tests compare doubles by their bits,
// so negative zero and NaN payloads count.
#ifndef NUBO_TESTS_BITS_H
#define NUBO_TESTS_BITS_H

#include <cstdint>
#include <cstring>

// The NaN sentinel's bits, the same on every platform.
constexpr std::uint64_t nan_sentinel_bits = 0x7ff8000000000000;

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

#endif
