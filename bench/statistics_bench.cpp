// nubo_stat_1var beside one dependent binary64 addition per element over the
// same values: the sum's chain of additions is the floor of the one-pass
// statistics, since every addition waits for the one before it.
#include <benchmark/benchmark.h>

#include <vector>

#include "nubo.h"
#include "random.h"

namespace {

const std::vector<double> &values(std::size_t count) {
  static std::vector<double> data;
  if (data.size() < count) {
    Random rng(7);
    data.resize(count);
    for (double &v : data) v = static_cast<double>(rng.next() >> 11) * 0x1p-53 * 100.0;
  }
  return data;
}

void BM_stat_1var(benchmark::State &state) {
  const std::vector<double> &data = values(static_cast<std::size_t>(state.range(0)));
  const int count = static_cast<int>(state.range(0));
  double mean, sample_sd, population_sd, sum, sum_sq;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        nubo_stat_1var(data.data(), count, &mean, &sample_sd, &population_sd, &sum, &sum_sq));
    benchmark::ClobberMemory();
  }
  state.counters["per_value"] =
      benchmark::Counter(static_cast<double>(count),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_stat_1var)->Arg(10000)->Arg(10000000);

// The reference: one addition per element, each depending on the last.
void BM_dependent_addition_chain(benchmark::State &state) {
  const std::vector<double> &data = values(static_cast<std::size_t>(state.range(0)));
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) sum = sum + data[i];
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_value"] =
      benchmark::Counter(static_cast<double>(count),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_dependent_addition_chain)->Arg(10000)->Arg(10000000);

}  // namespace
