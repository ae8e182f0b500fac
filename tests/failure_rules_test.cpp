// The surfaces' failure rules: each sentinel's guard against the library in
// both directions, the verdicts at the edges, the strict reading of equation
// texts against a model on generated texts, and the cancellation warning.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "failure_rules.h"
#include "test_support.h"

namespace {

nubo_verdict judge(const nubo_function &f, const nubo_arguments &in, int lenient = 0) {
  nubo_results r{};
  nubo_call(&f, &in, &r);
  nubo_verdict verdict;
  nubo_judge(&f, &in, &r, lenient, &verdict);
  return verdict;
}

nubo_arguments reals(std::initializer_list<double> values) {
  nubo_arguments in{};
  int k = 0;
  for (double v : values) in.reals[k++] = v;
  return in;
}

nubo_arguments integers(std::initializer_list<std::int64_t> values) {
  nubo_arguments in{};
  int k = 0;
  for (std::int64_t v : values) in.integers[k] = v, in.reals[k++] = static_cast<double>(v);
  return in;
}

bool fails_by_sentinel(const nubo_function &f) {
  return f.failure == NUBO_FAILS_NAN || f.failure == NUBO_FAILS_MINUS_ONE || f.failure == NUBO_FAILS_ZERO ||
         f.failure == NUBO_FAILS_OVERFLOW;
}

// Arguments for f from a pool of edges: near-zero magnitudes on both sides
// of 1e-12, signed zeros, NaN, infinity; small counts and modes around their
// valid ranges, and 64-bit extremes.
nubo_arguments edge_arguments(const nubo_function &f, Random &random, int round) {
  static const double pool[] = {0.0,      -0.0,   1.0, -1.0,  0.5,      2.0, 1e-12,
                                9.99e-13, -1e-13, 1.5, 1e300, INFINITY, NAN};
  static const std::int64_t integer_pool[] = {-3, -1, 0,         1,         2,
                                              3,  5,  INT64_MIN, INT64_MAX, std::int64_t{1} << 62};
  nubo_arguments in{};
  for (int k = 0; k < f.input_count; ++k) {
    in.reals[k] = pool[random.below(sizeof pool / sizeof pool[0])];
    in.integers[k] = integer_pool[random.below(sizeof integer_pool / sizeof integer_pool[0])];
    if (f.inputs[k] == 'i') in.integers[k] = static_cast<int>(in.integers[k] % 4) - (round % 2);
  }
  return in;
}

// Where the condition holds, the library gives the sentinel: the rule and
// the library read the same guard.
TEST(FailureRules, EverySentinelConditionMeetsTheLibrarysSentinel) {
  Random random(20261223);
  for (const nubo_function &f : nubo_functions) {
    if (!fails_by_sentinel(f)) continue;
    SCOPED_TRACE(f.name);
    int failures_seen = 0;
    for (int round = 0; round < 3000; ++round) {
      const nubo_arguments in = edge_arguments(f, random, round);
      nubo_results r{};
      nubo_call(&f, &in, &r);
      nubo_verdict verdict;
      nubo_judge(&f, &in, &r, 0, &verdict);
      // The guard's verdict; a NaN or an overflow from other arguments is
      // the rule for every answer, tested apart.
      const bool guarded = f.sentinel_fails(&in) && (f.failure != NUBO_FAILS_OVERFLOW || r.integer == 0);
      EXPECT_EQ(guarded, verdict.kind != NUBO_ANSWERED && verdict.reason == f.reason);
      if (!guarded) continue;
      ++failures_seen;
      EXPECT_STREQ(verdict.reason, f.reason);
      switch (f.failure) {
        case NUBO_FAILS_NAN:
          EXPECT_TRUE(std::isnan(r.value));
          break;
        case NUBO_FAILS_MINUS_ONE:
          EXPECT_BITS(-1.0, r.value);
          break;
        case NUBO_FAILS_ZERO:
          EXPECT_BITS(0.0, r.value);
          break;
        default:
          EXPECT_EQ(r.integer, 0);
          break;
      }
    }
    EXPECT_GT(failures_seen, 0) << "the pool reaches the condition";
  }
}

// Exact counts for the pool's small arguments, n and r of -1 to 3.
double exact_selections(int n, int r, bool ordered) {
  if (r > n) return 0.0;
  double count = 1.0;
  for (int i = 0; i < r; ++i) count *= n - i;
  for (int i = 2; !ordered && i <= r; ++i) count /= i;
  return count;
}

// What a sentinel function answers where its arguments are not refused,
// from the header's formulas and exact counts: written apart from the
// library, so that a sentinel the rule calls an answer can be checked to be
// one. Every function that fails by a sentinel has its line here.
using Formula = double (*)(const double *v, const std::int64_t *n);
const std::map<std::string, Formula> true_answers = {
    {"solve_fractional_linear",
     [](const double *v, const std::int64_t *) { return ((v[3] - v[2]) * v[1]) / v[0]; }},
    {"solve_radical_equation",
     [](const double *v, const std::int64_t *) { return ((v[2] * v[2]) - v[1]) / v[0]; }},
    {"solve_parallel_resistors",
     [](const double *v, const std::int64_t *) { return (v[0] * v[1]) / (v[0] + v[1]); }},
    {"solve_power",
     [](const double *v, const std::int64_t *n) {
       return n[0] == 0 ? v[1] * v[2] : n[0] == 1 ? (v[2] * v[2]) * v[3] : (v[1] * v[1]) / v[3];
     }},
    {"solve_critical_angle",
     [](const double *v, const std::int64_t *) { return std::asin(v[1] / v[0]) * 57.29577951308232; }},
    {"factorial",
     [](const double *, const std::int64_t *n) { return exact_selections(int(n[0]), int(n[0]), true); }},
    {"nPr",
     [](const double *, const std::int64_t *n) { return exact_selections(int(n[0]), int(n[1]), true); }},
    {"nCr",
     [](const double *, const std::int64_t *n) { return exact_selections(int(n[0]), int(n[1]), false); }},
    {"log_base", [](const double *v, const std::int64_t *) { return std::log(v[1]) / std::log(v[0]); }},
    // Only whether the least common multiple is 0.
    {"lcm", [](const double *, const std::int64_t *n) { return n[0] == 0 || n[1] == 0 ? 0.0 : 1.0; }},
};

// The other direction: where the library gives the sentinel and the rule
// calls it an answer, it is the true answer, so no refusal passes as one.
// (Some sentinels are never true answers, -1 for an angle or a factorial:
// there every sentinel must be judged a failure.)
TEST(FailureRules, ASentinelJudgedAnAnswerIsTheTrueAnswer) {
  Random random(20261225);
  int answers_seen = 0;
  for (const nubo_function &f : nubo_functions) {
    if (!fails_by_sentinel(f)) continue;
    SCOPED_TRACE(f.name);
    const auto formula = true_answers.find(f.name);
    ASSERT_NE(formula, true_answers.end())
        << "a function that fails by a sentinel needs its line in true_answers";
    int true_sentinels = 0;
    for (int round = 0; round < 3000; ++round) {
      const nubo_arguments in = edge_arguments(f, random, round);
      nubo_results r{};
      nubo_call(&f, &in, &r);
      const bool sentinel = f.failure == NUBO_FAILS_NAN         ? std::isnan(r.value)
                            : f.failure == NUBO_FAILS_MINUS_ONE ? bits(r.value) == bits(-1.0)
                            : f.failure == NUBO_FAILS_ZERO      ? bits(r.value) == bits(0.0)
                                                                : r.integer == 0;
      nubo_verdict verdict;
      nubo_judge(&f, &in, &r, 0, &verdict);
      if (!sentinel || verdict.kind != NUBO_ANSWERED) continue;
      ++answers_seen;
      ++true_sentinels;
      EXPECT_EQ(f.sentinel, NUBO_SENTINEL_CAN_BE_TRUE)
          << "the table says this sentinel is never a true result";
      const double expected = formula->second(in.reals, in.integers);
      if (f.failure == NUBO_FAILS_NAN) {
        EXPECT_TRUE(std::isnan(expected)) << "a refusal judged an answer";
      } else {
        EXPECT_BITS(f.result == NUBO_RESULT_INTEGER ? 0.0 : r.value, expected)
            << "a refusal judged an answer";
      }
    }
    if (f.sentinel == NUBO_SENTINEL_CAN_BE_TRUE) {
      EXPECT_GT(true_sentinels, 0)
          << "the table says the sentinel can be a true result, and the pool never gives one";
    }
  }
  EXPECT_GT(answers_seen, 1000) << "the pool reaches true sentinel values";
}

// Where the results alone show an answer, the verdict is that answer, with
// no warning; and they do show one for every function whose failure a flag
// or an integer shows, or that has none.
TEST(FailureRules, AnAnswerTheResultsShowIsTheVerdictsAnswer) {
  static const char *const texts[] = {"1+1",
                                      "2*(3+4)",
                                      "1/0",
                                      "1e308*10",
                                      "",
                                      "x^2 = 4",
                                      "x = 1e400",
                                      "2x^2 + 3 = 1",
                                      "1e200x^2 + 1e200x - 1e200 = 0",
                                      "1e8x^2 - x - 1e-8 = 0"};
  static const std::vector<double> columns[] = {{1, 2, 3}, {}, {1e154, 3e154}, {1e9 + 1, 1e9 + 2}, {NAN}};
  Random random(20261226);
  for (const nubo_function &f : nubo_functions) {
    SCOPED_TRACE(f.name);
    int plain = 0;
    for (int round = 0; round < 3000; ++round) {
      nubo_arguments in = edge_arguments(f, random, round);
      in.text = texts[random.below(sizeof texts / sizeof texts[0])];
      in.variable = 'x';
      const std::vector<double> &column = columns[random.below(sizeof columns / sizeof columns[0])];
      in.values = column.data();
      in.count = static_cast<int>(column.size());
      nubo_results r{};
      nubo_call(&f, &in, &r);
      if (!nubo_plainly_answered(&f, &r)) continue;
      ++plain;
      nubo_verdict verdict;
      nubo_judge(&f, &in, &r, 0, &verdict);
      EXPECT_EQ(verdict.kind, NUBO_ANSWERED) << "round " << round;
      EXPECT_EQ(verdict.warning, nullptr) << "round " << round;
    }
    const bool shows_in_results = f.failure == NUBO_FAILS_NEVER || f.failure == NUBO_FAILS_FLAG ||
                                  f.failure == NUBO_FAILS_EXPRESSION || f.failure == NUBO_FAILS_OVERFLOW ||
                                  f.failure == NUBO_FAILS_WIDE;
    if (shows_in_results && f.result != NUBO_RESULT_SUMMARY) {
      EXPECT_GT(plain, 0) << "the results show no answer of this function by themselves";
    }
  }
}

// A call by name and the verdict it must get.
struct VerdictCase {
  const char *name;
  nubo_arguments in;
  nubo_verdict_kind kind;
};

void expect_verdicts(const std::vector<VerdictCase> &cases) {
  for (const VerdictCase &c : cases) {
    EXPECT_EQ(judge(*nubo_find_function(c.name), c.in).kind, c.kind) << c.name;
  }
}

TEST(FailureRules, TrueResultsThatLookLikeSentinelsAreAnswers) {
  expect_verdicts({
      {"log_base", reals({2, 0.5}), NUBO_ANSWERED},
      {"log_base", reals({10, 0}), NUBO_FAILED},
      {"log_base", reals({NAN, 8}), NUBO_ANSWERED},  // NaN in, NaN out, as math.log does
      {"solve_fractional_linear", reals({NAN, 4, 1, 5}), NUBO_ANSWERED},
      {"solve_fractional_linear", reals({1e-12, 4, 1, 5}), NUBO_ANSWERED},  // exactly 1e-12 is not near zero
      {"solve_fractional_linear", reals({1, 0, 0, 1}), NUBO_FAILED},        // b near zero as well as a
      {"solve_power", integers({3, 1, 1, 1}), NUBO_FAILED},
      {"solve_power", integers({-1, 1, 1, 1}), NUBO_FAILED},
      {"solve_power", integers({2, 1, 1, 0}), NUBO_FAILED},
      {"solve_power", integers({1, 1, 0, 5}), NUBO_ANSWERED},  // no current: a true 0
      {"solve_parallel_resistors", reals({0, 5}), NUBO_ANSWERED},
      {"solve_parallel_resistors", reals({1, -1}), NUBO_FAILED},
      {"solve_critical_angle", reals({0, NAN}), NUBO_FAILED},
      {"nCr", integers({3, 4}), NUBO_ANSWERED},
      {"nCr", integers({-1, 0}), NUBO_FAILED},
      {"lcm", integers({0, 5}), NUBO_ANSWERED},
      {"lcm", integers({std::int64_t{1} << 62, 3}), NUBO_OUT_OF_RANGE},
      {"gcd", integers({INT64_MIN, 0}), NUBO_ANSWER_IS_2_63},
      {"gcd", integers({INT64_MIN, 6}), NUBO_ANSWERED},
      {"complex_div", reals({1, 1, 1e-7, 0}), NUBO_FAILED},
  });
}

nubo_verdict judge_equation(const char *text, int lenient = 0) {
  nubo_arguments in{};
  in.text = text;
  in.variable = 'x';
  return judge(nubo_functions[NUBO_INDEX_solve_poly_eq], in, lenient);
}

TEST(EquationReading, FirstProblemAndWhereItIs) {
  const struct {
    const char *text;
    nubo_reading_problem problem;
    std::size_t offset;
  } cases[] = {
      // One case a line:
      // clang-format off
      {"x^2 - 5x + 6 = 0", NUBO_READ_CLEANLY, 0},
      {" 3X**2 + x 2 - 2 * x = 7 ", NUBO_READ_CLEANLY, 0},
      {"-x = -8", NUBO_READ_CLEANLY, 0},
      {"-x = -0x1p3", NUBO_READ_NUMBER_HOLDS_VARIABLE, 7},  // hexadecimal takes the x
      {"0x1 + x = 3", NUBO_READ_NUMBER_HOLDS_VARIABLE, 1},
      {"2 x = .5e1", NUBO_READ_CLEANLY, 0},
      {"x^12 = 0", NUBO_READ_UNSIGNED_TERM, 3},
      {"1.2.3 = x", NUBO_READ_UNSIGNED_TERM, 3},
      {"2 3 = x", NUBO_READ_UNSIGNED_TERM, 2},
      {"x = 1 2", NUBO_READ_UNSIGNED_TERM, 6},
      {"x--5 = 0", NUBO_READ_DOUBLE_SIGN, 2},
      {"x + = 5", NUBO_READ_DANGLING_SIGN, 2},
      {"x = 5 -", NUBO_READ_DANGLING_SIGN, 6},
      {"= x", NUBO_READ_EMPTY_SIDE, 0},
      {"x =", NUBO_READ_EMPTY_SIDE, 3},
      {"x = 1 = 2", NUBO_READ_SECOND_EQUALS, 6},
      {"x + 1", NUBO_READ_NO_EQUALS, 5},
      {"", NUBO_READ_NO_EQUALS, 0},
      {"foo = bar", NUBO_READ_STRAY_BYTE, 0},
      {"2*3 = x", NUBO_READ_STRAY_BYTE, 1},
      {"x^ = 1", NUBO_READ_STRAY_BYTE, 1},
      {"x + *x = 1", NUBO_READ_STRAY_BYTE, 4},
      {"y = 1", NUBO_READ_STRAY_BYTE, 0},
      {"x = 1,5", NUBO_READ_STRAY_BYTE, 5},
      {"(x+1)^2 = 0", NUBO_READ_STRAY_BYTE, 0},
      {"x/2 = 1", NUBO_READ_STRAY_BYTE, 1},
      // clang-format on
  };
  for (const auto &c : cases) {
    nubo_equation_reading reading;
    nubo_read_equation(c.text, 'x', &reading);
    EXPECT_EQ(reading.problem, c.problem) << c.text;
    if (c.problem != NUBO_READ_CLEANLY) {
      EXPECT_EQ(reading.offset, c.offset) << c.text;
    }
  }
}

TEST(EquationReading, VerdictsOnRootsDegreesAndMissingTerms) {
  EXPECT_EQ(judge_equation("x^2 + 1 = 0").kind, NUBO_ANSWERED);  // no real root: the answer is none
  EXPECT_EQ(judge_equation("2e-9x^2 + 1 = 0").kind,
            NUBO_ANSWERED);  // however small the square term that counts
  EXPECT_EQ(judge_equation("2x = 4").kind, NUBO_ANSWERED);
  const nubo_verdict cubic = judge_equation("x^3 = 1");
  EXPECT_EQ(cubic.kind, NUBO_FAILED);
  EXPECT_STREQ(cubic.reason, "a degree above 2");
  EXPECT_EQ(cubic.offset, 2u);
  EXPECT_EQ(judge_equation("x^3 = 1", 1).kind, NUBO_FAILED);  // lenient too: the scan stopped there
  EXPECT_EQ(judge_equation("5 = 5").kind, NUBO_FAILED);
  EXPECT_EQ(judge_equation("x - x = 1").kind, NUBO_FAILED);
  EXPECT_EQ(judge_equation("1e-10x = 1").kind, NUBO_FAILED);
  EXPECT_EQ(judge_equation("x^12 = 0").kind, NUBO_FAILED);
  EXPECT_EQ(judge_equation("x^12 = 0", 1).kind, NUBO_ANSWERED);
  EXPECT_EQ(judge_equation("y = 1", 1).kind, NUBO_FAILED);  // lenient, but no term in x
}

// ---- Clean texts against the library --------------------------------------------

// A model of the equation a person reads in a clean text, written apart from
// the scanner: sides of signed terms, each a number, the variable with its
// degree, or both; coefficients summed in the order of the text.
struct Model {
  double coef[3] = {0.0, 0.0, 0.0};
};

bool model_of(const std::string &text, Model &model) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  double side = 1.0;
  for (std::size_t before = std::string::npos; i != before;) {
    before = i;
    skip();
    if (i == text.size()) return true;
    if (text[i] == '=') {
      side = -1.0;
      ++i;
      continue;
    }
    double sign = 1.0;
    if (text[i] == '+' || text[i] == '-') sign = text[i++] == '-' ? -1.0 : 1.0;
    skip();
    double number = 1.0;
    if (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) {
      char *end = nullptr;
      number = std::strtod(text.c_str() + i, &end);
      i = static_cast<std::size_t>(end - text.c_str());
      skip();
      if (i < text.size() && text[i] == '*') ++i, skip();
    }
    int degree = 0;
    if (i < text.size() && std::tolower(static_cast<unsigned char>(text[i])) == 'x') {
      degree = 1;
      ++i;
      skip();
      if (text.compare(i, 1, "^") == 0 || text.compare(i, 2, "**") == 0) i += text[i] == '^' ? 1 : 2, skip();
      if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) degree = text[i++] - '0';
    }
    if (degree > 2) return false;
    model.coef[degree] = model.coef[degree] + (sign * side) * number;
  }
  return false;  // a byte the model cannot read
}

