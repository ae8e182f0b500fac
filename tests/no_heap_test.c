/* Interposes the allocator in this program and shows that the library, the
 * C library functions it calls included, allocates nothing on ordinary
 * inputs. */
#include <stddef.h>
#include <stdio.h>

#include "nubo.h"

/* glibc's own names for its allocator. The replacements below forward to them, because a call to
   malloc from inside malloc would recurse without end. */
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *ptr, size_t size);
void __libc_free(void *ptr);

/* Either 0 or 1, and added on every allocator entry, so calls made outside the measured loops
   leave the total unchanged. */
static int counting;
static long allocator_calls;

void *malloc(size_t size) {
  allocator_calls += counting;
  return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) {
  allocator_calls += counting;
  return __libc_calloc(count, size);
}
void *realloc(void *ptr, size_t size) {
  allocator_calls += counting;
  return __libc_realloc(ptr, size);
}
/* Releases count too, even free(NULL). */
void free(void *ptr) {
  allocator_calls += counting;
  __libc_free(ptr);
}

int main(void) {
  /* Failing texts such as "(2" and "1/0" take the error paths through the same check. */
  static const char *const texts[] = {
      "2*(3+4)", "-1.5e3 / (2 ^ 0.5)", "0x1p4 + 0x.8", "((1+2)*(3-4))^2", "1/0", "(2", "1e400", "  7  ",
  };
  static const char *const equations[] = {
      "x^2 - 5x + 6 = 0", "2x + 3 = 0", "0x10=x", "x^2 + 1 = 0", "x^3", "1.2.3 = x",
  };
  double value = 0.0, root1 = 0.0, root2 = 0.0;
  int results = 0;
  size_t i;
  counting = 1;
  for (i = 0; i < sizeof texts / sizeof texts[0]; ++i) results += nubo_eval_expr(texts[i], &value);
  for (i = 0; i < sizeof equations / sizeof equations[0]; ++i)
    results += nubo_solve_poly_eq(equations[i], 'x', &root1, &root2);
  /* Cleared before printf, which may allocate a buffer for stdout. */
  counting = 0;
  if (allocator_calls != 0) {
    printf("the library called the allocator %ld times\n", allocator_calls);
    return 1;
  }
  /* The sum of return values is only printed; the exit status depends on allocator_calls alone. */
  printf("%d results from %zu texts, no allocator call\n", results,
         sizeof texts / sizeof texts[0] + sizeof equations / sizeof equations[0]);
  return 0;
}
