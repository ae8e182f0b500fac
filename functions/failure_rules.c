/* How the surfaces tell a documented failure from an answer. */
#include "failure_rules.h"

#include <ctype.h>
#include <limits.h>
#include <stdint.h>
#include <math.h>
#include <stdlib.h>

/* The library's "near zero", and the equation scanner's coefficient
 * threshold: strict comparisons, so that NaN is neither. */
static int is_near_zero(double v) { return fabs(v) < 1e-12; }
static const double coefficient_threshold = 1e-9;

/* ---- Equation texts ----------------------------------------------------------
 * A mirror of nubo_solve_poly_eq's scan (src/poly_equation.cpp): the same
 * steps over the same bytes, collecting the same coefficients in the same
 * order of additions, and noting the first place where the text does not
 * read as a sum of signed terms. */

typedef struct {
  const char *text;
  size_t pos;
  int variable;       /* lowered */
  int sign;           /* of the next term, +1 or -1 */
  int side;           /* +1 left of the "=", -1 right of it */
  int equals;         /* how many "=" so far */
  int terms_on_side;  /* terms read on the current side */
  int signed_term;    /* a sign has come since the last term */
  size_t sign_offset; /* where that sign is */
  nubo_equation_reading *reading;
} mirror;

static unsigned char byte_at(const mirror *m, size_t i) { return (unsigned char)m->text[i]; }

static int is_variable(const mirror *m, unsigned char c) { return c != '\0' && tolower(c) == m->variable; }

static size_t after_whitespace(const mirror *m, size_t i) {
  while (byte_at(m, i) != '\0' && isspace(byte_at(m, i))) ++i;
  return i;
}

static void note(mirror *m, nubo_reading_problem problem, size_t offset) {
  if (m->reading->problem != NUBO_READ_CLEANLY) return;
  m->reading->problem = problem;
  m->reading->offset = offset;
}

/* A term begins at `offset`: after the first of its side it needs a sign. */
static void begin_term(mirror *m, size_t offset) {
  if (m->terms_on_side > 0 && !m->signed_term) note(m, NUBO_READ_UNSIGNED_TERM, offset);
  ++m->terms_on_side;
  m->signed_term = 0;
}

static void add_term(mirror *m, int degree, double number) {
  m->reading->coef[degree] = m->reading->coef[degree] + (double)(m->sign * m->side) * number;
  m->sign = +1;
}

/* The variable at pos, then its degree; 0 when a degree above 2 ends the scan. */
static int variable_term(mirror *m, size_t term_start, double number) {
  begin_term(m, term_start);
  m->pos = after_whitespace(m, m->pos + 1);
  const size_t power_at = m->pos;
  const int is_power = byte_at(m, m->pos) == '^' || (byte_at(m, m->pos) == '*' && byte_at(m, m->pos + 1) == '*');
  if (is_power) m->pos = after_whitespace(m, m->pos + (byte_at(m, m->pos) == '^' ? 1 : 2));
  int degree = 1;
  if (isdigit(byte_at(m, m->pos))) {
    degree = byte_at(m, m->pos) - '0';
    if (degree > 2) {
      m->reading->degree_above_two = 1;
      m->reading->degree_offset = m->pos;
      return 0;
    }
    ++m->pos;
  } else if (is_power) {
    note(m, NUBO_READ_STRAY_BYTE, power_at);  /* a power sign with no degree after it */
  }
  add_term(m, degree, number);
  return 1;
}

static int term_step(mirror *m, size_t term_start, double number, int has_number) {
  m->pos = after_whitespace(m, m->pos);
  if (byte_at(m, m->pos) == '*') {
    const size_t next = after_whitespace(m, m->pos + 1);
    if (is_variable(m, byte_at(m, next))) {
      if (!has_number) note(m, NUBO_READ_STRAY_BYTE, m->pos); /* a "*" with no number before it */
      m->pos = next;
    }
  }
  if (is_variable(m, byte_at(m, m->pos))) {
    return variable_term(m, has_number ? term_start : m->pos, has_number ? number : 1.0);
  }
  if (has_number) {
    begin_term(m, term_start);
    add_term(m, 0, number);
  } else {
    note(m, NUBO_READ_STRAY_BYTE, m->pos);
    ++m->pos;
  }
  return 1;
}

static int number_term(mirror *m) {
  const size_t start = m->pos;
  char *end = NULL;
  const double number = strtod(m->text + start, &end);
  const int has_number = end != m->text + start;
  m->pos = (size_t)(end - m->text);
  return term_step(m, start, number, has_number);
}

void nubo_read_equation(const char *equation, char variable, nubo_equation_reading *reading) {
  reading->problem = NUBO_READ_CLEANLY;
  reading->offset = 0;
  reading->degree_above_two = 0;
  reading->degree_offset = 0;
  reading->coef[0] = reading->coef[1] = reading->coef[2] = 0.0;
  mirror m = {equation, 0, tolower((unsigned char)variable), +1, +1, 0, 0, 0, 0, reading};
  for (unsigned char c; (c = byte_at(&m, m.pos)) != '\0';) {
    if (isspace(c)) {
      ++m.pos;
    } else if (c == '+' || c == '-') {
      if (m.signed_term) note(&m, NUBO_READ_DOUBLE_SIGN, m.pos);
      m.signed_term = 1;
      m.sign_offset = m.pos;
      m.sign = c == '+' ? +1 : -1;
      ++m.pos;
    } else if (c == '=') {
      if (m.signed_term) note(&m, NUBO_READ_DANGLING_SIGN, m.sign_offset);
      if (m.terms_on_side == 0) note(&m, NUBO_READ_EMPTY_SIDE, m.pos);
      if (++m.equals > 1) note(&m, NUBO_READ_SECOND_EQUALS, m.pos);
      m.side = -1;
      m.sign = +1;
      m.terms_on_side = 0;
      m.signed_term = 0;
      ++m.pos;
    } else if (c == '.' || isdigit(c)) {
      if (!number_term(&m)) return;
    } else if (!term_step(&m, m.pos, 1.0, 0)) {
      return;
    }
  }
  if (m.signed_term) note(&m, NUBO_READ_DANGLING_SIGN, m.sign_offset);
  if (m.equals == 0) note(&m, NUBO_READ_NO_EQUALS, m.pos);
  if (m.equals > 0 && m.terms_on_side == 0) note(&m, NUBO_READ_EMPTY_SIDE, m.pos);
}