std::string generated_equation(Random &random) {
  static const char *const numbers[] = {"2", "0.5", ".25", "3e2", "0x1p-2", "7", "1.5e-3", "10"};
  static const char *const variables[] = {"x", "X", "x^2", "x**2", "x2", "x ^ 2", "x^1", "x^0"};
  static const char *const spaces[] = {"", " ", "  ", "\t"};
  std::string text;
  const int terms = 1 + static_cast<int>(random.below(5));
  const int equals_at = static_cast<int>(random.below(static_cast<unsigned>(terms)));
  for (int t = 0; t < terms; ++t) {
    if (t > 0 || random.chance(30)) text += random.chance(50) ? "+" : "-";
    text += spaces[random.below(4)];
    const bool number = random.chance(70), variable = !number || random.chance(60);
    if (number) text += numbers[random.below(8)];
    if (number && variable && random.chance(30)) text += random.chance(50) ? "*" : " * ";
    if (variable) text += variables[random.below(8)];
    text += spaces[random.below(4)];
    if (t == equals_at) text += terms == 1 ? "= 0" : "=";
  }
  if (random.chance(25))
    text.insert(random.below(static_cast<unsigned>(text.size() + 1)), 1, "+-=*x2. ^a,"[random.below(11)]);
  return text;
}

