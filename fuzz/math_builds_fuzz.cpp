// Both builds of the library in one process: libnubo.so.1 as this build
// made it, and nubo_other_math, the same units with the other math (the
// library's correctly rounded functions in place of the system's, or the
// other way round; src/CMakeLists.txt), loaded with RTLD_LOCAL. Every
// function of the table whose value is the library's own arithmetic (its
// source own, or own_with_pow) is called in both with the same arguments
// from the input's bytes, and both calls must give the same bits: the
// returned value, every output (poisoned before, so that a store by one
// alone shows) and the failure rules' verdict on each. NaNs count by their
// payload and sign too: what may differ between processors cannot differ
// between two builds of one code on one.
//
// An own_with_pow function's powers are the math library's pow. Where the
// system's pow and the correctly rounded one give other bits for one of
// the powers a call takes, the two calls may differ, and only there. This
// program's own pow, log, asin, atan2 and hypot (below) stand in for the
// system's for the whole process: each answers as the system's does, and
// notes its calls, pow also those whose bits the correctly rounded pow does
// not share. None of the functions compared calls the other four.
#include <dlfcn.h>

#include <cinttypes>

#include "correctly_rounded.h"
#include "failure_rules.h"
#include "function_table.h"
#include "fuzz_support.h"
#include "nubo.h"

using namespace fuzz;

namespace {

// The system's math functions called since the last reset: the powers,
// those of them that the correctly rounded pow answers otherwise, and the
// calls of the other four.
struct MathWatch {
  long powers = 0;
  long differing_powers = 0;
  long others = 0;
};
MathWatch watch;

// The definition of `name` that this program's own hides.
template <typename Function>
Function system_function(const char *name) {
  void *found = dlsym(RTLD_NEXT, name);
  require(found != nullptr, "the system's math function is found past this program");
  Function f;
  std::memcpy(&f, &found, sizeof f);
  return f;
}

using Unary = double (*)(double);
using Binary = double (*)(double, double);

}  // namespace

extern "C" double pow(double x, double y) noexcept {
  static const Binary system_pow = system_function<Binary>("pow");
  const double answer = system_pow(x, y);
  ++watch.powers;
  if (bits(answer) != bits(nubo::correctly_rounded::pow(x, y))) ++watch.differing_powers;
  return answer;
}

extern "C" double log(double x) noexcept {
  static const Unary system_log = system_function<Unary>("log");
  ++watch.others;
  return system_log(x);
}

extern "C" double asin(double x) noexcept {
  static const Unary system_asin = system_function<Unary>("asin");
  ++watch.others;
  return system_asin(x);
}

extern "C" double atan2(double y, double x) noexcept {
  static const Binary system_atan2 = system_function<Binary>("atan2");
  ++watch.others;
  return system_atan2(y, x);
}

extern "C" double hypot(double x, double y) noexcept {
  static const Binary system_hypot = system_function<Binary>("hypot");
  ++watch.others;
  return system_hypot(x, y);
}

namespace {

const char *math_name(bool correctly_rounded) { return correctly_rounded ? "correctly rounded" : "system"; }

// Each function of the table as the other build has it: the same entry,
// its address the module's.
class OtherBuild {
 public:
  OtherBuild() {
    void *module = dlopen(NUBO_OTHER_MATH_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) std::fprintf(stderr, "%s\n", dlerror());
    require(module != nullptr, "the other build loads");
    for (int i = 0; i < NUBO_FUNCTION_COUNT; ++i) {
      entries[i] = nubo_functions[i];
      const std::string name = std::string("nubo_") + nubo_functions[i].name;
      void *address = dlsym(module, name.c_str());
      require(address != nullptr, "the other build has every function of the table");
      std::memcpy(&entries[i].address, &address, sizeof entries[i].address);
      require(entries[i].address != nubo_functions[i].address, "the other build's functions are its own");
    }
  }
  const nubo_function &of(int index) const { return entries[index]; }

