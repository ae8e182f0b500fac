// What nubo-calc says on standard error: its messages, each a line after
// what was printed before it, with the input's bytes quoted as GNU tools
// quote file names; and its exit statuses.
#ifndef NUBO_CALC_MESSAGES_H
#define NUBO_CALC_MESSAGES_H

#include <cstddef>
#include <string>

namespace nubo_calc {

constexpr int exit_failed = 1;
constexpr int exit_usage = 2;

// `text` in '...', each run of bytes outside printable ASCII (a quote among
// them) as $'...' with C escapes, cut with "..." after 1000 bytes.
std::string quoted(const char *text, std::size_t length);
std::string quoted(const char *text);

// Where an input came from: an argument, or a line of standard input.
struct Origin {
  long line = 0;  // 0 for an argument
  std::string prefix() const { return line > 0 ? "line " + std::to_string(line) + ": " : ""; }
};

// "nubo-calc: MESSAGE", as printf formats it.
[[gnu::cold]] void report(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A warning of an answer that was given: "nubo-calc: MESSAGE", as report()
// writes it, and counted for --fatal-warnings.
[[gnu::cold]] void warn(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Whether warn() has been called.
bool warned();

// On a terminal, `text` on a line of its own with a caret under byte
// `offset` (its end when that is its length), as compilers show where they
// stopped; nothing on any other standard error.
[[gnu::cold]] void show_place(const char *text, std::size_t offset);

// The message of the last report().
const std::string &last_reason();

// A wrong command line: the message and a pointer to --help; exit_usage.
[[gnu::cold]] int usage_error(const char *format, ...) __attribute__((format(printf, 1, 2)));

// "nubo-calc: memory exhausted", after what was printed before it, and
// exit 1: for a failed allocation anywhere (the new handler) and a column
// that cannot grow.
[[noreturn, gnu::cold]] void fail_for_memory();

// The pointer to --help alone, after a message of getopt_long's; exit_usage.
[[gnu::cold]] int point_to_help();

}  // namespace nubo_calc

#endif
