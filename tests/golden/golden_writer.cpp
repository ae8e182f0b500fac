// Writes golden_results.txt: a few thousand generated calls of every
// function with the bits of each result, from a fixed seed.
//   golden_writer > tests/golden/golden_results.txt
// Run it only to change the results on purpose; the test replays the file.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "golden_calls.h"
#include "random.h"

namespace {

using golden::Call;

constexpr int calls_per_function = 80;

const double special_reals[] = {
    0.0,       -0.0,         1.0,           -1.0,    0.5,      2.0,
    3.0,       10.0,         100.0,         1e-12,   -1e-12,   9.999999999999999e-13,
    1e-9,      1e-6,         9.99e-7,       1e300,   -1e300,   1e154,
    DBL_MIN,   DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MAX, -DBL_MAX, INFINITY,
    -INFINITY, NAN,          0.1,           1.5,     1.0 / 3.0};

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random(seed) {}

  double real() {
    switch (random.below(10)) {
      case 0:
      case 1:
      case 2:
        return special_reals[random.below(sizeof special_reals / sizeof special_reals[0])];
      case 3:
        return golden::from_bits(random.next());  // any pattern, NaN payloads included
      case 4:
        return static_cast<double>(static_cast<int>(random.below(201)) - 100);
      default:
        return moderate();
    }
  }

  // A value of every sign and a wide range of magnitudes, finite.
  double moderate() {
    const double mantissa = static_cast<double>(random.next() >> 11) * 0x1p-53;
    const int exponent = static_cast<int>(random.below(61)) - 30;
    return (random.chance(50) ? -mantissa : mantissa) * std::pow(2.0, exponent);
  }

  double positive() { return std::fabs(moderate()) + 0x1p-40; }

  std::int64_t integer(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(random.next() % static_cast<std::uint64_t>(high - low + 1));
  }

  // An expression of numbers in both notations, the four operators without
  // "^", parentheses, prefix signs and whitespace; sometimes broken.
  std::string expression(int depth = 0) {
    std::string s = operand(depth);
    for (unsigned k = random.below(4); k > 0; --k) {
      s += space();
      s += "+-*/"[random.below(4)];
      s += space();
      s += operand(depth);
    }
    if (random.chance(8)) {
      const unsigned at = random.below(static_cast<unsigned>(s.size()) + 1);
      s.insert(at, 1, "()+*x.e"[random.below(7)]);
    }
    return s;
  }

  // A linear or quadratic equation in x, or a text the scanner steps over.
  std::string equation() {
    std::string s;
    const char *const degrees[] = {"", "^2", "**2", "2", " 2", "^ 1", "^3", "^12"};
    for (unsigned k = 1 + random.below(4); k > 0; --k) {
      s += random.chance(50) ? " + " : " - ";
      if (random.chance(70)) s += number();
      if (random.chance(20)) s += random.chance(50) ? " * " : "*";
      if (random.chance(75)) {
        s += random.chance(80) ? "x" : "X";
        s += degrees[random.below(8)];
      }
      if (random.chance(15)) s += " = ";
    }
    if (random.chance(60) && s.find('=') == std::string::npos) s += " = " + number();
    if (random.chance(5)) s += static_cast<char>(1 + random.below(255));
    return s;
  }

  // Each draw is a statement of its own: the order in which a call's
  // arguments are evaluated differs between compilers and targets, and the
  // file must be the same wherever it is written.
  std::string number() {
    char text[48];
    switch (random.below(6)) {
      case 0:
        std::snprintf(text, sizeof text, "%u", random.below(1000));
        break;
      case 1: {
        const int digits = static_cast<int>(random.below(6));
        std::snprintf(text, sizeof text, "%.*f", digits, positive());
        break;
      }
      case 2: {
        const int digits = static_cast<int>(random.below(17));
        std::snprintf(text, sizeof text, "%.*e", digits, positive());
        break;
      }
      case 3:
        std::snprintf(text, sizeof text, "0x%X", random.below(1u << 20));
        break;
      case 4:
        std::snprintf(text, sizeof text, "%a", positive());
        break;
      default:
        std::snprintf(text, sizeof text, ".%u", random.below(100000));
        break;
    }
    return text;
  }

  Random random;

 private:
  std::string space() {
    switch (random.below(6)) {
      case 0:
        return " ";
      case 1:
        return "\t ";
      default:
        return "";
    }
  }

  std::string operand(int depth) {
    std::string sign = random.chance(15) ? (random.chance(50) ? "-" : "+") : "";
    if (depth < 3 && random.chance(20)) return sign + "(" + expression(depth + 1) + ")";
    return sign + number();
  }
};

