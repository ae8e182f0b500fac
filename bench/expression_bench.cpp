// nubo_eval_expr over the fixed corpus, beside strtod alone over the same
// numbers. Read "per_text" as the time of one text, "per_number" as the time
// of one strtod call.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "corpus.h"
#include "nubo.h"

namespace {

void describe_corpus() {
  const ExpressionCorpus &corpus = expression_corpus();
  double value = 0.0;
  int evaluated = 0;
  for (const std::string &text : corpus.texts) evaluated += nubo_eval_expr(text.c_str(), &value);
  benchmark::AddCustomContext("corpus",
                              std::to_string(corpus.texts.size()) + " texts, " +
                                  std::to_string(corpus.bytes / corpus.texts.size()) + " bytes and " +
                                  std::to_string(corpus.numbers.size() / corpus.texts.size()) +
                                  " numbers per text on average, " + std::to_string(evaluated) + " evaluate");
}

benchmark::Counter per(std::size_t items) {
  return benchmark::Counter(static_cast<double>(items),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_eval_expr(benchmark::State &state) {
  const ExpressionCorpus &corpus = expression_corpus();
  for (auto _ : state) {
    for (const std::string &text : corpus.texts) {
      double value = 0.0;
      benchmark::DoNotOptimize(nubo_eval_expr(text.c_str(), &value));
      benchmark::DoNotOptimize(value);
    }
  }
  state.counters["per_text"] = per(corpus.texts.size());
}
BENCHMARK(BM_eval_expr);

void BM_strtod_same_numbers(benchmark::State &state) {
  const ExpressionCorpus &corpus = expression_corpus();
  for (auto _ : state) {
    for (const char *number : corpus.numbers) {
      char *end = nullptr;
      benchmark::DoNotOptimize(std::strtod(number, &end));
      benchmark::DoNotOptimize(end);
    }
  }
  state.counters["per_text"] = per(corpus.texts.size());
  state.counters["per_number"] = per(corpus.numbers.size());
}
BENCHMARK(BM_strtod_same_numbers);

const int corpus_described = (describe_corpus(), 0);

}  // namespace
