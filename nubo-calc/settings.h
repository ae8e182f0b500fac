// What the options set, for the calls to read.
#ifndef NUBO_CALC_SETTINGS_H
#define NUBO_CALC_SETTINGS_H

#include <cstdint>
#include <string>

namespace nubo_calc {

struct Settings {
  char variable = '\0';  // an equation's variable: -v's, or the solver's default
  bool variable_given = false;
  bool lenient = false;
  std::int64_t field = 1;  // a column's field on standard input, from 1
  bool field_given = false;
  std::string delimiter;  // empty: fields are separated by blanks
  bool header = false;
  bool keep_lines = false;      // every input gives one line: a failed one "error: REASON", a blank one ""
  bool stop_at_first = false;   // the first input that fails ends the run
  bool fatal_warnings = false;  // a warning of lost digits makes the exit status 1
};

extern Settings settings;

}  // namespace nubo_calc

#endif
