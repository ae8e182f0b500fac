// Every function called from many threads at once, each thread with outputs
// of its own, must give what it gives on one thread. Run under the tsan
// preset, this also shows that no call touches shared mutable data.
#include <atomic>
#include <thread>
#include <vector>

#include "function_table.h"
#include "test_support.h"

namespace {

using Fingerprint = std::vector<std::uint64_t>;

// Arguments for calls of every function, from a few values per kind: each
// real and integer differs by its position, and every text function reads
// both an expression and an equation.
std::vector<nubo_arguments> sample_calls() {
  static const double values[] = {0.3, 0.3, 0.3, 1e-3, 7.25};
  static const char *const texts[] = {"2*(3+4)^0.5 - 1/3 + 0x1p-3", "x^2 - 5x + 6 = 0"};
  std::vector<nubo_arguments> calls;
  for (int round = 0; round < 3; ++round) {
    nubo_arguments in{};
    for (int k = 0; k < NUBO_MOST_INPUTS; ++k) {
      in.reals[k] = 0.1 * (k + 1) + 1.5 * round;
      in.integers[k] = round == 2 ? 1000003 - k : 12 * round + 25 - k;
    }
    in.text = texts[round % 2];
    in.variable = 'x';
    in.values = values;
    in.count = 5;
    calls.push_back(in);
  }
  return calls;
}

// Every call of every function; each result and output is recorded.
Fingerprint call_everything(const std::vector<nubo_arguments> &calls) {
  Fingerprint f;
  for (const nubo_function &function : nubo_functions) {
    for (const nubo_arguments &in : calls) {
      nubo_results r{};
      nubo_call(&function, &in, &r);
      f.push_back(bits(r.value));
      f.push_back(static_cast<std::uint64_t>(r.integer));
      for (double v : r.outputs) f.push_back(bits(v));
    }
  }
  return f;
}

TEST(Threads, ConcurrentCallsGiveTheSingleThreadedResults) {
  const std::vector<nubo_arguments> calls = sample_calls();
  const Fingerprint expected = call_everything(calls);
  constexpr int thread_count = 8;
  constexpr int rounds = 200;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&] {
      for (int r = 0; r < rounds; ++r)
        if (call_everything(calls) != expected) ++mismatches;
    });
  }
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
