// Trial division of m by the pairs i, i + 2 for i = 5, 11, 17, ... while
// i * i <= m. The divisors tried are fixed; how each divisibility test is made
// is not. The portable path takes the integer remainder of every divisor.
// Where the quotient m / i is small enough for a floating-point estimate to
// be exact after rounding, blocks of divisors are tested in AVX2 lanes
// instead (8 a step by division, 32 by reciprocals), on CPUs that have AVX2
// and FMA. Both give the same answer.
#include <cmath>
#include <cstdint>

#include "trial_division.h"

#if defined(NUBO_VECTOR_TRIAL_DIVISION)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace nubo {

#if defined(NUBO_VECTOR_TRIAL_DIVISION)
// What the vector path needs to lay out its blocks.
namespace {

// The largest s with s * s <= m.
u64 integer_sqrt(u64 m) {
  u64 s = static_cast<u64>(std::sqrt(static_cast<double>(m)));
  while (s * s > m) --s;
  while ((s + 1) * (s + 1) <= m) ++s;
  return s;
}

// The first pair start 6k - 1 at or above d.
u64 first_pair_from(u64 d) { return d <= 5 ? 5 : d + (11 - d % 6) % 6; }

}  // namespace
#endif

u64 divide_pairs(u64 m, u64 i, u64 stop) {
  // i <= m / i is i * i <= m without forming a square beyond 64 bits. Both
  // members of a pair are tried; i + 2 < m whenever i * i <= m.
  for (; i < stop && i <= m / i; i += 6) {
    if (m % i == 0 || m % (i + 2) == 0) return 0;
  }
  return i;
}

#if defined(NUBO_VECTOR_TRIAL_DIVISION)

// Where the vector tests are exact, for m < 2^63. Both round an estimate of
// the quotient m / d and check it exactly. The check: with m = m_hi + m_lo,
// m_hi being m without its low 10 bits (at most 53 significant bits, an
// exact double) and m_lo < 2^10, fma(-q, d, m_hi) rounds the exact
// m - q*d - m_lo once; for the rounded estimate q that is below 2^34 in
// magnitude, hence exact, and it equals -m_lo exactly when q * d = m. So
// whenever the estimate errs by less than 1/2, rounding it gives the exact
// quotient of every d that divides m, and the check finds it.
//
// Dividing: m / d with m rounded to a double errs by at most (m/d) * 2^-52,
// below 1/2 while d > m / 2^51; from d >= 2^12 on for every m < 2^63.
//
// Multiplying by a reciprocal: a lane keeps y ~ 1/d. When d grows by 96,
// a Newton step with FMA, y' = y + y * (1 - d * y), takes y's relative error
// from e0 <= 96/d + e to at most e0^2 + 2^-52 (two steps: e0^4 + 2^-51), so
// e stays below (96/d)^2 + 2^-51 (two steps: (96/d)^4 + 2^-50) however many
// steps are taken: the error does not accumulate. With two steps every lane
// keeps its own y, and the estimate m * y errs by at most (m/d) * ((96/d)^4
// + 2^-49): below 1/4 + 2^45 * 2^-49 < 0.32 from d >= max(2^18, fifth root
// of 4 * 96^4 * m) on. With one step only the first lane keeps its y, and
// the lanes o = 12k <= 84 above it take y - o * y^2, which is 1/(d + o) to
// first order: the dropped terms add at most (o/d)^2 + 2^-52 to the error.
// The estimate then errs by at most (m/d) * ((96^2 + 84^2)/d^2 + 2^-49),
// below 16272/65536 + m^(2/3) * 2^-54 < 0.25 from d >= cbrt(65536 * m) on.
u64 one_step_from(u64 m) { return static_cast<u64>(std::cbrt(65536.0 * static_cast<double>(m))) + 1; }
u64 two_steps_from(u64 m) {
  const u64 bound = static_cast<u64>(std::pow(4.0 * 84934656.0 * static_cast<double>(m), 0.2)) + 1;
  return bound > (u64{1} << 18) ? bound : u64{1} << 18;
}

bool cpu_has_avx2_fma() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  if (!(c & bit_FMA) || !(c & bit_AVX) || !(c & bit_OSXSAVE)) return false;
  unsigned xcr0_low, xcr0_high;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & 6) != 6) return false;  // the system saves the YMM registers
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & bit_AVX2) != 0;
}

