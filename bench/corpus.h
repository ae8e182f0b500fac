// A fixed, generated corpus of typical expression texts.
#ifndef NUBO_BENCH_CORPUS_H
#define NUBO_BENCH_CORPUS_H

#include <cstddef>
#include <string>
#include <vector>

struct ExpressionCorpus {
  std::vector<std::string> texts;
  // Where each number of each text begins, for timing strtod alone over the
  // very same numbers; filled once the texts are final.
  std::vector<const char *> numbers;
  std::size_t bytes = 0;
};

// The same corpus on every run and every machine: its own generator, seeded
// with a constant.
const ExpressionCorpus &expression_corpus();

#endif
