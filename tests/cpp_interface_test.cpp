// nubo.hpp: results returned, failures thrown by the shared rules, texts in
// their three forms, and the golden file replayed through it with the C
// library's bits.
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cpp_replay.h"
#include "failure_rules.h"
#include "golden/golden_calls.h"
#include "nubo.hpp"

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
  const nubo::roots two = nubo::solve_poly_eq("x^2 - 5x + 6 = 0");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(std::vector<double>(two.begin(), two.end()), (std::vector<double>{3.0, 2.0}));
  EXPECT_EQ(nubo::solve_poly_eq("2y = 4", 'y').size(), 1u);
  EXPECT_TRUE(nubo::solve_poly_eq("x^2 + 1 = 0").empty());  // no real root is an answer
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

}  // namespace
