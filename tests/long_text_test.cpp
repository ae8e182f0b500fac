// Texts around the 2^31 - 1 byte limit. The bulk of each text is one
// megabyte of spaces mapped over and over, so a 2 GiB text costs a few
// megabytes of memory; only the first and the last two megabytes are private.
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "expression_reading.h"
#include "nubo.h"
#include "test_support.h"

namespace {

constexpr size_t chunk = size_t{1} << 20;
constexpr size_t chunks = 2049;  // index INT_MAX is the last byte of chunk 2047

class LongText : public ::testing::Test {
 protected:
  void SetUp() override {
    void *area = mmap(nullptr, chunks * chunk, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    text = static_cast<char *>(area);
    int fd = memfd_create("spaces", 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(chunk)), 0);
    char *spaces = static_cast<char *>(mmap(nullptr, chunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(spaces, MAP_FAILED);
    std::memset(spaces, ' ', chunk);
    munmap(spaces, chunk);
    for (size_t i = 1; i < chunks - 2; ++i)
      ASSERT_NE(mmap(text + i * chunk, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0), MAP_FAILED);
    close(fd);
    for (size_t i : {size_t{0}, chunks - 2, chunks - 1}) {
      ASSERT_NE(mmap(text + i * chunk, chunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                     -1, 0),
                MAP_FAILED);
      std::memset(text + i * chunk, ' ', chunk);
    }
  }
  void TearDown() override { munmap(text, chunks * chunk); }

  // Writes s at index `at` (which must lie in the last two chunks) followed
  // by the terminator.
  void put_tail(size_t at, const char *s) { std::memcpy(text + at, s, std::strlen(s) + 1); }

  int eval(double *out) { return nubo_eval_expr(text, out); }

  nubo_expression_reading read() {
    nubo_expression_reading reading;
    nubo_read_expression(text, &reading);
    return reading;
  }

  void expect_too_long() {
    const nubo_expression_reading reading = read();
    EXPECT_EQ(reading.problem, NUBO_EXPR_TOO_LONG);
    EXPECT_EQ(reading.offset, last_index);
  }

  char *text = nullptr;
  const size_t last_index = INT_MAX;
};

TEST_F(LongText, LongestTextEvaluates) {
  put_tail(last_index - 1, "7");  // terminator at index INT_MAX
  double out = poison();
  EXPECT_EQ(eval(&out), 1);
  EXPECT_BITS(7.0, out);
  EXPECT_EQ(read().problem, NUBO_EXPR_EVALUATED);
}

// The real end at the last index, where an operand must come, is no text too long.
TEST_F(LongText, MissingOperandAtTheLastIndex) {
  put_tail(last_index - 1, "-");
  const nubo_expression_reading reading = read();
  EXPECT_EQ(reading.problem, NUBO_EXPR_MISSING_OPERAND);
  EXPECT_EQ(reading.offset, last_index);
}

TEST_F(LongText, OneByteMoreFails) {
  double out = poison();
  put_tail(last_index, "7");
  EXPECT_EQ(eval(&out), 0);
  expect_too_long();
  text[0] = '7';  // a complete expression, then whitespace beyond the limit
  EXPECT_EQ(eval(&out), 0);
  EXPECT_BITS(poison(), out);
  expect_too_long();
  text[0] = '(';  // a ")" that must come at the limit
  expect_too_long();
}

TEST_F(LongText, NumberEndingBeyondTheLimitFails) {
  put_tail(last_index - 3, "12345");
  double out = poison();
  EXPECT_EQ(eval(&out), 0);
  EXPECT_BITS(poison(), out);
  expect_too_long();
}

}  // namespace
