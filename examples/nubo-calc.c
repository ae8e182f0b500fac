/* nubo-calc: evaluates arithmetic expressions and solves equations with nubo.
 *
 *   nubo-calc [-v NAME] TEXT...   handles each argument
 *   nubo-calc [-v NAME]           handles each line of standard input
 *   nubo-calc --help | --version
 *
 * A text containing "=" is a linear or quadratic equation, solved for the
 * variable x or for the one-byte NAME; each root is printed as "x = 3", or
 * "no real solution". Any other text is an expression, and its value is
 * printed. Numbers are printed in the shortest decimal form that reads back
 * to the same double. Exit status: 0 when every text was handled, 1 when a
 * text could not be evaluated or read as an equation (it is named on
 * standard error), 2 for a wrong command line. */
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

/* nubo_solve_poly_eq answers 0 both for an equation without real roots and
 * for one it cannot read (a degree above 2, where the scan stops). Appending
 * a dominant linear term tells them apart: it gives every readable text real
 * roots, while a degree above 2 still ends the scan. */
static int readable(const char *text, char variable) {
  static const char suffix[] = "=1e300*";
  size_t length = strlen(text);
  char *probe = malloc(length + sizeof suffix + 1);
  double root1, root2;
  int count;
  if (probe == NULL) return 1;
  memcpy(probe, text, length);
  memcpy(probe + length, suffix, sizeof suffix - 1);
  probe[length + sizeof suffix - 1] = variable;
  probe[length + sizeof suffix] = '\0';
  count = nubo_solve_poly_eq(probe, variable, &root1, &root2);
  free(probe);
  return count > 0;
}

/* Returns 1 when the text was read as an equation. */
static int solve(const char *text, char variable) {
  double roots[2];
  int count = nubo_solve_poly_eq(text, variable, &roots[0], &roots[1]);
  int i;
  if (count == 0) {
    if (!readable(text, variable)) {
      fprintf(stderr, "nubo-calc: cannot solve '%s' for %c\n", text, variable);
      return 0;
    }
    puts("no real solution");
  }
  for (i = 0; i < count; ++i) {
    printf("%c = ", variable);
    print_shortest(roots[i]);
  }
  return 1;
}

static void print_usage(FILE *to) {
  fputs(
      "usage: nubo-calc [-v NAME] [TEXT...]\n"
      "       nubo-calc --help | --version\n"
      "\n"
      "Evaluates each TEXT, or each line of standard input when no TEXT is given.\n"
      "A text containing '=' is a linear or quadratic equation, solved for x, or\n"
      "for the single-byte NAME given with -v; its roots are printed as 'x = 3',\n"
      "or 'no real solution'. Any other text is an arithmetic expression: numbers\n"
      "in decimal or hexadecimal, + - * / ^, parentheses and prefix signs.\n"
      "Values are printed in the shortest form that reads back to the same double.\n"
      "\n"
      "examples:\n"
      "  nubo-calc '2*(3+4)'                  prints 14\n"
      "  nubo-calc 'x^2 - 5x + 6 = 0'         prints x = 3 and x = 2\n"
      "  nubo-calc -v t '2t + 1 = 0'          prints t = -0.5\n"
      "  printf '0.1+0.2\\n1/3\\n' | nubo-calc  prints 0.30000000000000004 and 0.3333333333333333\n"
      "\n"
      "exit status: 0 when every text was handled ('no real solution' included),\n"
      "1 when a text could not be evaluated or read as an equation, 2 for a wrong\n"
      "command line.\n",
      to);
}

static int handle(const char *text, char variable) {
  return strchr(text, '=') != NULL ? solve(text, variable) : evaluate(text);
}

int main(int argc, char **argv) {
  char variable = 'x';
  int first = 1;
  int ok = 1;
  if (argc == 2 && strcmp(argv[1], "--help") == 0) {
    print_usage(stdout);
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("nubo-calc %s\n", NUBO_VERSION);
    return 0;
  }
  if (argc > 1 && strcmp(argv[1], "-v") == 0) {
    if (argc < 3 || strlen(argv[2]) != 1) {
      fprintf(stderr, "nubo-calc: -v takes a variable name of one byte\n");
      print_usage(stderr);
      return 2;
    }
    variable = argv[2][0];
    first = 3;
  }
  if (first < argc) {
    int i;
    for (i = first; i < argc; ++i) ok &= handle(argv[i], variable);
  } else {
    char *line = NULL;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, stdin)) != -1) {
      if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
      if (length == 0) continue; /* blank lines are skipped */
      ok &= handle(line, variable);
    }
    free(line);
  }
  return ok ? 0 : 1;
}
