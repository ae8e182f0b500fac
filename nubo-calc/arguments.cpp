#include "arguments.h"

#include <cstring>

#include "messages.h"

namespace nubo_calc {

const char not_a_real[] = " is not a number, nor an expression that has a finite value";

namespace {

// The description of kind `letter`, looked up once for every letter.
const nubo_kind &kind_of(char letter) {
  static const struct Kinds {
    const nubo_kind *of[128] = {};
    Kinds() {
      for (int c = 1; c < 128; ++c) of[c] = nubo_kind_of(static_cast<char>(c));
    }
  } kinds;
  return *kinds.of[static_cast<unsigned char>(letter) & 127];
}

// magnitude * factor within limit, or false.
bool scale_within(std::uint64_t &magnitude, std::uint64_t factor, std::uint64_t limit) {
  if (factor != 0 && magnitude > limit / factor) return false;
  magnitude *= factor;
  return true;
}

int digit_value(char c, unsigned radix) {
  if (c >= '0' && c <= '9') return c - '0';
  if (radix == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (radix == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An integer's magnitude as it is read: whether it stays within the limit.
struct Magnitude {
  std::uint64_t value = 0;
  bool within = true;
};

// The digits at s in `radix` into m; past them.
const char *read_digits(const char *s, unsigned radix, std::uint64_t limit, Magnitude &m) {
  const std::uint64_t most_scaled = limit / radix;  // the most that takes one more digit within the limit
  for (int d; (d = digit_value(*s, radix)) >= 0; ++s) {
    const auto digit = static_cast<unsigned>(d);
    m.within = m.within && m.value <= most_scaled && m.value * radix <= limit - digit;
    if (m.within) m.value = m.value * radix + digit;
  }
  return s;
}

// An exponent at s, "e" or "^" and decimal digits, applied to m; past it,
// or nullptr where no digit follows.
const char *read_exponent(const char *s, std::uint64_t limit, Magnitude &m) {
  const bool power_of_ten = *s != '^';
  const char *digits = ++s;
  std::uint64_t exponent = 0;
  for (; *s >= '0' && *s <= '9'; ++s) exponent = exponent > 1000 ? exponent : exponent * 10 + (*s - '0');
  if (s == digits) return nullptr;
  const std::uint64_t base = power_of_ten ? 10 : m.value;
  std::uint64_t result = power_of_ten ? m.value : 1;
  // Past 64 squarings of a base above 1 nothing fits; 0 and 1 stay.
  for (std::uint64_t k = 0; k < exponent && m.within && (base > 1 || k == 0); ++k) {
    m.within = scale_within(result, base, limit);
  }
  m.value = result;
  return s;
}

// Sets *why to "gcd: a: 'foo'" and the problem; false. Out of line, as
// every message is: it is built only for an argument that fails.
[[gnu::cold, gnu::noinline]] bool refuse(const nubo_function &f, int k, const char *text,
                                         const std::string &problem, std::string *why) {
  *why = std::string(f.name) + ": " + f.parameters[k] + ": " + quoted(text) + problem;
  return false;
}

// " is not an integer": what the kind's description says an argument must be.
[[gnu::cold]] std::string is_not(const nubo_kind &kind) { return std::string(" is not ") + kind.expected; }

[[gnu::cold]] std::string is_out_of_range(const nubo_kind &kind) {
  return " is out of range (" + std::to_string(kind.lowest) + " to " + std::to_string(kind.highest) + ")";
}

}  // namespace

IntegerReading read_integer(const char *s, std::int64_t min, std::int64_t max, std::int64_t *value) {
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  const std::uint64_t limit =
      negative ? 0 - static_cast<std::uint64_t>(min) : static_cast<std::uint64_t>(max);
  const bool hex = s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  if (hex) s += 2;
  Magnitude m;
  const char *digits = s;
  s = read_digits(s, hex ? 16 : 10, limit, m);
  if (s == digits) return IntegerReading::not_an_integer;
  if (*s == '^' || (!hex && (*s == 'e' || *s == 'E'))) {
    s = read_exponent(s, limit, m);
    if (s == nullptr) return IntegerReading::not_an_integer;
  }
  if (*s != '\0') return IntegerReading::not_an_integer;
  if (!m.within) return IntegerReading::out_of_range;
  const std::int64_t read =
      negative ? static_cast<std::int64_t>(0 - m.value) : static_cast<std::int64_t>(m.value);
  if (read < min || read > max) return IntegerReading::out_of_range;  // a range that is not symmetric
  *value = read;
  return IntegerReading::read;
}

bool read_real_argument(const nubo_function &f, int k, const char *text, double *value, std::string *why) {
  return read_real(text, value) || refuse(f, k, text, not_a_real, why);
}

bool read_integer_argument(const nubo_function &f, int k, const char *text, std::int64_t *value,
                           std::string *why) {
  const nubo_kind &kind = kind_of(f.inputs[k]);
  switch (read_integer(text, kind.lowest, kind.highest, value)) {
    case IntegerReading::read:
      return true;
    case IntegerReading::out_of_range:
      return refuse(f, k, text, is_out_of_range(kind), why);
    case IntegerReading::not_an_integer:
      break;
  }
  return refuse(f, k, text, is_not(kind), why);
}

bool read_byte_argument(const nubo_function &f, int k, const char *text, char *value, std::string *why) {
  const nubo_kind &kind = kind_of(f.inputs[k]);
  if (std::strlen(text) != static_cast<std::size_t>(kind.highest))
    return refuse(f, k, text, is_not(kind), why);
  *value = text[0];
  return true;
}

std::string wrong_count(const nubo_function &f, int count) {
  std::string names;
  for (int k = 0; k < f.input_count; ++k) (names += k > 0 ? " " : "") += f.parameters[k];
  return std::string(f.name) + " takes " + std::to_string(f.input_count) + " argument" +
         (f.input_count == 1 ? "" : "s") + " (" + names + "), got " + std::to_string(count);
}

}  // namespace nubo_calc
