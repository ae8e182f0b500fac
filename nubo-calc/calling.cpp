#include "calling.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arguments.h"
#include "column.h"
#include "failure_rules.h"
#include "nubo.h"
#include "printing.h"
#include "reading.h"
#include "settings.h"

namespace nubo_calc {

namespace {

const nubo_function *find_equation_solver() {
  for (const nubo_function &f : nubo_functions) {
    if (f.inputs[0] == 't' && f.result == NUBO_RESULT_ROOTS) return &f;
  }
  std::abort();  // a table without one has no equations to solve
}

// The table's evaluator of expression texts: the function of one text alone.
const nubo_function &expression_evaluator() {
  for (const nubo_function &f : nubo_functions) {
    if (f.input_count == 1 && f.inputs[0] == 't') return f;
  }
  std::abort();  // a table without one has no expressions to evaluate
}

// Where a failed reading points in its text: " at offset 3, '2'", or
// " at the end, offset 5".
std::string place_in(const char *text, const nubo_verdict &verdict) {
  if (!verdict.points_at_byte) return "";
  const std::string offset = std::to_string(verdict.offset);
  if (verdict.offset >= std::strlen(text)) return " at the end, offset " + offset;
  return " at offset " + offset + ", " + quoted(text + verdict.offset, 1);
}

// A failed call's reason, after `what` failed, with its place in the text
// and, on a terminal, the text with a caret under that place.
void report_failure(const std::string &what, const char *text, const nubo_verdict &verdict) {
  const bool in_text = text != nullptr && verdict.points_at_byte;
  report("%s: %s%s", what.c_str(), verdict.reason, in_text ? place_in(text, verdict).c_str() : "");
  if (in_text) show_place(text, verdict.offset);
}

// The warning an answer carries, after the answer.
void warn_of(const std::string &what, const nubo_verdict &verdict) {
  if (verdict.warning != nullptr) warn("%s: warning: %s", what.c_str(), verdict.warning);
}

// The solver's judged call on an equation text, for the variable -v names.
nubo_verdict solve_judged(const char *text, nubo_results &r) {
  const nubo_function &f = equation_solver();
  nubo_arguments in{};
  in.text = text;
  in.variable = settings.variable;
  r = nubo_results{};
  nubo_call(&f, &in, &r);
  nubo_verdict verdict;
  nubo_judge(&f, &in, &r, settings.lenient, &verdict);
  return verdict;
}

// The roots of an equation text, as "x = 3" lines or "no real solution".
bool solve(const char *text, const Origin &origin) {
  nubo_results r;
  const nubo_verdict verdict = solve_judged(text, r);
  const std::string solving = quoted(text) + " for " + quoted(&settings.variable, 1);
  if (verdict.kind != NUBO_ANSWERED) {
    report_failure(origin.prefix() + "cannot solve " + solving, text, verdict);
    return false;
  }
  if (r.integer == 0) out.text("no real solution");
  // A line for each root, or with --keep-lines one line for them all:
  // "x = 3, x = 2".
  for (std::int64_t k = 0; k < r.integer; ++k) {
    if (k > 0 && settings.keep_lines) out.text(", ");
    if (k > 0 && !settings.keep_lines) out.end_line();
    out.character(settings.variable);
    out.text(" = ");
    out.number(r.outputs[k]);
  }
  out.end_line();
  warn_of(origin.prefix() + "solving " + solving, verdict);
  return true;
}

// An input that failed: with --keep-lines, its reason in its place, so that
// the output lines up with the input.
[[gnu::cold]] void line_failed() {
  if (!settings.keep_lines) return;
  out.text("error: ");
  out.text(last_reason());
  out.end_line();
}

// The inputs that failed, counted as they are handled, each in its place
// with --keep-lines. A run goes on past a failure, unless --stop-at-first.
class Failures {
 public:
  // Notes whether an input was handled; false where the run stops there.
  bool go_on_after(bool handled) {
    if (handled) return true;
    line_failed();
    ++count;
    return !settings.stop_at_first;
  }
  bool any() const { return count > 0; }
  // After the last line of standard input: "2 of 7 lines failed" where any
  // did and the run went on to the end; the exit status.
  int status(const Lines &lines) const {
    if (count == 0) return 0;
    const long total = lines.origin.line;
    if (!settings.stop_at_first) report("%ld of %ld line%s failed", count, total, total == 1 ? "" : "s");
    return exit_failed;
  }