TEST(EquationReading, ACleanTextGivesTheRootsOfTheEquationAPersonReads) {
  Random random(20261224);
  int clean = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string text = generated_equation(random);
    nubo_equation_reading reading;
    nubo_read_equation(text.c_str(), 'x', &reading);
    if (reading.problem != NUBO_READ_CLEANLY || reading.degree_above_two) continue;
    ++clean;
    Model model;
    ASSERT_TRUE(model_of(text, model)) << text;
    double expected[2] = {poison(), poison()}, got[2] = {poison(), poison()};
    // The model's equation solved as the header says, and the library.
    const double a = model.coef[2], b = model.coef[1], c = model.coef[0];
    int expected_count = 0;
    if (std::fabs(a) > 1e-9) {
      const double d = (b * b) - ((4.0 * a) * c);
      if (!(d < 0.0)) {
        expected[0] = (std::sqrt(d) - b) / (a + a), expected[1] = (-b - std::sqrt(d)) / (a + a);
        expected_count = 2;
      }
    } else if (std::fabs(b) > 1e-9) {
      expected[0] = (-c) / b;
      expected_count = 1;
    }
    ASSERT_EQ(nubo_solve_poly_eq(text.c_str(), 'x', &got[0], &got[1]), expected_count) << text;
    EXPECT_BITS(expected[0], got[0]) << text;
    EXPECT_BITS(expected[1], got[1]) << text;
    for (int k = 0; k < 3; ++k) EXPECT_BITS(model.coef[k], reading.coef[k]) << text;
  }
  EXPECT_GT(clean, 5000) << "the generator makes enough clean texts";
}