const char *nubo_reading_problem_text(nubo_reading_problem problem) {
  switch (problem) {
    case NUBO_READ_CLEANLY: return "it reads cleanly";
    case NUBO_READ_STRAY_BYTE: return "a byte that belongs to no term";
    case NUBO_READ_UNSIGNED_TERM: return "a term without + or - before it";
    case NUBO_READ_DOUBLE_SIGN: return "a second sign before a term";
    case NUBO_READ_DANGLING_SIGN: return "a sign with no term after it";
    case NUBO_READ_EMPTY_SIDE: return "a side of '=' without a term";
    case NUBO_READ_SECOND_EQUALS: return "a second '='";
    case NUBO_READ_NO_EQUALS: return "no '='";
  }
  return "an unknown problem";
}

/* ---- Verdicts -------------------------------------------------------------------- */

/* The documented condition under which f's sentinel is a failure: each is
 * the `when` of its table entry. */
static int sentinel_condition(const nubo_function *f, const nubo_arguments *in) {
  const double *v = in->reals;
  const int64_t *n = in->integers;
  switch ((int)(f - nubo_functions)) {
    case NUBO_INDEX_solve_fractional_linear: return is_near_zero(v[0]) || is_near_zero(v[1]);
    case NUBO_INDEX_solve_radical_equation: return is_near_zero(v[0]);
    case NUBO_INDEX_solve_parallel_resistors: return is_near_zero(v[0] + v[1]);
    case NUBO_INDEX_solve_power: return n[0] < 0 || n[0] > 2 || (n[0] == 2 && is_near_zero(v[3]));
    case NUBO_INDEX_solve_critical_angle: return v[0] <= 0.0 || v[1] <= 0.0 || v[1] > v[0];
    case NUBO_INDEX_lcm: return n[0] != 0 && n[1] != 0;
    case NUBO_INDEX_factorial: return n[0] < 0;
    case NUBO_INDEX_nPr:
    case NUBO_INDEX_nCr: return n[0] < 0 || n[1] < 0;
    case NUBO_INDEX_log_base: return v[0] <= 0.0 || v[0] == 1.0 || v[1] <= 0.0;
  }
  return 0;
}

static void judge_equation(const nubo_arguments *in, const nubo_results *out, int lenient, nubo_verdict *verdict) {
  nubo_equation_reading *reading = &verdict->reading;
  nubo_read_equation(in->text, in->variable, reading);
  if (!lenient && reading->problem != NUBO_READ_CLEANLY) {
    verdict->kind = NUBO_FAILED;
    verdict->reason = nubo_reading_problem_text(reading->problem);
    verdict->points_at_byte = 1;
    verdict->offset = reading->offset;
  } else if (reading->degree_above_two) {
    verdict->kind = NUBO_FAILED;
    verdict->reason = "a degree above 2";
    verdict->points_at_byte = 1;
    verdict->offset = reading->degree_offset;
  } else if (out->integer == 0 && !(fabs(reading->coef[2]) > coefficient_threshold)) {
    /* A linear equation always has its root: no term counted at all. */
    verdict->kind = NUBO_FAILED;
    verdict->reason = "no term in the variable whose coefficient exceeds 1e-9";
  }
}

void nubo_judge(const nubo_function *f, const nubo_arguments *in, const nubo_results *out, int lenient,
                nubo_verdict *verdict) {
  verdict->kind = NUBO_ANSWERED;
  verdict->reason = NULL;
  verdict->points_at_byte = 0;
  verdict->offset = 0;
  switch (f->failure) {
    case NUBO_FAILS_NEVER: break;
    case NUBO_FAILS_FLAG:
      if (out->integer == 0) verdict->kind = NUBO_FAILED;
      break;
    case NUBO_FAILS_ROOTS: judge_equation(in, out, lenient, verdict); break;
    case NUBO_FAILS_NAN:
    case NUBO_FAILS_MINUS_ONE:
    case NUBO_FAILS_ZERO:
      if (sentinel_condition(f, in)) verdict->kind = NUBO_FAILED;
      break;
    case NUBO_FAILS_OVERFLOW:
      if (out->integer == 0 && sentinel_condition(f, in)) verdict->kind = NUBO_OUT_OF_RANGE;
      break;
    case NUBO_FAILS_WIDE:
      if (out->integer == INT64_MIN) verdict->kind = NUBO_ANSWER_IS_2_63;
      break;
  }
  if (verdict->kind != NUBO_ANSWERED && verdict->reason == NULL) verdict->reason = f->reason;
}

/* ---- Statistics ------------------------------------------------------------------- */

int nubo_stat_digits_lost(const double *values, int count, double sum, double sum_sq) {
  const double n = (double)count;
  /* Below 2^-26 of Q, at most about 8 of the variance's 16 digits are left;
   * a variance that rounded below zero is here too. */
  if (!((sum_sq - (sum * sum) / n) < sum_sq * 0x1p-26)) return 0;
  for (int i = 1; i < count; ++i) {
    if (values[i] != values[0]) return 1;
  }
  return 0; /* all equal: the true variance is 0, and 0 is what is lost */
}