// Texts at the edges of the evaluator: empty, malformed, near-zero
// divisors, overflow, the deepest nesting and one level more.
std::vector<std::string> edge_expressions() {
  std::vector<std::string> texts = {"",
                                    " ",
                                    "2*(3+4)",
                                    "-2^2",
                                    "0-2^2",
                                    "2^3^2",
                                    "(2",
                                    "2)",
                                    "1/0",
                                    "1/1e-12",
                                    "1/9.99e-13",
                                    "1e308*10",
                                    "1/1e400",
                                    "0x1p-1074",
                                    "0x1A+0X1a",
                                    ".5e1",
                                    "5.",
                                    "1e",
                                    "0x",
                                    "--3",
                                    "+-+3",
                                    "2 3",
                                    " \t7\n",
                                    "1e-400*1e400",
                                    "0.1+0.2",
                                    "123456789012345678901234567890",
                                    "4.9406564584124654e-324",
                                    "2.5e-324"};
  std::string open(256, '('), close(256, ')');
  texts.push_back(open + "1" + close);
  texts.push_back("(" + open + "1" + close + ")");
  // Powers, each a single call of pow on numbers read exactly: their value
  // is the math library's.
  for (const char *power : {"2^0.5", "10^-3", "1.5^3.7", "0.7^123.4", "3^40", "1e-3^0.25", "2^-1074", "9^0.5",
                            "7.1^-2.2", "(2.5)^(3.5)", "0x1.8p1^2.5", "1.0000001^1e7"}) {
    texts.push_back(power);
  }
  return texts;
}

std::vector<std::string> edge_equations() {
  return {"",
          "x^2 - 5x + 6 = 0",
          "2x + 3 = 0",
          "x^2 + 1 = 0",
          "x^3 = 1",
          "5 = 5",
          "5 = 3",
          "x = 1",
          "x^2 = 0",
          "x^2 - 2x + 1 = 0",
          "3x**2 + x2 = 7",
          "x--5",
          "x^12",
          "1e-10 x^2 + x = 1",
          "x*x = 4",
          "0x1Ap-2*x = 1",
          "=",
          "x =",
          "= x",
          "X^2 - 4 = 0",
          "2.5x^2 - 3x + 1 = 0x1p-2"};
}

// Each function draws from a generator of its own, seeded by its name, so
// that adding or moving a function changes no other function's lines.
std::uint64_t seed_for(const char *name) {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const char *c = name; *c != '\0'; ++c)
    hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
  return hash ^ 20261222;
}

// is_prime's own cases: primes and composites near 2^31 and near 2^63.
const std::int64_t prime_cases[] = {
    2147483629,          2147483647,          2147483659,          2147483693,
    2147483649,          2147483645,          4611686014132420609, 9223372036854775783,
    9223372036854775643, 9223372036854775807, 9223372036854775805, 9223372036854775781,
    1000000007,          999999937,           4294967291,          4294967297};

// The domains of the table's `domains` field: where each parameter's values
// are drawn from, by its name there.
double real_in(const std::string &domain, Generator &g) {
  if (domain == "index" && g.random.chance(70))
    return 0.5 + static_cast<double>(g.random.below(3000)) / 1000.0;
  if (domain == "positive" && g.random.chance(70)) return g.positive();
  return g.real();
}

std::int64_t int_in(const std::string &domain, Generator &g) {
  if (domain == "mode") return g.integer(-1, 3);
  if (g.random.chance(10)) return g.random.chance(50) ? INT_MIN : INT_MAX;
  return g.integer(-3, domain == "small_count" ? 200 : 1100);
}

std::int64_t int64_in(Generator &g) {
  const std::int64_t edges[] = {INT64_MIN,
                                INT64_MIN + 1,
                                -1,
                                0,
                                1,
                                2,
                                3,
                                4,
                                25,
                                97,
                                INT64_MAX,
                                std::int64_t{1} << 40,
                                std::int64_t{1} << 62};
  return g.random.chance(30) ? edges[g.random.below(13)]
                             : g.integer(-(std::int64_t{1} << 40), std::int64_t{1} << 40);
}

// The text of call `index`: the domain's edge cases first, then generated ones.
std::string text_in(const std::string &domain, Generator &g, int index) {
  const bool expression = domain == "expression";
  const std::vector<std::string> edges = expression ? edge_expressions() : edge_equations();
  if (static_cast<std::size_t>(index) < edges.size()) return edges[static_cast<std::size_t>(index)];
  return expression ? g.expression() : g.equation();
}

// The domains there are generators for, by the parameter's kind letter.
bool is_known_domain(char kind, const std::string &domain) {
  const std::map<char, std::set<std::string>> known = {{'d', {"real", "index", "positive"}},
                                                       {'i', {"mode", "small_count", "count"}},
                                                       {'l', {"integer64", "primality"}},
                                                       {'t', {"expression", "equation"}},
                                                       {'c', {"variable"}},
                                                       {'a', {"values"}}};
  const auto domains = known.find(kind);
  return domains != known.end() && domains->second.count(domain) == 1;
}

