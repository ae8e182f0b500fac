// The scanners read numbers and whitespace in the calling thread's locale.
// Under a locale whose decimal separator is a comma, '2,5' is two and a half.
#if !defined(_WIN32)
#include <langinfo.h>
#endif
#include <locale.h>

#include <cstring>

#include "nubo.h"
#include "test_support.h"

namespace {

// A thread locale with a comma as its decimal point, or none when this
// machine has no such locale installed: POSIX's per-thread locale, or on
// Windows the thread's own setlocale.
class CommaLocale : public ::testing::Test {
 protected:
#if defined(_WIN32)
  void SetUp() override {
    _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    for (const char *name : {"de-DE", "German_Germany.1252", "German", "fr-FR"}) {
      if (setlocale(LC_ALL, name) != nullptr && std::strcmp(localeconv()->decimal_point, ",") == 0) return;
    }
    setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  void TearDown() override { setlocale(LC_ALL, "C"); }
#else
  void SetUp() override {
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
      comma = newlocale(LC_ALL_MASK, name, nullptr);
      if (comma != nullptr && std::strcmp(nl_langinfo_l(RADIXCHAR, comma), ",") == 0) break;
      if (comma != nullptr) freelocale(comma);
      comma = nullptr;
    }
    if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
    previous = uselocale(comma);
  }
  void TearDown() override {
    if (comma == nullptr) return;
    uselocale(previous);
    freelocale(comma);
  }

  locale_t comma = nullptr;
  locale_t previous = nullptr;
#endif
};

TEST_F(CommaLocale, EvaluatorReadsTheCommaAndRefusesThePoint) {
  double value = poison();
  EXPECT_EQ(nubo_eval_expr("2,5", &value), 1);
  EXPECT_BITS(2.5, value);
  EXPECT_EQ(nubo_eval_expr("1,5 * 0x1,8p1", &value), 1);
  EXPECT_BITS(4.5, value);
  value = poison();
  EXPECT_EQ(nubo_eval_expr("2.5", &value), 0);
  EXPECT_BITS(poison(), value);
}

TEST_F(CommaLocale, EquationScannerReadsTheComma) {
  double root1 = poison(), root2 = poison();
  EXPECT_EQ(nubo_solve_poly_eq("2,5x=5", 'x', &root1, &root2), 1);
  EXPECT_BITS(2.0, root1);
  EXPECT_BITS(poison(), root2);
}

TEST(Locale, LibraryLeavesTheLocaleAlone) {
#if !defined(_WIN32)
  const locale_t before = uselocale(nullptr);
#endif
  double value = 0.0, root = 0.0;
  nubo_eval_expr("2,5", &value);
  nubo_solve_poly_eq("2,5x=5", 'x', &value, &root);
#if !defined(_WIN32)
  EXPECT_EQ(uselocale(nullptr), before);
#endif
  EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
}

}  // namespace
