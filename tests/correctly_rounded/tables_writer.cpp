// Writes src/correctly_rounded/tables.h, the constants of the correctly
// rounded functions, from MPFR at 400 bits: `nubo_cr_tables_writer >
// src/correctly_rounded/tables.h`. The test correctly_rounded_tables_are_current
// checks that the checked-in file is this program's output.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <mpfr.h>

namespace {

constexpr mpfr_prec_t working_bits = 400;

struct Big {
  mpfr_t v;
  Big() { mpfr_init2(v, working_bits); }
  ~Big() { mpfr_clear(v); }
  Big(const Big &) = delete;
  Big &operator=(const Big &) = delete;
};

double from_bits(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

// A double in C's exact hexadecimal notation.
void print_double(double d) { std::printf("%a", d); }

// One row of a table of doubles: "    {a, b, ...},".
void print_row(const std::vector<double> &values) {
  std::printf("    {");
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) std::printf(", ");
    print_double(values[k]);
  }
  std::printf("},\n");
}

// v as a Wide: sign, exponent e and the 192-bit significand m (three words,
// the first holding the leading bit), with v = m * 2^(e - 192), rounded to
// nearest.
void print_wide(const mpfr_t v) {
  if (mpfr_zero_p(v)) {
    std::printf("{0, 0, {0, 0, 0}}");
    return;
  }
  mpfr_t r;
  mpfr_init2(r, 192);
  mpfr_set(r, v, MPFR_RNDN);
  const int sign = mpfr_signbit(r) ? 1 : 0;
  mpfr_abs(r, r, MPFR_RNDN);
  const long e = mpfr_get_exp(r);  // r = 0.1... * 2^e
  mpfr_t t;
  mpfr_init2(t, working_bits);
  mpfr_set(t, r, MPFR_RNDN);
  mpfr_mul_2si(t, t, -e, MPFR_RNDN);  // in [1/2, 1)
  std::uint64_t word[3];
  for (std::uint64_t &w : word) {
    mpfr_mul_2si(t, t, 64, MPFR_RNDN);
    mpfr_t f;
    mpfr_init2(f, working_bits);
    mpfr_rint_floor(f, t, MPFR_RNDN);
    w = mpfr_get_uj(f, MPFR_RNDN);
    mpfr_sub(t, t, f, MPFR_RNDN);
    mpfr_clear(f);
  }
  std::printf("{%d, %ld, {0x%016" PRIx64 ", 0x%016" PRIx64 ", 0x%016" PRIx64 "}}", sign, e, word[0], word[1],
              word[2]);
  mpfr_clear(t);
  mpfr_clear(r);
}

// v as hi + lo: hi the nearest double to v, or the nearest multiple of
// 2^-hi_step when hi_step is given, and lo the nearest double to v - hi.
void split(const mpfr_t v, int hi_step, double &hi, double &lo) {
  Big t;
  if (hi_step > 0) {
    mpfr_mul_2si(t.v, v, hi_step, MPFR_RNDN);
    mpfr_rint(t.v, t.v, MPFR_RNDN);
    mpfr_mul_2si(t.v, t.v, -hi_step, MPFR_RNDN);
    hi = mpfr_get_d(t.v, MPFR_RNDN);
  } else {
    hi = mpfr_get_d(v, MPFR_RNDN);
  }
  mpfr_sub_d(t.v, v, hi, MPFR_RNDN);
  lo = mpfr_get_d(t.v, MPFR_RNDN);
}

void print_constant_pair(const char *name, const mpfr_t v, int hi_step) {
  double hi, lo;
  split(v, hi_step, hi, lo);
  std::printf("inline constexpr DoubleDouble %s = {", name);
  print_double(hi);
  std::printf(", ");
  print_double(lo);
  std::printf("};\n");
}

void print_constant_wide(const char *name, const mpfr_t v) {
  std::printf("inline constexpr Wide %s = ", name);
  print_wide(v);
  std::printf(";\n");
}

// ---- The logarithm's reduction ----------------------------------------------
// z in [0x1.6p-1, 0x1.6p+0) falls into one of 512 intervals by the bits of
// its representation minus log_offset; each interval has a factor c of 10
// significant bits with |z * c - 1| < 2^-9, so that r = z * c - 1 is exact.

constexpr std::uint64_t log_offset = 0x3fe6000000000000;
constexpr int log_intervals = 512, log_interval_shift = 43;
constexpr double log_reach = 0x1p-9;

double interval_start(int i) {
  return from_bits(log_offset + (static_cast<std::uint64_t>(i) << log_interval_shift));
}

