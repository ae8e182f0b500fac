// Correctly rounded hypot.
//
// hypot(x, y) = sqrt(a^2 + b^2) for a = max(|x|, |y|) >= b = min. With b <
// 2^-55 a the value lies between a and a(1 + 2^-111), and rounds to a. Two
// subnormals give an integer problem, solved exactly. Otherwise a is scaled
// into [1, 2) by a power of two (b, at least 2^-56 then, stays exact) and
//   S = a^2 + b^2  as sh + sl, exact products, error below 2^-104 S;
//   r = sqrt(sh);  v = r + (S - r^2) / (2r), S - r^2 from Dekker's product,
// so that v is within 2^-102 r of sqrt(S) (the dropped second-order term is
// below 2^-107 r). The rounding test decides all but values near a halfway
// point m between two doubles, and there the sign of m^2 - S, a sum of eight
// exact doubles, decides exactly: halfway cases exist (odd m^2 = a^2 + b^2).

#include "correctly_rounded/arithmetic.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

// The exact sign of a sum of n doubles (-1, 0 or 1), by Shewchuk's
// expansion growth: the running sum is kept exactly as nonoverlapping
// components of increasing magnitude, the last nonzero one of which has the
// sum's sign. No term may be infinite or so large that a sum overflows.
int sign_of_sum(const double *terms, int n) {
  double expansion[16];
  int count = 0;
  for (int k = 0; k < n; ++k) {
    double q = terms[k];
    for (int i = 0; i < count; ++i) {
      const DoubleDouble s = two_sum(q, expansion[i]);
      expansion[i] = s.lo;
      q = s.hi;
    }
    expansion[count++] = q;
  }
  for (int i = count - 1; i >= 0; --i) {
    if (expansion[i] != 0) return expansion[i] > 0 ? 1 : -1;
  }
  return 0;
}

// RN(sqrt(A^2 + B^2)) for integers A, B < 2^52: the hypotenuse in units of
// the smallest subnormal.
double hypot_of_subnormals(u64 a, u64 b) {
  u64 aa_hi, aa_lo, bb_hi, bb_lo;
  multiply_words(a, a, aa_hi, aa_lo);
  multiply_words(b, b, bb_hi, bb_lo);
  const u64 n_lo = aa_lo + bb_lo;
  const u64 n_hi = aa_hi + bb_hi + (n_lo < aa_lo ? 1 : 0);
  // r = floor(sqrt(N)), from the double square root, then corrected exactly.
  u64 r = static_cast<u64>(std::sqrt(static_cast<double>(n_hi) * 0x1p64 + static_cast<double>(n_lo)));
  auto square_exceeds_n = [&](u64 s) {  // s^2 > N
    u64 hi, lo;
    multiply_words(s, s, hi, lo);
    return hi > n_hi || (hi == n_hi && lo > n_lo);
  };
  while (square_exceeds_n(r)) --r;
  while (!square_exceeds_n(r + 1)) ++r;
  // sqrt(N) > r + 1/2 exactly when N >= r^2 + r + 1 (N = r^2 + r + 1/4 has no integer solution).
  u64 hi, lo;
  multiply_words(r, r, hi, lo);
  const u64 t_lo = lo + r;
  const u64 t_hi = hi + (t_lo < lo ? 1 : 0);
  if (n_hi > t_hi || (n_hi == t_hi && n_lo > t_lo)) ++r;
  return static_cast<double>(r) * 0x1p-1074;
}

}  // namespace

double hypot(double x, double y) {
  u64 ax = bits_of(x) & ~sign_bit, ay = bits_of(y) & ~sign_bit;
  // An infinity wins over a NaN.
  if (ax == infinity_bits || ay == infinity_bits) return infinity;
  if (ax > infinity_bits || ay > infinity_bits) return x + y;
  if (ax < ay) {
    const u64 t = ax;
    ax = ay, ay = t;
  }
  const double a = from_bits(ax);
  const int ea = static_cast<int>(ax >> 52), eb = static_cast<int>(ay >> 52);
  if (ay == 0 || ea - eb >= 56) return a;
  if (ea == 0) return hypot_of_subnormals(ax, ay);

  // a into [1, 2), b by the same power of two.
  const int shift = 1023 - ea;
  const double as = from_bits((ax & mantissa_mask) | (u64{1023} << 52));
  const double bs = times_power_of_two(from_bits(ay), shift);
  const DoubleDouble aa = two_product(as, as), bb = two_product(bs, bs);
  const DoubleDouble s = two_sum(aa.hi, bb.hi);
  const DoubleDouble sum = fast_two_sum(s.hi, s.lo + (aa.lo + bb.lo));
  const double r = std::sqrt(sum.hi);
  const DoubleDouble rr = two_product(r, r);
  const double residual = ((sum.hi - rr.hi) - rr.lo) + sum.lo;
  const DoubleDouble v = fast_two_sum(r, residual / (2.0 * r));

  double rounded;
  if (!rounds_to_one(v, v.hi * 0x1p-100, rounded)) {
    // Near the halfway point m = v.hi + h toward lo's side: m^2 - S decides.
    const double neighbour = from_bits(bits_of(v.hi) + (v.lo > 0 ? 1 : -1));  // v.hi > 0, v.lo != 0
    const double h = (neighbour - v.hi) * 0.5;
    const DoubleDouble hh = two_product(v.hi, v.hi);
    const double terms[8] = {hh.hi, hh.lo, 2.0 * v.hi * h, h * h, -aa.hi, -aa.lo, -bb.hi, -bb.lo};
    const int beyond = sign_of_sum(terms, 8);  // m^2 - S: > 0 when sqrt(S) is below m
    if (beyond == 0) {
      rounded = (bits_of(v.hi) & 1) == 0 ? v.hi : neighbour;
    } else {
      const bool toward_neighbour = neighbour > v.hi ? beyond < 0 : beyond > 0;
      rounded = toward_neighbour ? neighbour : v.hi;
    }
  }
  return rounded * power_of_two(ea - 1023);
}

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded
