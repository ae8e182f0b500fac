// The golden results' lines: how each call of golden_results.txt is written
// and read back, shared by the program that writes the file and the test
// that replays it. Every call goes through the shared function table.
//
// A line is: FUNCTION BUDGET INPUT... -> RESULT...
//   BUDGET  "=" where the library computes the value itself: the same bits
//           everywhere; a number N where it comes from the C math library:
//           the same bits on the platform that wrote the file, elsewhere
//           within N units in the last place.
//   INPUT   per parameter: a double in C's hexadecimal notation (%a:
//           0x1.8p+1, -0x0p+0, inf), a NaN as nan:BITS with its 16 hex
//           digits; an integer in decimal; a text or a variable byte
//           quoted, with \" \\ and \xHH for every byte outside printable
//           ASCII; an array as its count, ":" and its values joined by ",".
//   RESULT  the returned value (a double, an integer, "-" for void), then
//           each output, or "untouched" for one the call left alone.
#ifndef NUBO_TESTS_GOLDEN_CALLS_H
#define NUBO_TESTS_GOLDEN_CALLS_H

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bits.h"
#include "function_table.h"

namespace golden {

// Bits no result has: a signalling NaN, in every output before the call.
constexpr std::uint64_t canary = 0x7ff4000000000badULL;

using ::bits;
using ::from_bits;
using ::nan_sentinel_bits;

// One call's inputs, and the storage its texts and array point into.
struct Call {
  nubo_arguments in{};
  std::string text, variable;
  std::vector<double> values;

  // Points the arguments at this call's own texts and values.
  const nubo_arguments &arguments() {
    in.text = text.c_str();
    in.variable = variable.empty() ? '\0' : variable[0];
    in.values = values.data();
    in.count = static_cast<int>(values.size());
    return in;
  }
};

// A results record with the canary in every output.
inline nubo_results fresh_results() {
  nubo_results r{};
  for (double &v : r.outputs) v = from_bits(canary);
  return r;
}

inline nubo_results call(const nubo_function &f, Call &c) {
  nubo_results r = fresh_results();
  nubo_call(&f, &c.arguments(), &r);
  return r;
}

// ---- Words: the text of one value -------------------------------------------

inline std::string real_word(double v) {
  char s[40];
  if (v != v) {
    std::snprintf(s, sizeof s, "nan:%016llx", static_cast<unsigned long long>(bits(v)));
  } else {
    std::snprintf(s, sizeof s, "%a", v);
  }
  return s;
}

// A double's bits from its word; false when the word is none.
inline bool read_real(const std::string &word, std::uint64_t &out) {
  if (word.rfind("nan:", 0) == 0) {
    char *end = nullptr;
    out = std::strtoull(word.c_str() + 4, &end, 16);
    return word.size() == 20 && *end == '\0';
  }
  char *end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  out = bits(v);
  return !word.empty() && *end == '\0' && v == v;
}

inline std::string quoted(const std::string &text) {
  std::string s = "\"";
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      s += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      s += escape;
    }
  }
  return s + "\"";
}

// The words of a line: blank-separated, a quoted text one word with its
// escapes undone (and marked by its leading quote).
inline std::vector<std::string> split_words(const std::string &line) {
  std::vector<std::string> words;
  std::size_t k = 0;
  while (k < line.size()) {
    if (line[k] == ' ') {
      ++k;
      continue;
    }
    std::string word;
    if (line[k] == '"') {
      word += '"';
      for (++k; k < line.size() && line[k] != '"'; ++k) {
        if (line[k] != '\\' || k + 1 >= line.size()) {
          word += line[k];
        } else if (line[k + 1] == 'x') {
          word += static_cast<char>(std::stoul(line.substr(k + 2, 2), nullptr, 16));
          k += 3;
        } else {
          word += line[++k];
        }
      }
      ++k;  // the closing quote
    } else {
      for (; k < line.size() && line[k] != ' '; ++k) word += line[k];
    }
    words.push_back(word);
  }
  return words;
}

// ---- Inputs and results ---------------------------------------------------------

// The inputs of a call of f as the words of a line.
inline std::string format_inputs(const nubo_function &f, const Call &c) {
  std::string s;
  for (int k = 0; k < f.input_count; ++k) {
    if (k > 0) s += ' ';
    switch (f.inputs[k]) {
      case 'd':
        s += real_word(c.in.reals[k]);
        break;
      case 'i':
      case 'l':
        s += std::to_string(c.in.integers[k]);
        break;
      case 't':
        s += quoted(c.text);
        break;
      case 'c':
        s += quoted(c.variable);
        break;
      case 'a':
        s += std::to_string(c.values.size()) + ":";
        for (std::size_t v = 0; v < c.values.size(); ++v) s += (v > 0 ? "," : "") + real_word(c.values[v]);
        break;
    }
  }
  return s;
}

// Reads the input words of f (as split_words gives them); false when they do
// not fit its kinds.
inline bool parse_inputs(const nubo_function &f, const std::vector<std::string> &words, Call &c) {
  if (words.size() != static_cast<std::size_t>(f.input_count)) return false;
  for (int k = 0; k < f.input_count; ++k) {
    const std::string &w = words[static_cast<std::size_t>(k)];
    std::uint64_t b = 0;
    switch (f.inputs[k]) {
      case 'd':
        if (!read_real(w, b)) return false;
        c.in.reals[k] = from_bits(b);
        break;
      case 'i':
      case 'l':
        c.in.integers[k] = std::stoll(w);
        break;
      case 't':
      case 'c':
        if (w.empty() || w[0] != '"') return false;
        (f.inputs[k] == 't' ? c.text : c.variable) = w.substr(1);
        break;
      case 'a': {
        const std::size_t colon = w.find(':');
        if (colon == std::string::npos) return false;
        const std::size_t n = std::stoul(w.substr(0, colon));
        for (std::size_t start = colon + 1; c.values.size() < n;) {
          const std::size_t comma = std::min(w.find(',', start), w.size());
          if (!read_real(w.substr(start, comma - start), b)) return false;
          c.values.push_back(from_bits(b));
          start = comma + 1;
        }
        break;
      }
    }
  }
  return true;
}

// A result as words: the returned value, then each output.
inline std::vector<std::string> result_words(const nubo_function &f, const nubo_results &r) {
  std::vector<std::string> words;
  switch (f.result) {
    case NUBO_RESULT_REAL:
      words.push_back(real_word(r.value));
      break;
    case NUBO_RESULT_NONE:
      words.push_back("-");
      break;
    default:
      words.push_back(std::to_string(r.integer));
      break;
  }
  for (int k = 0; k < f.output_count; ++k) {
    words.push_back(bits(r.outputs[k]) == canary ? "untouched" : real_word(r.outputs[k]));
  }
  return words;
}

