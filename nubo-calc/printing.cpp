/*
 * Holds the program's one output buffer and the raw write beneath it: flushed blocks and oversized
 * texts go through write_all, and an error it returns ends the program in fail_to_write.
 */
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
    // A write may take fewer bytes than asked, so the loop resumes after those taken.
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

}  // namespace nubo_calc
