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

[[gnu::cold]] void report(const char *format, ...) __attribute__((format(printf, 1, 2)));
void report(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  write_message(formatted(format, arguments));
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
  bool lenient = false;
  std::int64_t field = 1;  // stat_1var's column on standard input, from 1
  std::string delimiter;   // empty: fields are separated by blanks
  bool header = false;
};

Settings settings;

// ---- Standard input --------------------------------------------------------------

// Each line of standard input without its line end (LF or CRLF), blank ones
// (spaces only) skipped, read in large blocks; a read error ends the program
// with its reason.
class Lines {
 public:
  // The next line, or nullptr at the end of the input.
  const char *next(std::size_t &length) {
    while (read_line()) {
      ++origin.line;
      std::size_t n = line.size();
      if (n > 0 && line[n - 1] == '\r') line.resize(--n);
      if (is_blank(line.data(), n)) continue;
      length = n;
      return line.c_str();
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

bool handle_lines() {
  Lines lines;
  bool all_handled = true;
  std::size_t length = 0;
  for (const char *line; (line = lines.next(length)) != nullptr;) {
    if (const char *why = unfit_text(line, length)) {
      report("line %ld: %s", lines.origin.line, why);
      all_handled = false;
    } else if (!handle_text(line, lines.origin)) {
      all_handled = false;
    }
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

// A decimal integer, optionally signed, within [min, max]: 0 when read, 1
// when it is no decimal integer, 2 when it is out of range.
int read_decimal(const char *s, std::int64_t min, std::int64_t max, std::int64_t *value) {
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  if (*s == '\0') return 1;
  const std::uint64_t limit =
      negative ? 0 - static_cast<std::uint64_t>(min) : static_cast<std::uint64_t>(max);
  std::uint64_t magnitude = 0;
  bool too_large = false;
  for (; *s != '\0'; ++s) {
    if (*s < '0' || *s > '9') return 1;
    const unsigned digit = static_cast<unsigned>(*s - '0');
    if (magnitude > (limit - digit) / 10) too_large = true;
    if (!too_large) magnitude = magnitude * 10 + digit;
  }
  if (too_large) return 2;
  *value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return 0;
}

// Doubles up to 2^53 in magnitude hold every integer exactly.
constexpr double largest_exact = 0x1p53;

// Input k of f from text, or why it cannot be.
std::string read_argument(const nubo_function &f, int k, const char *text, nubo_arguments &in) {
  const std::string name = std::string(f.name) + ": " + f.parameters[k] + ": ";
  switch (f.inputs[k]) {
    case 'd':
      if (!nubo_eval_expr(text, &in.reals[k]))
        return name + quoted(text) + " is not an expression with a finite value";
      return "";
    case 'i':
    case 'l': {
      const std::int64_t low = f.inputs[k] == 'i' ? INT_MIN : INT64_MIN;
      const std::int64_t high = f.inputs[k] == 'i' ? INT_MAX : INT64_MAX;
      const std::string range =
          " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")";
      const int status = read_decimal(text, low, high, &in.integers[k]);
      if (status == 2) return name + quoted(text) + range;
      if (status == 0) return "";
      // What the reals take, when it is an integer that a double holds exactly.
      double v = 0.0;
      if (!nubo_eval_expr(text, &v) || v != std::trunc(v) || std::fabs(v) > largest_exact) {
        return name + quoted(text) + " is not an integer";
      }
      if (v < static_cast<double>(low) || v > static_cast<double>(high)) return name + quoted(text) + range;
      in.integers[k] = static_cast<std::int64_t>(v);
      return "";
    }
    case 'c':
      if (std::strlen(text) != 1) return name + quoted(text) + " is not a single byte";
      in.variable = text[0];
      return "";
    default:
      in.text = text;
      return "";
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
  nubo_results r{};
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
  if (f.result == NUBO_RESULT_SUMMARY && nubo_stat_digits_lost(in.values, in.count, r.outputs[1])) {
    report("%s%s: warning: %s", origin.prefix().c_str(), f.name, nubo_digits_lost_warning);
  }
  return true;
}

// One call of f with `count` arguments; false when it failed. A wrong
// argument is reported and returns false too, with *usage set for the
// command line's own.
bool call_with(const nubo_function &f, int count, char **args, const Origin &origin, bool *usage) {
  // A wrong argument: a wrong command line, or a failed line of standard input.
  auto refuse = [&](const std::string &why) {
    if (origin.line == 0) {
      *usage = true;
      usage_error("%s", why.c_str());
    } else {
      report("%s%s", origin.prefix().c_str(), why.c_str());
    }
    return false;
  };
  if (count != f.input_count) {
    std::string names;
    for (int k = 0; k < f.input_count; ++k) (names += k > 0 ? " " : "") += f.parameters[k];
    return refuse(std::string(f.name) + " takes " + std::to_string(f.input_count) + " argument" +
                  (f.input_count == 1 ? "" : "s") + " (" + names + "), got " + std::to_string(count));
  }
  nubo_arguments in{};
  in.variable = settings.variable;
  for (int k = 0; k < count; ++k) {
    const std::string why = read_argument(f, k, args[k], in);
    if (!why.empty()) return refuse(why);
  }
  return print_results(f, in, origin);
}

// The blank-separated words of a line, as argv-like pointers into `storage`.
std::vector<char *> split_words(std::string &storage) {
  std::vector<char *> words;
  char *p = storage.data();
  while (*p != '\0') {
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '\0') break;
    words.push_back(p);
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p != '\0') *p++ = '\0';
  }
  return words;
}

// f once for each line of standard input: a function whose first input is a
// text takes the whole line as that text (an equation's variable from -v);
// any other takes the line's blank-separated words as its arguments.
int call_over_lines(const nubo_function &f) {
  Lines lines;
  bool all_handled = true;
  std::size_t length = 0;
  std::string storage;
  char variable_text[2] = {settings.variable, '\0'};
  for (const char *line; (line = lines.next(length)) != nullptr;) {
    if (const char *why = unfit_text(line, length)) {
      report("line %ld: %s", lines.origin.line, why);
      all_handled = false;
      continue;
    }
    storage.assign(line, length);
    std::vector<char *> words;
    if (f.inputs[0] == 't') {
      words.push_back(storage.data());
      if (f.input_count == 2) words.push_back(variable_text);
    } else {
      words = split_words(storage);
    }
    bool usage = false;
    all_handled &= call_with(f, static_cast<int>(words.size()), words.data(), lines.origin, &usage);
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

// stat_1var over its arguments, or over one value a line of standard input
// from the chosen field.
int call_over_column(const nubo_function &f, int count, char **args) {
  std::vector<double> values;
  if (count > 0) {
    values.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      if (!nubo_eval_expr(args[i], &values[static_cast<std::size_t>(i)])) {
        return usage_error("%s: value %d: %s is not an expression with a finite value", f.name, i + 1,
                           quoted(args[i]).c_str());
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
      } else if (field.find('\0') != std::string::npos || !nubo_eval_expr(field.c_str(), &v)) {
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
      "integers or as what the reals take for an exact integer (0x10, 1e3), texts\n"
      "as they are. The results are printed on one line, separated by spaces.\n"
      "Without ARGs, call it once for each line of standard input: a function of\n"
      "a text takes the whole line, any other the line's blank-separated words.\n"
      "stat_1var takes one value a line, from the field --field names.\n"
      "\n"
      "Options:\n"
      "  -v, --variable=NAME   solve equations for the one-byte NAME (default x)\n"
      "      --lenient         read equations with the library's own lenient scan\n"
      "      --field=N         stat_1var: the values are field N of each line (default 1)\n"
      "  -d, --delimiter=D     stat_1var: fields are separated by the byte D, not blanks\n"
      "      --header          stat_1var: the first line is a header, not a value\n"
      "      --line-buffered   write each line of output at once (the default on a terminal)\n"
      "      --list            list the functions with their parameters\n"
      "  -h, --help            display this help and exit\n"
      "      --version         output version information and exit\n"
      "\n"
      "Doubles are printed as their shortest digits that read back to the same\n"
      "bits: 100, 0.30000000000000004, 1e+16, 1e-05, -0, nan, inf, -inf. Options\n"
      "come before TEXT or FUNCTION; an argument such as -1.5 is a number, and --\n"
      "ends the options.\n"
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
      "included); 1 when a text could not be evaluated or read as an equation, a\n"
      "function reported a failure, or a line of standard input could not be\n"
      "read (the reason is on standard error, and the other lines are still\n"
      "handled), or on a read or write error; 2 for a wrong command line.\n");
}

// ---- Command line ------------------------------------------------------------------------

enum Option { lenient = 256, field, header, line_buffered, list, version };

const option long_options[] = {
    {"variable", required_argument, nullptr, 'v'}, {"lenient", no_argument, nullptr, lenient},
    {"field", required_argument, nullptr, field},  {"delimiter", required_argument, nullptr, 'd'},
    {"header", no_argument, nullptr, header},      {"line-buffered", no_argument, nullptr, line_buffered},
    {"list", no_argument, nullptr, list},          {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, version},    {nullptr, 0, nullptr, 0},
};

// seq's rule: an argument that starts like a negative number is no option.
bool is_negative_number(const char *s) {
  return s[0] == '-' && (std::isdigit(static_cast<unsigned char>(s[1])) ||
                         (s[1] == '.' && std::isdigit(static_cast<unsigned char>(s[2]))));
}

int run(int argc, char **argv) {
  enum { none, help, show_version, show_list } action = none;
  opterr = 0;
  for (;;) {
    if (optind < argc && is_negative_number(argv[optind])) break;
    const int c = getopt_long(argc, argv, "+:v:d:h", long_options, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'v':
        if (std::strlen(optarg) != 1)
          return usage_error("-v takes a variable name of one byte, not %s", quoted(optarg).c_str());
        settings.variable = optarg[0];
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
        if (read_decimal(optarg, 1, INT64_MAX, &n) != 0 || n < 1)
          return usage_error("invalid field %s", quoted(optarg).c_str());
        settings.field = n;
        break;
      }
      case header:
        settings.header = true;
        break;
      case line_buffered:
        out.line_buffered = true;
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
      case '?':
        if (optopt != 0) return usage_error("invalid option -- '%c'", optopt);
        return usage_error("unrecognized option %s", quoted(argv[optind - 1]).c_str());
      case ':':
      default:
        return usage_error("option %s requires an argument", quoted(argv[optind - 1]).c_str());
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
  if (optind < argc && looks_like_a_name(argv[optind])) {
    const nubo_function *f = nubo_find_function(argv[optind]);
    if (f == nullptr)
      return usage_error("unknown function %s (nubo-calc --list shows them)", quoted(argv[optind]).c_str());
    return call_function(*f, argc - optind - 1, argv + optind + 1);
  }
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