TEST(StatisticsRule, DigitsLostWhereTheOnePassDeviationIsOff) {
  auto lost = [](std::vector<double> values) {
    double f[5];
    nubo_stat_1var(values.data(), static_cast<int>(values.size()), &f[0], &f[1], &f[2], &f[3], &f[4]);
    return nubo_stat_digits_lost(values.data(), static_cast<int>(values.size()), f[3], f[4], f[1]);
  };
  EXPECT_TRUE(lost({1000000001, 1000000002, 1000000003}));  // 0 where the deviation is 1
  EXPECT_TRUE(lost({1e8 + 0.5, 1e8 + 1.5}));
  EXPECT_TRUE(lost(std::vector<double>(10, 0.1)));  // 2.48e-9 where it is 0
  EXPECT_FALSE(lost({1e3 + 0.5, 1e3 + 1.5}));
  EXPECT_FALSE(lost({0.5, 0.5, 0.5}));  // equal values the one-pass formula gives 0 for
  EXPECT_FALSE(lost({5.0}));
  EXPECT_FALSE(lost({1, 2, 3, 4}));
  EXPECT_FALSE(lost({1, NAN}));
}

TEST(FailureRules, ResultsThatAreNoAnswers) {
  expect_verdicts({
      {"nCr", integers({1021, 496}), NUBO_OUT_OF_RANGE},  // the product overflows before its divisions
      {"factorial", integers({171}), NUBO_OUT_OF_RANGE},
      {"factorial", integers({170}), NUBO_ANSWERED},
      {"solve_centripetal_scaling", reals({1e200}), NUBO_OUT_OF_RANGE},
      {"solve_centripetal_scaling", reals({INFINITY}), NUBO_ANSWERED},  // infinity in, infinity out
      {"matrix_det2x2", reals({1e300, 1e300, 1e300, 1e300}), NUBO_FAILED},
      {"matrix_det2x2", reals({NAN, 1, 1, 1}), NUBO_ANSWERED},            // NaN in, NaN out
      {"matrix_det2x2", reals({INFINITY, 1, INFINITY, 1}), NUBO_FAILED},  // inf - inf from no NaN
      {"solve_cramers_2x2", reals({1e200, 0, 1e300, 0, 1e200, 1}), NUBO_FAILED},
      {"complex_div", reals({1e300, 1e300, 1e300, 1e300}), NUBO_FAILED},
      {"log_base", reals({10, INFINITY}), NUBO_ANSWERED},
  });
  // The statistics of finite values whose squares overflow: the sum of
  // squares is infinite, and the NaN deviation beside it comes from it.
  const double values[] = {1e154, 3e154};
  nubo_arguments in{};
  in.values = values;
  in.count = 2;
  EXPECT_EQ(judge(nubo_functions[NUBO_INDEX_stat_1var], in).kind, NUBO_OUT_OF_RANGE);
}

