// Shared by the fuzz harnesses: an exactly sized copy of the input, so that
// AddressSanitizer catches any read past the terminator, and checks that stop
// the run when an invariant breaks.
#ifndef NUBO_FUZZ_SUPPORT_H
#define NUBO_FUZZ_SUPPORT_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace fuzz {

inline void require(bool holds, const char *invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

inline std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// An output that still holds this after a call was not written.
constexpr std::uint64_t poison_bits = 0x7ff8deadbeef0001;
inline double poison() {
  double v;
  std::memcpy(&v, &poison_bits, sizeof v);
  return v;
}
inline bool untouched(double v) { return bits(v) == poison_bits; }

// The bytes followed by a terminator, in an allocation of exactly that size.
class ExactText {
 public:
  ExactText(const void *bytes, std::size_t size) : text(new char[size + 1]) {
    std::memcpy(text.get(), bytes, size);
    text[size] = '\0';
  }
  explicit ExactText(const std::string &s) : ExactText(s.data(), s.size()) {}
  const char *c_str() const { return text.get(); }

 private:
  std::unique_ptr<char[]> text;
};

// The text up to its first NUL with whitespace of several kinds around it;
// a scanner must give the same answer for both.
inline ExactText padded_with_whitespace(const char *text) {
  return ExactText(" \t\n" + std::string(text) + "\r\v ");
}

// Hands out the input as values of fixed width; past the end it gives zeros.
class ByteReader {
 public:
  ByteReader(const std::uint8_t *bytes, std::size_t length) : data(bytes), size(length) {}

  template <typename T>
  T take() {
    T value{};
    std::size_t n = sizeof value < size - used ? sizeof value : size - used;
    std::memcpy(&value, data + used, n);
    used += n;
    return value;
  }
  // Any bit pattern, NaNs, infinities and subnormals included, but for the
  // NaNs that are (or quiet into) the poison, which would pass for an
  // untouched output.
  double take_double() {
    double v = take<double>();
    if ((bits(v) | 0x0008000000000000) == poison_bits) v = static_cast<double>(NAN);
    return v;
  }
  std::size_t remaining() const { return size - used; }

 private:
  const std::uint8_t *data;
  std::size_t size;
  std::size_t used = 0;
};

}  // namespace fuzz

#endif
