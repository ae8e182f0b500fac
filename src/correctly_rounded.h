// The library's own pow, log, asin, atan2 and hypot, correctly rounded: each
// returns the double nearest to the exact value (ties to even), subnormal
// results included, with the special cases of C's Annex F, and the same bits
// on every target. They use no math library: only the IEEE square root.
// correctly_rounded.cpp says how, and how closely each step is bounded.
#ifndef NUBO_CORRECTLY_ROUNDED_H
#define NUBO_CORRECTLY_ROUNDED_H

namespace nubo::correctly_rounded {

// The unit built with NUBO_CORRECTLY_ROUNDED_SLOW_PATHS (for the tests and
// benchmarks) sends every argument through its slow path, under names of its
// own.
#if defined(NUBO_CORRECTLY_ROUNDED_SLOW_PATHS)
inline namespace slow_paths {
#endif

double pow(double x, double y);
double log(double x);
double asin(double x);
double atan2(double y, double x);
double hypot(double x, double y);

#if defined(NUBO_CORRECTLY_ROUNDED_SLOW_PATHS)
}  // namespace slow_paths
#endif

}  // namespace nubo::correctly_rounded

#endif
