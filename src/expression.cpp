// Arithmetic expression evaluator: one left-to-right pass of recursive
// descent that computes each value as soon as its operands are read.
#include <climits>
#include <cmath>
#include <cstddef>

#include "math_tools.h"
#include "text_limits.h"
#include "text_locale.h"

namespace {

// Each "(" and each "^" whose exponent is being read is one level.
constexpr int max_nesting = 256;

// The position is an int, so index INT_MAX is the last one a text can use:
// the terminator of the longest text allowed.
constexpr int max_pos = NUBO_LONGEST_TEXT;
static_assert(max_pos == INT_MAX, "the evaluator's position is an int");

class ExprParser {
 public:
  const char *input;
  int pos;
  bool error;
  int depth;                      // levels of nesting entered and not yet left
  const nubo::TextLocale locale;  // whitespace and numbers of the calling thread

  explicit ExprParser(const char *text) : input(text), pos(0), error(false), depth(0) {}

  // expression := term { ("+" | "-") term }
  double parse_expression() {
    double value = parse_term();
    while (!error) {
      skip_whitespace();
      if (peek() == '+') {
        consume();
        value = value + parse_term();
      } else if (peek() == '-') {
        consume();
        value = value - parse_term();
      } else {
        break;
      }
    }
    return value;
  }

  // term := factor { ("*" | "/") factor }
  double parse_term() {
    double value = parse_factor();
    while (!error) {
      skip_whitespace();
      if (peek() == '*') {
        consume();
        value = value * parse_factor();
      } else if (peek() == '/') {
        consume();
        double divisor = parse_factor();
        if (error) break;
        if (nubo_is_near_zero(divisor)) return fail();
        value = value / divisor;
      } else {
        break;
      }
    }
    return value;
  }

  // factor := primary [ "^" factor ]
  double parse_factor() {
    double base = parse_primary();
    if (error) return base;
    skip_whitespace();
    if (peek() != '^') return base;
    consume();
    double exponent = parse_nested(&ExprParser::parse_factor);
    return std::pow(base, exponent);
  }

  // primary := { "+" | "-" } ( "(" expression ")" | number )
  // A run of signs is read by a loop: it costs no nesting, and since each
  // flip is exact, an odd number of "-" is one flip.
  double parse_primary() {
    bool negate = false;
    skip_whitespace();
    while (peek() == '+' || peek() == '-') {
      if (peek() == '-') negate = !negate;
      consume();
      skip_whitespace();
    }
    double value = parse_operand();
    return negate ? -value : value;
  }

  // The common single space is taken here; longer runs out of line.
  void skip_whitespace() {
    if (!at_space()) return;
    consume();
    if (at_space()) skip_whitespace_run();
  }

  // True when the real byte at pos is the terminator. Unlike peek(), this
  // sees a text that goes on past index max_pos as not ended.
  bool at_end() const { return input[pos] == '\0'; }

 private:
  // The byte at pos as a value 0 to 255. At max_pos it reads as the end, so
  // pos never passes it and a longer text fails there without reading on.
  unsigned char peek() const { return pos == max_pos ? 0 : static_cast<unsigned char>(input[pos]); }

  // Only bytes that peek() saw as non-terminators are consumed, so pos stays
  // at most max_pos.
  void consume() { ++pos; }

  // Out of line, as is scan_number(), so that the frames of the recursive
  // rules stay small: the deepest text allowed needs under 24 KiB of stack.
  [[gnu::noinline]] void skip_whitespace_run() {
    while (at_space()) consume();
  }

  bool at_space() const { return peek() != '\0' && locale.is_space(peek()); }

  double fail() {
    error = true;
    return 0.0;
  }

  // Reads a parenthesised expression or an exponent one level deeper.
  double parse_nested(double (ExprParser::*rule)()) {
    if (depth == max_nesting) return fail();
    ++depth;
    double value = (this->*rule)();
    --depth;
    return value;
  }

  // "(" expression ")" or a number, after any signs.
  double parse_operand() {
    unsigned char c = peek();
    if (c == '(') {
      consume();
      double value = parse_nested(&ExprParser::parse_expression);
      if (error) return value;
      skip_whitespace();
      if (peek() != ')') return fail();
      consume();
      return value;
    }
    if (c == '.' || nubo::is_digit(c)) return scan_number();
    return fail();  // the terminator or any byte that begins no operand
  }

  // The longest prefix strtod accepts at pos; from a "." it may accept none.
  [[gnu::noinline]] double scan_number() {
    const char *start = input + pos;
    const char *end = nullptr;
    double value = locale.scan_number(start, &end);
    if (end == start) return fail();
    std::ptrdiff_t end_pos = end - input;
    if (end_pos > max_pos) return fail();
    pos = static_cast<int>(end_pos);
    return value;
  }
};

}  // namespace

int nubo_eval_expr(const char *expr, double *out_value) {
  if (expr == nullptr || out_value == nullptr || expr[0] == '\0') return 0;
  ExprParser parser(expr);
  double value = parser.parse_expression();
  if (parser.error) return 0;
  parser.skip_whitespace();
  if (!parser.at_end()) return 0;
  // Infinities and NaNs may pass through the steps; only the final value
  // must be finite.
  if (!std::isfinite(value)) return 0;
  nubo::store_outputs(out_value, value);
  return 1;
}
