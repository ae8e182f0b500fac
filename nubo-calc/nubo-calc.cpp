// nubo-calc: every nubo function from the command line.
//
//   nubo-calc [-v NAME] TEXT...    evaluates or solves each text
//   nubo-calc [-v NAME]            ... each line of standard input
//   nubo-calc FUNCTION ARG...      calls one function
//   nubo-calc --list | --help | --version
//
// The shared function table drives the functions: name, parameter kinds and
// names, and one adapter per shape of signature. Output goes through one buffered
// writer and numbers through one formatter; errors are reported out of line.
#include <sys/types.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "function_table.h"
#include "nubo.h"
#include "number_format.h"

namespace {

// ---- Output -----------------------------------------------------------------

// Standard output, written in large blocks.
class Output {
 public:
  ~Output() { flush(); }

  void text(const char *s, std::size_t length) {
    if (length > sizeof buffer - used) {
      flush();
      if (length > sizeof buffer) {
        std::fwrite(s, 1, length, stdout);
        return;
      }
    }
    std::memcpy(buffer + used, s, length);
    used += length;
  }
  void text(const char *s) { text(s, std::strlen(s)); }
  void character(char c) {
    if (used == sizeof buffer) flush();
    buffer[used++] = c;
  }
  void number(double v) {
    if (sizeof buffer - used < nubo_calc::max_formatted_length) flush();
    used += nubo_calc::format_double(v, buffer + used);
  }
  void integer(long v) {
    char digits[24];
    text(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
  }
  void flush() {
    if (used > 0) std::fwrite(buffer, 1, used, stdout);
    used = 0;
    std::fflush(stdout);
  }

 private:
  char buffer[1 << 16];
  std::size_t used = 0;
};

Output out;

// Messages go to standard error after what was printed before them, each
// in one write.
void write_message(const char *format, va_list arguments, const char *tail = "") {
  out.flush();
  char message[4096];
  int length = std::snprintf(message, sizeof message, "nubo-calc: ");
  length += std::vsnprintf(message + length, sizeof message - static_cast<std::size_t>(length), format, arguments);
  if (length >= static_cast<int>(sizeof message) - 1) length = static_cast<int>(sizeof message) - 2;
  length += std::snprintf(message + length, sizeof message - static_cast<std::size_t>(length), "\n%s", tail);
  if (length >= static_cast<int>(sizeof message)) length = static_cast<int>(sizeof message) - 1;
  std::fwrite(message, 1, static_cast<std::size_t>(length), stderr);
}

[[gnu::cold]] void report(const char *format, ...) __attribute__((format(printf, 1, 2)));
void report(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  write_message(format, arguments);
  va_end(arguments);
}

constexpr int exit_failed = 1;
constexpr int exit_usage = 2;

// A wrong command line: the message, a pointer to --help, and the exit status.
[[gnu::cold]] int usage_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
int usage_error(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  write_message(format, arguments, "Try 'nubo-calc --help' for more information.\n");
  va_end(arguments);
  return exit_usage;
}

// ---- Texts: expressions and equations -------------------------------------

// Where a text came from, for messages: an argument, or a line of standard input.
struct Origin {
  long line = 0;  // 0 for an argument
};

// A text is quoted whole up to this many bytes, and cut with "..." beyond.
constexpr int longest_quote = 1000;

[[gnu::cold]] void report_text(const Origin &origin, const char *what, const char *text, const char *tail) {
  const bool cut = std::strlen(text) > static_cast<std::size_t>(longest_quote);
  const char *ellipsis = cut ? "..." : "";
  if (origin.line > 0) {
    report("line %ld: %s '%.*s%s'%s", origin.line, what, longest_quote, text, ellipsis, tail);
  } else {
    report("%s '%.*s%s'%s", what, longest_quote, text, ellipsis, tail);
  }
}


// nubo_solve_poly_eq answers 0 both for an equation without real roots and
// for one it cannot read (a degree above 2, where the scan stops). Appending
// a dominant linear term tells them apart: it gives every readable text real
// roots, while a degree above 2 still ends the scan.
bool readable(const char *text, char variable) {
  std::string probe = text;
  probe += "=1e300*";
  probe += variable;
  double root1, root2;
  return nubo_solve_poly_eq(probe.c_str(), variable, &root1, &root2) > 0;
}

bool solve(const char *text, char variable, const Origin &origin) {
  double roots[2];
  const int count = nubo_solve_poly_eq(text, variable, &roots[0], &roots[1]);
  if (count == 0) {
    if (!readable(text, variable)) {
      const char tail[] = {' ', 'f', 'o', 'r', ' ', variable, '\0'};
      report_text(origin, "cannot solve", text, tail);
      return false;
    }
    out.text("no real solution\n");
  }
  for (int i = 0; i < count; ++i) {
    out.character(variable);
    out.text(" = ");
    out.number(roots[i]);
    out.character('\n');
  }
  return true;
}

// A text with "=" is an equation; any other an expression. No expression
// holds "=", so the text is first evaluated and looked at only when that fails.
bool handle_text(const char *text, char variable, const Origin &origin) {
  double value;
  if (nubo_eval_expr(text, &value)) {
    out.number(value);
    out.character('\n');
    return true;
  }
  if (std::strchr(text, '=') != nullptr) return solve(text, variable, origin);
  report_text(origin, "cannot evaluate", text, "");
  return false;
}

// The longest text the library reads.
constexpr std::size_t longest_text = INT_MAX;

// Each line of standard input, blank lines skipped; true when every one was handled.
bool handle_lines(char variable) {
  static char input_buffer[1 << 16];
  std::setvbuf(stdin, input_buffer, _IOFBF, sizeof input_buffer);
  char *line = nullptr;
  std::size_t capacity = 0;
  bool all_handled = true;
  Origin origin;
  for (ssize_t length; (length = getline(&line, &capacity, stdin)) != -1;) {
    ++origin.line;
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (length == 0) continue;
    if (static_cast<std::size_t>(length) > longest_text) {
      report("line %ld: longer than %zu bytes, the longest text nubo reads", origin.line, longest_text);
      all_handled = false;
    } else if (std::memchr(line, '\0', static_cast<std::size_t>(length)) != nullptr) {
      report("line %ld: holds a NUL byte", origin.line);
      all_handled = false;
    } else if (!handle_text(line, variable, origin)) {
      all_handled = false;
    }
  }
  std::free(line);
  return all_handled;
}

// ---- Functions ---------------------------------------------------------------
// Every function comes from the shared table, called through its shape's
// adapter; what a parameter takes and what a call prints follow the kinds
// the table gives. A real is an expression, an int or a long a decimal
// integer, a text is taken as it is, a variable is one byte.

// Whether this call failed, by its result kind.
bool failed(const nubo_function &f, const nubo_arguments &in, const nubo_results &r) {
  switch (f.result) {
    case NUBO_RESULT_FLAG:
    case NUBO_RESULT_SUMMARY: return r.integer == 0;
    case NUBO_RESULT_ROOTS: return r.integer == 0 && !readable(in.text, in.variable);
    default: return false;
  }
}

// A name as functions have them; no expression or equation looks like one.
// (nubo-calc never sets a locale: the character classes are the C locale's.)
bool looks_like_a_name(const char *s) {
  if (!std::isalpha(static_cast<unsigned char>(*s)) && *s != '_') return false;
  for (; *s != '\0'; ++s) {
    if (!std::isalnum(static_cast<unsigned char>(*s)) && *s != '_') return false;
  }
  return true;
}

// A decimal integer, optionally signed, within [min, max]. 0 when read,
// 1 when it is no integer, 2 when it is out of range.
int read_integer(const char *s, long min, long max, long *value) {
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  if (*s == '\0') return 1;
  const unsigned long limit = negative ? 0UL - static_cast<unsigned long>(min) : static_cast<unsigned long>(max);
  unsigned long magnitude = 0;
  bool too_large = false;
  for (; *s != '\0'; ++s) {
    if (*s < '0' || *s > '9') return 1;
    const unsigned digit = static_cast<unsigned>(*s - '0');
    if (magnitude > (limit - digit) / 10) too_large = true;
    if (!too_large) magnitude = magnitude * 10 + digit;
  }
  if (too_large) return 2;
  *value = negative ? static_cast<long>(0UL - magnitude) : static_cast<long>(magnitude);
  return 0;
}

// Reads input k of f from text; or returns the exit status of a wrong command line.
int read_argument(const nubo_function &f, int k, const char *text, nubo_arguments &in) {
  const char *name = f.parameters[k];
  switch (f.inputs[k]) {
    case 'd':
      if (!nubo_eval_expr(text, &in.reals[k])) {
        return usage_error("%s: %s: '%s' is not an expression with a finite value", f.name, name, text);
      }
      return 0;
    case 'i':
    case 'l': {
      const long low = f.inputs[k] == 'i' ? INT_MIN : LONG_MIN;
      const long high = f.inputs[k] == 'i' ? INT_MAX : LONG_MAX;
      const int status = read_integer(text, low, high, &in.integers[k]);
      if (status == 1) return usage_error("%s: %s: '%s' is not an integer", f.name, name, text);
      if (status == 2) return usage_error("%s: %s: %s is out of range (%ld to %ld)", f.name, name, text, low, high);
      return 0;
    }
    case 'c':
      if (std::strlen(text) != 1) return usage_error("%s: %s: '%s' is not a single byte", f.name, name, text);
      in.variable = text[0];
      return 0;
    default:
      in.text = text;
      return 0;
  }
}

void print_outputs(const double *values, long count) {
  for (long k = 0; k < count; ++k) {
    if (k > 0) out.character(' ');
    out.number(values[k]);
  }
}

// The results of one call on one line; or its reason on standard error.
int print_results(const nubo_function &f, const nubo_arguments &in, const nubo_results &r) {
  if (failed(f, in, r)) {
    report("%s: %s", f.name, f.result == NUBO_RESULT_ROOTS ? "the equation has a degree above 2" : f.reason);
    return exit_failed;
  }
  switch (f.result) {
    case NUBO_RESULT_REAL: out.number(r.value); break;
    case NUBO_RESULT_BOOLEAN:
    case NUBO_RESULT_INTEGER: out.integer(r.integer); break;
    case NUBO_RESULT_ROOTS: print_outputs(r.outputs, r.integer); break;
    default: print_outputs(r.outputs, f.output_count); break;
  }
  out.character('\n');
  return 0;
}

// A function over a column (stat_1var) takes its values as the arguments
// themselves, or the whitespace-separated numbers of standard input when
// there are none.
int call_over_column(const nubo_function &f, int count, char **args) {
  std::vector<double> values;
  if (count > 0) {
    values.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      if (!nubo_eval_expr(args[i], &values[static_cast<std::size_t>(i)])) {
        return usage_error("%s: value %d: '%s' is not an expression with a finite value", f.name, i + 1, args[i]);
      }
    }
  } else {
    std::string word;
    for (int c = getc_unlocked(stdin);; c = getc_unlocked(stdin)) {
      if (c != EOF && !std::isspace(c)) {
        word += static_cast<char>(c);
        continue;
      }
      if (!word.empty()) {
        double v;
        if (word.find('\0') != std::string::npos || !nubo_eval_expr(word.c_str(), &v)) {
          report("%s: value %zu: cannot read '%s'", f.name, values.size() + 1, word.c_str());
          return exit_failed;
        }
        values.push_back(v);
        word.clear();
      }
      if (c == EOF) break;
    }
  }
  if (values.size() > static_cast<std::size_t>(INT_MAX)) {
    report("%s: more than %d values", f.name, INT_MAX);
    return exit_failed;
  }
  nubo_arguments in{};
  in.values = values.data();
  in.count = static_cast<int>(values.size());
  nubo_results r{};
  nubo_call(&f, &in, &r);
  return print_results(f, in, r);
}

void print_parameters(const nubo_function &f) {
  for (int k = 0; k < f.input_count; ++k) {
    if (k > 0) out.character(' ');
    if (f.inputs[k] == 'a') {
      out.text("[value...]");
    } else {
      out.text(f.parameters[k]);
    }
  }
}

int call_function(const nubo_function &f, int count, char **args) {
  if (std::strchr(f.inputs, 'a') != nullptr) return call_over_column(f, count, args);
  if (count != f.input_count) {
    std::string names;
    for (int k = 0; k < f.input_count; ++k) (names += k > 0 ? " " : "") += f.parameters[k];
    return usage_error("%s takes %d argument%s (%s), got %d", f.name, f.input_count, f.input_count == 1 ? "" : "s",
                       names.c_str(), count);
  }
  nubo_arguments in{};
  for (int k = 0; k < count; ++k) {
    const int status = read_argument(f, k, args[k], in);
    if (status != 0) return status;
  }
  nubo_results r{};
  nubo_call(&f, &in, &r);
  return print_results(f, in, r);
}

void print_list() {
  for (const nubo_function &f : nubo_functions) {
    out.text(f.name);
    out.character(' ');
    print_parameters(f);
    out.character('\n');
  }
}

// The functions with their parameters and documentation, for --help and
// the man page.
void print_functions() {
  out.text("functions:\n");
  for (const nubo_function &f : nubo_functions) {
    out.text("  ");
    out.text(f.name);
    out.character(' ');
    print_parameters(f);
    out.text("\n      ");
    out.text(f.doc);
    out.character('\n');
  }
}

void print_usage() {
  out.text(
      "usage: nubo-calc [-v NAME] [TEXT...]\n"
      "       nubo-calc FUNCTION [ARG...]\n"
      "       nubo-calc --list | --help | --version\n"
      "\n"
      "Evaluates each TEXT, or each line of standard input when no TEXT is given.\n"
      "A text containing '=' is a linear or quadratic equation, solved for x, or\n"
      "for the single-byte NAME given with -v; its roots are printed as 'x = 3',\n"
      "or 'no real solution'. Any other text is an arithmetic expression: numbers\n"
      "in decimal or hexadecimal, + - * / ^, parentheses and prefix signs.\n"
      "\n"
      "With FUNCTION, one of the library's functions (nubo-calc --list shows them\n"
      "with their parameters), calls it with the ARGs: reals as expressions,\n"
      "integers in decimal, texts as they are. Every ARG is an argument, also one\n"
      "that begins with '-'. The results are printed on one line, separated by\n"
      "spaces: integers in decimal (is_prime prints 1 or 0), doubles as below.\n"
      "solve_poly_eq prints its roots, none when there is no real root.\n"
      "stat_1var without ARG reads whitespace-separated numbers from standard\n"
      "input, and prints the mean, the sample and the population standard\n"
      "deviation, the sum and the sum of squares.\n"
      "\n"
      "Doubles are printed as their shortest digits that read back to the same\n"
      "bits: 100, 0.30000000000000004, 1e+16, 1e-05, -0, nan, inf, -inf.\n"
      "\n");
  print_functions();
  out.text(
      "\n"
      "examples:\n"
      "  nubo-calc '2*(3+4)'                        prints 14\n"
      "  nubo-calc 'x^2 - 5x + 6 = 0'               prints x = 3 and x = 2\n"
      "  printf '0.1+0.2\\n1/3\\n' | nubo-calc        prints 0.30000000000000004 and 0.3333333333333333\n"
      "  nubo-calc solve_hypotenuse 3 2^2           prints 5\n"
      "  nubo-calc solve_ohms_law 1 12 0 4          prints 3\n"
      "  nubo-calc gcd 12 -18                       prints 6\n"
      "  nubo-calc nCr 5 2                          prints 10\n"
      "  seq 1 4 | nubo-calc stat_1var              prints 2.5 1.2909944487358056 1.118033988749895 10 30\n"
      "  nubo-calc vec3_cross 1 0 0 0 1 0           prints 0 0 1\n"
      "  nubo-calc poly_integral 1 0 0 0 0 1        prints 0.25\n"
      "  nubo-calc complex_div 1 1 0 1              prints 1 -1\n"
      "\n"
      "exit status: 0 when everything was handled ('no real solution' included),\n"
      "1 when a text could not be evaluated or read as an equation, or a function\n"
      "reported failure (the reason is on standard error), 2 for a wrong command\n"
      "line.\n");
}

int handle_texts(int argc, char **argv) {
  char variable = 'x';
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "-v") == 0) {
    if (argc < 3 || std::strlen(argv[2]) != 1) return usage_error("-v takes a variable name of one byte");
    variable = argv[2][0];
    first = 3;
  }
  bool all_handled = true;
  if (first < argc) {
    for (int i = first; i < argc; ++i) all_handled &= handle_text(argv[i], variable, Origin{});
  } else {
    all_handled = handle_lines(variable);
  }
  return all_handled ? 0 : exit_failed;
}

int run(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    print_usage();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    out.text("nubo-calc " NUBO_VERSION "\n");
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    print_list();
    return 0;
  }
  if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0 && std::isalpha(static_cast<unsigned char>(argv[1][2]))) {
    return usage_error("unknown option '%s'", argv[1]);
  }
  if (argc > 1 && looks_like_a_name(argv[1])) {
    const nubo_function *f = nubo_find_function(argv[1]);
    if (f == nullptr) return usage_error("unknown function '%s' (nubo-calc --list shows them)", argv[1]);
    return call_function(*f, argc - 2, argv + 2);
  }
  return handle_texts(argc, argv);
}

}  // namespace

int main(int argc, char **argv) {
  const int status = run(argc, argv);
  out.flush();
  if (std::ferror(stdout)) {
    std::fputs("nubo-calc: cannot write the output\n", stderr);
    return exit_failed;
  }
  return status;
}
