// A plain main for a harness: runs every file in the given folders through
// LLVMFuzzerTestOneInput, so the seed corpora and their checks run as an
// ordinary test in every build, without libFuzzer.
#include <dirent.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char **argv) {
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    DIR *dir = opendir(argv[i]);
    if (dir == nullptr) {
      std::fprintf(stderr, "cannot open %s\n", argv[i]);
      return 1;
    }
    for (;;) {
      errno = 0;  // a null entry with errno set is an error, not the end
      const dirent *entry = readdir(dir);
      if (entry == nullptr && errno != 0) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[i], std::strerror(errno));
        return 1;
      }
      if (entry == nullptr) break;
      if (entry->d_name[0] == '.') continue;
      std::ifstream in(std::string(argv[i]) + "/" + entry->d_name, std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
      ++files;
    }
    closedir(dir);
  }
  std::printf("%d inputs checked\n", files);
  return files > 0 ? 0 : 1;
}
