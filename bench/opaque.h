// What the benchmarks share: a way to keep the optimiser from knowing an
// argument's value.
#ifndef NUBO_BENCH_OPAQUE_H
#define NUBO_BENCH_OPAQUE_H

#include <benchmark/benchmark.h>

// Makes the optimiser forget the arguments' values on every iteration.
template <typename... T>
void opaque(T &...values) {
  (benchmark::DoNotOptimize(values), ...);
}

#endif
