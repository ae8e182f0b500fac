/*
 * Checks nubo_stat_1var, which turns an array into a mean, two standard deviations, a sum and a
 * sum of squares. A table pins the results bit for bit, and further tests cover refused calls and
 * outputs that share memory with the data or with each other. The table and the refusal test fill
 * the outputs with poison first, so that a missing or an unwanted store shows.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "nubo.h"
#include "test_support.h"

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double any_nan = nan_value;  // in an expectation: any NaN will do

// Field order matters: the table fills these by position, in the same order as the outputs of
// nubo_stat_1var.
struct Figures {
  double mean, sample_sd, population_sd, sum, sum_sq;
};

struct StatCase {
  const char *name;
  std::vector<double> values;
  Figures expected;
};

// For 1, 2, 3, 4 the squared deviations total 30 - 10*10/4 = 5, so the sample figure is sqrt(5/3)
// and the population figure sqrt(5/4). With a single value the sample figure is 0, even when that
// value is NaN. Two values of 1e200 make both the sum of squares and the squared sum overflow, and
// inf - inf gives NaN.
TEST(Stat1Var, OnePassFigures) {
  const StatCase cases[] = {
      {"1, 2, 3, 4", {1, 2, 3, 4}, {2.5, 0x1.4a7e9cb8a3491p+0, 0x1.1e3779b97f4a8p+0, 10.0, 30.0}},
      {"a single 5", {5}, {5.0, 0.0, 0.0, 5.0, 25.0}},
      // Both variances round to just below zero.
      {"three 0.1",
       {0.1, 0.1, 0.1},
       {0x1.999999999999bp-4, 0.0, 0.0, 0x1.3333333333334p-2, 0x1.eb851eb851ebap-6}},
      // Both variances round to tiny positive values; no correction is made.
      {"three 0.3",
       {0.3, 0.3, 0.3},
       {0x1.3333333333333p-2, 0x1.6a09e667f3bcdp-28, 0x1p-28, 0x1.cccccccccccccp-1, 0x1.147ae147ae148p-2}},
      {"a NaN among the data", {1, nan_value, 3}, {any_nan, any_nan, any_nan, any_nan, any_nan}},
      {"a single NaN", {nan_value}, {any_nan, 0.0, any_nan, any_nan, any_nan}},
      {"two 1e200", {1e200, 1e200}, {1e200, any_nan, any_nan, 2e200, inf}},
      // S*S is divided by n before it is subtracted: S*(S/n) is two ulps away.
      {"2.5, 5.4, 5.7",
       {2.5, 5.4, 5.7},
       {0x1.2222222222223p+2, 0x1.c46d7a18e99b4p+0, 0x1.7167d7051b207p+0, 0x1.b333333333334p+3,
        0x1.0f9999999999ap+6}},
  };
  for (const StatCase &c : cases) {
    SCOPED_TRACE(c.name);
    Figures out{poison(), poison(), poison(), poison(), poison()};
    ASSERT_EQ(nubo_stat_1var(c.values.data(), static_cast<int>(c.values.size()), &out.mean, &out.sample_sd,
                             &out.population_sd, &out.sum, &out.sum_sq),
              1);
    EXPECT_BITS_OR_NAN(c.expected.mean, out.mean) << "mean";
    EXPECT_BITS_OR_NAN(c.expected.sample_sd, out.sample_sd) << "sample sd";
    EXPECT_BITS_OR_NAN(c.expected.population_sd, out.population_sd) << "population sd";
    EXPECT_BITS_OR_NAN(c.expected.sum, out.sum) << "sum";
    EXPECT_BITS_OR_NAN(c.expected.sum_sq, out.sum_sq) << "sum of squares";
  }
}

TEST(Stat1Var, RefusalsWriteNothing) {
  const double data[] = {1, 2, 3, 4};
  double o[5];
  // null_output is the index of the one output passed as null, or -1 for none. Each call refills o
  // with poison first, so untouched() speaks of the latest call alone.
  auto call = [&](const double *values, int count, int null_output) {
    for (double &x : o) x = poison();
    double *p[5] = {&o[0], &o[1], &o[2], &o[3], &o[4]};
    if (null_output >= 0) p[null_output] = nullptr;
    return nubo_stat_1var(values, count, p[0], p[1], p[2], p[3], p[4]);
  };
  auto untouched = [&] {
    for (double x : o)
      if (bits(x) != poison_bits) return false;
    return true;
  };
  EXPECT_EQ(call(data, 0, -1), 0);
  EXPECT_TRUE(untouched());
  EXPECT_EQ(call(data, -1, -1), 0);
  EXPECT_TRUE(untouched());
  EXPECT_EQ(call(nullptr, 4, -1), 0);
  EXPECT_TRUE(untouched());
  // One null output is enough to refuse the call, and the other four must stay unwritten too.
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(call(data, 4, k), 0) << "null output " << k;
    EXPECT_TRUE(untouched()) << "null output " << k;
  }
}

TEST(Stat1Var, OutputsIntoTheDataChangeNoResult) {
  double data[4] = {1, 2, 3, 4};
  double sample_sd, population_sd, sum_sq;
  // The mean goes into data[0] and the sum into data[3]; both are read first.
  ASSERT_EQ(nubo_stat_1var(data, 4, &data[0], &sample_sd, &population_sd, &data[3], &sum_sq), 1);
  EXPECT_BITS(2.5, data[0]);
  EXPECT_BITS(10.0, data[3]);
  // A pass over the data after those stores would read 2.5 and 10 in place of 1 and 4, and give
  // 119.25 here.
  EXPECT_BITS(30.0, sum_sq);
  EXPECT_BITS(0x1.4a7e9cb8a3491p+0, sample_sd);
}

TEST(Stat1Var, OneObjectKeepsTheLastFigure) {
  const double data[] = {1, 2, 3, 4};
  double all = poison();
  ASSERT_EQ(nubo_stat_1var(data, 4, &all, &all, &all, &all, &all), 1);
  EXPECT_BITS(30.0, all);
  // Outputs that share an object pairwise keep the later of the two, so the
  // order of every store shows.
  double mean_and_sample = poison(), sample_and_population = poison(), sum_and_sum_sq = poison();
  double mean = poison();
  // sample_and_population receives only the population figure here; its order is tested by the
  // next call, which passes it twice.
  ASSERT_EQ(nubo_stat_1var(data, 4, &mean_and_sample, &mean_and_sample, &sample_and_population,
                           &sum_and_sum_sq, &sum_and_sum_sq),
            1);
  EXPECT_BITS(0x1.4a7e9cb8a3491p+0, mean_and_sample);
  ASSERT_EQ(nubo_stat_1var(data, 4, &mean, &sample_and_population, &sample_and_population, &sum_and_sum_sq,
                           &sum_and_sum_sq),
            1);
  EXPECT_BITS(2.5, mean);
  EXPECT_BITS(0x1.1e3779b97f4a8p+0, sample_and_population);
  EXPECT_BITS(30.0, sum_and_sum_sq);
}

}  // namespace