// The largest |z * c - 1| over the interval [a, b].
// (Exact: z c - 1 has at most 53 significant bits wherever it is below 2^-9.)
double reach(double a, double b, double c) {
  return std::fmax(std::fabs(std::fma(a, c, -1.0)), std::fabs(std::fma(b, c, -1.0)));
}

// The interval's first z and its last (the next one's start less an ulp).
double interval_first(int i) { return interval_start(i); }
double interval_last(int i) { return std::nextafter(interval_start(i + 1), 0.0); }

double best_factor(int i, double &worst) {
  const double a = interval_first(i), b = interval_last(i);
  if (a <= 1.0 && 1.0 <= std::nextafter(b, 2.0)) {  // the intervals either side of 1 keep z: log(c) = 0
    worst = reach(a, b, 1.0);
    return 1.0;
  }
  const double centre = 2.0 / (a + b);
  const double step = centre < 1.0 ? 0x1p-10 : 0x1p-9;  // 10 significant bits
  double best = 0, best_reach = 1;
  for (int k = -4; k <= 4; ++k) {
    const double c = (std::round(centre / step) + k) * step;
    if (reach(a, b, c) < best_reach) best_reach = reach(a, b, c), best = c;
  }
  worst = best_reach;
  return best;
}

// The value of entry i of a table.
using Entry = void (*)(int i, mpfr_t v);

void minus_log_of_factor(int i, mpfr_t v) {
  double worst;
  mpfr_set_d(v, best_factor(i, worst), MPFR_RNDN);
  mpfr_log(v, v, MPFR_RNDN);
  mpfr_neg(v, v, MPFR_RNDN);
  if (mpfr_zero_p(v)) mpfr_set_zero(v, 1);
}

void atan_of_step(int j, mpfr_t v) {
  mpfr_set_si(v, j, MPFR_RNDN);
  mpfr_div_si(v, v, 256, MPFR_RNDN);
  mpfr_atan(v, v, MPFR_RNDN);
}

void exp2_of_step(int j, mpfr_t v) {
  mpfr_set_si(v, j, MPFR_RNDN);
  mpfr_div_si(v, v, 64, MPFR_RNDN);
  mpfr_exp2(v, v, MPFR_RNDN);
}

// 1 / k, and 0 for k = 0.
void inverse_of_integer(int k, mpfr_t v) {
  if (k == 0) {
    mpfr_set_zero(v, 1);
    return;
  }
  mpfr_set_si(v, 1, MPFR_RNDN);
  mpfr_div_si(v, v, k, MPFR_RNDN);
}

// 1 / k!.
void inverse_factorial(int k, mpfr_t v) {
  mpfr_set_si(v, 1, MPFR_RNDN);
  for (int j = 2; j <= k; ++j) mpfr_div_si(v, v, j, MPFR_RNDN);
}

void print_pairs(const char *name, int count, Entry entry) {
  Big v;
  std::printf("inline constexpr DoubleDouble %s[%d] = {\n", name, count);
  for (int i = 0; i < count; ++i) {
    entry(i, v.v);
    double hi, lo;
    split(v.v, 0, hi, lo);
    print_row({hi, lo});
  }
  std::printf("};\n");
}

void print_wides(const char *name, int count, Entry entry) {
  Big v;
  std::printf("inline constexpr Wide %s[%d] = {\n", name, count);
  for (int i = 0; i < count; ++i) {
    entry(i, v.v);
    std::printf("    ");
    print_wide(v.v);
    std::printf(",\n");
  }
  std::printf("};\n");
}

// The least |log z| over interval i (which does not hold 1), rounded down.
double least_log(int i) {
  Big v;
  double least = 1;
  for (double z : {interval_first(i), interval_last(i)}) {
    mpfr_set_d(v.v, z, MPFR_RNDN);
    mpfr_log(v.v, v.v, MPFR_RNDN);
    mpfr_abs(v.v, v.v, MPFR_RNDN);
    least = std::fmin(least, mpfr_get_d(v.v, MPFR_RNDD));
  }
  return least;
}

