#include "options.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "arguments.h"
#include "calling.h"
#include "failure_rules.h"
#include "function_table.h"
#include "messages.h"
#include "printing.h"
#include "settings.h"

namespace nubo_calc {

Settings settings;

namespace {

// ---- Help -------------------------------------------------------------------

// The help, with @COLUMN@ where the functions of a column are named,
// @BOOLEAN@ where those that answer yes or no are, @VARIABLE@ where the
// equations' default variable is, and @EPSILON@ where the near-zero bound
// of a divisor is.
const char usage[] =
    "Usage: nubo-calc [OPTION]... [TEXT]...\n"
    "  or:  nubo-calc [OPTION]... FUNCTION [ARG]...\n"
    "Evaluate each TEXT, or each line of standard input when no TEXT is given.\n"
    "A text containing '=' is a linear or quadratic equation, solved for @VARIABLE@ or\n"
    "for the variable -v names; its roots are printed as 'x = 3', or 'no real\n"
    "solution'. Any other text is an arithmetic expression: numbers in decimal\n"
    "or hexadecimal, + - * / ^, parentheses and prefix signs. '^' groups from\n"
    "the right, and a prefix sign binds tighter than it: -2^2 is 4. A divisor\n"
    "whose magnitude is below @EPSILON@ fails the expression, and so does nesting\n"
    "deeper than 256 levels (each '(' and each '^' is one).\n"
    "\n"
    "With FUNCTION, one of the library's functions (--list shows them), call it\n"
    "with the ARGs: reals as expressions, integers as integers (decimal or 0x\n"
    "hexadecimal digits and at most one exact exponent: 1e3, 2^62), texts as\n"
    "they are. The results are printed on one line, separated by spaces;\n"
    "@BOOLEAN@ prints 1 or 0. A function of one integer or real takes several\n"
    "ARGs, as factor does, and answers each on its own line.\n"
    "Without ARGs, call it once for each line of standard input: a function of\n"
    "a text takes the whole line, any other the line's blank-separated words.\n"
    "@COLUMN@ takes one number a line, read whole from the field --field names,\n"
    "and warns on standard error where cancellation cost its deviations digits.\n"
    "\n"
    "Options:\n"
    "  -v, --variable=NAME   solve equations for the one-byte NAME (default @VARIABLE@),\n"
    "                        and give it as a function's variable argument left out\n"
    "      --lenient         read equations with the library's own lenient scan\n"
    "      --field=N         @COLUMN@: the values are field N of a line (default 1)\n"
    "  -d, --delimiter=D     @COLUMN@: the byte D separates fields, not blanks\n"
    "      --header          @COLUMN@: the first line is a header, not a value\n"
    "      --keep-lines      one line of output for each input: an empty one for a\n"
    "                        blank line, 'error: REASON' for one that fails (the\n"
    "                        reason on standard error too), an equation's roots\n"
    "                        on one line as 'x = 3, x = 2'\n"
    "      --stop-at-first   stop at the first input that fails; by default every\n"
    "                        line is handled and the failed ones counted at the end\n"
    "      --fatal-warnings  exit with status 1 where an answer warned that it lost\n"
    "                        digits to rounding (the answer is printed all the same)\n"
    "      --line-buffered   write each line of output at once (the default on a\n"
    "                        terminal)\n"
    "      --list            list the functions: parameters, description, outputs\n"
    "  -h, --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Doubles are printed as their shortest digits that read back to the same\n"
    "bits: 100, 0.30000000000000004, 1e+16, 1e-05, -0. A NaN or an infinity is\n"
    "printed only where an argument is one. Options come before TEXT or\n"
    "FUNCTION; an argument such as -1.5 is a number, and -- ends the options.\n"
    "\n"
    "Examples:\n"
    "  nubo-calc '2*(3+4)'                      prints 14\n"
    "  nubo-calc 'x^2 - 5x + 6 = 0'             prints x = 3 and x = 2\n"
    "  nubo-calc solve_hypotenuse 3 2^2         prints 5\n"
    "  nubo-calc solve_ohms_law 1 12 0 4        prints 3\n"
    "  nubo-calc gcd 12 -18                     prints 6\n"
    "  nubo-calc is_prime 7 12                  prints 1 and 0\n"
    "  nubo-calc nCr 5 2                        prints 10\n"
    "  nubo-calc stat_1var 1 2 3                prints 2 1 0.8164965809277263 6 14\n"
    "  nubo-calc vec3_cross 1 0 0 0 1 0         prints 0 0 1\n"
    "  nubo-calc complex_div 1 1 0 1            prints 1 -1\n"
    "  printf '12 18\\n7 21\\n' | nubo-calc gcd   prints 6 and 7\n"
    "\n"
    "Exit status: 0 when every call gave an answer ('no real solution'\n"
    "included); 1 when a text could not be evaluated or solved, an argument or\n"
    "a line could not be read, or a function reported a failure (the reason is\n"
    "on standard error, the other inputs are still handled, and the count of\n"
    "failed lines of standard input comes last), or on a read or write error or\n"
    "memory exhaustion, which stops the program; 2 for a wrong command line: an\n"
    "unknown option or function, an option that does not apply, a count of\n"
    "arguments.\n"
    "A text that fails to read is reported with the reason and the byte offset\n"
    "where its reading stopped, and on a terminal shown with a caret under it.\n"
    "An answer that lost digits to rounding (a quadratic's root, a count that is\n"
    "not the exact integer, a deviation) is printed with a warning on standard\n"
    "error; with --fatal-warnings the exit status is then 1.\n";

// The names of the table's functions that `take`s: "stat_1var", or "a or b".
std::string functions_that(bool (*take)(const nubo_function &)) {
  std::string names;
  for (const nubo_function &f : nubo_functions) {
    if (!take(f)) continue;
    if (!names.empty()) names += " or ";
    names += f.name;
  }
  return names;
}

std::string column_functions() {
  return functions_that([](const nubo_function &f) { return f.inputs[0] == 'a'; });
}

void print_usage() {
  const std::string column = column_functions();
  const std::string boolean =
      functions_that([](const nubo_function &f) { return f.result == NUBO_RESULT_BOOLEAN; });
  char epsilon[max_formatted_length];
  const std::size_t epsilon_length = format_double(nubo_zero_epsilon, epsilon);
  for (const char *p = usage;;) {
    const char *at = std::strchr(p, '@');
    if (at == nullptr) return out.text(p);
    out.text(p, static_cast<std::size_t>(at - p));
    const char *end = std::strchr(at + 1, '@');
    const std::string name(at + 1, end);
    if (name == "COLUMN") out.text(column);
    if (name == "BOOLEAN") out.text(boolean);
    if (name == "VARIABLE") out.text(equation_solver().default_variable);
    if (name == "EPSILON") out.text(epsilon, epsilon_length);
    p = end + 1;
  }
}

// `text` after an indent, its words wrapped within 80 columns.
void print_wrapped(const char *indent, const std::string &text) {
  constexpr std::size_t width = 80;
  std::size_t column = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::size_t length = end - at;
    if (column > 0 && column + 1 + length > width) {
      out.end_line();
      column = 0;
    }
    if (column == 0) {
      out.text(indent);
      column = std::strlen(indent);
    } else {
      out.character(' ');
      ++column;
    }
    out.text(text.data() + at, length);
    column += length;
    at = end + 1;
  }
  if (column > 0) out.end_line();
}

// Each function on a line of its own, with its parameters, as it is
// called; below it, indented, its description and the names of what it
// prints, where it prints more than one number.
void print_list() {
  for (const nubo_function &f : nubo_functions) {
    out.text(f.name);
    for (int k = 0; k < f.input_count; ++k) {
      out.character(' ');
      out.text(f.inputs[k] == 'a' ? "[value...]" : f.parameters[k]);
    }
    out.end_line();
    std::string description = f.doc;
    if (f.output_count > 1 && f.result != NUBO_RESULT_ROOTS)
      description += std::string(" Prints ") + f.outputs + ".";
    print_wrapped("    ", description);
  }
}

// As GNU programs give it: the program, its package and version, then the
// copyright and the licence, from the project's LICENSE.
void print_version() {
  out.text("nubo-calc (nubo) " NUBO_VERSION "\n" NUBO_COPYRIGHT "\nLicense " NUBO_LICENSE
           ": <https://opensource.org/licenses/" NUBO_LICENSE
           ">.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n");
}

// ---- Options ----------------------------------------------------------------

enum Option {
  lenient = 256,
  field,
  header,
  line_buffered,
  keep_lines,
  stop_at_first,
  fatal_warnings,
  list,
  version
};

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
    {"stop-at-first", no_argument, nullptr, stop_at_first},
    {"fatal-warnings", no_argument, nullptr, fatal_warnings},
    {nullptr, 0, nullptr, 0},
};

