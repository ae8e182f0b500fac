#include "test_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

GuardedText::GuardedText(const std::string &s) : GuardedText(s.c_str(), s.size()) {}

GuardedText::GuardedText(const char *bytes, std::size_t length) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t readable = (length + 1 + page - 1) / page * page;
  area_size = readable + page;
  void *mapped = mmap(nullptr, area_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) std::abort();
  area = static_cast<char *>(mapped);
  if (mprotect(area + readable, page, PROT_NONE) != 0) std::abort();
  char *start = area + readable - (length + 1);
  std::memcpy(start, bytes, length);
  start[length] = '\0';
  text = start;
}

GuardedText::~GuardedText() { munmap(area, area_size); }
