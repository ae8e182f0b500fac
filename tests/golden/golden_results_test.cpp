// Replays golden_results.txt: every call must give the recorded bits. The
// library's own arithmetic must match everywhere; values from the C math
// library must match on the platform that wrote the file, and elsewhere
// stay within the budget recorded on their line. A build with the
// library's own correctly rounded math functions has no budget: every
// result matches everywhere. With nubo.hpp (NUBO_GOLDEN_THROUGH_CPP), each
// call is also made through it and must give the C call's bits or throw
// as the rules judge that call: one replay for both, since the slowest
// lines (primes near 2^63) take seconds under an emulator.
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden_calls.h"
#ifdef NUBO_GOLDEN_THROUGH_CPP
#include "cpp_replay.h"
#include "failure_rules.h"
#include "nubo.hpp"
#endif

namespace {

// Whether a recorded result word and a replayed one agree, compared as the
// values they stand for: on the platform that wrote the file, exactly.
// Elsewhere integers and the library's own doubles exactly, but for NaNs:
// IEEE 754 leaves the sign and payload of a NaN that an operation makes
// (inf - inf, 0 * inf) to the processor. x86-64 makes 0xfff8000000000000,
// aarch64 0x7ff8000000000000, SPARC 0x7fffffffffffffff and legacy-NaN MIPS
// 0x7ff7ffffffffffff, so any NaN agrees with any NaN. The NaN sentinel is
// the exception: its bits are the contract's on every platform. The math
// library's doubles agree within `budget` ulps, or exactly where the math
// is the library's own.
enum class Agreement { exact, other_nan, within_budget, differ };

// A line's budget is glibc's, and every platform's math library keeps it:
// the Windows builds take the C runtime's pow, within 2 ulps here, in place
// of mingw-w64's own, which was up to 341,619 ulps away (1.0000001^1e7).
Agreement agree(const std::string &recorded, const std::string &replayed, bool same_platform, bool sentinel,
                long budget) {
  std::uint64_t a_bits = 0, b_bits = 0;
  const bool reals = golden::read_real(recorded, a_bits) && golden::read_real(replayed, b_bits);
  if (!reals) return recorded == replayed ? Agreement::exact : Agreement::differ;
  if (sentinel)
    return a_bits == golden::nan_sentinel_bits && b_bits == a_bits ? Agreement::exact : Agreement::differ;
  if (a_bits == b_bits) return Agreement::exact;
  if (same_platform) return Agreement::differ;
  const double a = golden::from_bits(a_bits), b = golden::from_bits(b_bits);
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b) ? Agreement::other_nan : Agreement::differ;
  if (!golden::math_has_budget) return Agreement::differ;
  if (budget >= 0 && golden::ulps_apart(a, b) <= static_cast<std::uint64_t>(budget))
    return Agreement::within_budget;
  return Agreement::differ;
}

// The math-library result farthest from the recorded one, which a platform's
// budget is measured by.
struct WidestDistance {
  std::uint64_t ulps = 0;
  std::string function;

  void note(const std::string &in, const std::string &recorded, const std::string &replayed) {
    std::uint64_t a = 0, b = 0;
    golden::read_real(recorded, a);
    golden::read_real(replayed, b);
    const std::uint64_t distance = golden::ulps_apart(golden::from_bits(a), golden::from_bits(b));
    if (distance > ulps) ulps = distance, function = in;
  }
};

#ifdef NUBO_GOLDEN_THROUGH_CPP
// The golden calls through nubo.hpp: where the rules call the C call an
// answer, the same bits; where they call it a failure, the exception of its
// kind.
struct ThroughCpp {
  int answered = 0, thrown = 0;

  void check(const nubo_function &f, const golden::Call &c, const nubo_results &from_c, int line_number) {
    nubo_verdict verdict;
    nubo_judge(&f, &c.in, &from_c, 0, &verdict);
    nubo_results from_cpp = golden::fresh_results();
    switch (verdict.kind) {
      case NUBO_ANSWERED:
        ++answered;
        cpp_replay::call(f.name, c.in, from_cpp);
        EXPECT_EQ(golden::result_words(f, from_cpp), golden::result_words(f, from_c))
            << "line " << line_number;
        break;
      case NUBO_FAILED:
        ++thrown;
        EXPECT_THROW(cpp_replay::call(f.name, c.in, from_cpp), nubo::error) << "line " << line_number;
        break;
      case NUBO_OUT_OF_RANGE:
      case NUBO_ANSWER_IS_2_63:
        ++thrown;
        EXPECT_THROW(cpp_replay::call(f.name, c.in, from_cpp), nubo::overflow_error)
            << "line " << line_number;
        break;
    }
  }
};
#endif