// What the command line asks for besides calls.
enum class Action { call, help, show_version, show_list };

// seq's rule: an argument that starts like a negative number is no option.
bool is_negative_number(const char *s) {
  return s[0] == '-' && (std::isdigit(static_cast<unsigned char>(s[1])) ||
                         (s[1] == '.' && std::isdigit(static_cast<unsigned char>(s[2]))));
}

// Option c with its argument `value` into the settings or *action: 0, or
// the exit status of a usage error.
int take_option(int c, const char *value, Action *action) {
  switch (c) {
    case 'v':
      // A letter: a digit or a sign would be taken for a number or an operator.
      if (std::strlen(value) != 1 || !std::isalpha(static_cast<unsigned char>(value[0])))
        return usage_error("-v takes a letter, not %s", quoted(value).c_str());
      settings.variable = value[0];
      settings.variable_given = true;
      return 0;
    case 'd':
      if (std::strlen(value) != 1)
        return usage_error("the delimiter must be one byte, not %s", quoted(value).c_str());
      settings.delimiter = value;
      return 0;
    case field: {
      const std::int64_t most = std::numeric_limits<decltype(settings.field)>::max();
      if (read_integer(value, 1, most, &settings.field) != IntegerReading::read)
        return usage_error("invalid field %s", quoted(value).c_str());
      settings.field_given = true;
      return 0;
    }
    case lenient:
      settings.lenient = true;
      return 0;
    case header:
      settings.header = true;
      return 0;
    case line_buffered:
      out.line_buffered = true;
      return 0;
    case keep_lines:
      settings.keep_lines = true;
      return 0;
    case stop_at_first:
      settings.stop_at_first = true;
      return 0;
    case fatal_warnings:
      settings.fatal_warnings = true;
      return 0;
    // The first of --list, --help and --version is the one acted on.
    case list:
      if (*action == Action::call) *action = Action::show_list;
      return 0;
    case 'h':
      if (*action == Action::call) *action = Action::help;
      return 0;
    case version:
      if (*action == Action::call) *action = Action::show_version;
      return 0;
    default:  // getopt_long has said what is wrong
      return point_to_help();
  }
}

