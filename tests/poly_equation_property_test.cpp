// Random equation texts built from the term forms the scanner accepts, each
// term's contribution to the coefficients worked out as it is written; the
// roots then follow the solving rules. The solver must agree bit for bit.
// Quadratics with exact rational roots then check the rule for roots that
// lost half their digits, in both directions.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "guards.h"
#include "nubo.h"
#include "test_support.h"

namespace {

struct Expected {
  int count = 0;
  double root1 = 0.0, root2 = 0.0;
};

class EquationWriter {
 public:
  explicit EquationWriter(std::uint64_t seed) : rng(seed) {
    static const char names[] = "yztw";
    variable = names[rng.below(4)];
  }

  std::string text;
  char variable;

  Expected write() {
    side(+1);
    if (rng.chance(85)) {
      text += '=';
      side(-1);
    }
    return too_high ? Expected{} : solve();
  }

 private:
  void side(int side_sign) {
    for (unsigned n = 1 + rng.below(4), i = 0; i < n; ++i) {
      space();
      int sign = +1;
      if (i > 0 || rng.chance(40)) {
        // A run of signs: each one sets the sign, the last one counts.
        for (unsigned k = rng.chance(10) ? 2 : 1; k > 0; --k) {
          sign = rng.chance(50) ? +1 : -1;
          text += sign > 0 ? '+' : '-';
          space();
        }
      }
      term(sign * side_sign);
      space();
    }
  }

  void term(int sign_times_side) {
    bool has_number = !rng.chance(25);
    double value = has_number ? number() : 1.0;
    int degree = 0;
    if (!has_number || rng.chance(65)) {
      if (has_number) {
        static const char *const joins[] = {"", " ", "*", " * ", "\t*\n"};
        text += joins[rng.below(5)];
      }
      text += rng.chance(50) ? variable : static_cast<char>(variable - 'a' + 'A');
      degree = power();
    }
    if (degree > 2) too_high = true;
    if (too_high) return;
    coef[degree] = coef[degree] + static_cast<double>(sign_times_side) * value;
  }

  // The degree after the variable, in one of its written forms.
  int power() {
    static const char *const forms[] = {"^", "**", "", " ", " ^ ", "\t** "};
    if (rng.chance(30)) return 1;
    int degree = rng.chance(3) ? 3 + static_cast<int>(rng.below(7)) : static_cast<int>(rng.below(3));
    text += forms[rng.below(6)];
    text += static_cast<char>('0' + degree);
    return degree;
  }

  double number() {
    char buffer[48];
    unsigned long long m = rng.next() % 10000;
    switch (rng.below(6)) {
      case 0:
        std::snprintf(buffer, sizeof buffer, "%llu", m % 20);
        break;
      case 1:
        std::snprintf(buffer, sizeof buffer, "%llu.%llu", m / 100, m % 100);
        break;
      case 2:
        std::snprintf(buffer, sizeof buffer, ".%04llu", m);
        break;
      case 3:
        std::snprintf(buffer, sizeof buffer, "%llu.", m % 100);
        break;
      case 4:
        std::snprintf(buffer, sizeof buffer, "%llue%d", m % 100, static_cast<int>(rng.below(21)) - 10);
        break;
      default:
        std::snprintf(buffer, sizeof buffer, "0x%llx.%llxp%d", m % 64, m % 16,
                      static_cast<int>(rng.below(9)) - 4);
        break;
    }
    text += buffer;
    return std::strtod(buffer, nullptr);
  }

  void space() {
    static const char whitespace[] = " \t\n\v\f\r";
    while (rng.chance(20)) text += whitespace[rng.below(6)];
  }

  Expected solve() const {
    const double a = coef[2], b = coef[1], c = coef[0];
    Expected e;
    if (std::fabs(a) > 1e-9) {
      double d = (b * b) - ((4.0 * a) * c);
      if (d < 0.0) return e;
      double s = std::sqrt(d);
      e = {2, (s - b) / (a + a), (-b - s) / (a + a)};
    } else if (std::fabs(b) > 1e-9) {
      e = {1, (-c) / b, 0.0};
    }
    return e;
  }