TEST(EquationReading, RootsThatAreNoAnswers) {
  EXPECT_EQ(judge_equation("1e200x^2 + 1e200x - 1e200 = 0").kind, NUBO_OUT_OF_RANGE);
  EXPECT_EQ(judge_equation("x^2 + 1e300 - 1e300 = 0").kind, NUBO_ANSWERED);  // the root 0
  // A number beyond a double reads as an infinity: no root of it is a double.
  EXPECT_EQ(judge_equation("x^2 + 1e400 - 1e400 = 0").kind, NUBO_OUT_OF_RANGE);
  EXPECT_EQ(judge_equation("1e400x = 1").kind, NUBO_OUT_OF_RANGE);
  EXPECT_EQ(judge_equation("x = 1e400").kind, NUBO_OUT_OF_RANGE);
  EXPECT_EQ(judge_equation("x^3 = 1e400").kind, NUBO_FAILED);  // the degree, found first
}

// The reason names the discriminant where it alone overflows.
TEST(EquationReading, ADiscriminantThatOverflowsIsTheReason) {
  const struct {
    const char *text;
    nubo_verdict_kind kind;
    nubo_reason_kind reason_kind;
  } cases[] = {
      {"x^2 = 1e308", NUBO_OUT_OF_RANGE, NUBO_REASON_DISCRIMINANT_OVERFLOWS},  // roots of +-1e154 are finite
      {"1e200x^2 + 1e200x + 1e200 = 0", NUBO_FAILED, NUBO_REASON_DISCRIMINANT_OVERFLOWS},  // inf - inf
      {"1e200x^2 + 1e200x - 1e200 = 0", NUBO_OUT_OF_RANGE, NUBO_REASON_DISCRIMINANT_OVERFLOWS},
      {"1e308x^2 + 1e308x^2 = 1", NUBO_FAILED, NUBO_REASON_NOT_A_NUMBER},  // a itself overflows
      {"1e-5x = 1e305", NUBO_OUT_OF_RANGE, NUBO_REASON_OVERFLOWS},         // linear: the root overflows
      // A number beyond a double is the overflow, before the NaN it brings.
      {"x^2 + 1e400 - 1e400 = 0", NUBO_OUT_OF_RANGE, NUBO_REASON_OVERFLOWS},
  };
  for (const auto &c : cases) {
    const nubo_verdict verdict = judge_equation(c.text);
    EXPECT_EQ(verdict.kind, c.kind) << c.text;
    EXPECT_EQ(verdict.reason_kind, c.reason_kind) << c.text;
    EXPECT_EQ(std::string(verdict.reason).find("discriminant") != std::string::npos,
              c.reason_kind == NUBO_REASON_DISCRIMINANT_OVERFLOWS)
        << c.text;
  }
}

