/*
 * Generates two repeatable sets of 10000 texts, arithmetic expressions and equations in x, as
 * benchmark input. A writer builds one text at a time from random draws and records the offset at
 * which each number begins. make_corpus keeps the texts of acceptable length and, once all are
 * stored, turns the offsets into pointers into them. The draws come from a constantly seeded
 * generator in a fixed sequence, so adding, dropping or reordering a single draw changes every
 * text after it. Each corpus is built on the first call of its accessor and then lives until the
 * program ends.
 */
#include "corpus.h"

#include <cstdint>
#include <cstdio>

#include "random.h"

namespace {

constexpr std::size_t corpus_size = 10000;
// The shortest expression has three bytes, such as 1+2; this bound drops those too short to be
// typical.
constexpr std::size_t min_length = 5;
constexpr std::size_t max_length = 80;
constexpr int max_depth = 5;

class TextWriter {
 public:
  explicit TextWriter(Random &g) : gen(g) {}

  // Where each number of the last text begins.
  std::vector<std::size_t> number_starts;

  // Each call replaces number_starts, so a caller must copy it before asking for the next text.
  std::string write() {
    text.clear();
    number_starts.clear();
    write_expression(0);
    return text;
  }

 private:
  void space() {
    if (gen.chance(30)) text += ' ';
  }

  void number() {
    char buffer[32];
    // Drawn for all six forms though only the decimal fraction uses it; moving it into that case
    // would shift the later draws.
    unsigned digits = 1 + gen.below(4);
    unsigned long long mantissa = 1 + gen.next() % 9999;
    switch (gen.below(6)) {
      case 0:  // integer
        std::snprintf(buffer, sizeof buffer, "%llu", mantissa);
        break;
      case 1:
      case 2: {  // decimal fraction
        const auto fraction = static_cast<unsigned long long>(gen.next() % 10000);
        // The width is a minimum: fraction 7 with digits 3 gives 007, while 1234 with digits 2
        // still prints all four digits.
        std::snprintf(buffer, sizeof buffer, "%llu.%0*llu", mantissa % 100, static_cast<int>(digits),
                      fraction);
        break;
      }
      case 3: {  // decimal exponent
        // Each draw into a variable of its own, in this order: the order of a
        // call's arguments is the compiler's to choose.
        const int exponent = static_cast<int>(gen.below(13)) - 6;
        const auto fraction = static_cast<unsigned long long>(gen.next() % 1000);
        std::snprintf(buffer, sizeof buffer, "%llu.%llue%d", mantissa % 10, fraction, exponent);
        break;
      }
      case 4:  // hexadecimal integer
        std::snprintf(buffer, sizeof buffer, "0x%llX", mantissa);
        break;
      default: {  // hexadecimal with fraction and binary exponent
        const int exponent = static_cast<int>(gen.below(9)) - 4;
        const unsigned fraction = gen.below(256);
        std::snprintf(buffer, sizeof buffer, "0x%llx.%xp%d", mantissa % 16, fraction, exponent);
        break;
      }
    }
    // An offset, not a pointer, because text may reallocate as it grows. A minus sign from
    // operand() is already written, so in -12 the number starts at 1.
    number_starts.push_back(text.size());
    text += buffer;
  }

  void operand(int depth) {
    if (gen.chance(10)) text += '-';
    // Parentheses nest at most five deep, which ends the recursion with write_expression. At the
    // limit the test short-circuits and draws nothing.
    if (depth < max_depth && gen.chance(25)) {
      text += '(';
      write_expression(depth + 1);
      text += ')';
    } else {
      number();
    }
  }

  void write_expression(int depth) {
    static const char operators[] = "+-*/^";
    // Two to seven operands at the top level but only two or three inside parentheses, which holds
    // down the length of nested texts.
    unsigned operands = depth == 0 ? 2 + gen.below(6) : 2 + gen.below(2);
    operand(depth);
    for (unsigned i = 1; i < operands; ++i) {
      char op = operators[gen.below(5)];
      space();
      text += op;
      space();
      // The exponent is a bare digit from 1 to 3, never signed or parenthesised. It is recorded
      // like any other number, since a scanner must read it too.
      if (op == '^') {
        number_starts.push_back(text.size());
        text += static_cast<char>('1' + gen.below(3));  // a small exponent keeps values finite
      } else {
        operand(depth);
      }
    }
  }