// The rows, and as a comment after them the bounds the error analyses take:
// the largest |r|, and over the intervals with c != 1 (where e = 0) the least
// |log c| / |r|, |log c| and |log z|, each rounded towards safety.
void print_log_tables() {
  Big v;
  std::printf("\n// The logarithm: for each of the %d intervals of z, the factor c and\n", log_intervals);
  std::printf("// -log(c), as hi + lo with hi a multiple of 2^-42 (so that e * ln2_hi + hi is\n");
  std::printf("// exact), and to 192 bits.\n");
  std::printf("inline constexpr std::uint64_t log_offset = 0x%016" PRIx64 ";\n", log_offset);
  std::printf("inline constexpr int log_interval_shift = %d;\n", log_interval_shift);
  std::printf("inline constexpr LogEntry log_table[%d] = {\n", log_intervals);
  double widest = 0, least_ratio = HUGE_VAL, least_factor_log = HUGE_VAL, least_value = HUGE_VAL;
  for (int i = 0; i < log_intervals; ++i) {
    double worst;
    const double c = best_factor(i, worst);
    widest = std::fmax(widest, worst);
    if (worst >= log_reach) {
      std::fprintf(stderr, "interval %d: |z c - 1| reaches %a\n", i, worst);
      std::exit(1);
    }
    minus_log_of_factor(i, v.v);
    if (c != 1.0) {
      const double factor_log = std::fabs(mpfr_get_d(v.v, MPFR_RNDZ));
      least_factor_log = std::fmin(least_factor_log, factor_log);
      least_ratio = std::fmin(least_ratio, factor_log / worst * (1 - 0x1p-50));
      least_value = std::fmin(least_value, least_log(i));
    }
    double hi, lo;
    split(v.v, 42, hi, lo);
    print_row({c, hi, lo});
  }
  std::printf("};\n// (|z c - 1| reaches %a; where c != 1, |log c| / |z c - 1| >= %.3f,\n", widest,
              std::floor(1000 * least_ratio) / 1000);
  std::printf("// |log c| >= 2^%.2f and |log z| >= 2^%.2f.)\n",
              std::floor(100 * std::log2(least_factor_log)) / 100,
              std::floor(100 * std::log2(least_value)) / 100);
  print_wides("log_table_wide", log_intervals, minus_log_of_factor);
}

// ---- The Taylor tables of asin and atan --------------------------------------
// f(c + h) = b_0 + b_1 h + b_2 h^2 + ... about c = j / 256, |h| <= 2^-9 (and
// a hair), from the derivative g = f': g = (1 - x^2)^(-1/2) for asin, with
// (1 - c^2)(k + 1) g_(k+1) = (2k + 1) c g_k + k g_(k-1), and g = 1 / (1 + x^2)
// for atan, with (1 + c^2) g_k = -2c g_(k-1) - g_(k-2); then b_(k+1) = g_k /
// (k + 1).

constexpr int series_terms = 48;              // beyond the tables' degree: for the remainder's bound
constexpr double taylor_reach = 0x1.0001p-9;  // |h|, with room for the quotient's rounding

// The series' functions: atan, asin, and pi/2 - 2 asin, asin's value above
// 1/2 at s = sqrt((1 - x) / 2).
enum class Series { atan, asin, reflected_asin };

void taylor_coefficients(Series f, int j, Big (&b)[series_terms]) {
  const bool is_asin = f != Series::atan;
  Big c, scale, g_before, g, g_next, t;
  mpfr_set_si(c.v, j, MPFR_RNDN);
  mpfr_div_si(c.v, c.v, 256, MPFR_RNDN);
  (is_asin ? mpfr_asin : mpfr_atan)(b[0].v, c.v, MPFR_RNDN);
  mpfr_sqr(scale.v, c.v, MPFR_RNDN);  // 1 - c^2 or 1 + c^2
  if (is_asin)
    mpfr_si_sub(scale.v, 1, scale.v, MPFR_RNDN);
  else
    mpfr_add_si(scale.v, scale.v, 1, MPFR_RNDN);
  mpfr_set_zero(g_before.v, 1);
  if (is_asin)
    mpfr_rec_sqrt(g.v, scale.v, MPFR_RNDN);
  else
    mpfr_ui_div(g.v, 1, scale.v, MPFR_RNDN);
  for (int k = 0; k + 1 < series_terms; ++k) {
    mpfr_div_si(b[k + 1].v, g.v, k + 1, MPFR_RNDN);
    if (is_asin) {  // g_(k+1) = ((2k + 1) c g_k + k g_(k-1)) / ((1 - c^2)(k + 1))
      mpfr_mul(g_next.v, c.v, g.v, MPFR_RNDN);
      mpfr_mul_si(g_next.v, g_next.v, 2 * k + 1, MPFR_RNDN);
      mpfr_mul_si(t.v, g_before.v, k, MPFR_RNDN);
      mpfr_add(g_next.v, g_next.v, t.v, MPFR_RNDN);
      mpfr_div(g_next.v, g_next.v, scale.v, MPFR_RNDN);
      mpfr_div_si(g_next.v, g_next.v, k + 1, MPFR_RNDN);
    } else {  // g_(k+1) = -(2c g_k + g_(k-1)) / (1 + c^2)
      mpfr_mul(g_next.v, c.v, g.v, MPFR_RNDN);
      mpfr_mul_2si(g_next.v, g_next.v, 1, MPFR_RNDN);
      mpfr_add(g_next.v, g_next.v, g_before.v, MPFR_RNDN);
      mpfr_div(g_next.v, g_next.v, scale.v, MPFR_RNDN);
      mpfr_neg(g_next.v, g_next.v, MPFR_RNDN);
    }
    mpfr_set(g_before.v, g.v, MPFR_RNDN);
    mpfr_set(g.v, g_next.v, MPFR_RNDN);
  }
}