TEST(GoldenResults, EveryCallGivesTheRecordedBits) {
  std::string written_on;
  const std::vector<golden::Line> lines = golden::read_golden(NUBO_GOLDEN_RESULTS, written_on);
  ASSERT_GE(lines.size(), 3000u) << NUBO_GOLDEN_RESULTS;
  const bool same_platform = written_on == golden::platform();
  std::cout << "written on " << written_on << ", replayed on " << golden::platform() << " with "
            << golden::math()
            << (same_platform || !golden::math_has_budget ? ": every result bit for bit\n"
                                                          : ": its results within their budget\n");

  std::vector<std::string> seen;
  int failures = 0, within_budget = 0, other_nans = 0, sentinels = 0, left_out = 0, left_out_calls = 0,
      own_arithmetic_left_out = 0;
  WidestDistance widest;
#ifdef NUBO_GOLDEN_THROUGH_CPP
  ThroughCpp through_cpp;
#endif
  for (const golden::Line &line : lines) {
    const nubo_function *f = nubo_find_function(line.function.c_str());
    ASSERT_NE(f, nullptr) << "line " << line.number << ": " << line.function;
    if (seen.empty() || seen.back() != line.function) seen.push_back(line.function);
    if (golden::leaves_out_function(line.function)) {
      ++left_out_calls;
      continue;
    }
    if (golden::leaves_out_own_arithmetic(*f)) {
      ++own_arithmetic_left_out;
      continue;
    }
    golden::Call c;
    ASSERT_TRUE(golden::parse_inputs(*f, line.inputs, c)) << "line " << line.number;
    if (golden::leaves_out_prime(*f, c)) {
      ++left_out;
      continue;
    }
    const nubo_results results = golden::call(*f, c);
    const std::vector<std::string> replayed = golden::result_words(*f, results);
#ifdef NUBO_GOLDEN_THROUGH_CPP
    through_cpp.check(*f, c, results, line.number);
#endif

    const long budget =
        line.budget == "=" ? -1 : std::stol(line.budget);  // "=": the library's own arithmetic
    const bool sentinel = f->failure == NUBO_FAILS_NAN && f->sentinel_fails(&c.in);
    sentinels += sentinel;
    bool same = replayed.size() == line.results.size();
    for (std::size_t k = 0; same && k < replayed.size(); ++k) {
      const Agreement agreement = agree(line.results[k], replayed[k], same_platform, sentinel, budget);
      same = agreement != Agreement::differ;
      other_nans += agreement == Agreement::other_nan;
      if (agreement == Agreement::within_budget) {
        ++within_budget;
        widest.note(line.function, line.results[k], replayed[k]);
      }
    }
    if (!same && ++failures <= 20) {
      ADD_FAILURE() << "line " << line.number << ": " << line.function << " " << golden::format_inputs(*f, c)
                    << "\n  recorded " << ::testing::PrintToString(line.results) << "\n  replayed "
                    << ::testing::PrintToString(replayed) << " (budget " << line.budget << ")";
    }
  }
  EXPECT_EQ(failures, 0);
  if (own_arithmetic_left_out == 0) {
    EXPECT_GT(sentinels, 0) << "the file has calls that give the NaN sentinel";
  }
#ifdef NUBO_GOLDEN_THROUGH_CPP
  EXPECT_GT(through_cpp.answered, 2000) << "calls answered through nubo.hpp";
  EXPECT_GT(through_cpp.thrown, 100) << "calls that throw through nubo.hpp";
#endif
  // Each function's lines together, in the table's order. A function newer
  // than the file has none until the file is written anew, which the run
  // says; one that had lines cannot lose them unseen, since the writer
  // always writes every function.
  std::size_t next = 0;
  for (const nubo_function &f : nubo_functions) {
    if (next < seen.size() && seen[next] == f.name) {
      ++next;
    } else {
      std::cout << f.name << " has no golden lines yet: write the file anew (see the README)\n";
    }
  }
  EXPECT_EQ(next, seen.size()) << "every function's lines together, in the table's order";
  if (left_out_calls > 0) {
    std::cout << left_out_calls << " lines of functions this emulator cannot run left out\n";
  }
  if (left_out > 0) {
    std::cout << left_out << " is_prime lines of numbers from 2^40 on left out under emulation\n";
  }
  if (own_arithmetic_left_out > 0) {
    std::cout << own_arithmetic_left_out
              << " lines of the library's own arithmetic left to this build's own replay\n";
  }
  if (!same_platform) {
    if (golden::math_has_budget)
      std::cout << within_budget << " math-library results differ in their last bits, within budget; ";
    std::cout << other_nans << " NaNs differ in their sign or payload; " << sentinels
              << " NaN sentinels bit for bit\n";
    if (within_budget > 0) {
      std::cout << "the widest: " << widest.ulps << " ulps, in " << widest.function << "\n";
    }
  }
}

// A line written out reads back to the same call: the escapes of texts and
// the notation of doubles lose nothing.
TEST(GoldenResults, LinesReadBackToTheirValues) {
  const nubo_function &solve = nubo_functions[NUBO_INDEX_solve_poly_eq];
  golden::Call c;
  c.text = std::string("x \"\\\x01\xff\t=", 8);
  c.variable = "*";
  const std::string line = golden::format_inputs(solve, c);
  EXPECT_EQ(line, "\"x \\\"\\\\\\x01\\xff\\x09=\" \"*\"");
  golden::Call back;
  ASSERT_TRUE(golden::parse_inputs(solve, golden::split_words(line), back));
  EXPECT_EQ(back.text, c.text);
  EXPECT_EQ(back.variable, c.variable);

  for (double v : {-0.0, 0x1.fffffffffffffp+1023, 0x1p-1074, -HUGE_VAL, 0.1}) {
    std::uint64_t read = 0;
    ASSERT_TRUE(golden::read_real(golden::real_word(v), read)) << golden::real_word(v);
    EXPECT_EQ(read, golden::bits(v)) << golden::real_word(v);
  }
  std::uint64_t nan_bits = 0;
  ASSERT_TRUE(golden::read_real(golden::real_word(golden::from_bits(0xfff8000000000001)), nan_bits));
  EXPECT_EQ(nan_bits, 0xfff8000000000001u);
}

}  // namespace
