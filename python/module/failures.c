/* Python's policy for the verdicts, and the docstrings that say it. */
#include "failures.h" /* first: Python.h sets the feature macros */

#include <stdarg.h>
#include <string.h>

/* For each verdict: its name in nubo_failures.def, what a scalar call
 * raises and what a row raises (NULL: an answer). A scalar call gives an
 * answer beyond the C result's int64_t as the int it is; no int64 of a
 * column holds it. */
typedef struct {
  nubo_verdict_kind kind;
  const char *name;
  PyObject **call_raises;
  PyObject **row_raises;
} verdict_rule;

static const verdict_rule rules[] = {
    {NUBO_ANSWERED, "answered", NULL, NULL},
    {NUBO_FAILED, "failed", &PyExc_ValueError, &PyExc_ValueError},
    {NUBO_OUT_OF_RANGE, "out_of_range", &PyExc_OverflowError, &PyExc_OverflowError},
    {NUBO_ANSWER_IS_2_63, "answer_is_2_63", NULL, &PyExc_OverflowError},
};

enum { RULE_COUNT = sizeof rules / sizeof rules[0] };

static const verdict_rule *rule_of(nubo_verdict_kind kind) {
  for (int r = 0; r < RULE_COUNT; ++r) {
    if (rules[r].kind == kind) return &rules[r];
  }
  return NULL;
}

PyObject *call_exception(nubo_verdict_kind kind) {
  const verdict_rule *rule = rule_of(kind);
  return rule == NULL ? PyExc_SystemError : rule->call_raises == NULL ? NULL : *rule->call_raises;
}

PyObject *row_exception(nubo_verdict_kind kind) {
  const verdict_rule *rule = rule_of(kind);
  return rule == NULL ? PyExc_SystemError : rule->row_raises == NULL ? NULL : *rule->row_raises;
}

int verdict_of(const nubo_failure_description *failure, nubo_verdict_kind *kind) {
  for (int r = 0; r < RULE_COUNT; ++r) {
    if (strcmp(rules[r].name, failure->verdict) == 0) {
      *kind = rules[r].kind;
      return 1;
    }
  }
  PyErr_Format(PyExc_SystemError, "nubo: the verdict '%s' of failure '%s' has no rule in Python",
               failure->verdict, failure->name);
  return 0;
}

/* ---- Docstrings ------------------------------------------------------------- */

static void append_words(PyObject **text, const char *format, va_list words) {
  if (*text == NULL) return;
  PyObject *more = PyUnicode_FromFormatV(format, words);
  PyObject *longer = more == NULL ? NULL : PyUnicode_Concat(*text, more);
  Py_XDECREF(more);
  Py_SETREF(*text, longer);
}

/* *text followed by the formatted words; on an error *text is NULL. */
static void append(PyObject **text, const char *format, ...) {
  va_list words;
  va_start(words, format);
  append_words(text, format, words);
  va_end(words);
}

/* One sentence more of the paragraph on failures, which the first opens. */
static void sentence(PyObject **doc, int *said, const char *format, ...) {
  append(doc, *said ? " " : "\n\n");
  *said = 1;
  va_list words;
  va_start(words, format);
  append_words(doc, format, words);
  va_end(words);
}

/* "name($module, a, b='x', *, lenient=False)\n--\n\n", which gives the
 * function its __text_signature__. */
static void append_signature(PyObject **doc, const nubo_function *f) {
  append(doc, "%s($module", f->name);
  for (int k = 0; k < f->input_count; ++k) append(doc, ", %s", f->parameters[k]);
  if (f->default_variable[0] != '\0') append(doc, "='%s'", f->default_variable);
  if (f->takes_lenient) append(doc, ", *, lenient=False");
  append(doc, ")\n--\n\n");
}

static const char *exception_name(PyObject *exception) { return ((PyTypeObject *)exception)->tp_name; }

/* What f's failures do in a call: the exception and when, by the failure
 * kind's description; whether its sentinel can also be a true result. */
static void append_failures(PyObject **doc, const nubo_function *f) {
  const nubo_failure_description *failure = nubo_failure_of(f);
  nubo_verdict_kind verdict;
  if (!verdict_of(failure, &verdict)) {
    Py_CLEAR(*doc);
    return;
  }
  PyObject *raised = call_exception(verdict);
  int said = 0;
  if (f->result == NUBO_RESULT_ROOTS) sentence(doc, &said, "Returns the real roots, () when there is none.");
  if (raised != NULL && failure->refuses[0] != '\0') {
    sentence(doc, &said, "Raises %s for %s%s.", exception_name(raised), failure->refuses,
             f->takes_lenient ? " (lenient=True reads the text as the library does)" : "");
  } else if (raised != NULL) {
    sentence(doc, &said, "Raises %s when %s.", exception_name(raised), f->reason);
  } else if (row_exception(verdict) != NULL) {
    sentence(doc, &said, "Where %s, the C function returns %s; the call returns the answer, as an int.",
             f->reason, failure->returns);
  }
  if (f->sentinel == NUBO_SENTINEL_CAN_BE_TRUE) {
    sentence(doc, &said, "A true result can be %s as well, and is returned.", failure->returns);
  }
  const int gives_doubles = f->result != NUBO_RESULT_BOOLEAN && f->result != NUBO_RESULT_INTEGER;
  if (gives_doubles) {
    sentence(doc, &said,
             "A result that is not a number from arguments that are numbers raises %s, and an infinite one "
             "from finite arguments %s, as math.sqrt(-1) and math.exp(1000) do.",
             exception_name(call_exception(NUBO_FAILED)), exception_name(call_exception(NUBO_OUT_OF_RANGE)));
  }
}

PyObject *docstring_of(const nubo_function *f) {
  PyObject *doc = PyUnicode_FromString("");
  append_signature(&doc, f);
  append(&doc, "%s", f->doc);
  append_failures(&doc, f);
  return doc;
}
