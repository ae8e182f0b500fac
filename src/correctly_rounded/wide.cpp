// Wide arithmetic: each operation truncates its exact result to 192 bits.
#include "correctly_rounded/wide.h"

namespace nubo::correctly_rounded {
inline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {
namespace {

// m shifted left until its top bit is set (m != 0); the exponent follows.
void normalise(Wide &a) {
  while (a.m[0] == 0) {
    a.m[0] = a.m[1], a.m[1] = a.m[2], a.m[2] = 0;
    a.exp -= 64;
  }
  const int s = leading_zeros(a.m[0]);
  if (s > 0) {
    a.m[0] = (a.m[0] << s) | (a.m[1] >> (64 - s));
    a.m[1] = (a.m[1] << s) | (a.m[2] >> (64 - s));
    a.m[2] <<= s;
    a.exp -= s;
  }
}

// Whether |a| >= |b|.
bool at_least(const Wide &a, const Wide &b) {
  if (is_zero(b)) return true;
  if (is_zero(a)) return false;
  if (a.exp != b.exp) return a.exp > b.exp;
  for (int i = 0; i < 3; ++i) {
    if (a.m[i] != b.m[i]) return a.m[i] > b.m[i];
  }
  return true;
}

// m >> s, truncated, for 0 <= s.
void shift_right(const u64 (&m)[3], int s, u64 (&out)[3]) {
  u64 w[3] = {m[0], m[1], m[2]};
  for (; s >= 64; s -= 64) w[2] = w[1], w[1] = w[0], w[0] = 0;
  if (s > 0) {
    w[2] = (w[2] >> s) | (w[1] << (64 - s));
    w[1] = (w[1] >> s) | (w[0] << (64 - s));
    w[0] >>= s;
  }
  out[0] = w[0], out[1] = w[1], out[2] = w[2];
}

// The nearest double to the top 53 bits of |a|'s significand, over [1/2, 1).
double leading_fraction(const Wide &a) { return static_cast<double>(a.m[0] >> 11) * 0x1p-53; }

}  // namespace

Wide wide(double d) {
  Wide w{bits_of(d) >> 63 != 0 ? 1 : 0, 0, {0, 0, 0}};
  if (d == 0) return w;
  const u64 b = bits_of(d) & ~sign_bit;
  const int biased = static_cast<int>(b >> 52);
  const u64 m = biased == 0 ? b : (b & mantissa_mask) | (u64{1} << 52);
  w.m[0] = m;
  w.exp = (biased == 0 ? -1074 : biased - 1075) + 192 - 128;
  normalise(w);
  return w;
}

Wide add(const Wide &x, const Wide &y) {
  if (is_zero(y)) return x;
  if (is_zero(x)) return y;
  const Wide &a = at_least(x, y) ? x : y;
  const Wide &b = at_least(x, y) ? y : x;
  const int gap = a.exp - b.exp;
  if (gap >= 192) return a;
  u64 t[3];
  shift_right(b.m, gap, t);
  Wide r{a.sign, a.exp, {0, 0, 0}};
  if (a.sign == b.sign) {
    u64 carry = 0;
    for (int i = 2; i >= 0; --i) {
      const u64 s = a.m[i] + t[i];
      const u64 c1 = s < a.m[i] ? 1 : 0;
      r.m[i] = s + carry;
      carry = c1 | (r.m[i] < s ? 1 : 0);
    }
    if (carry != 0) {
      shift_right(r.m, 1, r.m);
      r.m[0] |= sign_bit;
      r.exp += 1;
    }
    return r;
  }
  u64 borrow = 0;
  for (int i = 2; i >= 0; --i) {
    const u64 d = a.m[i] - t[i];
    const u64 b1 = a.m[i] < t[i] ? 1 : 0;
    r.m[i] = d - borrow;
    borrow = b1 | (d < borrow ? 1 : 0);
  }
  if (is_zero(r)) return Wide{0, 0, {0, 0, 0}};
  normalise(r);
  return r;
}

Wide subtract(const Wide &a, const Wide &b) { return add(a, negated(b)); }

Wide multiply(const Wide &a, const Wide &b) {
  Wide r{a.sign ^ b.sign, 0, {0, 0, 0}};
  if (is_zero(a) || is_zero(b)) return r;
  u64 p[6] = {0, 0, 0, 0, 0, 0};  // p[0] most significant
  for (int i = 2; i >= 0; --i) {
    u64 carry = 0;
    for (int j = 2; j >= 0; --j) {
      u64 high, low;
      multiply_words(a.m[i], b.m[j], high, low);
      u64 &slot = p[i + j + 1];
      low += carry;
      high += low < carry ? 1 : 0;
      slot += low;
      high += slot < low ? 1 : 0;
      carry = high;
    }
    p[i] += carry;
  }
  r.exp = a.exp + b.exp;
  r.m[0] = p[0], r.m[1] = p[1], r.m[2] = p[2];
  if ((p[0] & sign_bit) == 0) {  // the product of two significands in [1/2, 1) is in [1/4, 1)
    r.m[0] = (p[0] << 1) | (p[1] >> 63);
    r.m[1] = (p[1] << 1) | (p[2] >> 63);
    r.m[2] = (p[2] << 1) | (p[3] >> 63);
    r.exp -= 1;
  }
  return r;
}

// 1 / a, by three Newton steps y + y (1 - a y) from a double's 53 bits: below
// 2^-186 relative.
Wide reciprocal(const Wide &a) {
  Wide f = a;
  f.exp = 0;
  f.sign = 0;
  Wide y = wide(1.0 / leading_fraction(f));
  for (int step = 0; step < 3; ++step) {
    const Wide e = subtract(one(), multiply(f, y));
    y = add(y, multiply(y, e));
  }
  y.exp -= a.exp;
  y.sign = a.sign;
  return y;
}

// sqrt(a) for a > 0, from 1/sqrt by three Newton steps y + y (1 - a y^2) / 2:
// below 2^-185 relative.
Wide square_root(const Wide &a) {
  Wide f = a;
  f.exp = a.exp & 1;  // f in [1/2, 2), a = f * 2^(a.exp - f.exp) with an even power
  const int half = (a.exp - f.exp) / 2;
  Wide y = wide(1.0 / std::sqrt(leading_fraction(f) * (f.exp == 1 ? 2.0 : 1.0)));
  for (int step = 0; step < 3; ++step) {
    const Wide e = subtract(one(), multiply(f, multiply(y, y)));
    y = add(y, scaled(multiply(y, e), -1));
  }
  Wide s = multiply(f, y);
  s.exp += half;
  return s;
}

double to_double(const Wide &a) {
  const double sign = a.sign ? -1.0 : 1.0;
  if (is_zero(a)) return sign * 0.0;
  if (a.exp > 1024) return sign * infinity;
  // The bits the double keeps: 53, or fewer in the subnormal range.
  const int p = a.exp - 1 >= -1022 ? 53 : a.exp + 1074;
  if (p <= 0) {
    // Below 2^-1074: 2^-1075 itself rounds to even, 0; anything above it up.
    const bool above_half = p == 0 && (a.m[0] != sign_bit || a.m[1] != 0 || a.m[2] != 0);
    return sign * (above_half ? 0x1p-1074 : 0.0);
  }
  u64 q = a.m[0] >> (64 - p);
  const u64 rest = a.m[0] << p;  // the first bit below the kept ones on top
  const bool sticky = (rest << 1) != 0 || a.m[1] != 0 || a.m[2] != 0;
  if ((rest & sign_bit) != 0 && (sticky || (q & 1) != 0)) q += 1;
  return sign * scale(static_cast<double>(q), a.exp - p);
}

bool wide_rounds_to_one(const Wide &a, int error_bits, double &out) {
  const Wide err = scaled(a, -error_bits);
  const double below = to_double(subtract(a, err)), above = to_double(add(a, err));
  out = above;
  return below == above;
}

}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT
}  // namespace nubo::correctly_rounded
