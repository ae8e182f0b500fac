// nubo-calc: every nubo function from the command line.
//
//   nubo-calc [-v NAME] TEXT...    evaluates or solves each text
//   nubo-calc [-v NAME]            ... each line of standard input
//   nubo-calc FUNCTION ARG...      calls one function
//   nubo-calc --list | --help | --version
//
// One table drives the functions: name, parameter kinds and names, and a
// small adapter that calls the function. Output goes through one buffered
// writer and numbers through one formatter; errors are reported out of line.
#include <sys/types.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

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

// What a parameter takes: a real (an expression), a 32- or 64-bit integer
// (decimal), a text, or a one-byte variable name.
enum Kind : char { real = 'd', int32 = 'i', int64 = 'l', text = 't', byte = 'c' };

struct Inputs {
  double reals[9];
  long integers[9];
  const char *texts[9];
  // The i-th argument, by its kind.
  double d(int i) const { return reals[i]; }
  int i(int i) const { return static_cast<int>(integers[i]); }
  long l(int i) const { return integers[i]; }
  const char *t(int i) const { return texts[i]; }
  char c(int i) const { return texts[i][0]; }
};

// What a call gives: doubles, or one integer; or a failure with its reason.
struct Results {
  double values[5];
  int count = 0;
  bool is_integer = false;
  long integer = 0;
  const char *failure = nullptr;

  bool reals(std::initializer_list<double> vs) {
    for (double v : vs) values[count++] = v;
    return true;
  }
  bool whole(long v) {
    is_integer = true;
    integer = v;
    return true;
  }
  bool fail(const char *reason) {
    failure = reason;
    return false;
  }
};

struct Function {
  const char *name;
  const char *kinds;       // one Kind per parameter
  const char *parameters;  // their names, for --list and messages
  bool (*call)(const Inputs &, Results &);
};

bool solve_poly_eq_call(const Inputs &in, Results &r) {
  double roots[2];
  const int count = nubo_solve_poly_eq(in.t(0), in.c(1), &roots[0], &roots[1]);
  if (count == 0 && !readable(in.t(0), in.c(1))) return r.fail("the equation has a degree above 2");
  for (int k = 0; k < count; ++k) r.values[r.count++] = roots[k];
  return true;
}

bool stat_1var_of(const double *values, long count, Results &r) {
  if (count > INT_MAX) return r.fail("more than 2147483647 values");
  double f[5];
  if (!nubo_stat_1var(values, static_cast<int>(count), &f[0], &f[1], &f[2], &f[3], &f[4])) {
    return r.fail("there are no values");
  }
  return r.reals({f[0], f[1], f[2], f[3], f[4]});
}

