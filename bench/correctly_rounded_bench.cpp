// The correctly rounded functions beside the platform's math library, on the
// same random arguments: each pair's ratio is the cost of the same bits
// everywhere. The slow paths (every argument through them) and pow's worst
// case, a halfway case that only the exact test decides, bound the rare
// arguments' cost.
#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "correctly_rounded/both_builds.h"
#include "opaque.h"
#include "random.h"

namespace {

constexpr int argument_count = 4096;

double uniform(Random &random, double low, double high) {
  return low + (high - low) * static_cast<double>(random.next() >> 11) * 0x1p-53;
}

struct Arguments {
  std::vector<double> first, second;
};

// Random arguments in the ranges the library's callers give: pow of x in
// [2^-8, 2^8) and y in [-40, 40]; log over 2^-40 ... 2^40; asin over (-1, 1);
// atan2 and hypot of magnitudes within 2^-20 ... 2^20 of each other.
Arguments arguments_for(const char *function) {
  Random random(0x62656e6368);
  Arguments a;
  const std::string name = function;
  for (int k = 0; k < argument_count; ++k) {
    double x, y = 0;
    if (name == "pow") {
      x = std::exp2(uniform(random, -8, 8)), y = uniform(random, -40, 40);
    } else if (name == "log") {
      x = std::exp2(uniform(random, -40, 40));
    } else if (name == "asin") {
      x = uniform(random, -1, 1);
    } else {
      x = std::copysign(std::exp2(uniform(random, -20, 20)), uniform(random, -1, 1));
      y = std::copysign(std::exp2(uniform(random, -20, 20)), uniform(random, -1, 1));
    }
    a.first.push_back(x), a.second.push_back(y);
  }
  return a;
}

// Through a pointer, alike for the system's functions and the library's.
void unary(benchmark::State &state, double (*f)(double), const char *function) {
  const Arguments a = arguments_for(function);
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(a.first[k]));
    k = (k + 1) % argument_count;
  }
}

void binary(benchmark::State &state, double (*f)(double, double), const char *function) {
  const Arguments a = arguments_for(function);
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(a.first[k], a.second[k]));
    k = (k + 1) % argument_count;
  }
}

double system_pow(double x, double y) { return std::pow(x, y); }
double system_log(double x) { return std::log(x); }
double system_asin(double x) { return std::asin(x); }
double system_atan2(double y, double x) { return std::atan2(y, x); }
double system_hypot(double x, double y) { return std::hypot(x, y); }

// Each function three times: the system's, the library's, its slow path.
#define BENCHMARK_BESIDE_SYSTEM(form, name)                           \
  BENCHMARK_CAPTURE(form, system_##name, system_##name, #name);       \
  BENCHMARK_CAPTURE(form, correctly_rounded_##name, cr::name, #name); \
  BENCHMARK_CAPTURE(form, slow_path_##name, slow::name, #name)

BENCHMARK_BESIDE_SYSTEM(binary, pow);
BENCHMARK_BESIDE_SYSTEM(unary, log);
BENCHMARK_BESIDE_SYSTEM(unary, asin);
BENCHMARK_BESIDE_SYSTEM(binary, atan2);
BENCHMARK_BESIDE_SYSTEM(binary, hypot);

// (2^18 - 1)^3 has 54 bits: pow((2^18 - 1)^2, 1.5) lies halfway between two
// doubles, fails both rounding tests and is decided by the exact test.
void BM_pow_halfway_case(benchmark::State &state) {
  double x = 262143.0 * 262143.0, y = 1.5;
  for (auto _ : state) {
    opaque(x, y);
    benchmark::DoNotOptimize(cr::pow(x, y));
  }
}
BENCHMARK(BM_pow_halfway_case);

}  // namespace