  // Borrowed, and advanced by every draw; it must outlive the writer.
  Random &gen;
  std::string text;
};

class EquationWriter {
 public:
  explicit EquationWriter(Random &g) : gen(g) {}

  std::vector<std::size_t> number_starts;

  std::string write() {
    text.clear();
    number_starts.clear();
    side();
    text += gen.chance(50) ? " = " : "=";
    side();
    return text;
  }

 private:
  void side() {
    for (unsigned n = 1 + gen.below(3), i = 0; i < n; ++i) {
      // Later terms need a sign to separate them; the first has one only now and then. The sign
      // stays outside the recorded number.
      if (i > 0 || gen.chance(20))
        text += gen.chance(50) ? (gen.chance(50) ? " + " : "+") : (gen.chance(50) ? " - " : "-");
      term();
    }
  }

  void term() {
    char buffer[32];
    switch (gen.below(4)) {
      case 0:
        std::snprintf(buffer, sizeof buffer, "%u", gen.below(100));
        break;
      case 1: {
        // Drawn before the whole part, in separate statements, to fix the order. Without padding,
        // whole 3 and fraction 5 give 3.5, not 3.005.
        const unsigned fraction = gen.below(1000);
        const unsigned whole = gen.below(100);
        std::snprintf(buffer, sizeof buffer, "%u.%u", whole, fraction);
        break;
      }
      case 2: {
        const int exponent = static_cast<int>(gen.below(7)) - 3;
        const unsigned digit = 1 + gen.below(9);
        std::snprintf(buffer, sizeof buffer, "%ue%d", digit, exponent);
        break;
      }
      default:
        std::snprintf(buffer, sizeof buffer, "0x%X", gen.below(4096));
        break;
    }
    number_starts.push_back(text.size());
    text += buffer;
    if (gen.chance(35)) return;  // a constant
    // Repeated entries are weights: two of five joins put the coefficient right against x, and two
    // of six degrees leave a plain x. The bounds drawn below must match the lengths of these
    // arrays.
    static const char *const joins[] = {"", "", " ", "*", " * "};
    static const char *const degrees[] = {"", "", "^2", "**2", "2", " ^ 2"};
    text += joins[gen.below(5)];
    text += 'x';
    text += degrees[gen.below(6)];
  }

  Random &gen;
  std::string text;
};

// Adds texts from write() until the corpus is full, keeping those whose
// length is in range, then points at their numbers once the texts stay put.
template <typename Writer>
TextCorpus make_corpus(Writer &writer, std::size_t shortest, std::size_t longest) {
  TextCorpus corpus;
  std::vector<std::vector<std::size_t>> starts;
  while (corpus.texts.size() < corpus_size) {
    std::string text = writer.write();
    // A rejected text has still used up its draws, so changing either length limit changes which
    // texts follow.
    if (text.size() < shortest || text.size() > longest) continue;
    corpus.texts.push_back(text);
    // Pushed together with the text, so that starts[i] belongs to texts[i].
    starts.push_back(writer.number_starts);
  }
  // Pointers taken while texts was still growing could dangle, since a reallocation moves the
  // strings and short ones may hold their bytes inside the object.
  for (std::size_t i = 0; i < corpus.texts.size(); ++i) {
    corpus.bytes += corpus.texts[i].size();
    for (std::size_t start : starts[i]) corpus.numbers.push_back(corpus.texts[i].c_str() + start);
  }
  // Returning moves the vector or builds it in place, so the strings stay where they are and the
  // pointers hold. A copy of a TextCorpus would still point into the original's texts.
  return corpus;
}

}  // namespace

const TextCorpus &expression_corpus() {
  static const TextCorpus corpus = [] {
    Random gen(20261222);
    TextWriter writer(gen);
    return make_corpus(writer, min_length, max_length);
  }();
  return corpus;
}

const TextCorpus &equation_corpus() {
  static const TextCorpus corpus = [] {
    Random gen(20261223);
    EquationWriter writer(gen);
    // The shortest equation, such as 1=2, has three bytes, so the lower limit rejects nothing
    // here.
    return make_corpus(writer, 1, max_length);
  }();
  return corpus;
}
