// nubo.hpp: results returned, failures thrown by the shared rules, texts in
// their three forms. (The golden file is replayed through it in the golden
// replay itself, which compares each call with the C call it has made.)
#include <climits>
#include <fstream>
#include <map>
#include <memory_resource>
#include <regex>
#include <set>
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
  EXPECT_THROW((void)nubo::log_base(1, 2), nubo::domain_error);
  EXPECT_THROW((void)nubo::factorial(-1), nubo::domain_error);
  EXPECT_THROW((void)nubo::solve_fractional_linear(0, 4, 1, 5), nubo::domain_error);
}

// A result beyond its type is an overflow_error whichever way the C function
// shows it: a 0 from lcm, -2^63 from gcd, an infinity from a formula, a
// number of an equation beyond a double, a sum of squares that overflows
// (whose NaN deviation comes from it).
TEST(CppInterface, EveryOverflowIsAnOverflowError) {
  const double huge[] = {1e200, 1e200};
  const std::pair<const char *, void (*)()> cases[] = {
      {"lcm", [] { (void)nubo::lcm(INT64_MAX, INT64_MAX - 1); }},
      {"gcd", [] { (void)nubo::gcd(INT64_MIN, 0); }},
      {"factorial", [] { (void)nubo::factorial(INT_MAX); }},
      {"rectangle area", [] { (void)nubo::solve_rectangle_area(1e308, 10); }},
      {"poly_eq", [] { (void)nubo::solve_poly_eq("x = 1e309"); }},
      {"vec3_cross", [] { (void)nubo::vec3_cross(1e300, 0, 0, 0, 1e300, 0); }},
  };
  for (const auto &c : cases) EXPECT_THROW(c.second(), nubo::overflow_error) << c.first;
  EXPECT_THROW((void)nubo::stat_1var(huge, 2), nubo::overflow_error);
  EXPECT_THROW((void)nubo::stat_1var(huge, 2), std::overflow_error);
}

// Every exception is a nubo::error too, which names the function, and the
// standard exception a <charconv> or std::stod user expects: an unreadable
// text is invalid_argument, with the byte where reading failed.
TEST(CppInterface, FailuresAreNuboErrorsOfTheStandardKind) {
  try {
    (void)nubo::solve_poly_eq("x^2 = 4 junk");
    ADD_FAILURE() << "no exception";
  } catch (const nubo::error &e) {
    EXPECT_STREQ(e.function(), "solve_poly_eq");
    ASSERT_TRUE(e.has_offset());
    EXPECT_EQ(e.offset(), 8u);
    EXPECT_NE(dynamic_cast<const std::invalid_argument *>(&e), nullptr);
  }
  EXPECT_THROW((void)nubo::eval_expr("2*(3+"), std::invalid_argument);
  try {
    (void)nubo::log_base(1, 2);
    ADD_FAILURE() << "no exception";
  } catch (const nubo::error &e) {
    EXPECT_STREQ(e.function(), "log_base");
    EXPECT_FALSE(e.has_offset());
    EXPECT_NE(dynamic_cast<const std::domain_error *>(&e), nullptr);
  }
  static_assert(noexcept(nubo::is_prime(7)), "is_prime cannot fail");
  static_assert(!noexcept(nubo::gcd(1, 2)), "gcd can overflow");
}

