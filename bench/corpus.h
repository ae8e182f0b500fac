// Fixed, generated corpora of typical expression and equation texts.
#ifndef NUBO_BENCH_CORPUS_H
#define NUBO_BENCH_CORPUS_H

#include <cstddef>
#include <string>
#include <vector>

struct TextCorpus {
  std::vector<std::string> texts;
  // Where each number of each text begins, for timing strtod alone over the
  // very same numbers; filled once the texts are final.
  std::vector<const char *> numbers;
  std::size_t bytes = 0;
};

// The same corpora on every run and every machine: their own generator,
// seeded with a constant.
const TextCorpus &expression_corpus();

// Linear and quadratic equations in x, such as '2.5x^2 - 3x + 1 = 0x1p-2'.
const TextCorpus &equation_corpus();

#endif
