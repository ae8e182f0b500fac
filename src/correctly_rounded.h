// Correctly rounded pow, log, asin, atan2 and hypot (src/correctly_rounded/):
// round to nearest, ties to even, subnormals and the special cases as C's
// Annex F gives them, the same bits on every target.
//
// Method (Ziv's strategy). Each function first evaluates its value in
// double-double arithmetic, as hi + lo with a proven bound on the relative
// error, and returns RN(hi + lo) when the whole interval of that error rounds
// to one double (the rounding test). The rare arguments that fail the test
// (about one in a few thousand) go to a slow path in 192-bit arithmetic
// (Wide) whose error bound, 2^-168 or below, is far beneath the worst cases
// of these functions in the literature (for log, 2^-118 relative to the
// value); exact results and exact halfway cases, which no precision can
// round, are found first and rounded exactly: only x = 1 for log and 0 for
// asin and atan2, the exact and halfway sums of squares of hypot, and the
// dyadic powers of pow. Each unit documents its function's bounds.
#ifndef NUBO_CORRECTLY_ROUNDED_H
#define NUBO_CORRECTLY_ROUNDED_H

// Each build of the units has names of its own, so that one program can
// hold several: those built with NUBO_CORRECTLY_ROUNDED_SLOW_PATHS (for the
// tests and benchmarks) send every argument through the slow paths, and on
// x86-64 the library holds a copy compiled for fused multiply-add and one
// without, NUBO_CORRECTLY_ROUNDED_CLONE naming each (dispatch.cpp).
#if defined(NUBO_CORRECTLY_ROUNDED_SLOW_PATHS)
#define NUBO_CORRECTLY_ROUNDED_VARIANT slow_paths
#elif defined(NUBO_CORRECTLY_ROUNDED_CLONE)
#define NUBO_CORRECTLY_ROUNDED_VARIANT NUBO_CORRECTLY_ROUNDED_CLONE
#else
#define NUBO_CORRECTLY_ROUNDED_VARIANT fast_paths
#endif

#define NUBO_CORRECTLY_ROUNDED_DECLARATIONS \
  double pow(double x, double y);           \
  double log(double x);                     \
  double asin(double x);                    \
  double atan2(double y, double x);         \
  double hypot(double x, double y);

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
NUBO_CORRECTLY_ROUNDED_DECLARATIONS
}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded

#endif
