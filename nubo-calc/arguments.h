// A function's arguments from the texts a user writes: reals as
// expressions, integers as integers within their kind's range, a variable
// as one byte, a text as it is. What each kind holds and how a message names
// it come from its description (nubo_kinds.def).
#ifndef NUBO_CALC_ARGUMENTS_H
#define NUBO_CALC_ARGUMENTS_H

#include <cstdint>
#include <string>

#include "function_table.h"
#include "nubo.h"

namespace nubo_calc {

// Why a text is not a real: nubo-calc reads reals as expressions.
extern const char not_a_real[];

// A real as nubo-calc reads one: an expression with a finite value.
inline bool read_real(const char *text, double *value) { return nubo_eval_expr(text, value) != 0; }

// How an integer reads: as one, as no integer, or beyond the range.
enum class IntegerReading { read, not_an_integer, out_of_range };

// An integer as integers are written, read in integer arithmetic and never
// through a double: an optional sign, then decimal digits or 0x and
// hexadecimal ones, then at most one exponent, "e" and decimal digits (a
// power of ten, after decimal digits only) or "^" and decimal digits (a power
// of the number), within [min, max]. "1e3", "0x10", "2^40" and "-2^40" read;
// "1.5", "2^53+1", "1e-3" and "(2)" do not.
IntegerReading read_integer(const char *s, std::int64_t min, std::int64_t max, std::int64_t *value);

// Input k of f, of its kind, from text; false, with *why ("gcd: a: 'foo' is
// not an integer"), when it cannot be read.
bool read_real_argument(const nubo_function &f, int k, const char *text, double *value, std::string *why);
bool read_integer_argument(const nubo_function &f, int k, const char *text, std::int64_t *value,
                           std::string *why);
bool read_byte_argument(const nubo_function &f, int k, const char *text, char *value, std::string *why);

// Input k of f from text into its slot of `in`, as above. (Here, not out of
// line: each argument passes through.)
inline bool read_argument(const nubo_function &f, int k, const char *text, nubo_arguments &in,
                          std::string *why) {
  switch (f.inputs[k]) {
    case 'd':
      return read_real_argument(f, k, text, &in.reals[k], why);
    case 'i':
    case 'l':
      return read_integer_argument(f, k, text, &in.integers[k], why);
    case 'c':
      return read_byte_argument(f, k, text, &in.variable, why);
    default:
      in.text = text;
      return true;
  }
}

// "gcd takes 2 arguments (a b), got 3".
[[gnu::cold]] std::string wrong_count(const nubo_function &f, int count);

}  // namespace nubo_calc

#endif