// The options before the operands: 0, or the exit status of a usage error.
int read_options(int argc, char **argv, Action *action) {
  // getopt_long reports a wrong option itself, as coreutils' programs let it,
  // under the program's own name.
  static char program_name[] = "nubo-calc";
  argv[0] = program_name;
  for (;;) {
    if (optind < argc && is_negative_number(argv[optind])) return 0;
    const int word = optind;  // the word getopt_long reads, in a run of short options too
    const int c = getopt_long(argc, argv, "+v:d:h", long_options, nullptr);
    if (c == -1) return 0;
    // As rm hints at "--" for a file whose name begins with "-".
    if (c == '?' && word < argc && reads_as_text(argv[word]))
      return usage_error("use -- before a text that begins with '-': nubo-calc -- %s",
                         quoted(argv[word]).c_str());
    if (const int status = take_option(c, optarg, action)) return status;
  }
}

// ---- Modes ------------------------------------------------------------------

// A name as functions have them; no expression or equation looks like one.
// (nubo-calc never sets a locale: the character classes are the C locale's.)
bool looks_like_a_name(const char *s) {
  if (!std::isalpha(static_cast<unsigned char>(*s)) && *s != '_') return false;
  for (; *s != '\0'; ++s) {
    if (!std::isalnum(static_cast<unsigned char>(*s)) && *s != '_') return false;
  }
  return true;
}

