// The strict reading of equation texts: the library's own scanner, run with
// notes that keep the first place where the text stops reading as a sum of
// signed terms on each side of one "=".
#include "equation_reading.h"

#include <cmath>

#include "equation_scanner.h"

namespace {

class ReadingNotes {
 public:
  explicit ReadingNotes(nubo_equation_reading &kept_in) : reading(kept_in) {}

  void sign(std::size_t at) {
    if (signed_term) note(NUBO_READ_DOUBLE_SIGN, at);
    signed_term = true;
    sign_at = at;
  }

  void equals(std::size_t at) {
    if (signed_term) note(NUBO_READ_DANGLING_SIGN, sign_at);
    if (terms_on_side == 0) note(NUBO_READ_EMPTY_SIDE, at);
    if (++equals_seen > 1) note(NUBO_READ_SECOND_EQUALS, at);
    terms_on_side = 0;
    signed_term = false;
  }

  // After the first term of its side, a term needs a sign.
  void term(std::size_t at) {
    if (terms_on_side > 0 && !signed_term) note(NUBO_READ_UNSIGNED_TERM, at);
    ++terms_on_side;
    signed_term = false;
  }

  // A number whose text runs into the variable ("2e+1" for e, "0x1" for x)
  // is not what a person reads there.
  template <typename VariableWithin>
  void number(double value, std::size_t end, VariableWithin variable_within) {
    if (!std::isfinite(value)) reading.numbers_finite = 0;  // one beyond a double, read as infinity
    const std::size_t variable_at = variable_within();
    if (variable_at != end) note(NUBO_READ_NUMBER_HOLDS_VARIABLE, variable_at);
  }

  void stray(std::size_t at) { note(NUBO_READ_STRAY_BYTE, at); }

  void degree_above_two(std::size_t at) {
    reading.degree_above_two = 1;
    reading.degree_offset = at;
  }

  void end(std::size_t at) {
    if (signed_term) note(NUBO_READ_DANGLING_SIGN, sign_at);
    if (equals_seen == 0) note(NUBO_READ_NO_EQUALS, at);
    if (equals_seen > 0 && terms_on_side == 0) note(NUBO_READ_EMPTY_SIDE, at);
  }

 private:
  void note(nubo_reading_problem problem, std::size_t at) {
    if (reading.problem != NUBO_READ_CLEANLY) return;
    reading.problem = problem;
    reading.offset = at;
  }

  nubo_equation_reading &reading;
  int equals_seen = 0;
  int terms_on_side = 0;     // terms read on the current side
  bool signed_term = false;  // a sign has come since the last term
  std::size_t sign_at = 0;
};

}  // namespace

void nubo_read_equation(const char *equation, char variable, nubo_equation_reading *reading) {
  *reading = nubo_equation_reading{NUBO_READ_CLEANLY, 0, 0, 0, {0.0, 0.0, 0.0}, 1};
  ReadingNotes notes(*reading);
  nubo::EquationScanner<ReadingNotes> scanner(equation, variable, notes);
  scanner.scan();
  for (int k = 0; k < 3; ++k) reading->coef[k] = scanner.coef[k];
}
