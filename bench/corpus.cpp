#include "corpus.h"

#include <cstdint>
#include <cstdio>

#include "random.h"

namespace {

constexpr std::size_t corpus_size = 10000;
constexpr std::size_t min_length = 5;
constexpr std::size_t max_length = 80;
constexpr int max_depth = 5;

class TextWriter {
 public:
  explicit TextWriter(Random &g) : gen(g) {}

  std::string expression() {
    text.clear();
    write_expression(0);
    return text;
  }

 private:
  void space() {
    if (gen.chance(30)) text += ' ';
  }

  void number() {
    char buffer[32];
    unsigned digits = 1 + gen.below(4);
    unsigned long long mantissa = 1 + gen.next() % 9999;
    switch (gen.below(6)) {
      case 0:  // integer
        std::snprintf(buffer, sizeof buffer, "%llu", mantissa);
        break;
      case 1:
      case 2:  // decimal fraction
        std::snprintf(buffer, sizeof buffer, "%llu.%0*llu", mantissa % 100, static_cast<int>(digits),
                      static_cast<unsigned long long>(gen.next() % 10000));
        break;
      case 3:  // decimal exponent
        std::snprintf(buffer, sizeof buffer, "%llu.%llue%d", mantissa % 10,
                      static_cast<unsigned long long>(gen.next() % 1000),
                      static_cast<int>(gen.below(13)) - 6);
        break;
      case 4:  // hexadecimal integer
        std::snprintf(buffer, sizeof buffer, "0x%llX", mantissa);
        break;
      default:  // hexadecimal with fraction and binary exponent
        std::snprintf(buffer, sizeof buffer, "0x%llx.%xp%d", mantissa % 16, gen.below(256),
                      static_cast<int>(gen.below(9)) - 4);
        break;
    }
    text += buffer;
  }

  void operand(int depth) {
    if (gen.chance(10)) text += '-';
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
    unsigned operands = depth == 0 ? 2 + gen.below(6) : 2 + gen.below(2);
    operand(depth);
    for (unsigned i = 1; i < operands; ++i) {
      char op = operators[gen.below(5)];
      space();
      text += op;
      space();
      if (op == '^') {
        text += static_cast<char>('1' + gen.below(3));  // a small exponent keeps values finite
      } else {
        operand(depth);
      }
    }
  }

  Random &gen;
  std::string text;
};

void find_numbers(ExpressionCorpus &corpus) {
  for (const std::string &text : corpus.texts) {
    corpus.bytes += text.size();
    const char *p = text.c_str();
    for (std::size_t i = 0; i < text.size(); ++i) {
      bool starts_number = (p[i] >= '0' && p[i] <= '9') || p[i] == '.';
      bool continues_number =
          i > 0 && ((p[i - 1] >= '0' && p[i - 1] <= '9') || p[i - 1] == '.' || p[i - 1] == 'x' ||
                    p[i - 1] == 'X' || p[i - 1] == 'e' || p[i - 1] == 'p' ||
                    (p[i - 1] >= 'a' && p[i - 1] <= 'f') || (p[i - 1] >= 'A' && p[i - 1] <= 'F') ||
                    ((p[i - 1] == '-' || p[i - 1] == '+') && i > 1 && (p[i - 2] == 'e' || p[i - 2] == 'p')));
      if (starts_number && !continues_number) corpus.numbers.push_back(p + i);
    }
  }
}

ExpressionCorpus make_corpus() {
  ExpressionCorpus corpus;
  Random gen(20261222);
  TextWriter writer(gen);
  while (corpus.texts.size() < corpus_size) {
    std::string text = writer.expression();
    if (text.size() >= min_length && text.size() <= max_length) corpus.texts.push_back(text);
  }
  find_numbers(corpus);
  return corpus;
}

}  // namespace

const ExpressionCorpus &expression_corpus() {
  static const ExpressionCorpus corpus = make_corpus();
  return corpus;
}