// In the header's order. stat_1var takes its values as the arguments
// themselves (or standard input), so it is called apart.
const Function functions[] = {
    {"eval_expr", "t", "expr",
     [](const Inputs &in, Results &r) {
       double v;
       return nubo_eval_expr(in.t(0), &v) ? r.reals({v}) : r.fail("cannot evaluate the expression");
     }},
    {"solve_poly_eq", "tc", "equation variable", solve_poly_eq_call},
    {"solve_cramers_2x2", "dddddd", "a1 b1 c1 a2 b2 c2",
     [](const Inputs &in, Results &r) {
       double x, y;
       return nubo_solve_cramers_2x2(&x, &y, in.d(0), in.d(1), in.d(2), in.d(3), in.d(4), in.d(5))
                  ? r.reals({x, y})
                  : r.fail("the determinant is near zero");
     }},
    {"solve_remainder_2nd_deg", "dddd", "a b c r",
     [](const Inputs &in, Results &r) {
       return r.reals({nubo_solve_remainder_2nd_deg(in.d(0), in.d(1), in.d(2), in.d(3))});
     }},
    {"solve_fractional_linear", "dddd", "a b c d",
     [](const Inputs &in, Results &r) {
       return r.reals({nubo_solve_fractional_linear(in.d(0), in.d(1), in.d(2), in.d(3))});
     }},
    {"solve_radical_equation", "ddd", "a b c",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_radical_equation(in.d(0), in.d(1), in.d(2))}); }},
    {"solve_parallel_resistors", "dd", "r1 r2",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_parallel_resistors(in.d(0), in.d(1))}); }},
    {"solve_ohms_law", "iddd", "mode voltage current resistance",
     [](const Inputs &in, Results &r) {
       double v;
       return nubo_solve_ohms_law(in.i(0), &v, in.d(1), in.d(2), in.d(3))
                  ? r.reals({v})
                  : r.fail("the mode is not 0, 1 or 2, or the divisor is near zero");
     }},
    {"solve_power", "iddd", "mode voltage current resistance",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_power(in.i(0), in.d(1), in.d(2), in.d(3))}); }},
    {"solve_critical_angle", "dd", "incident_index transmitted_index",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_critical_angle(in.d(0), in.d(1))}); }},
    {"solve_wave_speed", "dd", "frequency wavelength",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_wave_speed(in.d(0), in.d(1))}); }},
    {"solve_centripetal_scaling", "d", "speed_factor",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_centripetal_scaling(in.d(0))}); }},
    {"solve_hypotenuse", "dd", "leg_a leg_b",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_hypotenuse(in.d(0), in.d(1))}); }},
    {"solve_rectangle_area", "dd", "width height",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_rectangle_area(in.d(0), in.d(1))}); }},
    {"solve_rectangle_perimeter", "dd", "width height",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_rectangle_perimeter(in.d(0), in.d(1))}); }},
    {"solve_circle_circumference", "d", "radius",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_circle_circumference(in.d(0))}); }},
    {"solve_discount", "dd", "price percent",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_discount(in.d(0), in.d(1))}); }},
    {"solve_vat", "dd", "price percent",
     [](const Inputs &in, Results &r) { return r.reals({nubo_solve_vat(in.d(0), in.d(1))}); }},
    {"is_prime", "l", "n", [](const Inputs &in, Results &r) { return r.whole(nubo_is_prime(in.l(0))); }},
    {"gcd", "ll", "a b", [](const Inputs &in, Results &r) { return r.whole(nubo_gcd(in.l(0), in.l(1))); }},
    {"lcm", "ll", "a b", [](const Inputs &in, Results &r) { return r.whole(nubo_lcm(in.l(0), in.l(1))); }},
    {"factorial", "i", "n", [](const Inputs &in, Results &r) { return r.reals({nubo_factorial(in.i(0))}); }},
    {"nPr", "ii", "n r", [](const Inputs &in, Results &r) { return r.reals({nubo_nPr(in.i(0), in.i(1))}); }},
    {"nCr", "ii", "n r", [](const Inputs &in, Results &r) { return r.reals({nubo_nCr(in.i(0), in.i(1))}); }},
    {"log_base", "dd", "base x",
     [](const Inputs &in, Results &r) { return r.reals({nubo_log_base(in.d(0), in.d(1))}); }},
    {"stat_1var", "", "[value...]", nullptr},
    {"vec3_dot", "dddddd", "ax ay az bx by bz",
     [](const Inputs &in, Results &r) {
       return r.reals({nubo_vec3_dot(in.d(0), in.d(1), in.d(2), in.d(3), in.d(4), in.d(5))});
     }},
    {"vec3_cross", "dddddd", "ax ay az bx by bz",
     [](const Inputs &in, Results &r) {
       double x, y, z;
       nubo_vec3_cross(&x, &y, &z, in.d(0), in.d(1), in.d(2), in.d(3), in.d(4), in.d(5));
       return r.reals({x, y, z});
     }},
    {"vec3_mag", "ddd", "x y z",
     [](const Inputs &in, Results &r) { return r.reals({nubo_vec3_mag(in.d(0), in.d(1), in.d(2))}); }},
    {"matrix_det2x2", "dddd", "a b c d",
     [](const Inputs &in, Results &r) { return r.reals({nubo_matrix_det2x2(in.d(0), in.d(1), in.d(2), in.d(3))}); }},
    {"matrix_det3x3", "ddddddddd", "a b c d e f g h i",
     [](const Inputs &in, Results &r) {
       return r.reals({nubo_matrix_det3x3(in.d(0), in.d(1), in.d(2), in.d(3), in.d(4), in.d(5), in.d(6), in.d(7),
                                          in.d(8))});
     }},
    {"poly_derivative", "ddddd", "a b c d x",
     [](const Inputs &in, Results &r) {
       return r.reals({nubo_poly_derivative(in.d(0), in.d(1), in.d(2), in.d(3), in.d(4))});
     }},
    {"poly_integral", "dddddd", "a b c d lower upper",
     [](const Inputs &in, Results &r) {
       return r.reals({nubo_poly_integral(in.d(0), in.d(1), in.d(2), in.d(3), in.d(4), in.d(5))});
     }},
    {"complex_add", "dddd", "a_re a_im b_re b_im",
     [](const Inputs &in, Results &r) {
       double re, im;
       nubo_complex_add(&re, &im, in.d(0), in.d(1), in.d(2), in.d(3));
       return r.reals({re, im});
     }},
    {"complex_sub", "dddd", "a_re a_im b_re b_im",
     [](const Inputs &in, Results &r) {
       double re, im;
       nubo_complex_sub(&re, &im, in.d(0), in.d(1), in.d(2), in.d(3));
       return r.reals({re, im});
     }},
    {"complex_mul", "dddd", "a_re a_im b_re b_im",
     [](const Inputs &in, Results &r) {
       double re, im;
       nubo_complex_mul(&re, &im, in.d(0), in.d(1), in.d(2), in.d(3));
       return r.reals({re, im});
     }},
    {"complex_div", "dddd", "a_re a_im b_re b_im",
     [](const Inputs &in, Results &r) {
       double re, im;
       return nubo_complex_div(&re, &im, in.d(0), in.d(1), in.d(2), in.d(3))
                  ? r.reals({re, im})
                  : r.fail("the divisor's squared modulus is below 1e-12");
     }},
    {"complex_mag", "dd", "re im",
     [](const Inputs &in, Results &r) { return r.reals({nubo_complex_mag(in.d(0), in.d(1))}); }},
    {"complex_arg", "dd", "re im",
     [](const Inputs &in, Results &r) { return r.reals({nubo_complex_arg(in.d(0), in.d(1))}); }},
};

