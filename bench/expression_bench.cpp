// The two text scanners over their fixed corpora, each beside strtod alone
// over the same numbers. Read "per_text" as the time of one text,
// "per_number" as the time of one strtod call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "corpus.h"
#include "nubo.h"

namespace {

std::string describe(const TextCorpus &corpus, int answered, const char *what) {
  return std::to_string(corpus.texts.size()) + " texts, " +
         std::to_string(corpus.bytes / corpus.texts.size()) + " bytes and " +
         std::to_string(corpus.numbers.size() / corpus.texts.size()) + " numbers per text on average, " +
         std::to_string(answered) + " " + what;
}

void describe_corpora() {
  double value = 0.0, root = 0.0;
  int evaluated = 0, solved = 0;
  for (const std::string &text : expression_corpus().texts) evaluated += nubo_eval_expr(text.c_str(), &value);
  for (const std::string &text : equation_corpus().texts)
    solved += nubo_solve_poly_eq(text.c_str(), 'x', &value, &root) > 0;
  benchmark::AddCustomContext("expression corpus", describe(expression_corpus(), evaluated, "evaluate"));
  benchmark::AddCustomContext("equation corpus", describe(equation_corpus(), solved, "have roots"));
}

benchmark::Counter per(std::size_t items) {
  return benchmark::Counter(static_cast<double>(items),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void strtod_alone(benchmark::State &state, const TextCorpus &corpus) {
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

void BM_eval_expr(benchmark::State &state) {
  const TextCorpus &corpus = expression_corpus();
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

// Each text of the corpus 16 times in a row: after its first call the branch
// predictor knows the text, so the mean per call approaches the cost of the
// work alone. Set beside BM_eval_expr, it shows how much of a call over the
// varied corpus is spent on mispredicted branches.
void BM_eval_expr_each_text_16_times(benchmark::State &state) {
  constexpr int repeats = 16;
  const TextCorpus &corpus = expression_corpus();
  for (auto _ : state) {
    for (const std::string &text : corpus.texts) {
      for (int r = 0; r < repeats; ++r) {
        double value = 0.0;
        benchmark::DoNotOptimize(nubo_eval_expr(text.c_str(), &value));
        benchmark::DoNotOptimize(value);
      }
    }
  }
  state.counters["per_call"] = per(corpus.texts.size() * repeats);
}
BENCHMARK(BM_eval_expr_each_text_16_times);

void BM_strtod_same_numbers(benchmark::State &state) { strtod_alone(state, expression_corpus()); }
BENCHMARK(BM_strtod_same_numbers);

void BM_solve_poly_eq(benchmark::State &state) {
  const TextCorpus &corpus = equation_corpus();
  for (auto _ : state) {
    for (const std::string &text : corpus.texts) {
      double root1 = 0.0, root2 = 0.0;
      benchmark::DoNotOptimize(nubo_solve_poly_eq(text.c_str(), 'x', &root1, &root2));
      benchmark::DoNotOptimize(root1);
    }
  }
  state.counters["per_text"] = per(corpus.texts.size());
}
BENCHMARK(BM_solve_poly_eq);

void BM_strtod_same_numbers_in_equations(benchmark::State &state) { strtod_alone(state, equation_corpus()); }
BENCHMARK(BM_strtod_same_numbers_in_equations);

const int corpora_described = (describe_corpora(), 0);

}  // namespace
