#if !defined(_WIN32)
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "expression_reading.h"
#include "nubo.h"
#include "test_support.h"

namespace {

struct EvalCase {
  const char *text;
  double value;
};

// Evaluates text, placed before an unreadable page, into a poisoned output.
struct Evaluation {
  int result;
  double out;
};
Evaluation eval(const char *text) {
  GuardedText guarded(text);
  Evaluation e{0, poison()};
  e.result = nubo_eval_expr(guarded.c_str(), &e.out);
  return e;
}

void expect_value(const char *text, double value) {
  SCOPED_TRACE(text);
  Evaluation e = eval(text);
  EXPECT_EQ(e.result, 1);
  EXPECT_BITS(value, e.out);
}

void expect_failure(const char *text) {
  SCOPED_TRACE(text);
  Evaluation e = eval(text);
  EXPECT_EQ(e.result, 0);
  EXPECT_BITS(poison(), e.out);
}

TEST(EvalExpr, PrecedenceAndGrouping) {
  const EvalCase cases[] = {
      {"2*(3+4)", 14.0}, {"1+2*3", 7.0},   {"-2^2", 4.0},     {"0-2^2", -4.0},
      {"-2^3", -8.0},    {"2^3^2", 512.0}, {"(2^3)^2", 64.0}, {"2^-2", 0.25},
      {"2^-1^2", 2.0},   {"1-2-3", -4.0},  {"8/4/2", 1.0},    {"2*3^2", 18.0},
      {"12/2*3", 18.0},  {"1-2+3", 2.0},   {"2^2*3", 12.0},   {"-(2+3)*2", -10.0},
  };
  for (const EvalCase &c : cases) expect_value(c.text, c.value);
}

TEST(EvalExpr, PrefixSigns) {
  const EvalCase cases[] = {
      {"--3", 3.0},   {"- - 3", 3.0}, {"+(+(+3))", 3.0}, {"+-3", -3.0},    {"-+3", -3.0},
      {"---3", -3.0}, {"2--3", 5.0},  {"2*-3", -6.0},    {"2^ - -2", 4.0}, {"-0", -0.0},
      {"0*-1", -0.0}, {"--0", 0.0},   {"-(0)", -0.0},
  };
  for (const EvalCase &c : cases) expect_value(c.text, c.value);
}

TEST(EvalExpr, WhitespaceAroundTokensOnly) {
  const EvalCase cases[] = {
      {"  7  ", 7.0}, {"\t7\n", 7.0}, {"\v\f\r7", 7.0}, {" ( 2 + 3 ) * 2 ", 10.0},
      {"2 ^ 3", 8.0}, {"( 2 )", 2.0}, {"2\t*\n3", 6.0},
  };
  for (const EvalCase &c : cases) expect_value(c.text, c.value);
  // Never inside a number.
  for (const char *text : {"5 .5", "1e + 5", "1 e5", "0 x1A", "1 2"}) expect_failure(text);
}

TEST(EvalExpr, TextEndsAtFirstNul) {
  const char text[] = "7\0+garbage)";
  double out = poison();
  EXPECT_EQ(nubo_eval_expr(text, &out), 1);
  EXPECT_BITS(7.0, out);
}

TEST(EvalExpr, NumberFormsAsStrtodReadsThem) {
  const EvalCase cases[] = {
      {".5", 0.5},
      {"5.", 5.0},
      {"1e5", 1e5},
      {"2.5E-3", 2.5e-3},
      {"00012", 12.0},
      {"0x1A", 26.0},
      {"0X1a", 26.0},
      {"0x.8", 0.5},
      {"0x1p4", 16.0},
      {"0x1P-2", 0.25},
      {"5e-1-1", -0.5},
      {"1e-400", 0.0},
      {"0.1+0.2", 0x1.3333333333334p-2},
      {"4.9e-324", 0x0.0000000000001p-1022},
  };
  for (const EvalCase &c : cases) expect_value(c.text, c.value);
  // What strtod leaves behind is left for the caller, and nothing may follow.
  for (const char *text : {".", "..5", ". 5", ".e5", "5..", "1e", "1e+", "0x", "0x1p", "1e400", "-1e400"})
    expect_failure(text);
}

TEST(EvalExpr, DivisorGuardOnMagnitude) {
  const double below = std::nextafter(1e-12, 0.0);
  char just_below[64];
  std::snprintf(just_below, sizeof just_below, "1/%.17g", below);
  expect_failure(just_below);

  const EvalCase accepted[] = {
      {"1/1e-12", 1e12},
      {"1/-1e-12", -1e12},
      {"0/1e-12", 0.0},
      {"1/1e400", 0.0},
  };
  for (const EvalCase &c : accepted) expect_value(c.text, c.value);
  for (const char *text : {"1/0", "1/-0", "1/1e-13", "1/-1e-13", "1/(0.5-0.5)", "1/1e-400", "1/(1/1e-13)"})
    expect_failure(text);
}

TEST(EvalExpr, OnlyTheFinalValueMustBeFinite) {
  const EvalCase cases[] = {
      {"(1e400-1e400)^0", 1.0},
      {"0^0", 1.0},
      {"1e400^-1", 0.0},
      {"1/1e400", 0.0},
  };
  for (const EvalCase &c : cases) expect_value(c.text, c.value);
  for (const char *text : {"1e400", "0^-1", "(-8)^(1/3)", "1e400-1e400", "1e308*10/1e308"})
    expect_failure(text);
}

TEST(EvalExpr, MalformedTextLeavesOutputUntouched) {
  for (const char *text : {"",
                           "   ",
                           "(",
                           "()",
                           "(2",
                           "((2)",
                           "(2 3)",
                           "2)",
                           "(2))",
                           "2 3",
                           "2(3)",
                           "(3)(4)",
                           "2+",
                           "-",
                           "*3",
                           "2**3",
                           "2^^3",
                           "x",
                           "3 % 2",
                           "2,5",
                           "2+*3",
                           "\xa0"
                           "7",
                           "7\xa0"})
    expect_failure(text);
}

TEST(EvalExpr, NullArgumentsAreRefusedWithoutReading) {
  double out = poison();
  EXPECT_EQ(nubo_eval_expr(nullptr, &out), 0);
  EXPECT_BITS(poison(), out);

  // With a null output the text is not read: an unreadable page proves it.
#if defined(_WIN32)
  const GuardedText nothing_readable("");
  EXPECT_EQ(nubo_eval_expr(nothing_readable.c_str() + 1, nullptr), 0);  // the guard page itself
#else
  long page = sysconf(_SC_PAGESIZE);
  void *unreadable = mmap(nullptr, static_cast<size_t>(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(unreadable, MAP_FAILED);
  EXPECT_EQ(nubo_eval_expr(static_cast<const char *>(unreadable), nullptr), 0);
  munmap(unreadable, static_cast<size_t>(page));
#endif
}

// ---- Nesting ---------------------------------------------------------------

std::string nested_parens(int levels) {
  return std::string(static_cast<size_t>(levels), '(') + "1" + std::string(static_cast<size_t>(levels), ')');
}

std::string power_tower(int levels) {
  std::string text = "1";
  for (int i = 0; i < levels; ++i) text += "^1";
  return text;
}

TEST(EvalExpr, NestingBoundIs256Levels) {
  expect_value(nested_parens(256).c_str(), 1.0);
  expect_failure(nested_parens(257).c_str());
  expect_value(power_tower(256).c_str(), 1.0);
  expect_failure(power_tower(257).c_str());
  // Levels of both kinds add up.
  expect_value(("(" + power_tower(255) + ")").c_str(), 1.0);
  expect_failure(("(" + power_tower(256) + ")").c_str());
  // Closed levels are left again: depth is not the number of "(" in the text.
  std::string siblings;
  for (int i = 0; i < 1000; ++i) siblings += "(1)+";
  expect_value((siblings + "0").c_str(), 1000.0);
}

#if !defined(_WIN32)
struct DeepestRun {
  bool evaluated = false;
  const unsigned char *entry = nullptr;  // the stack where the evaluation began
};

void *evaluate_deepest(void *run_pointer) {
  DeepestRun &run = *static_cast<DeepestRun *>(run_pointer);
  volatile unsigned char marker = 0;
  run.entry = const_cast<const unsigned char *>(&marker);
  std::string parens = nested_parens(256);
  std::string tower = "2^" + power_tower(255);
  double a = 0.0, b = 0.0;
  int ok = nubo_eval_expr(parens.c_str(), &a) + nubo_eval_expr(tower.c_str(), &b);
  nubo_expression_reading read_parens, read_tower;  // the reading, which the surfaces run, as well
  nubo_read_expression(parens.c_str(), &read_parens);
  nubo_read_expression(tower.c_str(), &read_tower);
  run.evaluated = ok == 2 && a == 1.0 && b == 2.0 && read_parens.problem == NUBO_EXPR_EVALUATED &&
                  read_tower.problem == NUBO_EXPR_EVALUATED;
  return nullptr;
}
#endif

// The stack the deepest texts may take: 64 KiB, or 128 KiB where the ABI's
// frames are large. s390x and sparc64 reserve a register save area of 160
// and 176 bytes in every frame, 64-bit big-endian PowerPC (ELFv1) frames
// start at 112 bytes, and MIPS n64 saves each callee-saved register in a
// slot of 8 bytes: two frames a level of 256 levels cannot fit in 64 KiB
// there.
#if defined(__s390x__) || (defined(__sparc__) && defined(__arch64__)) || \
    (defined(__powerpc64__) && defined(_CALL_ELF) && _CALL_ELF == 1) ||  \
    (defined(__mips__) && defined(_ABI64))
constexpr size_t deepest_stack_limit = 128 * 1024;
#else
constexpr size_t deepest_stack_limit = 64 * 1024;
#endif

// The deepest texts run on a stack of the test's own, filled with a pattern;
// the bytes they changed below where the thread's function began are the
// stack they needed. (A thread cannot simply be given 64 KiB: aarch64's
// smallest thread stack is 128 KiB, and ThreadSanitizer keeps its
// thread-local data in a stack it is given.)
TEST(EvalExpr, DeepestNestingFitsASmallThreadStack) {
#if defined(_WIN32)
  GTEST_SKIP() << "a thread on a stack of the test's own needs POSIX threads";
#else
  const size_t limit = deepest_stack_limit;
  const long platform_minimum = sysconf(_SC_THREAD_STACK_MIN);
  const size_t stack_size =
      std::max<size_t>(size_t{4} << 20, platform_minimum > 0 ? static_cast<size_t>(platform_minimum) : 0);
  void *stack = mmap(nullptr, stack_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(stack, MAP_FAILED);
  unsigned char *bytes = static_cast<unsigned char *>(stack);
  std::memset(bytes, 0xA5, stack_size);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(pthread_attr_setstack(&attr, stack, stack_size), 0);
  DeepestRun run;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, evaluate_deepest, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  size_t untouched = 0;
  while (untouched < stack_size && bytes[untouched] == 0xA5) ++untouched;
  const size_t used = static_cast<size_t>(run.entry - (bytes + untouched));
  munmap(stack, stack_size);
  EXPECT_TRUE(run.evaluated);
  EXPECT_LE(used, limit);
#endif
}

TEST(EvalExpr, HugeInputsNeitherRecurseNorCrash) {
  expect_failure(std::string(1000000, '(').c_str());
  expect_value((std::string(1000000, '-') + "3").c_str(), 3.0);
  expect_value((std::string(999999, '-') + "3").c_str(), -3.0);
  expect_value((std::string(1000000, '+') + "3").c_str(), 3.0);
}

// ---- Where and why the reading stops ----------------------------------------

nubo_expression_reading read(const std::string &text) {
  GuardedText guarded(text);
  nubo_expression_reading reading;
  nubo_read_expression(guarded.c_str(), &reading);
  return reading;
}

struct ReadingCase {
  const char *text;
  nubo_expression_problem problem;
  std::size_t offset;
};

void expect_readings(const std::vector<ReadingCase> &cases) {
  for (const ReadingCase &c : cases) {
    SCOPED_TRACE(c.text);
    const nubo_expression_reading reading = read(c.text);
    EXPECT_EQ(reading.problem, c.problem);
    EXPECT_EQ(reading.offset, c.offset);
    EXPECT_EQ(eval(c.text).result, c.problem == NUBO_EXPR_EVALUATED ? 1 : 0) << "the library agrees";
  }
}

TEST(ExpressionReading, WhereAndWhyItStops) {
  expect_readings({
      {"2*(3+4)", NUBO_EXPR_EVALUATED, 0},
      {"", NUBO_EXPR_EMPTY_TEXT, 0},
      {"   ", NUBO_EXPR_MISSING_OPERAND, 3},
      {"2*(3+", NUBO_EXPR_MISSING_OPERAND, 5},
      {"-", NUBO_EXPR_MISSING_OPERAND, 1},
      {"(", NUBO_EXPR_MISSING_OPERAND, 1},
      {"2^ ", NUBO_EXPR_MISSING_OPERAND, 3},
      {"*3", NUBO_EXPR_NO_OPERAND, 0},
      {"2**3", NUBO_EXPR_NO_OPERAND, 2},
      {"2+ x", NUBO_EXPR_NO_OPERAND, 3},
      {"()", NUBO_EXPR_NO_OPERAND, 1},
      {")", NUBO_EXPR_NO_OPERAND, 0},
      {"..5", NUBO_EXPR_NO_OPERAND, 0},  // a "." that begins no number
      {"\xa0"
       "7",
       NUBO_EXPR_NO_OPERAND, 0},
      {"(2", NUBO_EXPR_UNCLOSED_PAREN, 2},  // where the ")" must come: the end
      {"((2)", NUBO_EXPR_UNCLOSED_PAREN, 4},
      {"(2 3)", NUBO_EXPR_UNCLOSED_PAREN, 3},
      {"2 * (3 + 4", NUBO_EXPR_UNCLOSED_PAREN, 10},
      {"2)", NUBO_EXPR_UNOPENED_PAREN, 1},
      {"(2)) ", NUBO_EXPR_UNOPENED_PAREN, 3},
      {"2 3", NUBO_EXPR_TRAILING_TEXT, 2},
      {"2(3)", NUBO_EXPR_TRAILING_TEXT, 1},
      {"5..", NUBO_EXPR_TRAILING_TEXT, 2},
      {"1e", NUBO_EXPR_TRAILING_TEXT, 1},
      {"7\xa0", NUBO_EXPR_TRAILING_TEXT, 1},
      {"1/1e-13", NUBO_EXPR_NEAR_ZERO_DIVISOR, 2},
      {"1/ -1e-13", NUBO_EXPR_NEAR_ZERO_DIVISOR, 3},  // the divisor begins with its sign
      {"4 / (0.5-0.5) * 2", NUBO_EXPR_NEAR_ZERO_DIVISOR, 4},
      {"1/(1/1e-13)", NUBO_EXPR_NEAR_ZERO_DIVISOR, 5},  // the inner one, met first
      {"1/0 + (", NUBO_EXPR_NEAR_ZERO_DIVISOR, 2},      // nothing after the first failure is read
      {"1/1e-12", NUBO_EXPR_EVALUATED, 0},
      {"1e308*10", NUBO_EXPR_OVERFLOW, 8},
      {"1e400 ", NUBO_EXPR_OVERFLOW, 6},
      {"0^-1", NUBO_EXPR_OVERFLOW, 4},
      {"(-8)^(1/3)", NUBO_EXPR_NOT_A_NUMBER, 10},
      {"1e400-1e400", NUBO_EXPR_NOT_A_NUMBER, 11},
      {"1e400^-1", NUBO_EXPR_EVALUATED, 0},  // only the final value must be finite
  });
}

TEST(ExpressionReading, NestingTooDeepStopsAtTheLevelBeyondTheMost) {
  const std::string deep_parens = nested_parens(257), deep_tower = power_tower(257);
  const std::string both = "(" + power_tower(256) + ")";
  expect_readings({
      {nested_parens(256).c_str(), NUBO_EXPR_EVALUATED, 0},
      {deep_parens.c_str(), NUBO_EXPR_TOO_DEEP, 256},
      {deep_tower.c_str(), NUBO_EXPR_TOO_DEEP, 513},  // its 257th "^"
      {both.c_str(), NUBO_EXPR_TOO_DEEP, 512},
  });
  EXPECT_EQ(read(std::string(1000000, '(')).offset, 256u);
}

TEST(ExpressionReading, KeepsTheValueAndTheDivisor) {
  const nubo_expression_reading evaluated = read("0.1+0.2");
  EXPECT_BITS(0x1.3333333333334p-2, evaluated.value);
  EXPECT_BITS(0.0, evaluated.divisor);
  EXPECT_BITS(-0.0, read("-0").value);
  EXPECT_BITS(1e-13, read("1/1e-13").divisor);
  EXPECT_BITS(-0.0, read("1/(0*-1)").divisor);
  EXPECT_BITS(0.0, read("1/1e-13").value);  // no whole value was read
  EXPECT_BITS(INFINITY, read("1e308*10").value);
  EXPECT_BITS(-INFINITY, read("-1e400").value);
  EXPECT_TRUE(std::isnan(read("1e400-1e400").value));
  nubo_expression_reading null_text;
  nubo_read_expression(nullptr, &null_text);
  EXPECT_EQ(null_text.problem, NUBO_EXPR_EMPTY_TEXT);
}

}  // namespace