 private:
  long count = 0;
};

// A blank line of standard input, which --keep-lines keeps as an empty line.
void keep_blank_line() { out.end_line(); }

// A line that is no text for the library, reported; false for those.
bool fits_as_text(const char *line, std::size_t length, const Lines &lines) {
  const char *why = unfit_text(line, length, lines.may_hold_nul());
  if (why == nullptr) return true;
  report("line %ld: %s", lines.origin.line, why);
  return false;
}

// The call of f that gave r, judged: its answer on one line, or its reason
// reported. Out of line, to keep the messages' strings out of the path of
// an answer that needs no verdict.
[[gnu::noinline]] bool judge_and_print(const nubo_function &f, const nubo_arguments &in,
                                       const nubo_results &r, const Origin &origin) {
  nubo_verdict verdict;
  nubo_judge(&f, &in, &r, settings.lenient, &verdict);
  if (verdict.kind == NUBO_FAILED || verdict.kind == NUBO_OUT_OF_RANGE) {
    report_failure(origin.prefix() + f.name, in.text, verdict);
    return false;
  }
  print_answer(f, r, verdict.kind == NUBO_ANSWER_IS_2_63);
  warn_of(origin.prefix() + f.name, verdict);
  return true;
}

// One judged call of f: its answer on one line, or its reason reported.
// (Inlined where it is called: each line of standard input passes through.)
[[gnu::always_inline]] inline bool call_and_print(const nubo_function &f, const nubo_arguments &in,
                                                  const Origin &origin) {
  // What a call stores, it stores; only what a result kind reads unstored is
  // set here (a whole-record zeroing costs a line a tenth of its time).
  nubo_results r;
  r.value = 0.0;
  r.integer = 0;
  nubo_call(&f, &in, &r);
  // Most answers show in the results alone, and stand without a verdict.
  if (nubo_plainly_answered(&f, &r)) {
    print_answer(f, r, false);
    return true;
  }
  return judge_and_print(f, in, r, origin);
}

// One call of f with `count` arguments; false when it failed. An argument
// that cannot be read fails the call, with its reason; a wrong count of them
// on the command line is a usage error, and sets *usage.
bool call_with(const nubo_function &f, int count, char **args, const Origin &origin, bool *usage) {
  if (count != f.input_count) {
    if (origin.line == 0) {
      *usage = true;
      usage_error("%s", wrong_count(f, count).c_str());
    } else {
      report("%s%s", origin.prefix().c_str(), wrong_count(f, count).c_str());
    }
    return false;
  }
  // Each input is read into its slot; the rest are set as no input, as the
  // failure rules and the printing read them.
  nubo_arguments in;
  in.text = nullptr;
  in.values = nullptr;
  in.count = 0;
  in.variable = settings.variable;
  std::string why;  // set only where an argument cannot be read
  for (int k = 0; k < count; ++k) {
    if (!read_argument(f, k, args[k], in, &why)) {
      report("%s%s", origin.prefix().c_str(), why.c_str());
      return false;
    }
  }
  return call_and_print(f, in, origin);
}

// One line of standard input as f's arguments, and the call: a function
// whose first input is a text takes the whole line as that text (an
// equation's variable from -v, set in `in` before the first line); any
// other takes the line's blank-separated words.
bool call_with_line(const nubo_function &f, char *line, const Origin &origin, nubo_arguments &in,
                    std::vector<char *> &words) {
  if (f.inputs[0] == 't') {
    in.text = line;
    return call_and_print(f, in, origin);
  }
  words.clear();
  split_words(line, words);
  bool usage = false;
  return call_with(f, static_cast<int>(words.size()), words.data(), origin, &usage);
}

// f once for each line of standard input.
int call_over_lines(const nubo_function &f) {
  Lines lines;
  lines.keep_blank = settings.keep_lines;
  Failures failures;
  std::size_t length = 0;
  bool blank = false;
  std::vector<char *> words;  // kept from line to line, as its storage is
  nubo_arguments in;          // a text's call: the line, and the variable
  in.text = nullptr;
  in.values = nullptr;
  in.count = 0;
  in.variable = settings.variable;
  for (char *line; (line = lines.next(length, blank)) != nullptr;) {
    if (blank) {
      keep_blank_line();
      continue;
    }
    const bool handled =
        fits_as_text(line, length, lines) && call_with_line(f, line, lines.origin, in, words);
    if (!failures.go_on_after(handled)) break;
  }
  return failures.status(lines);
}

// A column's values from its arguments, each a real; false, reported, where
// one is not.
bool values_of_arguments(const nubo_function &f, int count, char **args, Column &values) {
  for (int i = 0; i < count; ++i) {
    double v = 0.0;
    if (!read_real(args[i], &v)) {
      report("%s: value %d: %s%s", f.name, i + 1, quoted(args[i]).c_str(), not_a_real);
      return false;
    }
    values.push(v);
  }
  return true;
}

// Value `v` of a line of standard input for f's column, unless the field is
// missing or no number there; false, reported, for those.
bool value_of_line(const nubo_function &f, const char *line, std::size_t length, const Origin &origin,
                   std::string &field, double *v) {
  if (!field_of(line, length, settings.field, settings.delimiter, field)) {
    report("line %ld: no field %lld", origin.line, static_cast<long long>(settings.field));
    return false;
  }
  switch (read_field_number(field, v)) {
    case FieldReading::read:
      return true;
    case FieldReading::out_of_range:
      report("line %ld: %s: cannot read %s: %s", origin.line, f.name,
             quoted(field.data(), field.size()).c_str(), std::strerror(ERANGE));
      return false;
    case FieldReading::not_a_number:
      break;
  }
  report("line %ld: %s: cannot read %s", origin.line, f.name, quoted(field.data(), field.size()).c_str());
  return false;
}

// A column's values from the chosen field of each line of standard input,
// after the header if there is one; the exit status of the reading, each
// line that cannot be read reported.
int values_of_lines(const nubo_function &f, Column &values) {
  const std::uint64_t most = static_cast<std::uint64_t>(nubo_kind_of(f.inputs[0])->highest);
  Lines lines;
  Failures failures;
  std::size_t length = 0;
  std::string field;
  bool skip_header = settings.header;
  for (const char *line; (line = lines.next(length)) != nullptr;) {
    if (skip_header) {
      skip_header = false;
      continue;
    }
    double v = 0.0;
    const bool read = value_of_line(f, line, length, lines.origin, field, &v);
    if (read && values.size() == most) {
      report("%s: more than %llu values", f.name, static_cast<unsigned long long>(most));
      return exit_failed;
    }
    if (read) values.push(v);
    if (!failures.go_on_after(read)) break;
  }
  return failures.status(lines);
}

// f over a column: its arguments, or one value a line of standard input.
int call_over_column(const nubo_function &f, int count, char **args) {
  Column values;
  if (count > 0 ? !values_of_arguments(f, count, args, values) : values_of_lines(f, values) != 0)
    return exit_failed;
  nubo_arguments in{};
  in.values = values.data();
  in.count = static_cast<int>(values.size());
  return call_and_print(f, in, Origin{}) ? 0 : exit_failed;
}

// Whether f takes several arguments, one call each, as factor does: a
// function of one integer or one real.
bool answers_each_argument(const nubo_function &f) {
  return f.input_count == 1 && (f.inputs[0] == 'd' || f.inputs[0] == 'i' || f.inputs[0] == 'l');
}

// A text nubo_eval_expr refuses: an equation, solved, or an expression
// judged through the table, which reads the text again to say where and
// why. Out of line, apart from the path of a text that evaluates.
[[gnu::noinline]] bool handle_unevaluated_text(const char *text, const Origin &origin) {
  if (std::strchr(text, '=') != nullptr) return solve(text, origin);
  const nubo_function &f = expression_evaluator();
  nubo_arguments in{};
  in.text = text;
  nubo_results r{};
  nubo_verdict verdict;
  nubo_judge(&f, &in, &r, 0, &verdict);
  report_failure(origin.prefix() + "cannot evaluate " + quoted(text), text, verdict);
  return false;
}

}  // namespace

const nubo_function &equation_solver() {
  static const nubo_function &solver = *find_equation_solver();
  return solver;
}

bool handle_text(const char *text, const Origin &origin) {
  // No expression holds "=", so the text is first evaluated and looked at
  // only when that fails.
  double value;
  if (nubo_eval_expr(text, &value)) {
    out.number(value);
    out.end_line();
    return true;
  }
  return handle_unevaluated_text(text, origin);
}

bool reads_as_text(const char *text) {
  double value;
  if (nubo_eval_expr(text, &value)) return true;
  nubo_results r;
  return std::strchr(text, '=') != nullptr && solve_judged(text, r).kind == NUBO_ANSWERED;
}

int handle_texts(int count, char **texts) {
  Failures failures;
  for (int i = 0; i < count; ++i) {
    if (!failures.go_on_after(handle_text(texts[i], Origin{}))) break;
  }
  return failures.any() ? exit_failed : 0;
}

int handle_lines() {
  Lines lines;
  lines.keep_blank = settings.keep_lines;
  Failures failures;
  std::size_t length = 0;
  bool blank = false;
  for (const char *line; (line = lines.next(length, blank)) != nullptr;) {
    if (blank) {
      keep_blank_line();
      continue;
    }
    const bool handled = fits_as_text(line, length, lines) && handle_text(line, lines.origin);
    if (!failures.go_on_after(handled)) break;
  }
  return failures.status(lines);
}

int call_function(const nubo_function &f, int count, char **args) {
  if (f.inputs[0] == 'a') return call_over_column(f, count, args);
  if (count == 0) return call_over_lines(f);
  bool usage = false;
  if (count > 1 && answers_each_argument(f)) {
    Failures failures;
    for (int i = 0; i < count; ++i) {
      if (!failures.go_on_after(call_with(f, 1, args + i, Origin{}, &usage))) break;
    }
    return failures.any() ? exit_failed : 0;
  }
  // -v gives an equation's variable where its argument is left out.
  std::vector<char *> with_variable;
  char variable_text[2] = {settings.variable, '\0'};
  if (settings.variable_given && count + 1 == f.input_count && f.inputs[count] == 'c') {
    with_variable.assign(args, args + count);
    with_variable.push_back(variable_text);
    args = with_variable.data();
    ++count;
  }
  const bool called = call_with(f, count, args, Origin{}, &usage);
  if (!called && !usage) line_failed();
  return called ? 0 : usage ? exit_usage : exit_failed;
}

}  // namespace nubo_calc
