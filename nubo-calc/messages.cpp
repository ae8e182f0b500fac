#include "messages.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "printing.h"

namespace nubo_calc {

namespace {

// A text is quoted up to this many bytes, and cut with "..." beyond.
constexpr std::size_t longest_quote = 1000;

// Byte c of a quoted text as a C escape: \n, \' or \033.
void append_escape(std::string &q, unsigned char c) {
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
std::string reported;

// How many warnings were given, for --fatal-warnings.
long warnings_given = 0;

// The shown part of a text reaches this many bytes either side of the place.
constexpr std::size_t shown_around = 60;

// Byte c of a shown text as one column: a control byte as a space.
char shown(unsigned char c) { return c < 0x20 || c == 0x7f ? ' ' : static_cast<char>(c); }

// A UTF-8 character's first byte, or any byte that is not one's continuation.
bool starts_a_column(unsigned char c) { return (c & 0xc0) != 0x80; }

const char try_help[] = "Try 'nubo-calc --help' for more information.";

}  // namespace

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
    } else {
      append_escape(q, c);
    }
  }
  if (cut) q += in_escape ? "''..." : "...";
  q += '\'';
  if (q.compare(0, 4, "''$'") == 0) q.erase(0, 2);  // the text opens with an escape
  return q;
}

std::string quoted(const char *text) { return quoted(text, std::strlen(text)); }

void report(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  reported = formatted(format, arguments);
  write_message(reported);
  va_end(arguments);
}

const std::string &last_reason() { return reported; }

void warn(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  write_message(formatted(format, arguments));
  va_end(arguments);
  ++warnings_given;
}

bool warned() { return warnings_given > 0; }

void show_place(const char *text, std::size_t offset) {
  if (!isatty(2)) return;
  const std::size_t length = std::strlen(text);
  const std::size_t first = offset > shown_around ? offset - shown_around : 0;
  const std::size_t end = length - offset > shown_around ? offset + shown_around : length;
  std::string line = first > 0 ? "    ..." : "    ", caret = first > 0 ? "       " : "    ";
  for (std::size_t i = first; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    line += shown(c);
    if (i < offset && starts_a_column(c)) caret += ' ';
  }
  if (end < length) line += "...";
  const std::string shown_lines = line + "\n" + caret + "^\n";
  write_all(2, shown_lines.data(), shown_lines.size());
}

int usage_error(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  write_message(formatted(format, arguments) + "\n" + try_help);
  va_end(arguments);
  return exit_usage;
}

void fail_for_memory() {
  // Nothing allocated here: the message is written as it stands.
  static const char message[] = "nubo-calc: memory exhausted\n";
  out.flush();
  write_all(2, message, sizeof message - 1);
  _exit(exit_failed);
}

int point_to_help() {
  const std::string line = std::string(try_help) + "\n";
  write_all(2, line.data(), line.size());
  return exit_usage;
}

}  // namespace nubo_calc
