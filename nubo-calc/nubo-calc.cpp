// nubo-calc: every nubo function from the command line.
//
//   nubo-calc [OPTION]... TEXT...          evaluates or solves each text
//   nubo-calc [OPTION]...                  ... each line of standard input
//   nubo-calc [OPTION]... FUNCTION ARG...  calls one function
//   nubo-calc [OPTION]... FUNCTION         ... once for each line of standard input
//
// The shared function table drives the functions, and the shared failure
// rules tell their failures from their answers. The units, by concern:
// options.h (the command line, --help, --list, the modes), calling.h (the
// judged calls), arguments.h (arguments from text), reading.h (standard
// input's lines and fields), printing.h (the one writer and its numbers) and
// messages.h (standard error).
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "options.h"
#include "printing.h"

int main(int argc, char **argv) {
#if defined(_WIN32)
  // Bytes as they are: no CRLF made of a line end, none taken apart.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#endif
  const int status = nubo_calc::run(argc, argv);
  nubo_calc::out.flush();
  return status;
}