  Random rng;
  double coef[3] = {0.0, 0.0, 0.0};
  bool too_high = false;
};

TEST(SolvePolyEqProperty, AgreesWithTheTermModel) {
  int counts[3] = {0, 0, 0};
  for (std::uint64_t seed = 1; seed <= 20000; ++seed) {
    EquationWriter writer(seed);
    Expected expected = writer.write();
    GuardedText text(writer.text);
    double root1 = poison(), root2 = poison();
    int count = nubo_solve_poly_eq(text.c_str(), writer.variable, &root1, &root2);
    const std::string where =
        "seed " + std::to_string(seed) + ": '" + writer.text + "' in " + writer.variable;
    ASSERT_EQ(count, expected.count) << where;
    ASSERT_TRUE(same_bits_or_nan(count >= 1 ? expected.root1 : poison(), root1)) << where;
    ASSERT_TRUE(same_bits_or_nan(count == 2 ? expected.root2 : poison(), root2)) << where;
    ++counts[count];
  }
  for (int count : counts) EXPECT_GT(count, 1000);
}

// ---- Roots that lost half their digits --------------------------------------------

// (m x - p)(n x - q) = 0 with m, n > 0 and |p|, |q| below 2^26: its
// coefficients m n, -(m q + n p) and p q are exact doubles, and its roots are
// p / m and q / n.
struct RationalRoots {
  std::int64_t m, p, n, q;
};

// Below 2^26, of a bit length from `fewest` to `most` bits spread evenly.
std::int64_t spread(Random &random, unsigned fewest = 0, unsigned most = 26) {
  const unsigned bits = fewest + random.below(most - fewest + 1);
  return bits == 0 ? 0 : static_cast<std::int64_t>(random.next() >> (64 - bits));
}

std::int64_t signed_spread(Random &random, unsigned fewest = 0, unsigned most = 26) {
  return spread(random, fewest, most) * (random.chance(50) ? 1 : -1);
}

// Roots of any sizes; roots far apart, where -b + sqrt(d) cancels (and the
// rule must stay silent, sqrt(d) being exact there); and roots close
// together, where d is small beside b*b and its rounding counts.
RationalRoots generated_roots(Random &random) {
  RationalRoots r{};
  switch (random.below(3)) {
    case 0:
      r = {spread(random) | 1, signed_spread(random), spread(random) | 1, signed_spread(random)};
      break;
    case 1:
      r = {spread(random, 14) | 1, signed_spread(random, 0, 12), spread(random, 0, 12) | 1,
           signed_spread(random, 14)};
      break;
    default:
      r.m = r.n = spread(random) | 1;
      r.p = signed_spread(random);
      r.q = r.p + 1 + random.below(4);
      break;
  }
  return r;
}

// How far `root` is off num / den, relative to it: root * den held exactly,
// as the rounded product and its error, less num.
double relative_error(double root, std::int64_t num, std::int64_t den) {
  const double v = static_cast<double>(num), d = static_cast<double>(den);
  if (num == 0) return root == 0.0 ? 0.0 : INFINITY;
  const double product = root * d, product_error = std::fma(root, d, -product);
  return std::fabs((product - v) + product_error) / std::fabs(v);
}

TEST(RootDigitsLost, SilentExactlyWhereTheRootIsRightToHalfItsBits) {
  // The rule's reference is within a few units of 2^-53 of the true root, so
  // only errors that close to 2^-26 may fall on either side.
  const double slack = 0x1p-40;
  Random random(20261230);
  int silent = 0, loud = 0;
  for (int round = 0; round < 200000; ++round) {
    const RationalRoots r = generated_roots(random);
    const double sign = random.chance(50) ? 1.0 : -1.0;  // a < 0 swaps which root is root1
    const double a = sign * static_cast<double>(r.m * r.n),
                 b = -sign * static_cast<double>(r.m * r.q + r.n * r.p),
                 c = sign * static_cast<double>(r.p * r.q);
    char text[128];
    std::snprintf(text, sizeof text, "%.17gx^2 %+.17gx %+.17g = 0", a, b, c);
    double roots[2];
    if (nubo_solve_poly_eq(text, 'x', &roots[0], &roots[1]) != 2) continue;  // close roots, rounded apart
    // root1, with +sqrt(d), is the larger root where a > 0.
    const bool p_larger = r.p * r.n > r.q * r.m;
    const bool first_is_p = p_larger == (a > 0.0);
    for (int which = 1; which <= 2; ++which) {
      const bool is_p = (which == 1) == first_is_p;
      const double error = relative_error(roots[which - 1], is_p ? r.p : r.q, is_p ? r.m : r.n);
      const bool lost = nubo_root_digits_lost(a, b, c, which, roots[which - 1]);
      if (lost) {
        EXPECT_GT(error, nubo_root_precision - slack) << text << " root" << which;
      } else {
        EXPECT_LE(error, nubo_root_precision + slack) << text << " root" << which;
      }
      (lost ? loud : silent) += 1;
    }
  }
  EXPECT_GT(loud, 300);
  EXPECT_GT(silent, 100000);
}

// Rational roots lose digits only through d: where the roots are far apart,
// sqrt(d) is a double itself and comes out exact, so no cancellation shows.
// Irrational roots show it; there the true root is found by the exact sign of
// the polynomial at doubles, a*x^2 + b*x + c summed exactly.

// The sign of the exact sum of `terms`: each is added to a nonoverlapping
// expansion by error-free sums (Shewchuk's grow-expansion), which keep the
// exact total, and the expansion's largest component has its sign.
int exact_sign(const std::vector<double> &terms) {
  std::vector<double> expansion;
  for (double term : terms) {
    double sum = term;
    for (double &component : expansion) {
      const double total = sum + component, b_virtual = total - sum, a_virtual = total - b_virtual;
      component = (sum - a_virtual) + (component - b_virtual);
      sum = total;
    }
    expansion.push_back(sum);
  }
  for (auto it = expansion.rbegin(); it != expansion.rend(); ++it) {
    if (*it != 0.0) return *it > 0.0 ? 1 : -1;
  }
  return 0;
}

// x * y as its rounded product and that product's error, exactly.
void exact_product(double x, double y, std::vector<double> &terms) {
  const double product = x * y;
  terms.push_back(product);
  terms.push_back(std::fma(x, y, -product));
}

int sign_at(double a, double b, double c, double x) {
  std::vector<double> terms;
  exact_product(x, x, terms);
  const double square = terms[0], square_error = terms[1];
  terms.clear();
  exact_product(a, square, terms);
  exact_product(a, square_error, terms);
  exact_product(b, x, terms);
  terms.push_back(c);
  return exact_sign(terms);
}

// Whether a root lies within `within` of x, relative to x, where the span
// holds at most one root; `decided` is false where the span reaches the
// vertex -b / 2a, between the two roots, and might hold both.
bool root_near(double a, double b, double c, double x, double within, bool *decided) {
  const double ends[2] = {x - within * x, x + within * x};
  const double low = std::fmin(ends[0], ends[1]), high = std::fmax(ends[0], ends[1]);
  const double vertex = -b / (a + a);
  *decided = !(vertex >= low - 0x1p-40 * std::fabs(low) && vertex <= high + 0x1p-40 * std::fabs(high));
  return sign_at(a, b, c, low) * sign_at(a, b, c, high) <= 0;
}

// A double of a random mantissa and sign, of magnitude 2^low to 2^high.
double random_coefficient(Random &random, int low, int high) {
  const int exponent = low + static_cast<int>(random.below(static_cast<unsigned>(high - low + 1)));
  const double magnitude = std::ldexp(static_cast<double>(random.next() >> 11) + 0x1p52, exponent - 53);
  return random.chance(50) ? magnitude : -magnitude;
}

TEST(RootDigitsLost, SilentExactlyWhereAnIrrationalRootIsRightToHalfItsBits) {
  const double slack = 0x1p-40;
  Random random(20261231);
  int silent = 0, loud = 0;
  for (int round = 0; round < 100000; ++round) {
    const double a = random_coefficient(random, -10, 10), c = random_coefficient(random, -10, 10);
    const double b = random_coefficient(random, -10, random.chance(50) ? 40 : 10);
    double roots[2];
    char text[128];
    std::snprintf(text, sizeof text, "%.17gx^2 %+.17gx %+.17g = 0", a, b, c);
    if (nubo_solve_poly_eq(text, 'x', &roots[0], &roots[1]) != 2) continue;
    for (int which = 1; which <= 2; ++which) {
      const double root = roots[which - 1];
      const bool lost = nubo_root_digits_lost(a, b, c, which, root);
      bool decided;
      const bool near = root_near(a, b, c, root,
                                  lost ? nubo_root_precision - slack : nubo_root_precision + slack, &decided);
      if (!decided) continue;
      EXPECT_EQ(near, !lost) << text << " root" << which;
      (lost ? loud : silent) += 1;
    }
  }
  EXPECT_GT(loud, 10000);
  EXPECT_GT(silent, 100000);
}

}  // namespace
