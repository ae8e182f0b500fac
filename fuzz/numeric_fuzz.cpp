// Every numeric function on doubles, ints and int64s taken from the input's
// bytes (so NaNs, infinities, subnormals and the extremes are all reached).
// Every function of the shared table whose inputs are numbers is called
// through its adapter and checked by its result kind; the families' own
// checks add null output pointers, chosen by the input too, and the ranges
// of the results that have one.
#include <climits>
#include <cmath>

#include "function_table.h"
#include "fuzz_support.h"
#include "nubo.h"

using namespace fuzz;

namespace {

double *maybe(double *out, unsigned mask, unsigned bit) { return (mask >> bit) & 1u ? nullptr : out; }

void algebraic_and_formulas(ByteReader &in) {
  const unsigned nulls = in.take<std::uint8_t>();
  double k[8];
  for (double &v : k) v = in.take_double();

  double x = poison(), y = poison();
  int solved =
      nubo_solve_cramers_2x2(maybe(&x, nulls, 0), maybe(&y, nulls, 1), k[0], k[1], k[2], k[3], k[4], k[5]);
  require(solved == 0 || solved == 1, "Cramer answers 0 or 1");
  if (!solved) require(untouched(x) && untouched(y), "Cramer writes nothing on failure");
  if (solved) require(!untouched(x) && !untouched(y), "Cramer writes both on success");

  // Modes around the valid ones, and now and then any int.
  const int mode = (nulls & 0x80) ? in.take<int>() : static_cast<int>(nulls % 5) - 1;
  double value = poison();
  int stored = nubo_solve_ohms_law(mode, maybe(&value, nulls, 2), k[5], k[6], k[7]);
  require(stored == 0 || stored == 1, "Ohm's law answers 0 or 1");
  require(stored == !untouched(value), "Ohm's law writes exactly when it answers 1");
  if (mode < 0 || mode > 2) require(stored == 0, "Ohm's law refuses other modes");
  const double power = nubo_solve_power(mode, k[5], k[6], k[7]);
  if (mode < 0 || mode > 2) require(bits(power) == 0, "power is +0.0 for other modes");
  const double angle = nubo_solve_critical_angle(k[0], k[1]);
  require(std::isnan(angle) || angle == -1.0 || (angle >= 0.0 && angle <= 90.0), "critical angle in range");
}

void integers_and_counting(ByteReader &in) {
  // n below 2^36 in magnitude keeps one trial division under a millisecond.
  const std::int64_t n = in.take<std::int64_t>() % (std::int64_t{1} << 36);
  const int prime = nubo_is_prime(n);
  require(prime == 0 || prime == 1, "is_prime answers 0 or 1");
  if (n <= 1) require(prime == 0, "nothing below 2 is prime");

  const std::int64_t a = in.take<std::int64_t>(), b = in.take<std::int64_t>();
  const std::int64_t g = nubo_gcd(a, b);
  if (g == INT64_MIN) {
    require((a == INT64_MIN || a == 0) && (b == INT64_MIN || b == 0) && (a | b) != 0,
            "gcd is -2^63 only for 2^63");
  } else {
    require(g >= 0, "gcd is never negative");
    if (g > 0) require(a % g == 0 && b % g == 0, "gcd divides both");
    if (g == 0) require(a == 0 && b == 0, "gcd is 0 only for (0, 0)");
  }
  const std::int64_t l = nubo_lcm(a, b);
  require(l >= 0, "lcm is never negative");
  if (l > 0) require(l % a == 0 && l % b == 0, "lcm is a multiple of both");

  const int cn = in.take<int>(), cr = in.take<int>();
  const double f = nubo_factorial(cn);
  require(f == -1.0 || f >= 1.0, "factorial is -1 or at least 1");
  const double p = nubo_nPr(cn, cr);
  const double c = nubo_nCr(cn, cr);
  require(p >= 0.0 && c >= 0.0, "counts are never negative nor NaN");
  if (cr < 0 || cr > cn) require(bits(p) == 0 && bits(c) == 0, "counts out of range are +0.0");
}

void statistics(ByteReader &in) {
  const unsigned nulls = in.take<std::uint8_t>();
  const int count = static_cast<int>(in.take<std::int8_t>());
  double data[32];
  const int available = static_cast<int>(in.remaining() / sizeof(double)) < 32
                            ? static_cast<int>(in.remaining() / sizeof(double))
                            : 32;
  for (int i = 0; i < available; ++i) data[i] = in.take_double();
  const int used = count < available ? count : available;  // may be zero or negative
  double o[5] = {poison(), poison(), poison(), poison(), poison()};
  const double *values = (nulls & 0x20) ? nullptr : data;
  int r = nubo_stat_1var(values, used, maybe(&o[0], nulls, 0), maybe(&o[1], nulls, 1), maybe(&o[2], nulls, 2),
                         maybe(&o[3], nulls, 3), maybe(&o[4], nulls, 4));
  const bool valid = values != nullptr && used > 0 && (nulls & 0x1f) == 0;
  require(r == (valid ? 1 : 0), "stat_1var answers 1 exactly for valid arguments");
  for (double v : o) require(untouched(v) != (r == 1), "stat_1var writes all five or none");
}

void vectors_polynomials_complex(ByteReader &in) {
  const unsigned nulls = in.take<std::uint8_t>();
  double k[9];
  for (double &v : k) v = in.take_double();

  double c[3] = {poison(), poison(), poison()};
  nubo_vec3_cross(maybe(&c[0], nulls, 0), maybe(&c[1], nulls, 1), maybe(&c[2], nulls, 2), k[0], k[1], k[2],
                  k[3], k[4], k[5]);
  for (double v : c) require(untouched(v) == ((nulls & 7) != 0), "cross writes all three or none");

  using BinaryOp = void (*)(double *, double *, double, double, double, double);
  for (BinaryOp op : {nubo_complex_add, nubo_complex_sub, nubo_complex_mul}) {
    double re = poison(), im = poison();
    op(maybe(&re, nulls, 3), maybe(&im, nulls, 4), k[0], k[1], k[2], k[3]);
    require(untouched(re) == (((nulls >> 3) & 1) != 0), "a null real part alone is skipped");
    require(untouched(im) == (((nulls >> 4) & 1) != 0), "a null imaginary part alone is skipped");
  }
  double re = poison(), im = poison();
  int divided = nubo_complex_div(maybe(&re, nulls, 3), maybe(&im, nulls, 4), k[0], k[1], k[2], k[3]);
  require(divided == 0 || divided == 1, "complex_div answers 0 or 1");
  if (!divided) require(untouched(re) && untouched(im), "a refused divisor writes nothing");
  const double arg = nubo_complex_arg(k[0], k[1]);
  require(std::isnan(arg) || (arg >= -180.0 && arg <= 180.0), "the argument lies in [-180, 180]");
}

bool takes_numbers_only(const nubo_function &f) {
  for (const char *kind = f.inputs; *kind != '\0'; ++kind) {
    if (*kind != 'd' && *kind != 'i' && *kind != 'l') return false;
  }
  return true;
}

// Every function of the table on inputs from one pool of the input's bytes
// (an integer pool for the int and int64_t parameters): a flag is 0 or 1, and
// a call stores all its outputs or, failing, none. The families' checks above
// add what the shape alone does not say.
void every_function_by_its_result(ByteReader &in) {
  nubo_arguments pool{};
  for (double &v : pool.reals) v = in.take_double();
  for (std::int64_t &v : pool.integers) v = in.take<std::int64_t>();
  for (const nubo_function &f : nubo_functions) {
    if (!takes_numbers_only(f)) continue;
    nubo_arguments args = pool;
    for (int k = 0; k < f.input_count; ++k) {
      if (f.inputs[k] == 'i') args.integers[k] = static_cast<int>(args.integers[k]);
    }
    if (f.result == NUBO_RESULT_BOOLEAN) {
      args.integers[0] %= std::int64_t{1} << 36;  // one trial division under a millisecond
    }
    nubo_results r{};
    for (double &v : r.outputs) v = poison();
    nubo_call(&f, &args, &r);
    const bool flagged = f.result == NUBO_RESULT_FLAG || f.result == NUBO_RESULT_BOOLEAN;
    if (flagged) require(r.integer == 0 || r.integer == 1, "a flag is 0 or 1");
    const bool stores = f.result == NUBO_RESULT_NONE || (f.result == NUBO_RESULT_FLAG && r.integer == 1);
    for (int k = 0; k < NUBO_MOST_OUTPUTS; ++k) {
      require(untouched(r.outputs[k]) != (stores && k < f.output_count), "all outputs stored, or none");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  ByteReader in(data, size);
  switch (in.take<std::uint8_t>() % 5) {
    case 0:
      algebraic_and_formulas(in);
      break;
    case 1:
      integers_and_counting(in);
      break;
    case 2:
      statistics(in);
      break;
    case 3:
      vectors_polynomials_complex(in);
      break;
    default:
      every_function_by_its_result(in);
      break;
  }
  return 0;
}
