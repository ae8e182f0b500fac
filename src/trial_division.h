// The trial division by the pairs 6k - 1, 6k + 1: its internals, shared by
// trial_division.cpp, which implements them, and integers_and_counting.cpp,
// whose nubo_is_prime uses them (and by the trial division's own test).
#ifndef NUBO_TRIAL_DIVISION_H
#define NUBO_TRIAL_DIVISION_H

#include <cstdint>

namespace nubo {

using u64 = std::uint64_t;

// Whether some pair i, i + 2 with i = 5, 11, 17, ... and i * i <= m divides
// m, for m not divisible by 2 or 3. Chooses the fastest exact path.
bool pairs_divide(u64 m);

// The portable path: tries the pairs from i on while i < stop and
// i * i <= m; 0 when one divides m, else the first i not tried.
u64 divide_pairs(u64 m, u64 i, u64 stop);

#if defined(__x86_64__) && defined(__GNUC__)
#define NUBO_VECTOR_TRIAL_DIVISION 1
// The vector path: the pairs from divide_from on in AVX2 lanes, by division,
// from two_steps_from(m) on by reciprocals refreshed by two Newton steps, and
// from one_step_from(m) on by one. Needs a CPU for which cpu_has_avx2_fma()
// holds.
bool pairs_divide_vector(u64 m);
bool cpu_has_avx2_fma();
constexpr u64 divide_from = u64{1} << 12;
u64 two_steps_from(u64 m);
u64 one_step_from(u64 m);
#endif

}  // namespace nubo

#endif
