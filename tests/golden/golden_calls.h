// The golden results' calls: how each function is called from one line of
// golden_results.txt, shared by the program that writes the file and the
// test that replays it.
//
// A line is: FUNCTION BUDGET INPUT... -> RESULT...
//   BUDGET  "=" where the library computes the value itself: the same bits
//           everywhere; a number N where it comes from the C math library:
//           the same bits on the platform that wrote the file, elsewhere
//           within N units in the last place.
//   INPUT   per parameter: a double as its 16 hex digits of bits, an integer
//           in decimal, a text as the hex digits of its bytes ("." for the
//           empty text), a variable byte as 2 hex digits, an array as its
//           count and values joined by ",".
//   RESULT  the returned value (a double's bits, an integer in decimal, "-"
//           for void), then the bits left in each output, which start as
//           the canary below so that an output left untouched shows.
#ifndef NUBO_TESTS_GOLDEN_CALLS_H
#define NUBO_TESTS_GOLDEN_CALLS_H

#include <gnu/libc-version.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bits.h"
#include "nubo.h"

namespace golden {

// Bits no result has: a signalling NaN.
constexpr std::uint64_t canary = 0x7ff4000000000badULL;

using ::bits;
using ::from_bits;

// One call's inputs, by parameter position.
struct Inputs {
  std::vector<double> reals;     // one per parameter, where it is a real
  std::vector<long> integers;    // one per parameter, where it is an integer
  std::vector<std::string> texts;
  std::vector<double> array;     // stat_1var's values
  double d(std::size_t i) const { return reals[i]; }
  int i(std::size_t k) const { return static_cast<int>(integers[k]); }
  long l(std::size_t k) const { return integers[k]; }
};

// What a call gave: the returned value and the outputs' bits.
struct Results {
  enum Kind { none, real, integer } kind = none;
  double value = 0.0;
  long whole = 0;
  std::uint64_t outputs[5] = {canary, canary, canary, canary, canary};
  int output_count = 0;
  double *out(int k) {
    if (k >= output_count) output_count = k + 1;
    return reinterpret_cast<double *>(&outputs[k]);
  }
  void returns(double v) { kind = real, value = v; }
  void returns_integer(long v) { kind = integer, whole = v; }
};

// Where a function's value comes from the C math library, and so may differ
// in its last bits between C libraries, CPUs and architectures.
enum Source { own, math_library };

struct Function {
  const char *name;
  const char *kinds;  // per parameter: d real, i int, l long, t text, c byte, a array
  Source source;
  void (*call)(const Inputs &, Results &);
};

inline const char *text(const Inputs &in, std::size_t k) { return in.texts[k].c_str(); }

// In the header's order.
inline const std::vector<Function> &functions() {
  static const std::vector<Function> table = {
      {"eval_expr", "t", own, [](const Inputs &in, Results &r) { r.returns_integer(nubo_eval_expr(text(in, 0), r.out(0))); }},
      {"solve_poly_eq", "tc", own,
       [](const Inputs &in, Results &r) {
         r.returns_integer(nubo_solve_poly_eq(text(in, 0), in.texts[1][0], r.out(0), r.out(1)));
       }},
      {"solve_cramers_2x2", "dddddd", own,
       [](const Inputs &in, Results &r) {
         r.returns_integer(
             nubo_solve_cramers_2x2(r.out(0), r.out(1), in.d(0), in.d(1), in.d(2), in.d(3), in.d(4), in.d(5)));
       }},
      {"solve_remainder_2nd_deg", "dddd", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_remainder_2nd_deg(in.d(0), in.d(1), in.d(2), in.d(3))); }},
      {"solve_fractional_linear", "dddd", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_fractional_linear(in.d(0), in.d(1), in.d(2), in.d(3))); }},
      {"solve_radical_equation", "ddd", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_radical_equation(in.d(0), in.d(1), in.d(2))); }},
      {"solve_parallel_resistors", "dd", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_parallel_resistors(in.d(0), in.d(1))); }},
      {"solve_ohms_law", "iddd", own,
       [](const Inputs &in, Results &r) {
         r.returns_integer(nubo_solve_ohms_law(in.i(0), r.out(0), in.d(1), in.d(2), in.d(3)));
       }},
      {"solve_power", "iddd", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_power(in.i(0), in.d(1), in.d(2), in.d(3))); }},
      {"solve_critical_angle", "dd", math_library,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_critical_angle(in.d(0), in.d(1))); }},
      {"solve_wave_speed", "dd", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_wave_speed(in.d(0), in.d(1))); }},
      {"solve_centripetal_scaling", "d", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_centripetal_scaling(in.d(0))); }},
      {"solve_hypotenuse", "dd", math_library,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_hypotenuse(in.d(0), in.d(1))); }},
      {"solve_rectangle_area", "dd", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_rectangle_area(in.d(0), in.d(1))); }},
      {"solve_rectangle_perimeter", "dd", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_rectangle_perimeter(in.d(0), in.d(1))); }},
      {"solve_circle_circumference", "d", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_circle_circumference(in.d(0))); }},
      {"solve_discount", "dd", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_solve_discount(in.d(0), in.d(1))); }},
      {"solve_vat", "dd", own, [](const Inputs &in, Results &r) { r.returns(nubo_solve_vat(in.d(0), in.d(1))); }},
      {"is_prime", "l", own, [](const Inputs &in, Results &r) { r.returns_integer(nubo_is_prime(in.l(0))); }},
      {"gcd", "ll", own, [](const Inputs &in, Results &r) { r.returns_integer(nubo_gcd(in.l(0), in.l(1))); }},
      {"lcm", "ll", own, [](const Inputs &in, Results &r) { r.returns_integer(nubo_lcm(in.l(0), in.l(1))); }},
      {"factorial", "i", own, [](const Inputs &in, Results &r) { r.returns(nubo_factorial(in.i(0))); }},
      {"nPr", "ii", own, [](const Inputs &in, Results &r) { r.returns(nubo_nPr(in.i(0), in.i(1))); }},
      {"nCr", "ii", own, [](const Inputs &in, Results &r) { r.returns(nubo_nCr(in.i(0), in.i(1))); }},
      {"log_base", "dd", math_library,
       [](const Inputs &in, Results &r) { r.returns(nubo_log_base(in.d(0), in.d(1))); }},
      {"stat_1var", "a", own,
       [](const Inputs &in, Results &r) {
         r.returns_integer(nubo_stat_1var(in.array.data(), static_cast<int>(in.array.size()), r.out(0), r.out(1),
                                          r.out(2), r.out(3), r.out(4)));
       }},
      {"vec3_dot", "dddddd", own,
       [](const Inputs &in, Results &r) {
         r.returns(nubo_vec3_dot(in.d(0), in.d(1), in.d(2), in.d(3), in.d(4), in.d(5)));
       }},
      {"vec3_cross", "dddddd", own,
       [](const Inputs &in, Results &r) {
         nubo_vec3_cross(r.out(0), r.out(1), r.out(2), in.d(0), in.d(1), in.d(2), in.d(3), in.d(4), in.d(5));
       }},
      {"vec3_mag", "ddd", own, [](const Inputs &in, Results &r) { r.returns(nubo_vec3_mag(in.d(0), in.d(1), in.d(2))); }},
      {"matrix_det2x2", "dddd", own,
       [](const Inputs &in, Results &r) { r.returns(nubo_matrix_det2x2(in.d(0), in.d(1), in.d(2), in.d(3))); }},
      {"matrix_det3x3", "ddddddddd", own,
       [](const Inputs &in, Results &r) {
         r.returns(nubo_matrix_det3x3(in.d(0), in.d(1), in.d(2), in.d(3), in.d(4), in.d(5), in.d(6), in.d(7), in.d(8)));
       }},
      {"poly_derivative", "ddddd", own,
       [](const Inputs &in, Results &r) {
         r.returns(nubo_poly_derivative(in.d(0), in.d(1), in.d(2), in.d(3), in.d(4)));
       }},
      {"poly_integral", "dddddd", math_library,
       [](const Inputs &in, Results &r) {
         r.returns(nubo_poly_integral(in.d(0), in.d(1), in.d(2), in.d(3), in.d(4), in.d(5)));
       }},
      {"complex_add", "dddd", own,
       [](const Inputs &in, Results &r) { nubo_complex_add(r.out(0), r.out(1), in.d(0), in.d(1), in.d(2), in.d(3)); }},
      {"complex_sub", "dddd", own,
       [](const Inputs &in, Results &r) { nubo_complex_sub(r.out(0), r.out(1), in.d(0), in.d(1), in.d(2), in.d(3)); }},
      {"complex_mul", "dddd", own,
       [](const Inputs &in, Results &r) { nubo_complex_mul(r.out(0), r.out(1), in.d(0), in.d(1), in.d(2), in.d(3)); }},
      {"complex_div", "dddd", own,
       [](const Inputs &in, Results &r) {
         r.returns_integer(nubo_complex_div(r.out(0), r.out(1), in.d(0), in.d(1), in.d(2), in.d(3)));
       }},
      {"complex_mag", "dd", math_library,
       [](const Inputs &in, Results &r) { r.returns(nubo_complex_mag(in.d(0), in.d(1))); }},
      {"complex_arg", "dd", math_library,
       [](const Inputs &in, Results &r) { r.returns(nubo_complex_arg(in.d(0), in.d(1))); }},
  };
  return table;
}

