#include "calling.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arguments.h"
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

// Where a failed reading points in its text: " at offset 3" and the byte.
std::string place_in(const char *text, const nubo_verdict &verdict) {
  if (!verdict.points_at_byte) return "";
  if (verdict.offset >= std::strlen(text)) return " at the end";
  return " at offset " + std::to_string(verdict.offset) + ", " + quoted(text + verdict.offset, 1);
}

// The roots of an equation text, as "x = 3" lines or "no real solution".
bool solve(const char *text, const Origin &origin) {
  const nubo_function &f = equation_solver();
  nubo_arguments in{};
  in.text = text;
  in.variable = settings.variable;
  nubo_results r{};
  nubo_call(&f, &in, &r);
  nubo_verdict verdict;
  nubo_judge(&f, &in, &r, settings.lenient, &verdict);
  if (verdict.kind != NUBO_ANSWERED) {
    report("%scannot solve %s for %s: %s%s", origin.prefix().c_str(), quoted(text).c_str(),
           quoted(&settings.variable, 1).c_str(), verdict.reason, place_in(text, verdict).c_str());
    return false;
  }
  if (r.integer == 0) {
    out.text("no real solution");
    out.end_line();
  }
  for (std::int64_t k = 0; k < r.integer; ++k) {
    out.character(settings.variable);
    out.text(" = ");
    out.number(r.outputs[k]);
    out.end_line();
  }
  return true;
}

// A line of standard input that failed: with --keep-lines, its reason in
// its place, so that the output lines up with the input.
[[gnu::cold]] void line_failed() {
  if (!settings.keep_lines) return;
  out.text("error: ");
  out.text(last_reason());
  out.end_line();
}

// A line that is no text for the library, reported; false for those.
bool fits_as_text(const char *line, std::size_t length, const Origin &origin) {
  const char *why = unfit_text(line, length);
  if (why == nullptr) return true;
  report("line %ld: %s", origin.line, why);
  return false;
}

// One judged call of f: its answer on one line, or its reason reported.
bool call_and_print(const nubo_function &f, const nubo_arguments &in, const Origin &origin) {
  // What a call stores, it stores; only what a result kind reads unstored is
  // set here (a whole-record zeroing costs a line a tenth of its time).
  nubo_results r;
  r.value = 0.0;
  r.integer = 0;
  nubo_call(&f, &in, &r);
  nubo_verdict verdict;
  nubo_judge(&f, &in, &r, settings.lenient, &verdict);
  if (verdict.kind == NUBO_FAILED || verdict.kind == NUBO_OUT_OF_RANGE) {
    const std::string place = in.text != nullptr ? place_in(in.text, verdict) : "";
    report("%s%s: %s%s", origin.prefix().c_str(), f.name, verdict.reason, place.c_str());
    return false;
  }
  print_answer(f, r, verdict.kind == NUBO_ANSWER_IS_2_63);
  if (f.result == NUBO_RESULT_SUMMARY &&
      nubo_stat_digits_lost(in.values, in.count, r.outputs[3], r.outputs[4], r.outputs[1])) {
    report("%s%s: warning: %s", origin.prefix().c_str(), f.name, nubo_digits_lost_warning);
  }
  return true;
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
  for (int k = 0; k < count; ++k) {
    std::string why;
    if (!read_argument(f, k, args[k], in, &why)) {
      report("%s%s", origin.prefix().c_str(), why.c_str());
      return false;
    }
  }
  return call_and_print(f, in, origin);
}

// f once for each line of standard input: a function whose first input is a
// text takes the whole line as that text (an equation's variable from -v);
// any other takes the line's blank-separated words as its arguments.
int call_over_lines(const nubo_function &f) {
  Lines lines;
  bool all_handled = true;
  std::size_t length = 0;
  std::vector<char *> words;  // kept from line to line, as its storage is
  char variable_text[2] = {settings.variable, '\0'};
  for (char *line; (line = lines.next(length)) != nullptr;) {
    bool handled = false;
    if (fits_as_text(line, length, lines.origin)) {
      words.clear();
      if (f.inputs[0] == 't') {
        words.push_back(line);
        if (f.inputs[1] == 'c') words.push_back(variable_text);
      } else {
        split_words(line, words);
      }
      bool usage = false;
      handled = call_with(f, static_cast<int>(words.size()), words.data(), lines.origin, &usage);
    }
    if (!handled) line_failed();
    all_handled &= handled;
  }
  return all_handled ? 0 : exit_failed;
}

// A column's values from its arguments, each a real; false, reported, where
// one is not.
bool values_of_arguments(const nubo_function &f, int count, char **args, std::vector<double> &values) {
  values.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!read_real(args[i], &values[static_cast<std::size_t>(i)])) {
      report("%s: value %d: %s%s", f.name, i + 1, quoted(args[i]).c_str(), not_a_real);
      return false;
    }
  }
  return true;
}

// A column's values from the chosen field of each line of standard input,
// after the header if there is one; false, each reported, where one cannot
// be read.
bool values_of_lines(const nubo_function &f, std::vector<double> &values) {
  Lines lines;
  std::size_t length = 0;
  std::string field;
  bool all_read = true;
  bool skip_header = settings.header;
  for (const char *line; (line = lines.next(length)) != nullptr;) {
    if (skip_header) {
      skip_header = false;
      continue;
    }
    double v = 0.0;
    if (!field_of(line, length, settings.field, settings.delimiter, field)) {
      report("line %ld: no field %lld", lines.origin.line, static_cast<long long>(settings.field));
      all_read = false;
    } else if (!read_field_number(field, &v)) {
      report("line %ld: %s: cannot read %s", lines.origin.line, f.name,
             quoted(field.data(), field.size()).c_str());
      all_read = false;
    } else {
      values.push_back(v);
    }
  }
  return all_read;
}

// f over a column: its arguments, or one value a line of standard input.
int call_over_column(const nubo_function &f, int count, char **args) {
  std::vector<double> values;
  const bool read = count > 0 ? values_of_arguments(f, count, args, values) : values_of_lines(f, values);
  if (!read) return exit_failed;
  const nubo_kind &column = *nubo_kind_of(f.inputs[0]);
  if (values.size() > static_cast<std::uint64_t>(column.highest)) {
    report("%s: more than %lld values", f.name, static_cast<long long>(column.highest));
    return exit_failed;
  }
  nubo_arguments in{};
  in.values = values.data();
  in.count = static_cast<int>(values.size());
  return call_and_print(f, in, Origin{}) ? 0 : exit_failed;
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
  if (std::strchr(text, '=') != nullptr) return solve(text, origin);
  report("%scannot evaluate %s", origin.prefix().c_str(), quoted(text).c_str());
  return false;
}

bool handle_lines() {
  Lines lines;
  bool all_handled = true;
  std::size_t length = 0;
  for (const char *line; (line = lines.next(length)) != nullptr;) {
    const bool handled = fits_as_text(line, length, lines.origin) && handle_text(line, lines.origin);
    if (!handled) line_failed();
    all_handled &= handled;
  }
  return all_handled;
}

int call_function(const nubo_function &f, int count, char **args) {
  if (f.inputs[0] == 'a') return call_over_column(f, count, args);
  if (count == 0) return call_over_lines(f);
  bool usage = false;
  const bool called = call_with(f, count, args, Origin{}, &usage);
  return called ? 0 : usage ? exit_usage : exit_failed;
}

}  // namespace nubo_calc
