// The logarithm's argument reduction and slow path, which pow shares.
#ifndef NUBO_CORRECTLY_ROUNDED_LOG_H
#define NUBO_CORRECTLY_ROUNDED_LOG_H

#include "correctly_rounded/tables.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
// x = 2^e z, z in the interval i, and r = z c - 1, exactly.
struct LogReduction {
  double e;
  int i;
  double r;
};

// z c - 1, exactly: a multiple of 2^-62 below 2^-9 (c has 10 significant
// bits). Without a fused multiply-add, z = zh + zl with zh of 43 bits: zh c
// is exact, zh c - 1 too (Sterbenz), and zl c. A fused multiply-add gives the
// same exact value in one rounding, so the same bits.
inline double reduced_argument(double z, double c) {
#if defined(__FP_FAST_FMA)
  return __builtin_fma(z, c, -1.0);
#else
  const double z_hi = from_bits(bits_of(z) & ~u64{0x3ff});
  return (z_hi * c - 1.0) + (z - z_hi) * c;
#endif
}

// For the bits of a positive normal x, or of a subnormal x * 2^52 less 52
// in the exponent field.
inline LogReduction reduce_for_log(u64 ix) {
  const u64 tmp = ix - log_offset;
  const int i = static_cast<int>((tmp >> log_interval_shift) & (mantissa_mask >> log_interval_shift));
  const double z = from_bits(ix - (tmp & (u64{0xfff} << 52)));
  return {static_cast<double>(static_cast<i64>(tmp) >> 52), i, reduced_argument(z, log_table[i].c)};
}

// The bits reduce_for_log takes, for a positive finite x.
inline u64 log_pattern(double x) {
  const u64 ix = bits_of(x);
  return ix >= 0x0010000000000000 ? ix : bits_of(x * 0x1p52) - (u64{52} << 52);
}

// log(x) from its reduction, in Wide arithmetic: below 2^-180 relative.
Wide log_wide(const LogReduction &x);

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded

#endif
