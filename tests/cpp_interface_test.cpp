// nubo.hpp: results returned, failures thrown by the shared rules, texts in
// their three forms, and the golden file replayed through it with the C
// library's bits.
#include <climits>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "cpp_replay.h"
#include "failure_rules.h"
#include "golden/golden_calls.h"
#include "nubo.hpp"
#include "random.h"

namespace {

TEST(CppInterface, ResultsComeBackAsValuesAndNamedMembers) {
  const auto [x, y] = nubo::solve_cramers_2x2(1, 1, 3, 1, -1, 1);
  EXPECT_EQ(bits(x), bits(2.0));
  EXPECT_EQ(bits(y), bits(1.0));
  const auto cross = nubo::vec3_cross(1, 0, 0, 0, 1, 0);
  EXPECT_EQ(bits(cross.z), bits(1.0));
  EXPECT_EQ(bits(nubo::eval_expr("0.1 + 0.2")), bits(0.1 + 0.2));
  EXPECT_TRUE(nubo::is_prime(1000000007));
  EXPECT_EQ(nubo::gcd(-12, 18), 6);

  const std::vector<double> column{1, 2, 3, 4};
  const auto summary = nubo::stat_1var(column.data(), column.size());
  EXPECT_EQ(bits(summary.mean), bits(2.5));
  EXPECT_EQ(bits(summary.sum_sq), bits(30.0));
#if defined(NUBO_HPP_SPAN)
  EXPECT_EQ(bits(nubo::stat_1var(std::span<const double>(column)).population_sd),
            bits(summary.population_sd));
#endif
}

TEST(CppInterface, RootsAreARangeOfNoneToTwo) {
  struct Case {
    const char *equation;
    std::vector<double> roots;
  };
  const Case cases[] = {
      {"x^2 - 5x + 6 = 0", {3.0, 2.0}}, {"2x = 4", {2.0}}, {"x^2 + 1 = 0", {}},  // no real root is an answer
  };
  for (const Case &c : cases) {
    const nubo::roots r = nubo::solve_poly_eq(c.equation);
    EXPECT_EQ(std::vector<double>(r.begin(), r.end()), c.roots) << c.equation;
    EXPECT_EQ(r.size(), c.roots.size()) << c.equation;
    EXPECT_EQ(r.empty(), c.roots.empty()) << c.equation;
  }
  EXPECT_EQ(nubo::solve_poly_eq("2y = 4", 'y')[0], 2.0);
}

// True values equal to a sentinel are values; the sentinel where the rule
// refuses is a failure, with the table's reason.
TEST(CppInterface, SentinelsThrowOnlyWhereTheRuleRefuses) {
  EXPECT_EQ(bits(nubo::log_base(2, 0.5)), bits(-1.0));
  EXPECT_EQ(bits(nubo::solve_parallel_resistors(0, 5)), bits(0.0));
  EXPECT_EQ(bits(nubo::nCr(3, 5)), bits(0.0));
  EXPECT_THROW(nubo::log_base(1, 2), std::domain_error);
  EXPECT_THROW(nubo::factorial(-1), std::domain_error);
  EXPECT_THROW(nubo::solve_fractional_linear(0, 4, 1, 5), std::domain_error);
  EXPECT_THROW(nubo::lcm(INT64_MAX, INT64_MAX - 1), std::overflow_error);
  EXPECT_THROW(nubo::gcd(INT64_MIN, 0), std::range_error);
  EXPECT_THROW(nubo::eval_expr("1e308 * 10"), std::domain_error);
}

TEST(CppInterface, AFailureNamesTheCallAndItsReason) {
  struct Case {
    void (*call)();
    const char *message;
  };
  const Case cases[] = {
      {[] { nubo::log_base(1, 2); },
       "nubo::log_base(1, 2): the base is not positive or is 1, or x is not positive"},
      {[] { nubo::solve_poly_eq("x^2 = 4 junk"); },
       "nubo::solve_poly_eq(\"x^2 = 4 junk\", 'x'): a byte that belongs to no term, at byte 8"},
      {[] { nubo::solve_cramers_2x2(1, 2, 3, 2, 4, 5); },
       "nubo::solve_cramers_2x2(1, 2, 3, 2, 4, 5): the determinant is near zero"},
      {[] { nubo::stat_1var(nullptr, 0); }, "nubo::stat_1var(0 values): there are no values"},
      // A real as it reads back, all 17 digits.
      {[] { nubo::log_base(0.1, -2); },
       "nubo::log_base(0.10000000000000001, -2): the base is not positive or is 1, or x is not positive"},
      // A text of 40 bytes whole, a longer one cut there.
      {[] { nubo::eval_expr("(1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1"); },
       "nubo::eval_expr(\"(1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1\"): ')' expected to close a '(', at byte 40"},
      {[] { nubo::eval_expr("((1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1"); },
       "nubo::eval_expr(\"((1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+...\"): ')' expected to close a '(', at byte "
       "41"},
  };
  for (const Case &c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no exception: " << c.message;
    } catch (const std::exception &e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(CppInterface, TextsInEveryFormAndTheLenientReading) {
  const std::string owned = "2*(3+4)";
  EXPECT_EQ(nubo::eval_expr(owned), 14.0);
  const char unterminated[] = {'1', '+', '2', '9'};
  EXPECT_EQ(nubo::eval_expr(std::string_view(unterminated, 3)), 3.0);  // the view alone, not the 9 after it
  EXPECT_THROW(nubo::eval_expr(std::string("1\0+2", 4)), std::invalid_argument);
  EXPECT_THROW(nubo::eval_expr(std::string_view("1\0+2", 4)), std::invalid_argument);
  EXPECT_THROW(nubo::eval_expr(static_cast<const char *>(nullptr)), std::invalid_argument);
  EXPECT_THROW(nubo::stat_1var(nullptr, 3), std::invalid_argument);
  const double one = 1.0;
  EXPECT_THROW(nubo::stat_1var(&one, static_cast<std::size_t>(INT_MAX) + 1), std::length_error);

  EXPECT_THROW(nubo::solve_poly_eq("x = 2 junk"), std::domain_error);
  EXPECT_EQ(nubo::solve_poly_eq("x = 2 junk", 'x', nubo::reading::lenient)[0], 2.0);
}

// Every line of the golden file through nubo.hpp: where the rules call the
// C call an answer, the same bits; where they call it a failure, the
// exception of its kind.
TEST(CppInterface, TheGoldenFileGivesTheCLibrarysBits) {
  std::string written_on;
  int answered = 0, thrown = 0;
  for (const golden::Line &line : golden::read_golden(NUBO_GOLDEN_RESULTS, written_on)) {
    const nubo_function *f = nubo_find_function(line.function.c_str());
    ASSERT_NE(f, nullptr) << "line " << line.number;
    golden::Call c;
    ASSERT_TRUE(golden::parse_inputs(*f, line.inputs, c)) << "line " << line.number;
    if (golden::leaves_out_function(f->name) || golden::leaves_out_prime(*f, c)) continue;
    const nubo_results from_c = golden::call(*f, c);
    nubo_verdict verdict;
    nubo_judge(f, &c.in, &from_c, 0, &verdict);

    nubo_results from_cpp = golden::fresh_results();
    const int index = static_cast<int>(f - nubo_functions);
    switch (verdict.kind) {
      case NUBO_ANSWERED:
        ++answered;
        cpp_replay::call(index, c.in, from_cpp);
        EXPECT_EQ(golden::result_words(*f, from_cpp), golden::result_words(*f, from_c))
            << "line " << line.number;
        break;
      case NUBO_FAILED:
        ++thrown;
        EXPECT_THROW(cpp_replay::call(index, c.in, from_cpp), std::domain_error) << "line " << line.number;
        break;
      case NUBO_OUT_OF_RANGE:
        ++thrown;
        EXPECT_THROW(cpp_replay::call(index, c.in, from_cpp), std::overflow_error) << "line " << line.number;
        break;
      case NUBO_ANSWER_IS_2_63:
        ++thrown;
        EXPECT_THROW(cpp_replay::call(index, c.in, from_cpp), std::range_error) << "line " << line.number;
        break;
    }
  }
  EXPECT_GT(answered, 2000);
  EXPECT_GT(thrown, 100);
}

// ---- Each "/// Throws" of nubo.hpp against the calls ---------------------

// What nubo.hpp's doc comments say each function throws: the exception's
// name and "when REASON" or "for REFUSALS", by function name.
std::map<std::string, std::pair<std::string, std::string>> documented_throws() {
  std::ifstream file(NUBO_HPP_FILE);
  std::stringstream text;
  text << file.rdbuf();
  const std::string hpp = text.str();
  const std::regex entry(
      R"(/// Throws (std::\w+) ((?:when|for) [^\n]*?)\.(?: [^\n]*)?\n(?:///[^\n]*\n)*inline \S+ (\w+)\()");
  std::map<std::string, std::pair<std::string, std::string>> found;
  for (std::sregex_iterator m(hpp.begin(), hpp.end(), entry), end; m != end; ++m) {
    found[(*m)[3]] = {(*m)[1], (*m)[2]};
  }
  return found;
}

// Calls of f: the golden file's, and for a function of numbers, arguments
// from a pool of edges besides (the golden file need not reach every
// failure), each integer kind's range among them.
std::vector<golden::Call> calls_of(const nubo_function &f) {
  std::vector<golden::Call> calls;
  std::string written_on;
  for (const golden::Line &line : golden::read_golden(NUBO_GOLDEN_RESULTS, written_on)) {
    golden::Call c;
    if (line.function == f.name && golden::parse_inputs(f, line.inputs, c) &&
        !golden::leaves_out_prime(f, c)) {
      calls.push_back(c);
    }
  }
  if (std::string(f.inputs).find_first_not_of("dil") != std::string::npos) return calls;
  static const double reals[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 1e-12, -1e-13, 1e300, INFINITY, NAN};
  Random random(20261225);
  for (int round = 0; round < 3000; ++round) {
    golden::Call c;
    for (int k = 0; k < f.input_count; ++k) {
      const nubo_kind *kind = nubo_kind_of(f.inputs[k]);
      const std::int64_t integers[] = {-3, -1, 0, 1, 2, 3, 6, kind->lowest, kind->highest};
      c.in.reals[k] = reals[random.below(sizeof reals / sizeof reals[0])];
      c.in.integers[k] = integers[random.below(sizeof integers / sizeof integers[0])];
    }
    calls.push_back(c);
  }
  return calls;
}

const std::type_info *exception_named(const std::string &name) {
  if (name == "std::domain_error") return &typeid(std::domain_error);
  if (name == "std::overflow_error") return &typeid(std::overflow_error);
  if (name == "std::range_error") return &typeid(std::range_error);
  return nullptr;
}

// Each function that fails has its "/// Throws", and some call throws just
// that exception: with the function's reason where it says "when", for any
// of its refusals where it says "for". A function that never fails has none.
TEST(CppInterface, EachDocumentedThrowIsWhatACallThrows) {
  const auto documented = documented_throws();
  for (const nubo_function &f : nubo_functions) {
    SCOPED_TRACE(f.name);
    const bool fails = std::string(nubo_failure_of(&f)->verdict) != "answered";
    const auto said = documented.find(f.name);
    ASSERT_EQ(said != documented.end(), fails) << "a \"/// Throws\" where and only where the function fails";
    if (!fails) continue;
    const std::type_info *type = exception_named(said->second.first);
    ASSERT_NE(type, nullptr) << said->second.first;
    const std::string &when = said->second.second;
    const bool by_reason = when.rfind("when ", 0) == 0;
    ASSERT_TRUE(!by_reason || when == std::string("when ") + f.reason) << when;
    int thrown = 0;
    for (golden::Call &c : calls_of(f)) {
      nubo_results out{};
      try {
        cpp_replay::call(static_cast<int>(&f - nubo_functions), c.arguments(), out);
      } catch (const std::exception &error) {
        const std::string message = error.what();
        const bool reason = message.find(std::string("): ") + f.reason) != std::string::npos;
        if (typeid(error) == *type && (reason || !by_reason)) ++thrown;
      }
    }
    EXPECT_GT(thrown, 0) << "no call throws " << said->second.first << " " << when;
  }
}

}  // namespace
