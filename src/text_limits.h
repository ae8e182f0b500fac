/* How long a text and how many values a column the library takes, as plain
 * macros, so that the function table can state them too. */
#ifndef NUBO_TEXT_LIMITS_H
#define NUBO_TEXT_LIMITS_H

/* The evaluator's position is an int: index 2^31 - 1 is the last one a text
 * can use, its terminator's. */
#define NUBO_LONGEST_TEXT 2147483647

/* The levels of nesting an expression may hold: each "(" and each "^" whose
 * exponent is being read is one. */
#define NUBO_MOST_LEVELS 256

/* A column's count is an int. */
#define NUBO_MOST_VALUES 2147483647

#endif /* NUBO_TEXT_LIMITS_H */