// ---- Expression texts --------------------------------------------------------------

nubo_verdict judge_expression(const char *text) {
  nubo_arguments in{};
  in.text = text;
  return judge(nubo_functions[NUBO_INDEX_eval_expr], in);
}

TEST(ExpressionVerdict, TheReadingsReasonAndPlace) {
  const struct {
    const char *text;
    nubo_expression_problem problem;
    std::size_t offset;
    const char *reason;
  } cases[] = {
      {"2*(3+", NUBO_EXPR_MISSING_OPERAND, 5, "an operand missing"},
      {"1/1e-13", NUBO_EXPR_NEAR_ZERO_DIVISOR, 2,
       "a divisor whose magnitude is below the near-zero threshold 1e-12"},
      {"1e308*10", NUBO_EXPR_OVERFLOW, 8, "the value overflows a double"},
      {"(-8)^(1/3)", NUBO_EXPR_NOT_A_NUMBER, 10, "the value is not a number"},
      {"2)", NUBO_EXPR_UNOPENED_PAREN, 1, "a ')' with no '(' to close"},
      {"2 3", NUBO_EXPR_TRAILING_TEXT, 2, "text after a whole expression"},
      {"(2 3)", NUBO_EXPR_UNCLOSED_PAREN, 3, "')' expected to close a '('"},
      {"2+*3", NUBO_EXPR_NO_OPERAND, 2, "a byte that starts no operand"},
  };
  for (const auto &c : cases) {
    const nubo_verdict verdict = judge_expression(c.text);
    EXPECT_EQ(verdict.kind, NUBO_FAILED) << c.text;
    EXPECT_EQ(verdict.reason_kind, NUBO_REASON_EXPRESSION) << c.text;
    EXPECT_EQ(static_cast<nubo_expression_problem>(verdict.problem), c.problem) << c.text;
    EXPECT_TRUE(verdict.points_at_byte) << c.text;
    EXPECT_EQ(verdict.offset, c.offset) << c.text;
    EXPECT_STREQ(verdict.reason, c.reason) << c.text;
  }
  const nubo_verdict empty = judge_expression("");
  EXPECT_EQ(empty.problem, NUBO_EXPR_EMPTY_TEXT);
  EXPECT_TRUE(empty.points_at_byte);  // at its end, offset 0
  EXPECT_EQ(empty.offset, 0u);
  EXPECT_STREQ(empty.reason, "the text is empty");
  const nubo_verdict answered = judge_expression("2*(3+4)");
  EXPECT_EQ(answered.kind, NUBO_ANSWERED);
  EXPECT_EQ(answered.reason_kind, NUBO_REASON_NONE);
  EXPECT_EQ(answered.problem, NUBO_EXPR_EVALUATED);
  EXPECT_EQ(answered.warning, nullptr);
}

