// nubo_is_prime for the largest prime below 2^63 beside the straightforward
// remainder loop over the same divisors, the reference for its speed.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "nubo.h"

namespace {

constexpr std::int64_t top_prime = 9223372036854775783;  // 2^63 - 25

// Trial division with the integer remainder of every divisor.
int reference_is_prime(std::int64_t n) {
  if (n <= 1) return 0;
  if (n <= 3) return 1;
  const std::uint64_t m = static_cast<std::uint64_t>(n);
  if (m % 2 == 0 || m % 3 == 0) return 0;
  for (std::uint64_t i = 5; i <= m / i; i += 6)
    if (m % i == 0 || m % (i + 2) == 0) return 0;
  return 1;
}

void BM_is_prime_2p63_minus_25(benchmark::State &state) {
  std::int64_t n = top_prime;
  for (auto _ : state) {
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(nubo_is_prime(n));
  }
}
BENCHMARK(BM_is_prime_2p63_minus_25)->Unit(benchmark::kMillisecond);

void BM_reference_remainder_loop_2p63_minus_25(benchmark::State &state) {
  std::int64_t n = top_prime;
  for (auto _ : state) {
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(reference_is_prime(n));
  }
}
BENCHMARK(BM_reference_remainder_loop_2p63_minus_25)->Unit(benchmark::kMillisecond);

}  // namespace