namespace {

// Lanes of 4 divisors: two pairs, {i, i + 2, i + 6, i + 8}, then i += 12.
constexpr u64 lane_span = 12;

struct VectorCheck {
  __m256d m_rounded, m_hi, minus_m_lo;
};

__attribute__((target("avx2,fma"))) VectorCheck vector_check(u64 m) {
  return {_mm256_set1_pd(static_cast<double>(m)), _mm256_set1_pd(static_cast<double>(m & ~u64{1023})),
          _mm256_set1_pd(-static_cast<double>(m & 1023))};
}

__attribute__((target("avx2,fma"))) __m256d lanes_at(u64 i) {
  const double first = static_cast<double>(i);
  return _mm256_setr_pd(first, first + 2.0, first + 6.0, first + 8.0);
}

// All ones in the lanes whose divisor d divides m, given an estimate of m / d.
__attribute__((target("avx2,fma"))) __m256d divides(const VectorCheck &c, __m256d estimate, __m256d d) {
  const __m256d q = _mm256_round_pd(estimate, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  return _mm256_cmp_pd(_mm256_fnmadd_pd(q, d, c.m_hi), c.minus_m_lo, _CMP_EQ_OQ);
}

// Pairs from i up to stop (exclusive) by division, 4 pairs a step; only steps
// whose pair starts all satisfy i * i <= m, up to limit.
__attribute__((target("avx2,fma"))) u64 divide_pairs_by_division(u64 m, u64 i, u64 stop, u64 limit) {
  const VectorCheck c = vector_check(m);
  for (; i + 2 * lane_span <= stop && i + 18 <= limit; i += 2 * lane_span) {
    const __m256d d0 = lanes_at(i), d1 = lanes_at(i + lane_span);
    const __m256d hit = _mm256_or_pd(divides(c, _mm256_div_pd(c.m_rounded, d0), d0),
                                     divides(c, _mm256_div_pd(c.m_rounded, d1), d1));
    if (_mm256_movemask_pd(hit) != 0) return 0;
  }
  return i;
}

// Pairs from i up to stop (exclusive) by reciprocals, 16 pairs a step in 8
// lanes of 4; only steps whose pair starts all satisfy i * i <= m, up to
// limit. With two Newton steps each lane refreshes its own reciprocal, in
// independent chains that overlap. With one, the first lane refreshes its
// reciprocal and the others derive theirs from it: 26 multiplications a
// step instead of 32.
template <int newton_steps>
__attribute__((target("avx2,fma"))) u64 divide_pairs_by_reciprocal(u64 m, u64 i, u64 stop, u64 limit) {
  constexpr int lanes = 8;
  constexpr u64 block = lanes * lane_span;  // 96
  constexpr bool shared = newton_steps == 1;
  const VectorCheck c = vector_check(m);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d step = _mm256_set1_pd(static_cast<double>(block));
  __m256d d[lanes], y[lanes], offset[lanes];
  for (int k = 0; k < lanes; ++k) {
    d[k] = lanes_at(i + lane_span * static_cast<u64>(k));
    y[k] = _mm256_div_pd(one, d[k]);
    offset[k] = _mm256_set1_pd(static_cast<double>(lane_span * static_cast<u64>(k)));
  }
  for (; i + block <= stop && i + block - 6 <= limit; i += block) {
    const __m256d y_squared = _mm256_mul_pd(y[0], y[0]);
    __m256d hit = _mm256_setzero_pd();
    for (int k = 0; k < lanes; ++k) {
      const __m256d y_k = shared && k > 0 ? _mm256_fnmadd_pd(offset[k], y_squared, y[0]) : y[k];
      hit = _mm256_or_pd(hit, divides(c, _mm256_mul_pd(c.m_rounded, y_k), d[k]));
    }
    if (_mm256_movemask_pd(hit) != 0) return 0;
    for (int k = 0; k < lanes; ++k) {
      d[k] = _mm256_add_pd(d[k], step);
      if (shared && k > 0) continue;
      for (int s = 0; s < newton_steps; ++s)
        y[k] = _mm256_fmadd_pd(y[k], _mm256_fnmadd_pd(d[k], y[k], one), y[k]);
    }
  }
  return i;
}

}  // namespace

bool pairs_divide_vector(u64 m) {
  constexpr u64 end = ~u64{0};
  const u64 limit = integer_sqrt(m);
  const u64 two_steps = first_pair_from(two_steps_from(m));
  const u64 one_step = first_pair_from(one_step_from(m));
  // Each kernel takes the whole blocks of its range; the remainder loop then
  // takes the pairs left before the range ends. 0 means a pair divides m.
  u64 i = divide_pairs(m, 5, divide_from);
  if (i == 0) return true;
  if ((i = divide_pairs_by_division(m, i, two_steps, limit)) == 0) return true;
  if ((i = divide_pairs(m, i, two_steps)) == 0) return true;
  if ((i = divide_pairs_by_reciprocal<2>(m, i, one_step, limit)) == 0) return true;
  if ((i = divide_pairs(m, i, one_step)) == 0) return true;
  if ((i = divide_pairs_by_reciprocal<1>(m, i, end, limit)) == 0) return true;
  return divide_pairs(m, i, end) == 0;
}

#endif

bool pairs_divide(u64 m) {
#if defined(NUBO_VECTOR_TRIAL_DIVISION)
  // Asked of the CPU only where the vector path has real work: then the
  // remainder loop before it already costs far more than the question.
  if (m >= (u64{1} << 40) && cpu_has_avx2_fma()) return pairs_divide_vector(m);
#endif
  return divide_pairs(m, 5, ~u64{0}) == 0;
}

}  // namespace nubo
