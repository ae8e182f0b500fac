// nubo-calc: every nubo function from the command line.
//
//   nubo-calc [OPTION]... TEXT...          evaluates or solves each text
//   nubo-calc [OPTION]...                  ... each line of standard input
//   nubo-calc [OPTION]... FUNCTION ARG...  calls one function
//   nubo-calc [OPTION]... FUNCTION         ... once for each line of standard input
//
// The shared function table drives the functions, and the shared failure
// rules tell their failures from their answers. Output goes through one
// writer and numbers through one formatter; messages are written out of
// line, bytes of the input quoted as GNU tools quote file names.
#include <getopt.h>
#include <unistd.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "failure_rules.h"
#include "function_table.h"
#include "nubo.h"
#include "number_format.h"

namespace {

constexpr int exit_failed = 1;
constexpr int exit_usage = 2;

// ---- Output ------------------------------------------------------------------

// Writes all of [data, data + length) to fd, or returns the error.
int write_all(int fd, const char *data, std::size_t length) {
  while (length > 0) {
    // Windows's write takes an unsigned count: a gigabyte at a time.
    const std::size_t chunk = length < (std::size_t{1} << 30) ? length : std::size_t{1} << 30;
#if defined(_WIN32)
    const ssize_t written = ::write(fd, data, static_cast<unsigned>(chunk));
#else
    const ssize_t written = ::write(fd, data, chunk);
#endif
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return 0;
}

// A write error ends the program at once, with the reason, as cat does.
[[noreturn]] void fail_to_write(int error) {
  std::string message = "nubo-calc: write error: ";
  message += std::strerror(error);
  message += '\n';
  write_all(2, message.data(), message.size());
  _exit(exit_failed);
}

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
  void number(double v) {
    if (sizeof buffer - used < nubo_calc::max_formatted_length) flush();
    used += nubo_calc::format_double(v, buffer + used);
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

Output out;

// ---- Messages ----------------------------------------------------------------

// A text is quoted up to this many bytes, and cut with "..." beyond.
constexpr std::size_t longest_quote = 1000;

// `text` quoted for a message as GNU tools quote file names: in '...', and
// each run of bytes outside printable ASCII, a quote among them, as $'...'
// with C escapes, so that no byte of the input reaches the terminal as it is.
std::string quoted(const char *text, std::size_t length) {
  const bool cut = length > longest_quote;
  if (cut) length = longest_quote;
  std::string q = "'";
  bool in_escape = false;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool plain = c >= 0x20 && c < 0x7f && c != '\'';
    if (plain == in_escape) {
      q += in_escape ? "''" : "'$'";  // close one quoting and open the other
      in_escape = !in_escape;
    }
    if (plain) {
      q += static_cast<char>(c);
      continue;
    }
    static const char names[] = "\a\b\t\n\v\f\r'";
    const char *named = c != 0 ? std::strchr(names, c) : nullptr;
    char escape[8];
    if (named != nullptr) {
      std::snprintf(escape, sizeof escape, "\\%c", "abtnvfr'"[named - names]);
    } else {
      std::snprintf(escape, sizeof escape, "\\%03o", c);
    }
    q += escape;
  }
  if (cut) q += in_escape ? "''..." : "...";
  q += '\'';
  if (q.compare(0, 4, "''$'") == 0) q.erase(0, 2);  // the text opens with an escape
  return q;
}

std::string quoted(const char *text) { return quoted(text, std::strlen(text)); }

// Messages go to standard error after what was printed before them, each in
// one write.
void write_message(const std::string &message) {
  out.flush();
  const std::string line = "nubo-calc: " + message + "\n";
  write_all(2, line.data(), line.size());
}

std::string formatted(const char *format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string s(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  std::vsnprintf(s.data(), s.size() + 1, format, arguments);
  return s;
}

// The reason of the last failure reported, for --keep-lines.
std::string last_reason;

[[gnu::cold]] void report(const char *format, ...) __attribute__((format(printf, 1, 2)));
void report(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  last_reason = formatted(format, arguments);
  write_message(last_reason);
  va_end(arguments);
}

// A wrong command line: the message, a pointer to --help, and the exit status.
[[gnu::cold]] int usage_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
int usage_error(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  write_message(formatted(format, arguments) + "\nTry 'nubo-calc --help' for more information.");
  va_end(arguments);
  return exit_usage;
}

// Where an input came from: an argument, or a line of standard input.
struct Origin {
  long line = 0;  // 0 for an argument
  std::string prefix() const { return line > 0 ? "line " + std::to_string(line) + ": " : ""; }
};

// ---- Settings -------------------------------------------------------------------

struct Settings {
  char variable = nubo_functions[NUBO_INDEX_solve_poly_eq].default_variable[0];
  bool variable_given = false;
  bool lenient = false;
  std::int64_t field = 1;  // stat_1var's column on standard input, from 1
  bool field_given = false;
  std::string delimiter;  // empty: fields are separated by blanks
  bool header = false;
  bool keep_lines = false;  // a failed line of standard input gives "error: REASON" in its place
};

Settings settings;

// ---- Standard input --------------------------------------------------------------

// Each line of standard input without its line end (LF or CRLF), blank ones
// (spaces only) skipped, read in large blocks; a read error ends the program
// with its reason.
class Lines {
 public:
  // The next line, or nullptr at the end of the input: the caller's to split
  // in place until it asks for the next.
  char *next(std::size_t &length) {
    while (read_line()) {
      ++origin.line;
      std::size_t n = line.size();
      if (n > 0 && line[n - 1] == '\r') line.resize(--n);
      if (is_blank(line.data(), n)) continue;
      length = n;
      return line.data();
    }
    return nullptr;
  }

  Origin origin;

 private:
  // The next line into `line`, its "\n" left out; false at the end.
  bool read_line() {
    line.clear();
    for (;;) {
      const char *newline = static_cast<const char *>(std::memchr(block + start, '\n', filled - start));
      if (newline != nullptr) {
        line.append(block + start, static_cast<std::size_t>(newline - (block + start)));
        start = static_cast<std::size_t>(newline - block) + 1;
        return true;
      }
      line.append(block + start, filled - start);
      start = filled = 0;
      const ssize_t got = ::read(0, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        report("read error: %s", std::strerror(errno));
        std::exit(exit_failed);
      }
      if (got == 0) return !line.empty();  // a last line without its "\n"
      filled = static_cast<std::size_t>(got);
    }
  }

  static bool is_blank(const char *s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::isspace(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
  }

  static char block[1 << 16];
  std::size_t start = 0, filled = 0;
  std::string line;
};

char Lines::block[1 << 16];

// The longest text the library reads.
constexpr std::size_t longest_text = INT_MAX;

// Why a line of standard input cannot be a text for the library, or nullptr.
const char *unfit_text(const char *line, std::size_t length) {
  if (length > longest_text) return "longer than 2147483647 bytes, the longest text nubo reads";
  if (std::memchr(line, '\0', length) != nullptr) return "holds a NUL byte";
  return nullptr;
}

// ---- Texts: expressions and equations ----------------------------------------------

// Where a failed reading points in its text: " at offset 3" and the byte.
std::string place_in(const char *text, const nubo_verdict &verdict) {
  if (!verdict.points_at_byte) return "";
  if (verdict.offset >= std::strlen(text)) return " at the end";
  return " at offset " + std::to_string(verdict.offset) + ", " + quoted(text + verdict.offset, 1);
}

// The roots of an equation text, as "x = 3" lines or "no real solution".
bool solve(const char *text, const Origin &origin) {
  const nubo_function &f = nubo_functions[NUBO_INDEX_solve_poly_eq];
  nubo_arguments in{};
  in.text = text;
  in.variable = settings.variable;
  nubo_results r{};
  nubo_call(&f, &in, &r);
  nubo_verdict verdict;
  nubo_judge(&f, &in, &r, settings.lenient, &verdict);
  if (verdict.kind != NUBO_ANSWERED) {
    report("%scannot solve %s for %s: %s%s", origin.prefix().c_str(), quoted(text).c_str(),
           quoted(&settings.variable, 1).c_str(), verdict.reason, place_in(text, verdict).c_str());
    return false;
  }
  if (r.integer == 0) {
    out.text("no real solution");
    out.end_line();
  }
  for (std::int64_t k = 0; k < r.integer; ++k) {
    out.character(settings.variable);
    out.text(" = ");
    out.number(r.outputs[k]);
    out.end_line();
  }
  return true;
}

// A text with "=" is an equation; any other an expression. No expression
// holds "=", so the text is first evaluated and looked at only when that fails.
bool handle_text(const char *text, const Origin &origin) {
  double value;
  if (nubo_eval_expr(text, &value)) {
    out.number(value);
    out.end_line();
    return true;
  }
  if (std::strchr(text, '=') != nullptr) return solve(text, origin);
  report("%scannot evaluate %s", origin.prefix().c_str(), quoted(text).c_str());
  return false;
}

// A line of standard input that failed: with --keep-lines, its reason in
// its place, so that the output lines up with the input.
[[gnu::cold]] void line_failed() {
  if (!settings.keep_lines) return;
  out.text("error: ");
  out.text(last_reason.c_str());
  out.end_line();
}

bool handle_lines() {
  Lines lines;
  bool all_handled = true;
  std::size_t length = 0;
  for (const char *line; (line = lines.next(length)) != nullptr;) {
    bool handled = false;
    if (const char *why = unfit_text(line, length)) {
      report("line %ld: %s", lines.origin.line, why);
    } else {
      handled = handle_text(line, lines.origin);
    }
    if (!handled) line_failed();
    all_handled &= handled;
  }
  return all_handled;
}

// ---- Functions ---------------------------------------------------------------------
// Every function comes from the shared table, called through its shape's
// adapter; what a parameter takes and what a call prints follow the kinds
// the table gives.

// A name as functions have them; no expression or equation looks like one.
// (nubo-calc never sets a locale: the character classes are the C locale's.)
bool looks_like_a_name(const char *s) {
  if (!std::isalpha(static_cast<unsigned char>(*s)) && *s != '_') return false;
  for (; *s != '\0'; ++s) {
    if (!std::isalnum(static_cast<unsigned char>(*s)) && *s != '_') return false;
  }
  return true;
}

// How an integer argument reads: as one, as no integer, or beyond the range.
enum class IntegerReading { read, not_an_integer, out_of_range };

// magnitude * factor within limit, or false.
bool scale_within(std::uint64_t &magnitude, std::uint64_t factor, std::uint64_t limit) {
  if (factor != 0 && magnitude > limit / factor) return false;
  magnitude *= factor;
  return true;
}

// An integer as integers are written, read in integer arithmetic and never
// through a double: an optional sign, then decimal digits or 0x and
// hexadecimal ones, then at most one exponent, "e" and decimal digits (a
// power of ten, after decimal digits only) or "^" and decimal digits (a power
// of the number), within [min, max]. "1e3", "0x10", "2^62" and "-2^63" read;
// "1.5", "2^53+1", "1e-3" and "(2)" do not.
IntegerReading read_integer(const char *s, std::int64_t min, std::int64_t max, std::int64_t *value) {
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  const std::uint64_t limit =
      negative ? 0 - static_cast<std::uint64_t>(min) : static_cast<std::uint64_t>(max);
  const bool hex = s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  if (hex) s += 2;
  const unsigned radix = hex ? 16 : 10;
  auto digit_of = [radix](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (radix == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (radix == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::uint64_t magnitude = 0;
  bool within = true;
  const char *digits = s;
  for (int d; (d = digit_of(*s)) >= 0; ++s) {
    within = within && scale_within(magnitude, radix, limit) && magnitude <= limit - static_cast<unsigned>(d);
    if (within) magnitude += static_cast<unsigned>(d);
  }
  if (s == digits) return IntegerReading::not_an_integer;
  if (*s == '^' || (!hex && (*s == 'e' || *s == 'E'))) {
    const bool power_of_ten = *s != '^';
    const char *exponent_digits = ++s;
    std::uint64_t exponent = 0;
    for (; *s >= '0' && *s <= '9'; ++s) exponent = exponent > 1000 ? exponent : exponent * 10 + (*s - '0');
    if (s == exponent_digits) return IntegerReading::not_an_integer;
    const std::uint64_t base = power_of_ten ? 10 : magnitude;
    std::uint64_t result = power_of_ten ? magnitude : 1;
    // Past 64 squarings of a base above 1 nothing fits; 0 and 1 stay.
    for (std::uint64_t k = 0; k < exponent && within && (base > 1 || k == 0); ++k) {
      within = scale_within(result, base, limit);
    }
    magnitude = result;
  }
  if (*s != '\0') return IntegerReading::not_an_integer;
  if (!within) return IntegerReading::out_of_range;
  const std::int64_t read =
      negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  if (read < min || read > max) return IntegerReading::out_of_range;  // a range that is not symmetric
  *value = read;
  return IntegerReading::read;
}

// "gcd: a: 'foo' is not an integer": built only for an argument that fails.
[[gnu::cold]] std::string argument_problem(const nubo_function &f, int k, const char *text,
                                           const std::string &why) {
  return std::string(f.name) + ": " + f.parameters[k] + ": " + quoted(text) + why;
}

// Input k of f from text; false, with *why, when it cannot be read.
bool read_argument(const nubo_function &f, int k, const char *text, nubo_arguments &in, std::string *why) {
  switch (f.inputs[k]) {
    case 'd':
      if (nubo_eval_expr(text, &in.reals[k])) return true;
      *why = argument_problem(f, k, text, " is not an expression with a finite value");
      return false;
    case 'i':
    case 'l': {
      const std::int64_t low = f.inputs[k] == 'i' ? INT_MIN : INT64_MIN;
      const std::int64_t high = f.inputs[k] == 'i' ? INT_MAX : INT64_MAX;
      switch (read_integer(text, low, high, &in.integers[k])) {
        case IntegerReading::read:
          return true;
        case IntegerReading::out_of_range:
          *why = argument_problem(
              f, k, text, " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
          return false;
        case IntegerReading::not_an_integer:
          break;
      }
      *why = argument_problem(f, k, text, " is not an integer");
      return false;
    }
    case 'c':
      if (std::strlen(text) != 1) {
        *why = argument_problem(f, k, text, " is not a single byte");
        return false;
      }
      in.variable = text[0];
      return true;
    default:
      in.text = text;
      return true;
  }
}

void print_outputs(const double *values, std::int64_t count) {
  for (std::int64_t k = 0; k < count; ++k) {
    if (k > 0) out.character(' ');
    out.number(values[k]);
  }
}

// The results of one call on one line; or its reason on standard error.
bool print_results(const nubo_function &f, const nubo_arguments &in, const Origin &origin) {
  // What a call stores, it stores; only what a result kind reads unstored is
  // set here (a whole-record zeroing costs a line a tenth of its time).
  nubo_results r;
  r.value = 0.0;
  r.integer = 0;
  nubo_call(&f, &in, &r);
  nubo_verdict verdict;
  nubo_judge(&f, &in, &r, settings.lenient, &verdict);
  if (verdict.kind == NUBO_FAILED || verdict.kind == NUBO_OUT_OF_RANGE) {
    const std::string place = in.text != nullptr ? place_in(in.text, verdict) : "";
    report("%s%s: %s%s", origin.prefix().c_str(), f.name, verdict.reason, place.c_str());
    return false;
  }
  switch (f.result) {
    case NUBO_RESULT_REAL:
      out.number(r.value);
      break;
    case NUBO_RESULT_BOOLEAN:
      out.integer(r.integer);
      break;
    case NUBO_RESULT_INTEGER:
      if (verdict.kind == NUBO_ANSWER_IS_2_63) {
        out.integer(1ULL << 63);
      } else {
        out.integer(r.integer);
      }
      break;
    case NUBO_RESULT_ROOTS:
      print_outputs(r.outputs, r.integer);
      break;
    default:
      print_outputs(r.outputs, f.output_count);
      break;
  }
  out.end_line();
  if (f.result == NUBO_RESULT_SUMMARY &&
      nubo_stat_digits_lost(in.values, in.count, r.outputs[3], r.outputs[4], r.outputs[1])) {
    report("%s%s: warning: %s", origin.prefix().c_str(), f.name, nubo_digits_lost_warning);
  }
  return true;
}

// "gcd takes 2 arguments (a b), got 3".
[[gnu::cold]] std::string wrong_count(const nubo_function &f, int count) {
  std::string names;
  for (int k = 0; k < f.input_count; ++k) (names += k > 0 ? " " : "") += f.parameters[k];
  return std::string(f.name) + " takes " + std::to_string(f.input_count) + " argument" +
         (f.input_count == 1 ? "" : "s") + " (" + names + "), got " + std::to_string(count);
}

// One call of f with `count` arguments; false when it failed. An argument
// that cannot be read fails the call, with its reason; a wrong count of them
// on the command line is a usage error, and sets *usage.
bool call_with(const nubo_function &f, int count, char **args, const Origin &origin, bool *usage) {
  if (count != f.input_count) {
    if (origin.line == 0) {
      *usage = true;
      usage_error("%s", wrong_count(f, count).c_str());
    } else {
      report("%s%s", origin.prefix().c_str(), wrong_count(f, count).c_str());
    }
    return false;
  }
  // Each input is read into its slot; the rest are set as no input, as the
  // failure rules and the printing read them.
  nubo_arguments in;
  in.text = nullptr;
  in.values = nullptr;
  in.count = 0;
  in.variable = settings.variable;
  for (int k = 0; k < count; ++k) {
    std::string why;
    if (!read_argument(f, k, args[k], in, &why)) {
      report("%s%s", origin.prefix().c_str(), why.c_str());
      return false;
    }
  }
  return print_results(f, in, origin);
}

// The blank-separated words of a line, as argv-like pointers into it, each
// ended in place.
void split_words(char *line, std::vector<char *> &words) {
  char *p = line;
  while (*p != '\0') {
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '\0') break;
    words.push_back(p);
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p != '\0') *p++ = '\0';
  }
}

// f once for each line of standard input: a function whose first input is a
// text takes the whole line as that text (an equation's variable from -v);
// any other takes the line's blank-separated words as its arguments.
int call_over_lines(const nubo_function &f) {
  Lines lines;
  bool all_handled = true;
  std::size_t length = 0;
  std::vector<char *> words;  // kept from line to line, as its storage is
  char variable_text[2] = {settings.variable, '\0'};
  for (char *line; (line = lines.next(length)) != nullptr;) {
    if (const char *why = unfit_text(line, length)) {
      report("line %ld: %s", lines.origin.line, why);
      line_failed();
      all_handled = false;
      continue;
    }
    words.clear();
    if (f.inputs[0] == 't') {
      words.push_back(line);
      if (f.input_count == 2) words.push_back(variable_text);
    } else {
      split_words(line, words);
    }
    bool usage = false;
    const bool handled = call_with(f, static_cast<int>(words.size()), words.data(), lines.origin, &usage);
    if (!handled) line_failed();
    all_handled &= handled;
  }
  return all_handled ? 0 : exit_failed;
}

// Field `settings.field` of a line: blank-separated, or split at the delimiter.
bool field_of(const char *line, std::size_t length, std::string &field) {
  std::int64_t index = 1;
  std::size_t i = 0;
  if (settings.delimiter.empty()) {
    for (;; ++index) {
      while (i < length && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      const std::size_t start = i;
      while (i < length && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      if (start == i) return false;
      if (index == settings.field) return field.assign(line + start, i - start), true;
    }
  }
  const char d = settings.delimiter[0];
  for (std::size_t start = 0;; ++index) {
    const char *end = static_cast<const char *>(std::memchr(line + start, d, length - start));
    const std::size_t stop = end == nullptr ? length : static_cast<std::size_t>(end - line);
    if (index == settings.field) return field.assign(line + start, stop - start), true;
    if (end == nullptr) return false;
    start = stop + 1;
  }
}

// A field as one number, read whole as strtod reads it (nubo-calc keeps the
// C locale): "2024-01-05" is no number, and neither is an empty field.
bool read_field_number(const std::string &field, double *value) {
  if (field.empty() || field.find('\0') != std::string::npos) return false;
  char *end = nullptr;
  *value = std::strtod(field.c_str(), &end);
  return end == field.c_str() + field.size() && end != field.c_str();
}

// stat_1var over its arguments, or over one value a line of standard input
// from the chosen field.
int call_over_column(const nubo_function &f, int count, char **args) {
  std::vector<double> values;
  if (count > 0) {
    values.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      if (!nubo_eval_expr(args[i], &values[static_cast<std::size_t>(i)])) {
        report("%s: value %d: %s is not an expression with a finite value", f.name, i + 1,
               quoted(args[i]).c_str());
        return exit_failed;
      }
    }
  } else {
    Lines lines;
    std::size_t length = 0;
    std::string field;
    bool all_read = true;
    bool skip_header = settings.header;
    for (const char *line; (line = lines.next(length)) != nullptr;) {
      if (skip_header) {
        skip_header = false;
        continue;
      }
      double v = 0.0;
      if (!field_of(line, length, field)) {
        report("line %ld: no field %lld", lines.origin.line, static_cast<long long>(settings.field));
        all_read = false;
      } else if (!read_field_number(field, &v)) {
        report("line %ld: %s: cannot read %s", lines.origin.line, f.name,
               quoted(field.data(), field.size()).c_str());
        all_read = false;
      } else {
        values.push_back(v);
      }
    }
    if (!all_read) return exit_failed;
  }
  if (values.size() > static_cast<std::size_t>(INT_MAX)) {
    report("%s: more than %d values", f.name, INT_MAX);
    return exit_failed;
  }
  nubo_arguments in{};
  in.values = values.data();
  in.count = static_cast<int>(values.size());
  return print_results(f, in, Origin{}) ? 0 : exit_failed;
}

// Why the first option given that does not apply to a call of f (NULL for
// the texts and equations of no function) with `count` arguments does not,
// or NULL: an option is never ignored.
const char *misplaced_option(const nubo_function *f, int count) {
  const bool reads_a_column = f != nullptr && f->inputs[0] == 'a' && count == 0;
  if (!reads_a_column && settings.field_given) return "--field is for stat_1var over standard input";
  if (!reads_a_column && !settings.delimiter.empty())
    return "--delimiter is for stat_1var over standard input";
  if (!reads_a_column && settings.header) return "--header is for stat_1var over standard input";
  const bool reads_equations = f == nullptr || f->takes_lenient;
  if (!reads_equations && settings.variable_given) return "--variable is for equations";
  if (!reads_equations && settings.lenient) return "--lenient is for equations";
  return nullptr;
}

int call_function(const nubo_function &f, int count, char **args) {
  if (f.inputs[0] == 'a') return call_over_column(f, count, args);
  if (count == 0) return call_over_lines(f);
  bool usage = false;
  const bool called = call_with(f, count, args, Origin{}, &usage);
  return called ? 0 : usage ? exit_usage : exit_failed;
}

// ---- Help ----------------------------------------------------------------------------

void print_parameters(const nubo_function &f) {
  for (int k = 0; k < f.input_count; ++k) {
    if (k > 0) out.character(' ');
    out.text(f.inputs[k] == 'a' ? "[value...]" : f.parameters[k]);
  }
}

void print_list() {
  for (const nubo_function &f : nubo_functions) {
    out.text(f.name);
    out.character(' ');
    print_parameters(f);
    out.end_line();
  }
}

void print_usage() {
  out.text(
      "Usage: nubo-calc [OPTION]... [TEXT]...\n"
      "  or:  nubo-calc [OPTION]... FUNCTION [ARG]...\n"
      "Evaluate each TEXT, or each line of standard input when no TEXT is given.\n"
      "A text containing '=' is a linear or quadratic equation, solved for x or\n"
      "for the variable -v names; its roots are printed as 'x = 3', or 'no real\n"
      "solution'. Any other text is an arithmetic expression: numbers in decimal\n"
      "or hexadecimal, + - * / ^, parentheses and prefix signs.\n"
      "\n"
      "With FUNCTION, one of the library's functions (--list shows them with their\n"
      "parameters), call it with the ARGs: reals as expressions, integers as\n"
      "integers (decimal or 0x hexadecimal, with at most one exact exponent: 1e3,\n"
      "2^62), texts as they are. The results are printed on one line, separated\n"
      "by spaces.\n"
      "Without ARGs, call it once for each line of standard input: a function of\n"
      "a text takes the whole line, any other the line's blank-separated words.\n"
      "stat_1var takes one number a line, read whole from the field --field names.\n"
      "\n"
      "Options:\n"
      "  -v, --variable=NAME   solve equations for the one-byte NAME (default x)\n"
      "      --lenient         read equations with the library's own lenient scan\n"
      "      --field=N         stat_1var: the values are field N of each line (default 1)\n"
      "  -d, --delimiter=D     stat_1var: fields are separated by the byte D, not blanks\n"
      "      --header          stat_1var: the first line is a header, not a value\n"
      "      --line-buffered   write each line of output at once (the default on a terminal)\n"
      "      --keep-lines      give each line of standard input one line of output: one\n"
      "                        that fails gives 'error: REASON' there (and the reason on\n"
      "                        standard error, as ever)\n"
      "      --list            list the functions with their parameters\n"
      "  -h, --help            display this help and exit\n"
      "      --version         output version information and exit\n"
      "\n"
      "Doubles are printed as their shortest digits that read back to the same\n"
      "bits: 100, 0.30000000000000004, 1e+16, 1e-05, -0. A NaN or an infinity is\n"
      "printed only where an argument is one. Options come before TEXT or\n"
      "FUNCTION; an argument such as -1.5 is a number, and -- ends the options.\n"
      "\n"
      "Examples:\n"
      "  nubo-calc '2*(3+4)'                        prints 14\n"
      "  nubo-calc 'x^2 - 5x + 6 = 0'               prints x = 3 and x = 2\n"
      "  printf '0.1+0.2\\n1/3\\n' | nubo-calc        prints 0.30000000000000004 and 0.3333333333333333\n"
      "  nubo-calc solve_hypotenuse 3 2^2           prints 5\n"
      "  nubo-calc solve_ohms_law 1 12 0 4          prints 3\n"
      "  nubo-calc gcd 12 -18                       prints 6\n"
      "  printf '12 18\\n7 21\\n' | nubo-calc gcd     prints 6 and 7\n"
      "  nubo-calc nCr 5 2                          prints 10\n"
      "  seq 1 4 | nubo-calc stat_1var              prints 2.5 1.2909944487358056 1.118033988749895 10 30\n"
      "  nubo-calc vec3_cross 1 0 0 0 1 0           prints 0 0 1\n"
      "  nubo-calc complex_div 1 1 0 1              prints 1 -1\n"
      "\n"
      "Exit status: 0 when every call gave an answer ('no real solution'\n"
      "included); 1 when a text could not be evaluated or read as an equation, an\n"
      "argument or a line could not be read, or a function reported a failure\n"
      "(the reason is on standard error, and the other lines are still\n"
      "handled), or on a read or write error, which stops the program; 2 for a\n"
      "wrong command line: an option, an unknown function, a count of arguments.\n");
}

// ---- Command line ------------------------------------------------------------------------

enum Option { lenient = 256, field, header, line_buffered, keep_lines, list, version };

const option long_options[] = {
    {"variable", required_argument, nullptr, 'v'},
    {"lenient", no_argument, nullptr, lenient},
    {"field", required_argument, nullptr, field},
    {"delimiter", required_argument, nullptr, 'd'},
    {"header", no_argument, nullptr, header},
    {"line-buffered", no_argument, nullptr, line_buffered},
    {"list", no_argument, nullptr, list},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, version},
    {"keep-lines", no_argument, nullptr, keep_lines},
    {nullptr, 0, nullptr, 0},
};

// seq's rule: an argument that starts like a negative number is no option.
bool is_negative_number(const char *s) {
  return s[0] == '-' && (std::isdigit(static_cast<unsigned char>(s[1])) ||
                         (s[1] == '.' && std::isdigit(static_cast<unsigned char>(s[2]))));
}

int run(int argc, char **argv) {
  enum { none, help, show_version, show_list } action = none;
  // getopt_long reports a wrong option itself, as coreutils' programs let it,
  // under the program's own name.
  static char program_name[] = "nubo-calc";
  argv[0] = program_name;
  for (;;) {
    if (optind < argc && is_negative_number(argv[optind])) break;
    const int c = getopt_long(argc, argv, "+v:d:h", long_options, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'v':
        // A letter: a digit or a sign would be taken for a number or an operator.
        if (std::strlen(optarg) != 1 || !std::isalpha(static_cast<unsigned char>(optarg[0])))
          return usage_error("-v takes a letter, not %s", quoted(optarg).c_str());
        settings.variable = optarg[0];
        settings.variable_given = true;
        break;
      case 'd':
        if (std::strlen(optarg) != 1)
          return usage_error("the delimiter must be one byte, not %s", quoted(optarg).c_str());
        settings.delimiter = optarg;
        break;
      case lenient:
        settings.lenient = true;
        break;
      case field: {
        std::int64_t n = 0;
        if (read_integer(optarg, 1, INT64_MAX, &n) != IntegerReading::read)
          return usage_error("invalid field %s", quoted(optarg).c_str());
        settings.field = n;
        settings.field_given = true;
        break;
      }
      case header:
        settings.header = true;
        break;
      case line_buffered:
        out.line_buffered = true;
        break;
      case keep_lines:
        settings.keep_lines = true;
        break;
      case list:
        action = show_list;
        break;
      case 'h':
        action = help;
        break;
      case version:
        action = show_version;
        break;
      default: {  // getopt_long has said what is wrong
        static const char try_help[] = "Try 'nubo-calc --help' for more information.\n";
        write_all(2, try_help, sizeof try_help - 1);
        return exit_usage;
      }
    }
  }
  if (action != none && optind < argc) return usage_error("extra operand %s", quoted(argv[optind]).c_str());
  if (action == help) return print_usage(), 0;
  if (action == show_list) return print_list(), 0;
  if (action == show_version) {
    out.text("nubo-calc " NUBO_VERSION "\n");
    return 0;
  }
  if (isatty(1)) out.line_buffered = true;
  const nubo_function *f = nullptr;
  if (optind < argc && looks_like_a_name(argv[optind])) {
    f = nubo_find_function(argv[optind]);
    if (f == nullptr)
      return usage_error("unknown function %s (nubo-calc --list shows them)", quoted(argv[optind]).c_str());
  }
  const int count = f != nullptr ? argc - optind - 1 : argc - optind;
  if (const char *why = misplaced_option(f, count)) return usage_error("%s", why);
  if (f != nullptr) return call_function(*f, count, argv + optind + 1);
  if (optind == argc) return handle_lines() ? 0 : exit_failed;
  bool all_handled = true;
  for (int i = optind; i < argc; ++i) all_handled &= handle_text(argv[i], Origin{});
  return all_handled ? 0 : exit_failed;
}

}  // namespace

int main(int argc, char **argv) {
#if defined(_WIN32)
  // Bytes as they are: no CRLF made of a line end, none taken apart.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#endif
  const int status = run(argc, argv);
  out.flush();
  return status;
}
