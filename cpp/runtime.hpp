// nubo for C++: every function of nubo.h in namespace nubo, its results
// returned, a failure thrown. Written from the function table by
// cpp/generate.py; this part is the same for every function.
//
// Each function calls its C function directly and returns its bits. Where
// the result may be a failure (a flag, a sentinel, a value that is not
// finite, an equation text), it asks the failure rules that the Python
// module, nubo-calc and the JavaScript package share, by the function's
// name, and throws what they find: nubo::invalid_argument for an unreadable
// text, nubo::overflow_error for an answer beyond its type,
// nubo::domain_error for the other documented failures. Each derives from
// nubo::error and from the standard exception of its name. A true value
// equal to a sentinel is a value.
#ifndef NUBO_HPP
#define NUBO_HPP

// Below C++17 or without exceptions, one #error and nothing else.
#if !defined(__cplusplus) || __cplusplus < 201703L
#error "nubo.hpp needs C++17 or later; from C or an older C++, include nubo.h and call the nubo_* functions"
#elif !defined(__cpp_exceptions) && !defined(__EXCEPTIONS)
#error "nubo.hpp reports failures by exceptions; without them, include nubo.h and call the nubo_* functions"
#else

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#if __cplusplus >= 202002L && __has_include(<span>)
#include <span>
#define NUBO_HPP_SPAN 1
#endif

#include "nubo.h"

#if defined(__GNUC__)
#define NUBO_HPP_COLD __attribute__((cold, noinline))
#define NUBO_HPP_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#else
#define NUBO_HPP_COLD
#define NUBO_HPP_UNLIKELY(condition) (condition)
#endif

