/*
 * Cuts a line of input into words in place, or copies one field out of it and reads that whole as
 * a double. What is wrong with a line or field comes back as a value, while a failed read ends the
 * program.
 */
#include "reading.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "function_table.h"

namespace nubo_calc {

char Lines::block[1 << 16];

const std::uint64_t longest_text = static_cast<std::uint64_t>(nubo_kind_of('t')->highest);

const char *too_long_text() {
  // Static, so the pointer returned stays valid after the call.
  static const std::string message =
      "longer than " + std::to_string(longest_text) + " bytes, the longest text nubo reads";
  return message.c_str();
}

void fail_to_read(int error) {
  report("read error: %s", std::strerror(error));
  std::exit(exit_failed);
}

void split_words(char *line, std::vector<char *> &words) {
  char *p = line;
  while (*p != '\0') {
    while (*p != '\0' && is_space(*p)) ++p;
    if (*p == '\0') break;
    words.push_back(p);
    while (*p != '\0' && !is_space(*p)) ++p;
    // Steps past the NUL just written; otherwise the outer loop would end at the first word of "12
    // 18".
    if (*p != '\0') *p++ = '\0';
  }
}

bool field_of(const char *line, std::size_t length, std::int64_t index, const std::string &delimiter,
              std::string &field) {
  std::int64_t at = 1;
  if (delimiter.empty()) {
    for (std::size_t i = 0;; ++at) {
      while (i < length && is_space(line[i])) ++i;
      const std::size_t start = i;
      while (i < length && !is_space(line[i])) ++i;
      if (start == i) return false;
      if (at == index) return field.assign(line + start, i - start), true;
    }
  }
  const char d = delimiter[0];
  for (std::size_t start = 0;; ++at) {
    // Each delimiter ends a field, so empty ones count: split at ',', "a,,b" has an empty field 2
    // and "b" as field 3.
    const char *end = static_cast<const char *>(std::memchr(line + start, d, length - start));
    const std::size_t stop = end == nullptr ? length : static_cast<std::size_t>(end - line);
    if (at == index) return field.assign(line + start, stop - start), true;
    if (end == nullptr) return false;
    start = stop + 1;
  }
}

FieldReading read_field_number(const std::string &field, double *value) {
  // An empty field would pass the end check below, since strtod stops at offset 0, its full
  // length.
  if (field.empty() || field.find('\0') != std::string::npos) return FieldReading::not_a_number;
  char *end = nullptr;
  // strtod leaves errno alone on success, so an earlier ERANGE must be cleared.
  errno = 0;
  *value = std::strtod(field.c_str(), &end);
  if (end != field.c_str() + field.size()) return FieldReading::not_a_number;
  // A subnormal that strtod also reports is the nearest double there is.
  if (errno == ERANGE && (std::isinf(*value) || *value == 0.0)) return FieldReading::out_of_range;
  return FieldReading::read;
}

}  // namespace nubo_calc