inline const Function *find(const std::string &name) {
  for (const Function &f : functions()) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// ---- Text form of inputs and results --------------------------------------

inline std::string hex_bits(double v) {
  char s[17];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(bits(v)));
  return s;
}

inline std::string hex_bytes(const std::string &text) {
  if (text.empty()) return ".";
  std::string s;
  char pair[3];
  for (unsigned char c : text) {
    std::snprintf(pair, sizeof pair, "%02x", c);
    s += pair;
  }
  return s;
}

inline std::string from_hex_bytes(const std::string &hex) {
  std::string text;
  if (hex == ".") return text;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
    text += static_cast<char>(std::stoul(hex.substr(k, 2), nullptr, 16));
  }
  return text;
}

// The inputs of f as the words of a line.
inline std::string format_inputs(const Function &f, const Inputs &in) {
  std::string s;
  std::size_t text_k = 0;
  for (std::size_t k = 0; f.kinds[k] != '\0'; ++k) {
    if (k > 0) s += ' ';
    switch (f.kinds[k]) {
      case 'd': s += hex_bits(in.reals[k]); break;
      case 'i':
      case 'l': s += std::to_string(in.integers[k]); break;
      case 't':
      case 'c': s += hex_bytes(in.texts[text_k++]); break;
      case 'a':
        s += std::to_string(in.array.size());
        for (double v : in.array) s += "," + hex_bits(v);
        break;
    }
  }
  return s;
}

