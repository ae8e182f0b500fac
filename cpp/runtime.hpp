// nubo for C++: every function of nubo.h in namespace nubo, its results
// returned, a failure thrown. Written from the function table by
// cpp/generate.py; this part is the same for every function.
//
// A call goes through the function table to the C function and is judged by
// the failure rules that the Python module, nubo-calc and the JavaScript
// package share: a documented failure throws std::domain_error, an answer
// beyond the result's type std::overflow_error (or std::range_error for one
// the C result shows as its negation), each carrying "nubo::NAME(ARGUMENTS): REASON". A true value
// equal to a sentinel is a value. The bits are the C library's.
#ifndef NUBO_HPP
#define NUBO_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#if __cplusplus >= 202002L && __has_include(<span>)
#include <span>
#define NUBO_HPP_SPAN 1
#endif

#include "nubo.h"
#include "nubo/function_table.h"
#include "nubo/judged_call.h"

namespace nubo {

// How an equation text is read: strictly, as every surface does unless
// told otherwise (a stray byte is a failure), or leniently, as the C library
// itself reads it (a stray byte ends the equation).
enum class reading { strict, lenient };

// A text argument: a const char*, a std::string or a std::string_view. The
// first two are passed as they are; a view is copied to a terminated buffer,
// since the byte after it need not be readable. A text holding a NUL byte,
// or a null pointer, is std::invalid_argument.
class text {
 public:
  text(const char *s) : data_(s), size_(s != nullptr ? std::strlen(s) : 0) {
    if (s == nullptr) throw std::invalid_argument("nubo: a null pointer as a text");
  }
  text(const std::string &s) : data_(s.c_str()), size_(s.size()) { refuse_nul(); }
  text(std::string_view s) : copy_(s), data_(copy_.c_str()), size_(s.size()) { refuse_nul(); }

  const char *c_str() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void refuse_nul() const {
    if (std::memchr(data_, 0, size_) != nullptr)
      throw std::invalid_argument("nubo: a text holding a NUL byte");
  }

  std::string copy_;
  const char *data_;
  std::size_t size_;
};

// The real roots of an equation, none to two, as a range of doubles.
class roots {
 public:
  roots() = default;
  roots(std::size_t count, double root1, double root2) : values_{root1, root2}, count_(count) {}

  const double *begin() const { return values_.data(); }
  const double *end() const { return values_.data() + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  double operator[](std::size_t k) const { return values_[k]; }

 private:
  std::array<double, 2> values_{};
  std::size_t count_ = 0;
};

namespace detail {

// An argument as the message of a failure shows it.
inline std::string shown_argument(const nubo_function &f, const nubo_arguments &in, int k) {
  char number[40];
  switch (f.inputs[k]) {
    case 'd':
      std::snprintf(number, sizeof number, "%.17g", in.reals[k]);
      return number;
    case 'i':
    case 'l':
      std::snprintf(number, sizeof number, "%lld", static_cast<long long>(in.integers[k]));
      return number;
    case 'c':
      return std::string("'") + in.variable + "'";
    case 'a':
      return std::to_string(in.count) + " values";
    default: {  // a text, its first 40 bytes
      const std::string_view whole(in.text);
      return "\"" + std::string(whole.substr(0, 40)) + (whole.size() > 40 ? "...\"" : "\"");
    }
  }
}

[[noreturn]] inline void raise(int index, const nubo_arguments &in, const nubo_verdict &verdict) {
  const nubo_function &f = nubo_functions[index];
  std::string message = std::string("nubo::") + f.name + "(";
  for (int k = 0; k < f.input_count; ++k) message += (k > 0 ? ", " : "") + shown_argument(f, in, k);
  message += std::string("): ") + verdict.reason;
  if (verdict.points_at_byte) message += ", at byte " + std::to_string(verdict.offset);
  switch (verdict.kind) {
    case NUBO_OUT_OF_RANGE:
      throw std::overflow_error(message);
    case NUBO_ANSWER_IS_2_63:
      throw std::range_error(message);
    default:
      throw std::domain_error(message);
  }
}

// Calls the table's function `index` and gives its results, or throws.
inline nubo_results call(int index, const nubo_arguments &in, reading how = reading::strict) {
  nubo_results out{};
  nubo_verdict verdict{};
  nubo_judged_call(index, &in, &out, how == reading::lenient, &verdict);
  if (verdict.kind != NUBO_ANSWERED) raise(index, in, verdict);
  return out;
}

// A column of doubles as the C functions take it: at most as many values as
// the column kind's longest.
inline void set_values(nubo_arguments &in, const double *values, std::size_t count) {
  const auto most = static_cast<std::size_t>(nubo_kind_of('a')->highest);
  if (values == nullptr && count > 0) throw std::invalid_argument("nubo: a null pointer with values to read");
  if (count > most) throw std::length_error("nubo: more than " + std::to_string(most) + " values");
  in.values = values;
  in.count = static_cast<int>(count);
}

}  // namespace detail

// ---- The functions, from the table ----------------------------------------