// Rows {b_0 hi, lo, b_1 hi, lo, b_2, ..., b_degree} for j = 0 ... last, and
// as comments the bounds the evaluation's error analysis takes: the largest
// share of the value that the terms from h^2 on reach, and that of the
// series beyond h^degree (whose terms fall by 2^-6 or more each, so that
// twice the first 48 terms' sum bounds it), each over |h| <= taylor_reach.
// The value's least magnitude on a row is that at c - reach or c + reach
// (each f is monotonic), or reach (1 - 2^-10) where f(0) = 0.
// pi/2 - 2 v, for the reflected series.
void reflect(mpfr_t v) {
  Big half_pi;
  mpfr_const_pi(half_pi.v, MPFR_RNDN);
  mpfr_div_2si(half_pi.v, half_pi.v, 1, MPFR_RNDN);
  mpfr_mul_2si(v, v, 1, MPFR_RNDN);
  mpfr_sub(v, half_pi.v, v, MPFR_RNDN);
}

// f(x).
void value_of(Series f, double x, mpfr_t v) {
  mpfr_set_d(v, x, MPFR_RNDN);
  (f == Series::atan ? mpfr_atan : mpfr_asin)(v, v, MPFR_RNDN);
  if (f == Series::reflected_asin) reflect(v);
}

// The rows, and the shares they reach, as the comment after the table.
struct Shares {
  double tail = 0, remainder = 0;
};

void print_taylor_rows(Series f, int last, int degree, Shares &shares) {
  for (int j = 0; j <= last; ++j) {
    Big b[series_terms];
    taylor_coefficients(f, j, b);
    if (f == Series::reflected_asin) {
      reflect(b[0].v);
      for (int k = 1; k < series_terms; ++k) mpfr_mul_si(b[k].v, b[k].v, -2, MPFR_RNDN);
    }
    std::vector<double> row;  // b_0 and b_1 as hi, lo; the rest as doubles
    for (int k = 0; k <= degree; ++k) {
      double hi, lo;
      split(b[k].v, 0, hi, lo);
      row.push_back(hi);
      if (k < 2) row.push_back(lo);
    }
    print_row(row);
    Big below, above;
    value_of(f, j * 0x1p-8 - taylor_reach, below.v);
    value_of(f, j * 0x1p-8 + taylor_reach, above.v);
    const double least =
        j == 0 && f != Series::reflected_asin
            ? taylor_reach * (1 - 0x1p-10)
            : std::fmin(std::fabs(mpfr_get_d(below.v, MPFR_RNDZ)), std::fabs(mpfr_get_d(above.v, MPFR_RNDZ)));
    double tail = 0, remainder = 0;
    for (int k = 2; k < series_terms; ++k) {
      const double term = std::fabs(mpfr_get_d(b[k].v, MPFR_RNDU)) * std::pow(taylor_reach, k);
      (k <= degree ? tail : remainder) += term;
    }
    shares.tail = std::fmax(shares.tail, tail / least);
    shares.remainder = std::fmax(shares.remainder, 2 * remainder / least);
  }
}

void print_shares(const char *what, int degree, const Shares &shares) {
  std::printf("// (%s: the terms from h^2 on reach 2^%.1f of the value, the series\n", what,
              std::ceil(10 * std::log2(shares.tail)) / 10);
  std::printf("// beyond h^%d 2^%.1f.)\n", degree, std::ceil(10 * std::log2(shares.remainder)) / 10);
}

// Tables of rows for j = 0 ... last of each series in turn, one after the other.
void print_taylor_table(const char *name, std::initializer_list<Series> series, const char *const *names,
                        std::initializer_list<int> lasts, int degree) {
  int rows = 0;
  for (int last : lasts) rows += last + 1;
  std::printf("inline constexpr double %s[%d][%d] = {\n", name, rows, degree + 3);
  Shares shares[3];
  int k = 0;
  for (Series f : series) print_taylor_rows(f, lasts.begin()[k], degree, shares[k]), ++k;
  std::printf("};\n");
  for (int i = 0; i < k; ++i) print_shares(names[i], degree, shares[i]);
}

}  // namespace