inline std::string join(const std::vector<std::string> &words) {
  std::string s;
  for (const std::string &w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// ---- The file: its lines, read into their words ----------------------------

// One line of the file: FUNCTION BUDGET INPUT... -> RESULT...
struct Line {
  int number = 0;
  std::string function, budget;
  std::vector<std::string> inputs, results;
};

// The file's lines, and the platform that wrote it into `written_on`.
inline std::vector<Line> read_golden(const char *path, std::string &written_on) {
  std::ifstream file(path);
  std::vector<Line> lines;
  std::string text;
  for (int number = 1; std::getline(file, text); ++number) {
    if (text.rfind("# platform ", 0) == 0) written_on = text.substr(11);
    if (text.empty() || text[0] == '#') continue;
    const std::vector<std::string> words = split_words(text);
    Line line;
    line.number = number;
    if (words.size() >= 2) line.function = words[0], line.budget = words[1];
    std::vector<std::string> *side = &line.inputs;
    for (std::size_t k = 2; k < words.size(); ++k) {
      if (words[k] == "->") {
        side = &line.results;
      } else {
        side->push_back(words[k]);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// ---- What a build leaves out ------------------------------------------------
// An emulator that cannot run a math function at all (qemu-ppc 7.2 and
// glibc's atan2) leaves out the functions NUBO_GOLDEN_LEAVE_OUT names,
// separated by spaces. Under the emulation of a target where every 64-bit
// division is a library call, trial divisions up to 2^31.5 take minutes:
// such a build leaves out the primality of numbers from
// NUBO_GOLDEN_PRIMES_BELOW on.

inline bool leaves_out_function(const std::string &function) {
#if defined(NUBO_GOLDEN_LEAVE_OUT)
  const std::vector<std::string> names = split_words(NUBO_GOLDEN_LEAVE_OUT);
  return std::find(names.begin(), names.end(), function) != names.end();
#else
  (void)function;
  return false;
#endif
}

inline bool leaves_out_prime(const nubo_function &f, const Call &c) {
#if defined(NUBO_GOLDEN_PRIMES_BELOW)
  return f.result == NUBO_RESULT_BOOLEAN && c.in.integers[0] >= NUBO_GOLDEN_PRIMES_BELOW;
#else
  (void)f;
  (void)c;
  return false;
#endif
}

// The replay of a build's objects compiled for the correctly rounded
// functions beside its own replay (NUBO_GOLDEN_MATH_LINES_ONLY) takes the
// lines whose value can reach a math function. The library's own arithmetic
// is the same code in both, which that build's own replay holds to every
// recorded bit; natively, the fuzz harness of the two builds compares them
// call for call.
inline bool leaves_out_own_arithmetic(const nubo_function &f) {
#if defined(NUBO_GOLDEN_MATH_LINES_ONLY)
  return f.source == NUBO_SOURCE_OWN;
#else
  (void)f;
  return false;
#endif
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
#elif defined(__i386__)
  std::string name = "i686";
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
  std::string name = "armhf";
#elif defined(__arm__)
  std::string name = "armel";  // doubles in core registers, soft-float calls
#elif defined(__riscv) && __riscv_xlen == 64
  std::string name = "riscv64";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  std::string name = "ppc64el";
#elif defined(__powerpc64__)
  std::string name = "powerpc64";
#elif defined(__powerpc__)
  std::string name = "powerpc";
#elif defined(__mips__) && __mips == 64 && defined(__MIPSEL__)
  std::string name = "mips64el";
#elif defined(__mips__) && __mips == 64
  std::string name = "mips64";
#elif defined(__mips__) && defined(__MIPSEL__)
  std::string name = "mipsel";
#elif defined(__mips__)
  std::string name = "mips";
#elif defined(__sparc__) && defined(__arch64__)
  std::string name = "sparc64";
#elif defined(__hppa__)
  std::string name = "hppa";
#elif defined(__alpha__)
  std::string name = "alpha";
#elif defined(__wasm32__)
  std::string name = "wasm32";
#else
  std::string name = "unknown";
#endif
#if defined(_WIN32)
  name = "windows-" + name + " mingw-w64";  // the math library of msvcrt and mingw-w64
#elif defined(__EMSCRIPTEN__)
  name += " emscripten musl";  // emscripten's C library, musl's math functions compiled in
#elif defined(__GLIBC__)
  name += " glibc ";
  name += gnu_get_libc_version();
#else
  name += " other-libc";
#endif
#if defined(__x86_64__) && defined(__GLIBC__)
  const char *tunables = std::getenv("GLIBC_TUNABLES");
  const bool hidden =
      tunables != nullptr && (std::strstr(tunables, "-FMA") || std::strstr(tunables, "-AVX2"));
  const bool fma = __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2") && !hidden;
  name += fma ? " fma" : " no-fma";
#endif
  return name;
}

// The math functions behind the library's powers, logarithms, arcsines,
// arctangents and hypotenuses. The system's may differ from one platform to
// another in their last bits, within each line's budget; the library's own
// correctly rounded ones give the same bits everywhere, with no budget.
constexpr bool math_has_budget = NUBO_MATH_CORRECTLY_ROUNDED == 0;

inline std::string math() {
  return math_has_budget ? "the system's math library" : "the library's correctly rounded math functions";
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
