/* nubo-calc: evaluates arithmetic expressions with nubo.
 *
 *   nubo-calc EXPR...   evaluates each argument
 *   nubo-calc           evaluates each line of standard input
 *
 * Each value is printed on a line of its own in the shortest decimal form
 * that reads back to the same double. A text that does not evaluate is named
 * on standard error; the exit status is then 1, otherwise 0. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nubo.h"

/* Prints v with the fewest significant digits that strtod reads back to the
 * very same bits (so -0 stays "-0"). */
static void print_shortest(double v) {
  char text[32];
  int precision;
  for (precision = 1; precision < 17; ++precision) {
    double back;
    snprintf(text, sizeof text, "%.*g", precision, v);
    back = strtod(text, NULL);
    if (memcmp(&back, &v, sizeof v) == 0) break;
  }
  snprintf(text, sizeof text, "%.*g", precision, v);
  puts(text);
}

/* Returns 1 when the text evaluated. */
static int evaluate(const char *text) {
  double value;
  if (!nubo_eval_expr(text, &value)) {
    fprintf(stderr, "nubo-calc: cannot evaluate '%s'\n", text);
    return 0;
  }
  print_shortest(value);
  return 1;
}

int main(int argc, char **argv) {
  int ok = 1;
  if (argc > 1) {
    int i;
    for (i = 1; i < argc; ++i) ok &= evaluate(argv[i]);
  } else {
    char *line = NULL;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, stdin)) != -1) {
      if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
      if (length == 0) continue; /* blank lines are skipped */
      ok &= evaluate(line);
    }
    free(line);
  }
  return ok ? 0 : 1;
}