int main() {
  std::printf("// The constants of the correctly rounded functions (src/correctly_rounded/),\n");
  std::printf("// written by tests/correctly_rounded/tables_writer.cpp from MPFR: do not edit.\n");
  std::printf("// A DoubleDouble is hi + lo; a Wide is m * 2^(e - 192), m of 192 bits.\n");
  std::printf("#ifndef NUBO_CORRECTLY_ROUNDED_TABLES_H\n#define NUBO_CORRECTLY_ROUNDED_TABLES_H\n\n");
  std::printf("#include \"correctly_rounded/wide.h\"\n\n");
  std::printf("namespace nubo::correctly_rounded {\ninline namespace NUBO_CORRECTLY_ROUNDED_VARIANT {\n\n");
  std::printf("struct LogEntry {\n  double c, minus_log_hi, minus_log_lo;\n};\n\n");
  Big v;
  mpfr_const_log2(v.v, MPFR_RNDN);
  std::printf("// ln 2: hi a multiple of 2^-42, so that e * hi is exact for |e| < 2^11.\n");
  print_constant_pair("ln2", v.v, 42);
  print_constant_wide("ln2_wide", v.v);
  std::printf("// ln 2 / 64: hi a multiple of 2^-42, so that k * hi is exact for |k| < 2^17.\n");
  mpfr_div_si(v.v, v.v, 64, MPFR_RNDN);
  print_constant_pair("ln2_by_64", v.v, 42);
  mpfr_const_log2(v.v, MPFR_RNDN);
  mpfr_ui_div(v.v, 64, v.v, MPFR_RNDN);
  std::printf("// 64 / ln 2, for choosing k.\n");
  std::printf("inline constexpr double sixty_four_by_ln2 = ");
  print_double(mpfr_get_d(v.v, MPFR_RNDN));
  std::printf(";\n");
  mpfr_const_pi(v.v, MPFR_RNDN);
  std::printf("// pi and pi / 2.\n");
  print_constant_pair("pi", v.v, 0);
  print_constant_wide("pi_wide", v.v);
  mpfr_div_2si(v.v, v.v, 1, MPFR_RNDN);
  print_constant_pair("half_pi", v.v, 0);
  print_constant_wide("half_pi_wide", v.v);
  mpfr_set_si(v.v, 1, MPFR_RNDN);
  mpfr_div_si(v.v, v.v, 3, MPFR_RNDN);
  std::printf("// 1 / 3.\n");
  print_constant_pair("third", v.v, 0);
  print_log_tables();
  std::printf("\n// atan(j / 256) for j = 0 ... 256 to 192 bits.\n");
  print_wides("atan_table_wide", 257, atan_of_step);
  std::printf("\n// A row to a line:\n// clang-format off\n");
  std::printf("// Taylor series about c = j / 256: {b_0 hi, lo, b_1 hi, lo, b_2, ..., b_n}\n");
  std::printf("// for f(c + h) = sum b_k h^k, |h| <= 2^-9 (and a hair). atan for j = 0 ... 256,\n");
  std::printf("// of degree 8.\n");
  const char *const atan_name[] = {"atan"}, *const asin_names[] = {"asin", "pi/2 - 2 asin"};
  print_taylor_table("atan_taylor", {Series::atan}, atan_name, {256}, 8);
  std::printf("// asin for j = 0 ... 192, then pi/2 - 2 asin for j = 0 ... 91, of degree 9.\n");
  print_taylor_table("asin_taylor", {Series::asin, Series::reflected_asin}, asin_names, {192, 91}, 9);
  std::printf("// clang-format on\n");
  std::printf("\n// 2^(j / 64) for j = 0 ... 63, as hi + lo.\n");
  print_pairs("exp2_table", 64, exp2_of_step);
  std::printf("\n// 1 / k for k = 1 ... 25 (0 for k = 0), to 192 bits: the slow paths' series\n");
  std::printf("// multiply by these in place of dividing.\n");
  print_wides("inverse_wide", 26, inverse_of_integer);
  std::printf("\n// 1 / k! for k = 0 ... 11, to 192 bits: the coefficients of pow's slow exp.\n");
  print_wides("inverse_factorial_wide", 12, inverse_factorial);
  std::printf("\n}  // namespace NUBO_CORRECTLY_ROUNDED_VARIANT\n}  // namespace nubo::correctly_rounded\n");
  std::printf("\n#endif\n");
  return 0;
}