const Function *find_function(const char *name) {
  for (const Function &f : functions) {
    if (std::strcmp(f.name, name) == 0) return &f;
  }
  return nullptr;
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

// The name of parameter `index` in a space-separated list.
std::string parameter_name(const char *parameters, int index) {
  const char *p = parameters;
  for (int i = 0; i < index; ++i) p = std::strchr(p, ' ') + 1;
  const char *end = std::strchr(p, ' ');
  return end == nullptr ? std::string(p) : std::string(p, end);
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

// Reads argument i of f from text; or returns the exit status of a wrong command line.
int read_argument(const Function &f, int i, const char *text, Inputs &in) {
  // The parameter's name, for the messages alone.
  auto name = [&] { return parameter_name(f.parameters, i); };
  switch (f.kinds[i]) {
    case real:
      if (!nubo_eval_expr(text, &in.reals[i])) {
        return usage_error("%s: %s: '%s' is not an expression with a finite value", f.name, name().c_str(), text);
      }
      return 0;
    case int32:
    case int64: {
      const long low = f.kinds[i] == int32 ? INT_MIN : LONG_MIN;
      const long high = f.kinds[i] == int32 ? INT_MAX : LONG_MAX;
      const int status = read_integer(text, low, high, &in.integers[i]);
      if (status == 1) return usage_error("%s: %s: '%s' is not an integer", f.name, name().c_str(), text);
      if (status == 2) {
        return usage_error("%s: %s: %s is out of range (%ld to %ld)", f.name, name().c_str(), text, low, high);
      }
      return 0;
    }
    case byte:
      if (std::strlen(text) != 1) return usage_error("%s: %s: '%s' is not a single byte", f.name, name().c_str(), text);
      in.texts[i] = text;
      return 0;
    default:
      in.texts[i] = text;
      return 0;
  }
}

int print_results(const Function &f, const Results &r, bool called) {
  if (!called) {
    report("%s: %s", f.name, r.failure);
    return exit_failed;
  }
  if (r.is_integer) {
    out.integer(r.integer);
  } else {
    for (int k = 0; k < r.count; ++k) {
      if (k > 0) out.character(' ');
      out.number(r.values[k]);
    }
  }
  out.character('\n');
  return 0;
}

// stat_1var over the arguments, or over the whitespace-separated numbers of
// standard input when there are none.
int call_stat_1var(const Function &f, int count, char **args) {
  std::vector<double> values;
  if (count > 0) {
    values.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      if (!nubo_eval_expr(args[i], &values[static_cast<std::size_t>(i)])) {
        return usage_error("stat_1var: value %d: '%s' is not an expression with a finite value", i + 1, args[i]);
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
          report("stat_1var: value %zu: cannot read '%s'", values.size() + 1, word.c_str());
          return exit_failed;
        }
        values.push_back(v);
        word.clear();
      }
      if (c == EOF) break;
    }
  }
  Results r;
  const bool called = stat_1var_of(values.data(), static_cast<long>(values.size()), r);
  return print_results(f, r, called);
}

int call_function(const Function &f, int count, char **args) {
  if (f.call == nullptr) return call_stat_1var(f, count, args);
  const int wanted = static_cast<int>(std::strlen(f.kinds));
  if (count != wanted) {
    return usage_error("%s takes %d argument%s (%s), got %d", f.name, wanted, wanted == 1 ? "" : "s", f.parameters,
                       count);
  }
  Inputs in;
  for (int i = 0; i < count; ++i) {
    const int status = read_argument(f, i, args[i], in);
    if (status != 0) return status;
  }
  Results r;
  const bool called = f.call(in, r);
  return print_results(f, r, called);
}

void print_list() {
  for (const Function &f : functions) {
    out.text(f.name);
    out.character(' ');
    out.text(f.parameters);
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
    const Function *f = find_function(argv[1]);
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