inline std::string format_results(const Results &r) {
  std::string s;
  if (r.kind == Results::real) s = hex_bits(r.value);
  if (r.kind == Results::integer) s = std::to_string(r.whole);
  if (r.kind == Results::none) s = "-";
  for (int k = 0; k < r.output_count; ++k) s += " " + hex_bits(from_bits(r.outputs[k]));
  return s;
}

// Parses the input words of f; false when they do not fit its kinds.
inline bool parse_inputs(const Function &f, const std::vector<std::string> &words, Inputs &in) {
  const std::size_t count = std::strlen(f.kinds);
  if (words.size() != count) return false;
  in.reals.assign(count, 0.0);
  in.integers.assign(count, 0);
  for (std::size_t k = 0; k < count; ++k) {
    const std::string &w = words[k];
    switch (f.kinds[k]) {
      case 'd': in.reals[k] = from_bits(std::stoull(w, nullptr, 16)); break;
      case 'i':
      case 'l': in.integers[k] = std::stol(w); break;
      case 't':
      case 'c': in.texts.push_back(from_hex_bytes(w)); break;
      case 'a': {
        std::size_t start = w.find(',');
        const std::size_t n = std::stoul(w.substr(0, start));
        for (std::size_t v = 0; v < n; ++v) {
          in.array.push_back(from_bits(std::stoull(w.substr(start + 1, 16), nullptr, 16)));
          start += 17;
        }
        break;
      }
    }
  }
  return true;
}

// ---- The platform ----------------------------------------------------------

// The processor, the C library's version and, on x86-64, whether glibc may
// choose its FMA variants of the math functions (it needs AVX2 and FMA, and
// GLIBC_TUNABLES can hide them): what decides the math library's last bits.
inline std::string platform() {
#if defined(__x86_64__)
  std::string name = "x86_64";
#elif defined(__aarch64__)
  std::string name = "aarch64";
#elif defined(__s390x__)
  std::string name = "s390x";
#else
  std::string name = "unknown";
#endif
  name += " glibc ";
  name += gnu_get_libc_version();
#if defined(__x86_64__)
  const char *tunables = std::getenv("GLIBC_TUNABLES");
  const bool hidden = tunables != nullptr && (std::strstr(tunables, "-FMA") || std::strstr(tunables, "-AVX2"));
  const bool fma = __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2") && !hidden;
  name += fma ? " fma" : " no-fma";
#endif
  return name;
}

// How far apart two doubles are, in units in the last place: their distance
// on the line of all doubles in order (-0 and +0 one apart).
inline std::uint64_t ulps_apart(double a, double b) {
  auto ordered = [](double v) {
    const std::uint64_t u = bits(v);
    return (u >> 63) != 0 ? ~u : u | (std::uint64_t{1} << 63);
  };
  const std::uint64_t x = ordered(a), y = ordered(b);
  return x > y ? x - y : y - x;
}

}  // namespace golden

#endif