// Every problem has words of its own: a surface that shows the reason
// tells the problems apart.
TEST(ExpressionVerdict, EachProblemItsOwnWords) {
  std::map<std::string, int> seen;
  for (int p = NUBO_EXPR_EVALUATED; p <= NUBO_EXPR_TOO_LONG; ++p) {
    const std::string text = nubo_expression_problem_text(static_cast<nubo_expression_problem>(p));
    EXPECT_EQ(seen.count(text), 0u) << text;
    seen[text] = p;
  }
  EXPECT_STREQ(nubo_expression_problem_text(NUBO_EXPR_TOO_DEEP), "more than 256 levels of nesting");
  EXPECT_STREQ(nubo_expression_problem_text(NUBO_EXPR_TOO_LONG), "a text longer than 2147483647 bytes");
}

// The judged call, which sees only the installed headers, carries the same.
TEST(JudgedCall, CarriesTheReasonKindAndTheReadingsProblem) {
  const struct {
    int index;
    const char *text;
    nubo_reason_kind reason_kind;
    int problem;
    std::size_t offset;
  } cases[] = {
      {NUBO_INDEX_eval_expr, "1/1e-13", NUBO_REASON_EXPRESSION, NUBO_EXPR_NEAR_ZERO_DIVISOR, 2},
      {NUBO_INDEX_eval_expr, "2*3", NUBO_REASON_NONE, 0, 0},
      {NUBO_INDEX_solve_poly_eq, "x + = 5", NUBO_REASON_EQUATION_TEXT, NUBO_READ_DANGLING_SIGN, 2},
      {NUBO_INDEX_solve_poly_eq, "x^3 = 1", NUBO_REASON_DEGREE_ABOVE_TWO, 0, 2},
      {NUBO_INDEX_solve_poly_eq, "5 = 5", NUBO_REASON_NO_VARIABLE_TERM, 0, 0},
      {NUBO_INDEX_solve_poly_eq, "x^2 = 1e308", NUBO_REASON_DISCRIMINANT_OVERFLOWS, 0, 0},
  };
  for (const auto &c : cases) {
    nubo_arguments in{};
    in.text = c.text;
    in.variable = 'x';
    nubo_results out{};
    nubo_verdict verdict{};
    nubo_judged_call(c.index, &in, &out, 0, &verdict);
    EXPECT_EQ(verdict.reason_kind, c.reason_kind) << c.text;
    EXPECT_EQ(verdict.problem, c.problem) << c.text;
    EXPECT_EQ(verdict.offset, c.offset) << c.text;
  }
  nubo_arguments in{};
  in.integers[0] = -1;
  nubo_results out{};
  nubo_verdict verdict{};
  nubo_judged_call(NUBO_INDEX_factorial, &in, &out, 0, &verdict);
  EXPECT_EQ(verdict.reason_kind, NUBO_REASON_DOCUMENTED);
  EXPECT_STREQ(verdict.reason, "n is negative");
}

}  // namespace

