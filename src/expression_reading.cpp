// The surfaces' reading of expression texts: the library's own evaluator,
// run with notes that keep where and why it stopped.
#include "expression_reading.h"

#include "expression_parser.h"

namespace {

class ReadingNotes {
 public:
  explicit ReadingNotes(nubo_expression_reading &kept_in) : reading(kept_in) {}

  void stopped(nubo_expression_problem problem, std::size_t at) {
    reading.problem = problem;
    reading.offset = at;
  }

  void near_zero_divisor(double divisor, std::size_t at) {
    stopped(NUBO_EXPR_NEAR_ZERO_DIVISOR, at);
    reading.divisor = divisor;
  }

 private:
  nubo_expression_reading &reading;
};

}  // namespace

void nubo_read_expression(const char *text, nubo_expression_reading *reading) {
  *reading = nubo_expression_reading{NUBO_EXPR_EVALUATED, 0, 0.0, 0.0};
  ReadingNotes notes(*reading);
  nubo::evaluate_expression(text != nullptr ? text : "", notes, reading->value);
}
