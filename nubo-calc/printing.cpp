#include "printing.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "messages.h"

namespace nubo_calc {

Output out;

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

void fail_to_write(int error) {
  std::string message = "nubo-calc: write error: ";
  message += std::strerror(error);
  message += '\n';
  write_all(2, message.data(), message.size());
  _exit(exit_failed);
}

namespace {

void print_outputs(const double *values, std::int64_t count) {
  for (std::int64_t k = 0; k < count; ++k) {
    if (k > 0) out.character(' ');
    out.number(values[k]);
  }
}

}  // namespace

void print_answer(const nubo_function &f, const nubo_results &r, bool is_2_63) {
  switch (f.result) {
    case NUBO_RESULT_REAL:
      out.number(r.value);
      break;
    case NUBO_RESULT_BOOLEAN:
      out.integer(r.integer);
      break;
    case NUBO_RESULT_INTEGER:
      if (is_2_63) {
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
}

}  // namespace nubo_calc