// Inputs for one call of f.
Call make_inputs(const nubo_function &f, Generator &g, int index) {
  Call c;
  nubo_arguments &in = c.in;
  for (int k = 0; k < f.input_count; ++k) {
    const std::string domain = f.domains[k];
    if (!is_known_domain(f.inputs[k], domain)) {
      std::fprintf(stderr, "golden_writer: %s: no generator for the domain '%s' of parameter %s\n", f.name,
                   domain.c_str(), f.parameters[k]);
      std::exit(1);
    }
    switch (f.inputs[k]) {
      case 'd':
        in.reals[k] = real_in(domain, g);
        break;
      case 'i':
        in.integers[k] = int_in(domain, g);
        break;
      case 'l':
        in.integers[k] = int64_in(g);
        break;
      case 't':
        c.text = text_in(domain, g, index);
        break;
      case 'c':
        c.variable = std::string(1, "xxxXy*"[g.random.below(6)]);
        break;
      case 'a':
        for (unsigned n = index == 0 ? 0 : g.random.below(20); n > 0; --n) {
          c.values.push_back(g.random.chance(90) ? g.moderate() : g.real());
        }
        break;
    }
  }
  return c;
}

// The calls of f: a `primality` parameter's fixed cases first, then the
// generated ones.
std::vector<Call> calls_of(const nubo_function &f) {
  Generator g(seed_for(f.name));
  std::vector<Call> calls;
  if (f.input_count == 1 && std::string(f.domains[0]) == "primality") {
    for (std::int64_t n : prime_cases) {
      Call c;
      c.in.integers[0] = n;
      calls.push_back(c);
    }
  }
  for (int index = 0; index < calls_per_function; ++index) calls.push_back(make_inputs(f, g, index));
  return calls;
}

// ---- How far the math library's last bits can move a result -----------------

// glibc's published bounds for the functions used here are 1 ulp (0.5 for a
// correctly rounded result), so two C libraries can be 2 ulps apart; each
// further rounding of the library's own adds at most one.
constexpr int hypot_budget = 2;         // hypot itself
constexpr int scaled_budget = 3;        // asin or atan2, times a constant
constexpr int log_ratio_budget = 5;     // log(x) / log(base)
constexpr int single_power_budget = 2;  // one pow on exactly read numbers

double nudged(double v, int steps) {
  for (; steps > 0; --steps) v = std::nextafter(v, INFINITY);
  for (; steps < 0; ++steps) v = std::nextafter(v, -INFINITY);
  return v;
}

// poly_integral as the library groups it, with each of its four pow results
// moved by the given ulps.
double integral_with_powers(const nubo_arguments &in, const int (&moves)[4]) {
  const double *v = in.reals;
  const double a_quarter = v[0] * 0.25, b_third = v[1] / 3.0, c_half = v[2] * 0.5, d = v[3];
  auto antiderivative = [&](double t, int move4, int move3) {
    const double t4 = nudged(std::pow(t, 4.0), move4);
    const double t3 = nudged(std::pow(t, 3.0), move3);
    return (((t4 * a_quarter) + (t3 * b_third)) + ((t * t) * c_half)) + (t * d);
  };
  return antiderivative(v[5], moves[0], moves[1]) - antiderivative(v[4], moves[2], moves[3]);
}

// The widest the integral moves when another C library's powers are up to
// two ulps off this one's, plus one.
std::uint64_t integral_budget(const nubo_arguments &in, double result) {
  const int unmoved[4] = {0, 0, 0, 0};
  if (golden::bits(integral_with_powers(in, unmoved)) != golden::bits(result)) {
    std::fprintf(stderr, "golden_writer: the integral's model differs from the library\n");
    std::exit(1);
  }
  if (std::isnan(result)) return 0;  // a NaN stays a NaN
  std::uint64_t widest = 0;
  for (int code = 0; code < 625; ++code) {
    int moves[4];
    for (int k = 0, c = code; k < 4; ++k, c /= 5) moves[k] = c % 5 - 2;
    const double moved = integral_with_powers(in, moves);
    if (std::isnan(moved)) continue;
    const std::uint64_t apart = golden::ulps_apart(moved, result);
    if (apart > widest) widest = apart;
  }
  return widest + 1;
}

std::string budget(const nubo_function &f, const Call &c, const nubo_results &r) {
  if (f.source == NUBO_SOURCE_OWN) return "=";
  if (f.source == NUBO_SOURCE_OWN_WITH_POW) {
    return c.text.find('^') != std::string::npos ? std::to_string(single_power_budget) : "=";
  }
  // One call of the math library as it is: two libraries within 1 ulp each.
  // The functions that round its value further say how far that carries.
  const std::string name = f.name;
  if (name == "solve_critical_angle" || name == "complex_arg") return std::to_string(scaled_budget);
  if (name == "log_base") return std::to_string(log_ratio_budget);
  if (name == "poly_integral") return std::to_string(integral_budget(c.in, r.value));
  return std::to_string(hypot_budget);
}

}  // namespace

int main() {
  std::printf(
      "# nubo golden results: FUNCTION BUDGET INPUT... -> RESULT... (see tests/golden/golden_calls.h)\n");
  std::printf("# platform %s\n", golden::platform().c_str());
  for (const nubo_function &f : nubo_functions) {
    std::vector<Call> calls = calls_of(f);
    for (Call &c : calls) {
      const nubo_results r = golden::call(f, c);
      std::printf("%s %s %s -> %s\n", f.name, budget(f, c, r).c_str(), golden::format_inputs(f, c).c_str(),
                  golden::join(golden::result_words(f, r)).c_str());
    }
  }
  return 0;
}