 private:
  nubo_function entries[NUBO_FUNCTION_COUNT];
};

// One call and the failure rules' verdict on it.
struct Outcome {
  nubo_results results{};
  nubo_verdict verdict{};
};

Outcome call(const nubo_function &f, const nubo_arguments &in) {
  Outcome o;
  for (double &v : o.results.outputs) v = poison();
  nubo_call(&f, &in, &o.results);
  return o;
}

bool same_text(const char *a, const char *b) {
  return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

void report_double(const char *what, double mine, double other) {
  std::fprintf(stderr, "  %s: %a (0x%016" PRIx64 ") and %a (0x%016" PRIx64 ")\n", what, mine, bits(mine),
               other, bits(other));
}

bool same_outcome(const Outcome &mine, const Outcome &other) {
  bool same =
      bits(mine.results.value) == bits(other.results.value) && mine.results.integer == other.results.integer;
  for (int k = 0; k < NUBO_MOST_OUTPUTS; ++k) {
    same = same && bits(mine.results.outputs[k]) == bits(other.results.outputs[k]);
  }
  const nubo_verdict &a = mine.verdict, &b = other.verdict;
  return same && a.kind == b.kind && a.reason_kind == b.reason_kind && a.problem == b.problem &&
         a.points_at_byte == b.points_at_byte && a.offset == b.offset && same_text(a.reason, b.reason) &&
         same_text(a.warning, b.warning);
}

void report_inputs(const nubo_function &f, const nubo_arguments &in) {
  for (int k = 0; k < f.input_count; ++k) {
    const char kind = f.inputs[k];
    if (kind == 'd') std::fprintf(stderr, "  %s = %a\n", f.parameters[k], in.reals[k]);
    if (kind == 'i' || kind == 'l')
      std::fprintf(stderr, "  %s = %" PRId64 "\n", f.parameters[k], in.integers[k]);
    if (kind == 't') std::fprintf(stderr, "  %s = \"%s\"\n", f.parameters[k], in.text);
    if (kind == 'c') std::fprintf(stderr, "  %s = byte %d\n", f.parameters[k], in.variable);
    if (kind == 'a' && in.values == nullptr) std::fprintf(stderr, "  %s = NULL\n", f.parameters[k]);
    for (int j = 0; kind == 'a' && in.values != nullptr && j < in.count; ++j) {
      std::fprintf(stderr, "  %s[%d] = %a\n", f.parameters[k], j, in.values[j]);
    }
  }
}

void report_outcomes(const nubo_function &f, const Outcome &mine, const Outcome &other) {
  report_double("value", mine.results.value, other.results.value);
  std::fprintf(stderr, "  integer: %" PRId64 " and %" PRId64 "\n", mine.results.integer,
               other.results.integer);
  for (int k = 0; k < NUBO_MOST_OUTPUTS; ++k) {
    if (k < f.output_count || bits(mine.results.outputs[k]) != bits(other.results.outputs[k])) {
      report_double("output", mine.results.outputs[k], other.results.outputs[k]);
    }
  }
  const nubo_verdict &a = mine.verdict, &b = other.verdict;
  std::fprintf(stderr, "  verdict (kind/reason/problem at offset): %d/%d/%d at %zu and %d/%d/%d at %zu\n",
               a.kind, a.reason_kind, a.problem, a.offset, b.kind, b.reason_kind, b.problem, b.offset);
}

void require_same(const nubo_function &f, const nubo_arguments &in, const Outcome &mine,
                  const Outcome &other) {
  if (same_outcome(mine, other)) return;
  std::fprintf(stderr, "nubo_%s: the %s build and the %s build differ\n", f.name,
               math_name(NUBO_MATH_CORRECTLY_ROUNDED), math_name(!NUBO_MATH_CORRECTLY_ROUNDED));
  report_inputs(f, in);
  report_outcomes(f, mine, other);
  require(false, "both builds give the same bits and the same verdict");
}

// The arguments of every call from the input's bytes: a pool of reals and
// one of integers (each function takes its parameters by position), a
// variable, a column, and the rest of the input as the text.
struct Arguments {
  nubo_arguments pool{};
  double column[64];
  int lenient = 0;
  std::unique_ptr<ExactText> text;
};

void read_arguments(ByteReader &in, const std::uint8_t *data, std::size_t size, Arguments &a) {
  for (double &v : a.pool.reals) v = in.take_double();
  for (std::int64_t &v : a.pool.integers) v = in.take<std::int64_t>();
  a.pool.variable = in.take<char>();
  const unsigned flags = in.take<std::uint8_t>();
  // Bit 0 the leniency, bit 1 a null column, the others the column's length.
  a.lenient = static_cast<int>(flags & 1u);
  const int wanted = static_cast<int>(flags >> 2);
  int count = 0;
  for (; count < wanted && in.remaining() >= sizeof(double); ++count) a.column[count] = in.take_double();
  a.pool.values = (flags & 2u) ? nullptr : a.column;
  a.pool.count = count;
  a.text = std::make_unique<ExactText>(data + (size - in.remaining()), in.remaining());
  a.pool.text = a.text->c_str();
}

// The pool as f takes it: an int is an int, and an integer whose trial
// division could take long is kept below 2^36 in magnitude.
nubo_arguments arguments_for(const nubo_function &f, const nubo_arguments &pool) {
  nubo_arguments in = pool;
  for (int k = 0; k < f.input_count; ++k) {
    if (f.inputs[k] == 'i') in.integers[k] = static_cast<int>(in.integers[k]);
    if (f.inputs[k] == 'l' && f.cost == NUBO_COST_BY_VALUE) in.integers[k] %= std::int64_t{1} << 36;
  }
  return in;
}

// Both builds' calls of f, unless f's powers are the math library's and
// one it took is where the two pows differ; then the calls may differ too.
// (Trial division takes a power and a cube root of the system's in either
// build, for where its exact tests change: in one process the same bits.)
void compare(const nubo_function &mine, const nubo_function &other, const Arguments &a) {
  const nubo_arguments in = arguments_for(mine, a.pool);
  watch = MathWatch{};
  Outcome mine_outcome = call(mine, in);
  Outcome other_outcome = call(other, in);
  if (watch.others != 0) std::fprintf(stderr, "nubo_%s calls the math library\n", mine.name);
  require(watch.others == 0, "an own function calls no log, asin, atan2 or hypot");
  if (mine.source == NUBO_SOURCE_OWN_WITH_POW && watch.differing_powers != 0) return;
  nubo_judge(&mine, &in, &mine_outcome.results, a.lenient, &mine_outcome.verdict);
  nubo_judge(&mine, &in, &other_outcome.results, a.lenient, &other_outcome.verdict);
  require_same(mine, in, mine_outcome, other_outcome);
}

const OtherBuild &other_build() {
  static const OtherBuild build;
  static bool watched = false;
  if (!watched) {
    // A watch that sees nothing would excuse no difference, but neither
    // would it see an own function call the math library: it must see the
    // system's pow, in the build that has it, and only there.
    nubo_arguments in{};
    in.text = "2^0.5";
    watch = MathWatch{};
    call(nubo_functions[NUBO_INDEX_eval_expr], in);
    call(build.of(NUBO_INDEX_eval_expr), in);
    require(watch.powers == 1, "the watch sees the system's pow in one build");
    watched = true;
  }
  return build;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const OtherBuild &other = other_build();
  ByteReader in(data, size);
  Arguments a;
  read_arguments(in, data, size, a);
  for (int i = 0; i < NUBO_FUNCTION_COUNT; ++i) {
    if (nubo_functions[i].source != NUBO_SOURCE_MATH_LIBRARY) compare(nubo_functions[i], other.of(i), a);
  }
  return 0;
}
