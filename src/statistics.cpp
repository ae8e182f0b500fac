// One-variable statistics in a single pass over the caller's array.
#include <cmath>

#include "math_tools.h"

namespace {

// Rounding can leave a variance just below zero; its deviation is then +0.
// A NaN variance fails the comparison and stays NaN.
double deviation(double variance) { return variance < 0.0 ? 0.0 : std::sqrt(variance); }

}  // namespace

int nubo_stat_1var(const double *values, int count, double *out_mean, double *out_sample_sd,
                   double *out_population_sd, double *out_sum, double *out_sum_sq) {
  if (values == nullptr || count <= 0) return 0;
  if (!nubo::all_present(out_mean, out_sample_sd, out_population_sd, out_sum, out_sum_sq)) return 0;
  // Each total is one left-to-right chain of additions in index order.
  double sum = 0.0, sum_sq = 0.0;
  for (int i = 0; i < count; ++i) {
    const double v = values[i];
    sum = sum + v;
    sum_sq = sum_sq + (v * v);
  }
  const double n = static_cast<double>(count);
  const double mean = sum / n;
  // Mean of the squares minus the square of the mean.
  const double population_sd = deviation((sum_sq / n) - (mean * mean));
  // The squared sum is divided by n before it is subtracted.
  const double sample_sd =
      count == 1 ? 0.0 : deviation((sum_sq - ((sum * sum) / n)) / static_cast<double>(count - 1));
  nubo::store_outputs(out_mean, mean, out_sample_sd, sample_sd, out_population_sd, population_sd, out_sum,
                      sum, out_sum_sq, sum_sq);
  return 1;
}
