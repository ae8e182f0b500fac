/* Built against an installed nubo, as a user would build one. */
#include <stdio.h>

#include <nubo.h>

int main(void) {
  double value = 0.0;
  if (!nubo_eval_expr("2*(3+4)", &value) || value != 14.0) return 1;
  if (nubo_gcd(12, 18) != 6) return 1;
  printf("2*(3+4) = %g\n", value);
  return 0;
}