TEST(CppInterface, AFailureNamesTheCallAndItsReason) {
  struct Case {
    void (*call)();
    const char *message;
  };
  const Case cases[] = {
      {[] { (void)nubo::log_base(1, 2); },
       "nubo::log_base(1, 2): the base is not positive or is 1, or x is not positive"},
      {[] { (void)nubo::solve_poly_eq("x^2 = 4 junk"); },
       "nubo::solve_poly_eq(\"x^2 = 4 junk\", 'x'): a byte that belongs to no term, at byte 8"},
      // Bytes that would cut or split a message are escaped.
      {[] { (void)nubo::solve_poly_eq("x = 1\n2", '\0'); },
       "nubo::solve_poly_eq(\"x = 1\\x0a2\", '\\x00'): a byte that belongs to no term, at byte 0"},
      {[] { (void)nubo::solve_cramers_2x2(1, 2, 3, 2, 4, 5); },
       "nubo::solve_cramers_2x2(1, 2, 3, 2, 4, 5): the determinant is near zero"},
      {[] { (void)nubo::stat_1var(nullptr, 0); }, "nubo::stat_1var(0 values): there are no values"},
      // A real as it reads back, in the fewest digits.
      {[] { (void)nubo::log_base(0.1, -2); },
       "nubo::log_base(0.1, -2): the base is not positive or is 1, or x is not positive"},
      {[] { (void)nubo::log_base(1e200, -2); },
       "nubo::log_base(1e+200, -2): the base is not positive or is 1, or x is not positive"},
      // A text of 40 bytes whole, a longer one cut there.
      {[] { (void)nubo::eval_expr("(1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1"); },
       "nubo::eval_expr(\"(1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1\"): ')' expected to close a '(', at byte "
       "40"},
      {[] { (void)nubo::eval_expr("((1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1"); },
       "nubo::eval_expr(\"((1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+...\"): ')' expected to close a '(', at "
       "byte "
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
  EXPECT_THROW((void)nubo::eval_expr(std::string("1\0+2", 4)), std::invalid_argument);
  EXPECT_THROW((void)nubo::eval_expr(std::string_view("1\0+2", 4)), std::invalid_argument);
  EXPECT_THROW((void)nubo::eval_expr(static_cast<const char *>(nullptr)), std::invalid_argument);
  EXPECT_THROW((void)nubo::stat_1var(nullptr, 3), std::invalid_argument);
  const double one = 1.0;
  EXPECT_THROW((void)nubo::stat_1var(&one, static_cast<std::size_t>(INT_MAX) + 1), std::length_error);

  EXPECT_THROW((void)nubo::solve_poly_eq("x = 2 junk"), std::invalid_argument);
  EXPECT_EQ(nubo::solve_poly_eq("x = 2 junk", 'x', nubo::reading::lenient)[0], 2.0);
}

// An expression's failure is the exception a <charconv> or std::stod user
// expects for its cause, at the byte the evaluator's notes name.
TEST(CppInterface, AnExpressionFailsByItsCause) {
  enum Kind { unreadable, refused, overflow };
  const struct {
    const char *text;
    Kind kind;
    std::size_t offset;
  } cases[] = {
      {"2*(3+", unreadable, 5}, {"", unreadable, 0},       {"1 2", unreadable, 2},
      {"1/1e-13", refused, 2},  {"1e308*10", overflow, 8},
  };
  for (const auto &c : cases) {
    try {
      (void)nubo::eval_expr(c.text);
      ADD_FAILURE() << "no exception: " << c.text;
    } catch (const nubo::error &e) {
      EXPECT_EQ(e.offset(), c.offset) << c.text;
      EXPECT_EQ(dynamic_cast<const std::invalid_argument *>(&e) != nullptr, c.kind == unreadable) << c.text;
      EXPECT_EQ(dynamic_cast<const std::domain_error *>(&e) != nullptr, c.kind == refused) << c.text;
      EXPECT_EQ(dynamic_cast<const std::overflow_error *>(&e) != nullptr, c.kind == overflow) << c.text;
    }
  }
}

// nubo::checked gives the answer of the plain form with the warning of the
// digits it lost, and none where the answer is right; a failure still throws.
TEST(CppInterface, CheckedAnswersCarryTheirWarningOfLostDigits) {
  const double big[] = {(1e9 + 1) * 1e8, (1e9 + 2) * 1e8, (1e9 + 3) * 1e8}, small[] = {1, 2, 3};
  const struct {
    const char *call;
    bool same_answer;
    const char *warning;
  } cases[] = {
      {"nCr(55, 27)", nubo::checked::nCr(55, 27).value == nubo::nCr(55, 27),
       nubo::checked::nCr(55, 27).warning},
      {"nCr(10, 3)", nubo::checked::nCr(10, 3).value == 120.0, nubo::checked::nCr(10, 3).warning},
      {"factorial(20)", nubo::checked::factorial(20).value == nubo::factorial(20),
       nubo::checked::factorial(20).warning},
      {"factorial(25)", nubo::checked::factorial(25).value == nubo::factorial(25),
       nubo::checked::factorial(25).warning},
      {"x^2 + 1e9x + 1 = 0",
       nubo::checked::solve_poly_eq("x^2 + 1e9x + 1 = 0").value == nubo::solve_poly_eq("x^2 + 1e9x + 1 = 0"),
       nubo::checked::solve_poly_eq("x^2 + 1e9x + 1 = 0").warning},
      {"x^2 - 5x + 6 = 0", nubo::checked::solve_poly_eq("x^2 - 5x + 6 = 0").value.size() == 2,
       nubo::checked::solve_poly_eq("x^2 - 5x + 6 = 0").warning},
      {"stat_1var(1e17 + k * 1e8)", nubo::checked::stat_1var(big, 3).value == nubo::stat_1var(big, 3),
       nubo::checked::stat_1var(big, 3).warning},
      {"stat_1var(1, 2, 3)", nubo::checked::stat_1var(small, 3).value == nubo::stat_1var(small, 3),
       nubo::checked::stat_1var(small, 3).warning},
  };
  const std::set<std::string> warned = {"nCr(55, 27)", "factorial(25)", "x^2 + 1e9x + 1 = 0",
                                        "stat_1var(1e17 + k * 1e8)"};
  for (const auto &c : cases) {
    EXPECT_TRUE(c.same_answer) << c.call;
    EXPECT_EQ(c.warning != nullptr, warned.count(c.call) == 1)
        << c.call << ": " << (c.warning ? c.warning : "none");
  }
  EXPECT_THROW((void)nubo::checked::factorial(-1), nubo::domain_error);
  EXPECT_THROW((void)nubo::checked::solve_poly_eq("x^3 = 1"), nubo::error);
}

// A text owns what it copied: copies, moves and returns of texts made from
// views and temporaries read their own bytes (the sanitize preset runs this
// under ASan). Any string-like type is a text.
nubo::text one_of_two(bool first) {
  const nubo::text a(std::string_view("1+1"));
  const nubo::text b(std::string("2*3"));
  return first ? a : b;
}

struct Named {  // a class convertible to std::string_view
  operator std::string_view() const { return "2^3"; }
};

TEST(CppInterface, TextsSurviveCopiesMovesAndReturns) {
  std::vector<nubo::text> texts{std::string_view("1+2"), std::string("3*4"), one_of_two(true),
                                one_of_two(false)};
  for (int k = 0; k < 20; ++k) texts.emplace_back(std::string(30, '1'));  // regrown, every text moved
  const std::vector<nubo::text> copies = texts;
  const std::vector<nubo::text> moved = std::move(texts);
  for (const auto *column : {&copies, &moved}) {
    EXPECT_EQ((*column)[0].c_str(), std::string("1+2"));
    EXPECT_EQ(nubo::eval_expr((*column)[1]), 12.0);
    EXPECT_EQ(nubo::eval_expr((*column)[2]), 2.0);
    EXPECT_EQ(nubo::eval_expr((*column)[3]), 6.0);
    EXPECT_EQ((*column)[4].size(), 30u);
  }
  std::pmr::string pmr("7-2");
  EXPECT_EQ(nubo::eval_expr(pmr), 5.0);
  EXPECT_EQ(nubo::eval_expr(Named()), 8.0);
}

TEST(CppInterface, ResultsCompareEqual) {
  EXPECT_EQ(nubo::solve_poly_eq("x^2 - 5x + 6 = 0"), nubo::roots(2, 3.0, 2.0));
  EXPECT_NE(nubo::solve_poly_eq("x^2 - 5x + 6 = 0"), nubo::roots(1, 3.0, 0.0));
  EXPECT_EQ(nubo::complex_add(1, 2, 3, 4), (nubo::complex_add_result{4.0, 6.0}));
  EXPECT_NE(nubo::complex_add(1, 2, 3, 4), (nubo::complex_add_result{4.0, 7.0}));
}

// ---- Each "/// Throws" of nubo.hpp against the calls ---------------------

// What nubo.hpp's doc comments say each function throws: each "Throws"
// line's exceptions and its words, by function name.
struct Documented {
  std::set<std::string> exceptions;
  std::vector<std::string> lines;
};
std::map<std::string, Documented> documented_throws() {
  std::ifstream file(NUBO_HPP_FILE);
  std::stringstream text;
  text << file.rdbuf();
  const std::string hpp = text.str();
  const std::regex entry(R"(((?:///[^\n]*\n)+)\[\[nodiscard\]\] inline [^(]*? (\w+)\()");
  const std::regex exception(R"(nubo::(\w+_(?:error|argument)))");
  std::map<std::string, Documented> found;
  for (std::sregex_iterator m(hpp.begin(), hpp.end(), entry), end; m != end; ++m) {
    Documented &d = found[(*m)[2]];
    std::stringstream comment((*m)[1].str());
    for (std::string line; std::getline(comment, line);) {
      if (line.rfind("/// Throws ", 0) != 0) continue;
      d.lines.push_back(line);
      for (std::sregex_iterator e(line.begin(), line.end(), exception), stop; e != stop; ++e)
        d.exceptions.insert((*e)[1]);
    }
  }
  return found;
}

// Calls of f: the golden file's, and for a function of numbers, arguments
// from a pool of edges besides (the golden file need not reach every
// failure), each integer kind's range among them. Of a function that never
// fails, only the edges: the golden replay already makes each of its lines
// through nubo.hpp and requires the answer (is_prime's near 2^63 take
// seconds each under an emulator).
std::vector<golden::Call> calls_of(const nubo_function &f, const std::vector<golden::Line> &golden_lines) {
  std::vector<golden::Call> calls;
  for (const golden::Line &line : golden_lines) {
    golden::Call c;
    if (f.failure != NUBO_FAILS_NEVER && line.function == f.name && golden::parse_inputs(f, line.inputs, c) &&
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

// The nubo:: name of a thrown exception.
std::string name_of(const nubo::error &e) {
  if (dynamic_cast<const nubo::invalid_argument *>(&e)) return "invalid_argument";
  if (dynamic_cast<const nubo::domain_error *>(&e)) return "domain_error";
  if (dynamic_cast<const nubo::overflow_error *>(&e)) return "overflow_error";
  if (dynamic_cast<const nubo::length_error *>(&e)) return "length_error";
  return "unknown";
}

// Each function's "/// Throws" lines are complete, every exception a call
// throws is named there, and true: the line of the function's own failure
// names what a call with its reason throws. A function that never fails
// says so.
TEST(CppInterface, EachFunctionsThrowsAreCompleteAndTrue) {
  const auto documented = documented_throws();
  std::string written_on;
  const std::vector<golden::Line> golden_lines = golden::read_golden(NUBO_GOLDEN_RESULTS, written_on);
  for (const nubo_function &f : nubo_functions) {
    SCOPED_TRACE(f.name);
    const auto said = documented.find(f.name);
    ASSERT_NE(said, documented.end());
    std::set<std::string> thrown;
    int by_reason = 0;
    for (golden::Call &c : calls_of(f, golden_lines)) {
      nubo_results out{};
      try {
        cpp_replay::call(f.name, c.arguments(), out);
      } catch (const nubo::error &e) {
        thrown.insert(name_of(e));
        if (*f.reason != '\0' &&
            std::string(e.what()).find(std::string("): ") + f.reason) != std::string::npos)
          ++by_reason;
      }
    }
    for (const std::string &name : thrown)
      EXPECT_EQ(said->second.exceptions.count(name), 1u)
          << "nubo::" << name << " is thrown but not documented";
    const bool fails = std::string(nubo_failure_of(&f)->verdict) != "answered";
    if (fails && nubo_failure_of(&f)->refuses[0] == '\0') {
      EXPECT_GT(by_reason, 0) << "no call fails with the reason its doc names";
    }
    if (said->second.exceptions.empty()) {
      EXPECT_TRUE(thrown.empty());
    }
  }
}

}  // namespace
