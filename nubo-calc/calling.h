// nubo-calc's calls: a text evaluated or solved, and a function of the table
// called with arguments, over the lines of standard input, or over a column,
// each judged by the failure rules every surface shares (failure_rules.h).
// An answer is printed on its line; a failure's reason goes to standard
// error.
#ifndef NUBO_CALC_CALLING_H
#define NUBO_CALC_CALLING_H

#include "function_table.h"
#include "messages.h"

namespace nubo_calc {

// The table's solver of equation texts: the function of a text and a
// variable that gives roots.
const nubo_function &equation_solver();

// A text with "=" is an equation, solved for settings.variable; any other
// an expression. False when it is neither.
bool handle_text(const char *text, const Origin &origin);

// Whether a text is an expression or an equation that handle_text()
// answers: a word that getopt_long rejects may be one.
bool reads_as_text(const char *text);

// handle_text() for each of `count` texts: the exit status.
int handle_texts(int count, char **texts);

// handle_text() for each line of standard input: the exit status.
int handle_lines();

// f with the `count` arguments at args, or once for each line of standard
// input when there are none: the exit status.
int call_function(const nubo_function &f, int count, char **args);

}  // namespace nubo_calc

#endif
