// The expression evaluator: one left-to-right pass of recursive descent that
// computes each value as soon as its operands are read. nubo_eval_expr runs
// it silently; the surfaces' reading of expression texts runs the very same
// pass with notes, which hear where and why it stopped and change nothing of
// what it reads or computes.
#ifndef NUBO_EXPRESSION_PARSER_H
#define NUBO_EXPRESSION_PARSER_H

#include <climits>
#include <cmath>
#include <cstddef>

#include "expression_reading.h"
#include "guards.h"
#include "math_tools.h"
#include "text_locale.h"

namespace nubo {

// The notes of a silent run: every hook does nothing, and the compiler drops
// the calls.
struct SilentExpressionNotes {
  void stopped(nubo_expression_problem, std::size_t) {}  // the first failure, and where
  void near_zero_divisor(double, std::size_t) {}         // in place of stopped(), with the divisor
};

// Each "(" and each "^" whose exponent is being read is one level.
constexpr int max_nesting = NUBO_MOST_LEVELS;

// The position is an int, so index INT_MAX is the last one a text can use:
// the terminator of the longest text allowed.
constexpr int max_pos = NUBO_LONGEST_TEXT;
static_assert(max_pos == INT_MAX, "the evaluator's position is an int");

template <typename Notes>
class ExprParser {
 public:
  const char *input;
  int pos;
  bool error;
  int depth;                      // levels of nesting entered and not yet left
  const nubo::TextLocale locale;  // whitespace and numbers of the calling thread
  Notes &notes;

  ExprParser(const char *text, Notes &heard_by)
      : input(text), pos(0), error(false), depth(0), notes(heard_by) {}

  // The whole text as one expression: true when it is one and its value is
  // finite. A text that reads whole leaves its value in `value`, finite or
  // not; any other leaves `value` alone.
  bool read_whole(double &value) {
    const double whole = parse_expression();
    if (error) return false;
    skip_whitespace();
    if (!at_end()) {
      fail(pos == max_pos  ? NUBO_EXPR_TOO_LONG
           : peek() == ')' ? NUBO_EXPR_UNOPENED_PAREN
                           : NUBO_EXPR_TRAILING_TEXT);
      return false;
    }
    value = whole;
    // Infinities and NaNs may pass through the steps; only the final value
    // must be finite.
    if (!std::isfinite(whole)) {
      fail(std::isnan(whole) ? NUBO_EXPR_NOT_A_NUMBER : NUBO_EXPR_OVERFLOW);
      return false;
    }
    return true;
  }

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
  // Inlined into parse_expression, its one caller: a "(" then costs the
  // frames of parse_expression and parse_factor alone.
  [[gnu::always_inline]] double parse_term() {
    double value = parse_factor();
    while (!error) {
      skip_whitespace();
      if (peek() == '*') {
        consume();
        value = value * parse_factor();
      } else if (peek() == '/') {
        consume();
        skip_whitespace();
        const int divisor_at = pos;
        double divisor = parse_factor();
        if (error) break;
        if (nubo_is_near_zero(divisor)) return fail_near_zero(divisor, divisor_at);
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
    return nubo::math::pow(base, exponent);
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

  // The failures are out of line too, and cold: inlined, their notes would
  // widen every recursive rule's frame.
  [[gnu::noinline, gnu::cold]] double fail(nubo_expression_problem problem, int at) {
    error = true;
    notes.stopped(problem, static_cast<std::size_t>(at));
    return 0.0;
  }

  [[gnu::noinline, gnu::cold]] double fail(nubo_expression_problem problem) { return fail(problem, pos); }

  // Where peek() saw the end: the real one, or the limit of a longer text.
  [[gnu::noinline, gnu::cold]] double fail_at_end(nubo_expression_problem problem) {
    return fail(at_end() ? problem : NUBO_EXPR_TOO_LONG);
  }

  [[gnu::noinline, gnu::cold]] double fail_near_zero(double divisor, int at) {
    error = true;
    notes.near_zero_divisor(divisor, static_cast<std::size_t>(at));
    return 0.0;
  }

  // Reads a parenthesised expression or an exponent one level deeper; the
  // "(" or "^" that opens it was the last byte consumed.
  double parse_nested(double (ExprParser::*rule)()) {
    if (depth == max_nesting) return fail(NUBO_EXPR_TOO_DEEP, pos - 1);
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
      if (peek() == '\0') return fail_at_end(NUBO_EXPR_UNCLOSED_PAREN);
      if (peek() != ')') return fail(NUBO_EXPR_UNCLOSED_PAREN);
      consume();
      return value;
    }
    if (c == '.' || nubo::is_digit(c)) return scan_number();
    if (c == '\0') return fail_at_end(NUBO_EXPR_MISSING_OPERAND);
    return fail(NUBO_EXPR_NO_OPERAND);  // any byte that begins no operand
  }

  // The longest prefix strtod accepts at pos; from a "." it may accept none.
  [[gnu::noinline]] double scan_number() {
    const char *start = input + pos;
    const char *end = nullptr;
    double value = locale.scan_number(start, &end);
    if (end == start) return fail(NUBO_EXPR_NO_OPERAND);
    std::ptrdiff_t end_pos = end - input;
    if (end_pos > max_pos) return fail(NUBO_EXPR_TOO_LONG, max_pos);
    pos = static_cast<int>(end_pos);
    return value;
  }
};

// Evaluates a text with the notes given: true, with the value in `value`,
// when the text is one expression with a finite value (see read_whole).
template <typename Notes>
bool evaluate_expression(const char *text, Notes &notes, double &value) {
  if (text[0] == '\0') {
    notes.stopped(NUBO_EXPR_EMPTY_TEXT, 0);
    return false;
  }
  ExprParser<Notes> parser(text, notes);
  return parser.read_whole(value);
}

}  // namespace nubo

#endif
