// Naturals of any size as their 32-bit limbs, least significant first: the
// exact arithmetic the tests check rounded values against.
#ifndef NUBO_TEST_LIMBS_H
#define NUBO_TEST_LIMBS_H

#include <cstdint>
#include <vector>

using Limbs = std::vector<std::uint32_t>;

// x *= m.
inline void multiply_limbs(Limbs &x, std::uint32_t m) {
  std::uint64_t carry = 0;
  for (std::uint32_t &limb : x) {
    carry += std::uint64_t{limb} * m;
    limb = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  if (carry != 0) x.push_back(static_cast<std::uint32_t>(carry));
}

#endif
