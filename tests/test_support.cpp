/*
 * Builds and frees the guarded copy of a text, on Windows or on a POSIX system: reserve whole
 * pages, take access away from the last one, then copy the text up against that boundary.
 */
#include "test_support.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdlib>

GuardedText::GuardedText(const std::string &s) : GuardedText(s.c_str(), s.size()) {}

GuardedText::GuardedText(const char *bytes, std::size_t length) {
#if defined(_WIN32)
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
#else
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
  // Rounds the text and its terminator up to whole pages: with 4096-byte pages, a length of 4095
  // takes one page and 4096 takes two.
  const std::size_t readable = (length + 1 + page - 1) / page * page;
  area_size = readable + page;
#if defined(_WIN32)
  area = static_cast<char *>(VirtualAlloc(nullptr, area_size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  DWORD old_protection = 0;
  if (area == nullptr || !VirtualProtect(area + readable, page, PAGE_NOACCESS, &old_protection)) std::abort();
#else
  void *mapped = mmap(nullptr, area_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) std::abort();
  area = static_cast<char *>(mapped);
  if (mprotect(area + readable, page, PROT_NONE) != 0) std::abort();
#endif
  char *start = area + readable - (length + 1);
  std::memcpy(start, bytes, length);
  start[length] = '\0';
  text = start;
}

GuardedText::~GuardedText() {
#if defined(_WIN32)
  // MEM_RELEASE requires a size of 0 and frees the whole reservation.
  VirtualFree(area, 0, MEM_RELEASE);
#else
  munmap(area, area_size);
#endif
}
