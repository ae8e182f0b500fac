// What nubo-calc reads from standard input: its lines, read in large
// blocks, the words and fields of a line, and a field as one number.
#ifndef NUBO_CALC_READING_H
#define NUBO_CALC_READING_H

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "messages.h"

namespace nubo_calc {

// A blank of the C locale, which nubo-calc never leaves: a space, or one of
// \t \n \v \f \r, as isspace() has them there without a call.
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// "read error: REASON", and exit 1.
[[noreturn, gnu::cold]] void fail_to_read(int error);

// Each line of standard input without its line end (LF or CRLF), read in
// large blocks; a read error ends the program with its reason. (Here, not
// out of line: each line passes through.)
class Lines {
 public:
  // The next line that is not blank (spaces only), or nullptr at the end of
  // the input: the caller's to split in place until it asks for the next.
  // With --keep-lines, a blank line is given too, as `blank`, so that it
  // keeps its place in the output.
  char *next(std::size_t &length, bool &blank) {
    for (char *text; (text = read_line(length)) != nullptr;) {
      ++origin.line;
      if (length > 0 && text[length - 1] == '\r') text[--length] = '\0';
      blank = is_blank(text, length);
      if (blank && !keep_blank) continue;
      return text;
    }
    return nullptr;
  }
  char *next(std::size_t &length) {
    bool blank = false;
    return next(length, blank);
  }

  // Whether the line last given may hold a NUL byte: not where it lies in
  // one block read that held none, as nearly every line does.
  bool may_hold_nul() const { return nul_read || assembled; }

  Origin origin;            // the line last given
  bool keep_blank = false;  // blank lines are given, not skipped

 private:
  // The next line, its "\n" left out and ended in place, and its length;
  // nullptr at the end. A line within the block is given where it lies; one
  // that runs across blocks is assembled in `line`.
  char *read_line(std::size_t &length) {
    assembled = false;
    line.clear();
    for (;;) {
      char *at = block + start;
      char *newline = static_cast<char *>(std::memchr(at, '\n', filled - start));
      if (newline != nullptr) {
        *newline = '\0';
        start = static_cast<std::size_t>(newline - block) + 1;
        length = static_cast<std::size_t>(newline - at);
        if (!assembled) return at;
        line.append(at, length);
        return given(length);
      }
      line.append(at, filled - start);
      assembled = true;
      start = filled = 0;
      const ssize_t got = ::read(0, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) fail_to_read(errno);
      if (got == 0) return line.empty() ? nullptr : given(length);  // a last line without its "\n"
      filled = static_cast<std::size_t>(got);
      nul_read = std::memchr(block, '\0', filled) != nullptr;
    }
  }

  char *given(std::size_t &length) {
    length = line.size();
    return line.data();
  }

  static bool is_blank(const char *s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!is_space(s[i])) return false;
    }
    return true;
  }

  static char block[1 << 16];
  std::size_t start = 0, filled = 0;
  bool nul_read = false;   // the block holds a NUL byte
  bool assembled = false;  // the line last given runs across blocks
  std::string line;
};

// The most bytes of a text, as the text kind's description says.
extern const std::uint64_t longest_text;

// "longer than N bytes, the longest text nubo reads".
[[gnu::cold]] const char *too_long_text();

// Why a line cannot be a text for the library, or nullptr; one that cannot
// hold a NUL byte is not searched for one.
inline const char *unfit_text(const char *line, std::size_t length, bool may_hold_nul) {
  if (length > longest_text) return too_long_text();
  if (may_hold_nul && std::memchr(line, '\0', length) != nullptr) return "holds a NUL byte";
  return nullptr;
}

// The blank-separated words of a line, as argv-like pointers into it, each
// ended in place.
void split_words(char *line, std::vector<char *> &words);

// Field `index` (from 1) of a line into `field`: blank-separated, or split
// at the one byte of `delimiter`; false where the line has fewer fields.
bool field_of(const char *line, std::size_t length, std::int64_t index, const std::string &delimiter,
              std::string &field);

// How a field reads as a number: as one, as none, or as one beyond a
// double's range, which strtod reports (1e400, 1e-400).
enum class FieldReading { read, not_a_number, out_of_range };

// A field as one number, read whole as strtod reads it (nubo-calc keeps the
// C locale): "2024-01-05" is no number, and neither is an empty field. A
// number too large for a double, or too small for any but 0, is out of
// range: it would be read as an infinity or a 0 it does not say.
FieldReading read_field_number(const std::string &field, double *value);

}  // namespace nubo_calc

#endif
