// splitmix64: a reproducible sequence from a seed, for generated tests (which
// print the seed of a failing case) and the benchmark corpus. The same on
// every machine, unlike the standard library's distributions.
#ifndef NUBO_TESTS_RANDOM_H
#define NUBO_TESTS_RANDOM_H

#include <cstdint>

class Random {
 public:
  explicit Random(std::uint64_t seed) : state(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
  bool chance(unsigned percent) { return below(100) < percent; }

 private:
  std::uint64_t state;
};

#endif
