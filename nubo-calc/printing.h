// nubo-calc's standard output: one buffered writer, numbers through one
// formatter (number_format.h), and a call's answer laid out on one line by
// its result kind. A write error ends the program with its reason, as cat
// does.
#ifndef NUBO_CALC_PRINTING_H
#define NUBO_CALC_PRINTING_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "function_table.h"
#include "number_format.h"

namespace nubo_calc {

// Writes all of [data, data + length) to fd, or returns the error.
int write_all(int fd, const char *data, std::size_t length);

// "nubo-calc: write error: REASON", and exit 1 at once.
[[noreturn]] void fail_to_write(int error);

// Standard output in large blocks, or flushed at each line end.
class Output {
 public:
  bool line_buffered = false;

  void text(const char *s, std::size_t length) {
    if (length > sizeof buffer - used) {
      flush();
      if (length > sizeof buffer) {
        if (const int error = write_all(1, s, length)) fail_to_write(error);
        return;
      }
    }
    std::memcpy(buffer + used, s, length);
    used += length;
  }
  void text(const char *s) { text(s, std::strlen(s)); }
  void text(const std::string &s) { text(s.data(), s.size()); }
  void character(char c) {
    if (used == sizeof buffer) flush();
    buffer[used++] = c;
  }
  // Inlined wherever a number is printed, as the formatter is.
  [[gnu::always_inline]] void number(double v) {
    if (sizeof buffer - used < max_formatted_length) flush();
    used += format_double(v, buffer + used);
  }
  template <typename Integer>
  void integer(Integer v) {
    char digits[24];
    text(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
  }
  void end_line() {
    character('\n');
    if (line_buffered) flush();
  }
  void flush() {
    if (used == 0) return;
    const std::size_t length = used;
    used = 0;
    if (const int error = write_all(1, buffer, length)) fail_to_write(error);
  }

 private:
  char buffer[1 << 16];
  std::size_t used = 0;
};

extern Output out;

// The answer of a call of f that gave r, on one line: the returned value
// or the outputs by f's result kind; `is_2_63` where the verdict says the
// integer result stands for the magnitude one past the largest int64.
// (Inlined where it is called: each answer passes through.)
[[gnu::always_inline]] inline void print_answer(const nubo_function &f, const nubo_results &r, bool is_2_63) {
  if (f.result == NUBO_RESULT_BOOLEAN || f.result == NUBO_RESULT_INTEGER) {
    if (is_2_63) {
      out.integer(1ULL << 63);
    } else {
      out.integer(r.integer);
    }
  } else {
    // The doubles answered: the returned one, the roots found, or the outputs.
    const bool returned = f.result == NUBO_RESULT_REAL;
    const double *values = returned ? &r.value : r.outputs;
    const std::int64_t count = returned ? 1 : f.result == NUBO_RESULT_ROOTS ? r.integer : f.output_count;
    for (std::int64_t k = 0; k < count; ++k) {
      if (k > 0) out.character(' ');
      out.number(values[k]);
    }
  }
  out.end_line();
}

}  // namespace nubo_calc

#endif