namespace nubo {
inline namespace NUBO_HPP_VERSION_NAMESPACE {

// ---- Failures ---------------------------------------------------------------

// What every exception of nubo.hpp is, besides its standard exception: the
// function that failed, and for a text, the byte (from 0) where it failed.
class error {
 public:
  static constexpr std::size_t no_offset = static_cast<std::size_t>(-1);

  virtual ~error() = default;
  virtual const char *what() const noexcept = 0;
  // The function, as "gcd".
  const char *function() const noexcept { return function_; }
  // The byte of the text where the failure is, or no_offset.
  std::size_t offset() const noexcept { return offset_; }
  bool has_offset() const noexcept { return offset_ != no_offset; }

 protected:
  error(const char *function, std::size_t offset) noexcept : function_(function), offset_(offset) {}
  error(const error &) = default;
  error &operator=(const error &) = default;

 private:
  const char *function_;
  std::size_t offset_;
};

namespace detail {
template <class Standard>
class failure final : public Standard, public error {
 public:
  failure(const std::string &message, const char *function, std::size_t offset = error::no_offset)
      : Standard(message), error(function, offset) {}
  const char *what() const noexcept override { return Standard::what(); }
};
}  // namespace detail

// An argument outside the function's domain; an unreadable text, as
// std::stod gives it.
using domain_error = detail::failure<std::domain_error>;
using invalid_argument = detail::failure<std::invalid_argument>;
// An answer beyond its type: a double's range, or 64 bits.
using overflow_error = detail::failure<std::overflow_error>;
// A column longer than the C functions take.
using length_error = detail::failure<std::length_error>;

// How an equation text is read: strictly, as every surface does unless
// told otherwise (a stray byte is a failure), or leniently, as the C library
// itself reads it (a stray byte ends the equation).
enum class reading { strict, lenient };

// ---- Arguments and results ----------------------------------------------------

namespace detail {
template <class S, class = void>
struct terminated : std::false_type {};
// A string that keeps a NUL after its bytes: its c_str() is passed as it is.
template <class S>
struct terminated<S, std::void_t<decltype(std::declval<const S &>().c_str())>>
    : std::is_convertible<decltype(std::declval<const S &>().c_str()), const char *> {};

template <class S>
constexpr bool string_like =
    std::is_convertible_v<const S &, std::string_view> && !std::is_convertible_v<const S &, const char *>;
}  // namespace detail

// A text argument: a const char*, or anything convertible to
// std::string_view. A C string, or a string with c_str() that outlives the
// call, is passed as it is; any other (a view, a temporary) is copied to a
// terminated buffer of its own, so a text may be copied, moved and kept. A
// text holding a NUL byte, or a null pointer, is nubo::invalid_argument.
class text {
 public:
  text(const char *s) : external_(s) {
    if (s == nullptr) throw invalid_argument("nubo: a null pointer as a text", "text");
  }
  template <class S, std::enable_if_t<detail::string_like<S>, int> = 0>
  text(const S &s) {
    if constexpr (detail::terminated<S>::value) {
      external_ = s.c_str();
      refuse_nul(std::string_view(s).size());
    } else {
      own(s);
    }
  }
  template <class S, std::enable_if_t<!std::is_reference_v<S> && detail::string_like<S> &&
                                          detail::terminated<S>::value,
                                      int> = 0>
  text(S &&s) {  // a temporary with c_str(): copied, since it ends with the call's full expression
    own(s);
  }

  const char *c_str() const noexcept { return external_ != nullptr ? external_ : copy_.c_str(); }
  std::size_t size() const noexcept { return external_ != nullptr ? std::strlen(external_) : copy_.size(); }

 private:
  template <class S>
  void own(const S &s) {
    copy_ = std::string(std::string_view(s));
    refuse_nul(copy_.size());
  }
  void refuse_nul(std::size_t size) const {
    if (std::memchr(c_str(), 0, size) != nullptr)
      throw invalid_argument("nubo: a text holding a NUL byte", "text");
  }

  const char *external_ = nullptr;  // a caller's terminated text, or null for copy_
  std::string copy_;
};

// The real roots of an equation, none to two, as a range of doubles.
class roots {
 public:
  constexpr roots() noexcept = default;
  constexpr roots(std::size_t count, double root1, double root2) noexcept
      : values_{root1, root2}, count_(count) {}

  const double *begin() const noexcept { return values_.data(); }
  const double *end() const noexcept { return values_.data() + count_; }
  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  double operator[](std::size_t k) const noexcept { return values_[k]; }

  // The same roots, compared as doubles.
  friend bool operator==(const roots &a, const roots &b) noexcept {
    if (a.count_ != b.count_) return false;
    for (std::size_t k = 0; k < a.count_; ++k)
      if (!(a.values_[k] == b.values_[k])) return false;
    return true;
  }
  friend bool operator!=(const roots &a, const roots &b) noexcept { return !(a == b); }

 private:
  std::array<double, 2> values_{};
  std::size_t count_ = 0;
};

// An answer of nubo::checked's, with the warning of the digits it lost to
// rounding (a root's cancellation, a count's rounded product, a summary's):
// a static text, or nullptr where the answer is right. Nothing is printed.
template <class T>
struct checked_answer {
  T value;
  const char *warning;
};

namespace detail {

// The failure rules' entries (functions/judged_by_name.h), in the static
// part of libnubo: for a function of texts, the one that brings the
// library's scanners.
extern "C" int nubo_judge_by_name(const char *name, const double *reals, const std::int64_t *integers,
                                  const char *text, char variable, const double *values, int count,
                                  double value, std::int64_t integer, const double *outputs, int lenient,
                                  const char **reason, int *flags, std::size_t *offset);
extern "C" int nubo_judge_text_by_name(const char *name, const double *reals, const std::int64_t *integers,
                                  const char *text, char variable, const double *values, int count,
                                  double value, std::int64_t integer, const double *outputs, int lenient,
                                  const char **reason, int *flags, std::size_t *offset);

// A call's inputs and what it gave, by parameter position, for the rules.
struct call_inputs {
  const double *reals = nullptr;
  const std::int64_t *integers = nullptr;
  const char *text = nullptr;
  char variable = 0;
  const double *values = nullptr;
  int count = 0;
};
struct call_results {
  double value = 0.0;
  std::int64_t integer = 0;
  const double *outputs = nullptr;
};

// ---- Messages: "nubo::NAME(ARGUMENTS): REASON"

// A double as it reads back, in the fewest digits.
inline std::string shown(double v) {
  char digits[32];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const auto written = std::to_chars(digits, digits + sizeof digits, v);
  return std::string(digits, written.ptr);
#else
  for (int precision = 1;; ++precision) {
    std::snprintf(digits, sizeof digits, "%.*g", precision, v);
    if (precision == 17 || std::strtod(digits, nullptr) == v || v != v) return digits;
  }
#endif
}
inline std::string shown(std::int64_t v) { return std::to_string(v); }
inline std::string shown(int v) { return std::to_string(v); }

// Bytes as C writes them in quotes: printable ASCII as it is, the others
// escaped, so that a NUL or a newline cannot cut or split a message.
inline std::string quoted(std::string_view bytes, char quote) {
  std::string out(1, quote);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == quote || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  return out + quote;
}
// A text, its first 40 bytes.
inline std::string shown(const text &t) {
  const std::string_view whole(t.c_str(), t.size());
  std::string shown_text = quoted(whole.substr(0, 40), '"');
  if (whole.size() > 40) shown_text.insert(shown_text.size() - 1, "...");
  return shown_text;
}
inline std::string shown(char variable) { return quoted(std::string_view(&variable, 1), '\''); }
inline std::string shown_column(std::size_t count) { return std::to_string(count) + " values"; }

// The rules' verdict on a call of `name`: nothing where it is an answer,
// else the exception of its kind, with `arguments` in its message.
using judging_entry = decltype(&nubo_judge_by_name);

// What the rules said of a call (functions/judged_by_name.h): the verdict's
// kind, and its reason (for an answer, the warning of its lost digits, or
// null), flags and offset.
struct rules_said {
  int kind = 0;
  const char *reason = nullptr;
  int flags = 0;
  std::size_t offset = 0;
};

NUBO_HPP_COLD inline rules_said ask(judging_entry entry, const char *name, const call_inputs &in,
                                    const call_results &out, reading how) {
  rules_said said;
  said.kind = entry(name, in.reals, in.integers, in.text, in.variable, in.values, in.count, out.value, out.integer,
                    out.outputs, how == reading::lenient, &said.reason, &said.flags, &said.offset);
  return said;
}

NUBO_HPP_COLD inline void judge(judging_entry entry, const char *name, const call_inputs &in, const call_results &out, reading how,
                                const std::string &arguments) {
  const rules_said said = ask(entry, name, in, out, how);
  if (said.kind == 0) return;  // answered
  std::string message = std::string("nubo::") + name + "(" + arguments + "): " + said.reason;
  const std::size_t at = (said.flags & 1) != 0 ? said.offset : error::no_offset;
  if (at != error::no_offset) message += ", at byte " + std::to_string(at);
  // The flags and kinds of functions/judged_by_name.h.
  if ((said.flags & 2) != 0) throw invalid_argument(message, name, at);
  if (said.kind == 1 && (said.flags & 4) == 0) throw domain_error(message, name, at);
  throw overflow_error(message, name, at);  // beyond a double, or beyond 64 bits
}

// The warning of an answer's lost digits, or nullptr.
NUBO_HPP_COLD inline const char *warning_of(judging_entry entry, const char *name, const call_inputs &in,
                                            const call_results &out, reading how) {
  const rules_said said = ask(entry, name, in, out, how);
  return said.kind == 0 ? said.reason : nullptr;
}

// Finite: an exponent field short of all ones, read from the bits, so that
// the test does not wait on a floating-point subtraction.
inline std::uint64_t exponent_bits(double v) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits & 0x7ff0000000000000u;
}
inline bool finite(double v) noexcept { return exponent_bits(v) != 0x7ff0000000000000u; }
template <std::size_t N>
inline bool all_finite(const double (&values)[N]) noexcept {
  bool finite_all = true;
  for (const double v : values) finite_all = finite_all & finite(v);
  return finite_all;
}

// A column of doubles as the C functions take it: at most `most` values.
inline int column_count(const char *name, const double *values, std::size_t count, std::size_t most) {
  if (values == nullptr && count > 0)
    throw invalid_argument("nubo: a null pointer with values to read", name);
  if (count > most) throw length_error("nubo: more than " + std::to_string(most) + " values", name);
  return static_cast<int>(count);
}

}  // namespace detail

// ---- The functions, from the table ----------------------------------------