namespace {

// The verdict carries the warning of lost digits where the guards see them,
// and only for an answer: the surfaces give it as they find it.
TEST(DigitsLostVerdict, TheWarningOfEachFamilyOnlyWhereDigitsWereLost) {
  const struct {
    int index;
    const char *text;
    std::int64_t n, r;
    const char *warning;
  } cases[] = {
      {NUBO_INDEX_solve_poly_eq, "x^2 + 1e9x + 1 = 0", 0, 0, nubo_root_digits_lost_warning},
      {NUBO_INDEX_solve_poly_eq, "x^2 - 1e8x + 1 = 0", 0, 0, nubo_root_digits_lost_warning},
      {NUBO_INDEX_solve_poly_eq, "x^2 - 5x + 6 = 0", 0, 0, nullptr},
      {NUBO_INDEX_solve_poly_eq, "1e9x + 1 = 0", 0, 0, nullptr},
      {NUBO_INDEX_solve_poly_eq, "x^2 + 1 = 0", 0, 0, nullptr},
      {NUBO_INDEX_nCr, nullptr, 55, 27, nubo_count_digits_lost_warning},
      {NUBO_INDEX_nCr, nullptr, 10, 3, nullptr},
      {NUBO_INDEX_nCr, nullptr, -1, 3, nullptr},  // a failure warns of nothing
      {NUBO_INDEX_factorial, nullptr, 20, 0, nullptr},
      {NUBO_INDEX_factorial, nullptr, 23, 0, nubo_count_digits_lost_warning},
      {NUBO_INDEX_factorial, nullptr, 171, 0, nullptr},  // out of range
      {NUBO_INDEX_nPr, nullptr, 30, 15, nullptr},        // 2^15 times an odd part of 53 bits: exact
      {NUBO_INDEX_nPr, nullptr, 30, 20, nubo_count_digits_lost_warning},
      {NUBO_INDEX_nPr, nullptr, 20, 20, nullptr},
      {NUBO_INDEX_gcd, nullptr, 55, 27, nullptr},
  };
  for (const auto &c : cases) {
    nubo_arguments in = integers({c.n, c.r});
    in.text = c.text;
    in.variable = 'x';
    nubo_results out{};
    nubo_verdict verdict{};
    nubo_judged_call(c.index, &in, &out, 0, &verdict);
    EXPECT_EQ(verdict.warning, c.warning)
        << nubo_functions[c.index].name << " " << (c.text ? c.text : "") << " " << c.n << " " << c.r;
  }
  const double spread[] = {1e9 + 1, 1e9 + 2, 1e9 + 3};
  const double plain[] = {1, 2, 3};
  for (const double *values : {spread, plain}) {
    nubo_arguments in{};
    in.values = values;
    in.count = 3;
    nubo_results out{};
    nubo_verdict verdict{};
    nubo_judged_call(NUBO_INDEX_stat_1var, &in, &out, 0, &verdict);
    EXPECT_EQ(verdict.warning == nubo_digits_lost_warning,
              nubo_stat_digits_lost(values, 3, out.outputs[3], out.outputs[4], out.outputs[1]));
  }
}

}  // namespace
