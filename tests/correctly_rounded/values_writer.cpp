// Writes the bits of the correctly rounded functions, fast paths and slow
// paths, on a reproducible stream of arguments: random bits over every
// domain and each function's hard regions, into a file in binary mode, so
// that every target writes the same bytes. A build configured with
// NUBO_CR_VALUES_REFERENCE (the correctly-rounded CI stage's cross builds)
// compares its file with the native build's, where MPFR is not at hand; the
// MPFR test checks the native values.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "correctly_rounded/both_builds.h"
#include "random.h"

namespace {

std::uint64_t bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

double from_bits(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

// Random bits, or with the biased exponent drawn from [low, low + span).
double any(Random &random) { return from_bits(random.next()); }
double near_exponent(Random &random, int low, int span) {
  const std::uint64_t e =
      static_cast<std::uint64_t>(low + static_cast<int>(random.below(static_cast<unsigned>(span))));
  return from_bits((random.next() & 0x800fffffffffffff) | (e << 52));
}

void write(std::FILE *out, const char *name, double a, double b, double fast, double slow_value) {
  std::fprintf(out, "%s %016" PRIx64 " %016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n", name, bits(a),
               bits(b), bits(fast), bits(slow_value));
}

void write_all(std::FILE *out, Random &random) {
  const double x = any(random), y = any(random);
  const double near_one = near_exponent(random, 1022, 2), small = near_exponent(random, 0, 1100);
  const double moderate = near_exponent(random, 1013, 20);
  write(out, "log", x, 0, cr::log(x), slow::log(x));
  write(out, "log", near_one, 0, cr::log(near_one), slow::log(near_one));
  write(out, "asin", near_one - 1, 0, cr::asin(near_one - 1), slow::asin(near_one - 1));
  write(out, "asin", small, 0, cr::asin(small), slow::asin(small));
  write(out, "atan2", x, y, cr::atan2(x, y), slow::atan2(x, y));
  write(out, "atan2", moderate, small, cr::atan2(moderate, small), slow::atan2(moderate, small));
  write(out, "hypot", x, y, cr::hypot(x, y), slow::hypot(x, y));
  write(out, "hypot", small, moderate, cr::hypot(small, moderate), slow::hypot(small, moderate));
  write(out, "pow", x, y, cr::pow(x, y), slow::pow(x, y));
  write(out, "pow", near_one, moderate * 64, cr::pow(near_one, moderate * 64),
        slow::pow(near_one, moderate * 64));
}

}  // namespace

// nubo_cr_values_writer ROUNDS FILE: ten lines a round.
int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nubo_cr_values_writer ROUNDS FILE\n");
    return 2;
  }
  std::FILE *out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  Random random(0x76616c756573);
  for (long k = 0, rounds = std::strtol(argv[1], nullptr, 10); k < rounds; ++k) write_all(out, random);
  return std::fclose(out) == 0 ? 0 : 1;
}
