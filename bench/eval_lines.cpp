// The reference for nubo-calc over standard input: reads the lines as it
// does and evaluates each with nubo_eval_expr, printing nothing but a count.
//   eval_lines < FILE
// With --write N it writes N lines of the expression corpus instead, cycled.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corpus.h"
#include "nubo.h"

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
    const TextCorpus &corpus = expression_corpus();
    const long lines = std::atol(argv[2]);
    for (long i = 0; i < lines; ++i)
      std::puts(corpus.texts[static_cast<std::size_t>(i) % corpus.texts.size()].c_str());
    return 0;
  }
  static char input_buffer[1 << 16];
  std::setvbuf(stdin, input_buffer, _IOFBF, sizeof input_buffer);
  char *line = nullptr;
  std::size_t capacity = 0;
  long evaluated = 0;
  for (ssize_t length; (length = getline(&line, &capacity, stdin)) != -1;) {
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    double value;
    evaluated += nubo_eval_expr(line, &value);
  }
  std::free(line);
  std::printf("%ld lines evaluated\n", evaluated);
  return 0;
}