// Why the first option given that does not apply to a call of f (NULL for
// the texts and equations of no function) with `count` arguments does not,
// or "": an option is never ignored.
std::string misplaced_option(const nubo_function *f, int count) {
  const bool reads_a_column = f != nullptr && f->inputs[0] == 'a' && count == 0;
  const char *column_option = settings.field_given          ? "--field"
                              : !settings.delimiter.empty() ? "--delimiter"
                              : settings.header             ? "--header"
                                                            : nullptr;
  if (!reads_a_column && column_option != nullptr)
    return std::string(column_option) + " is for " + column_functions() + " over standard input";
  if (f != nullptr && f->inputs[0] == 'a' && settings.keep_lines)
    return std::string("--keep-lines is for one answer an input; ") + f->name + " gives one for its column";
  const bool reads_equations = f == nullptr || f->takes_lenient;
  if (!reads_equations && settings.variable_given) return "--variable is for equations";
  if (!reads_equations && settings.lenient) return "--lenient is for equations";
  if (f != nullptr && settings.variable_given && count == f->input_count) {
    for (int k = 0; k < f->input_count; ++k) {
      if (f->inputs[k] == 'c')
        return std::string("--variable and the argument ") + f->parameters[k] + " of " + f->name +
               " both name the variable: give one";
    }
  }
  return "";
}

// Whether a word among the operands is one that getopt_long would take for
// an option, had it come first: "--field", "--keep" (an abbreviation),
// "-h", "-v", "-vy", "-d,". No expression or equation reads so.
bool reads_as_option(const char *word) {
  if (word[0] != '-') return false;
  if (word[1] == '-') {
    const char *name = word + 2;
    const std::size_t length = std::strcspn(name, "=");
    for (const option *o = long_options; o->name != nullptr && length > 0; ++o) {
      if (std::strncmp(o->name, name, length) == 0) return true;
    }
    return length == 0 && name[0] == '\0';  // "--" itself
  }
  const bool takes_a_value = word[1] == 'v' || word[1] == 'd';
  return (word[1] == 'h' && word[2] == '\0') || (takes_a_value && (word[2] == '\0' || word[3] == '\0'));
}

// Why an operand at argv[first...] is an option out of its place, or "".
std::string option_among_operands(int first, int argc, char **argv, const nubo_function *f) {
  for (int i = first; i < argc; ++i) {
    if (reads_as_option(argv[i]))
      return quoted(argv[i]) + " is an option: options come before " +
             (f != nullptr ? "the function's name" : "the texts");
  }
  return "";
}

// The operands at argv[first...]: texts, or a function and its arguments;
// standard input's lines where they are missing. `options_ended`: "--" came
// before them, and none of them is an option.
int call(int first, int argc, char **argv, bool options_ended) {
  if (isatty(1)) out.line_buffered = true;
  const nubo_function *f = nullptr;
  if (first < argc && looks_like_a_name(argv[first])) {
    f = nubo_find_function(argv[first]);
    if (f == nullptr)
      return usage_error("unknown function %s (nubo-calc --list shows them)", quoted(argv[first]).c_str());
  }
  const int count = f != nullptr ? argc - first - 1 : argc - first;
  if (const std::string why = misplaced_option(f, count); !why.empty()) return usage_error("%s", why.c_str());
  if (!options_ended) {
    if (const std::string why = option_among_operands(first, argc, argv, f); !why.empty())
      return usage_error("%s", why.c_str());
  }
  if (f != nullptr) return call_function(*f, count, argv + first + 1);
  if (first == argc) return handle_lines();
  return handle_texts(count, argv + first);
}

}  // namespace

int run(int argc, char **argv) {
  std::set_new_handler(fail_for_memory);
  settings.variable = equation_solver().default_variable[0];
  Action action = Action::call;
  if (const int status = read_options(argc, argv, &action)) return status;
  if (action != Action::call && optind < argc)
    return usage_error("extra operand %s", quoted(argv[optind]).c_str());
  switch (action) {
    case Action::help:
      print_usage();
      return 0;
    case Action::show_list:
      print_list();
      return 0;
    case Action::show_version:
      print_version();
      return 0;
    case Action::call:
      break;
  }
  const bool options_ended = optind > 1 && std::strcmp(argv[optind - 1], "--") == 0;
  const int status = call(optind, argc, argv, options_ended);
  return status == 0 && settings.fatal_warnings && warned() ? exit_failed : status;
}

}  // namespace nubo_calc
