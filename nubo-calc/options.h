// nubo-calc's command line: the options, read with getopt_long; --help,
// --list and --version; and the mode the operands choose: texts, a
// function's call, or standard input's lines.
#ifndef NUBO_CALC_OPTIONS_H
#define NUBO_CALC_OPTIONS_H

namespace nubo_calc {

// The whole program but its last flush: the exit status.
int run(int argc, char **argv);

}  // namespace nubo_calc

#endif
