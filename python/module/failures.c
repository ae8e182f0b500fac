/* Python's policy for the verdicts, and the docstrings that say it. */
#include "failures.h" /* first: Python.h sets the feature macros */

#include <stdarg.h>
#include <string.h>

#include "module_state.h"

/* For each verdict: its name in nubo_failures.def, what a scalar call
 * raises and what a row raises (NULL: an answer). A scalar call gives an
 * answer beyond the C result's int64_t as the int it is; no int64 of a
 * column holds it. */
typedef struct {
  /* The two exception fields hold the address of a PyExc_ variable, not its value: the value is
     known only at run time, while the address can stand in a static initialiser. Reading one
     therefore takes a second dereference, after a check for NULL. */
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

/* Searches by kind, so the rows of the table need not follow the order of the enumeration. NULL
   means that the verdict has no row, which differs from a row whose exceptions are NULL. */
static const verdict_rule *rule_of(nubo_verdict_kind kind) {
  for (int r = 0; r < RULE_COUNT; ++r) {
    if (rules[r].kind == kind) return &rules[r];
  }
  return NULL;
}

/* Three outcomes: SystemError for a verdict without a rule, NULL for an answer, otherwise the
   rule's exception as a borrowed reference. A caller must not take NULL for an error. */
PyObject *call_exception(nubo_verdict_kind kind) {
  const verdict_rule *rule = rule_of(kind);
  return rule == NULL ? PyExc_SystemError : rule->call_raises == NULL ? NULL : *rule->call_raises;
}

/* Differs from call_exception() for NUBO_ANSWER_IS_2_63 alone: NULL there, OverflowError here.
   append_failures() relies on that difference to choose its wording. */
PyObject *row_exception(nubo_verdict_kind kind) {
  const verdict_rule *rule = rule_of(kind);
  return rule == NULL ? PyExc_SystemError : rule->row_raises == NULL ? NULL : *rule->row_raises;
}

/* Returns 1 with *kind set, or 0 with SystemError set and *kind untouched. The description spells
   its verdict as text, hence the comparison of strings. */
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

/* ---- The module's own exception and warning ---------------------------------- */

static PyObject *new_type(PyObject *module, const char *name, const char *doc, PyObject *base) {
  /* The name needs its dot: "nubo.TextError" gives the class its module, and what follows the dot
     is the attribute's name. PyModule_AddObjectRef takes a reference of its own, so the one
     returned here belongs to the state. */
  PyObject *type = PyErr_NewExceptionWithDoc(name, doc, base, NULL);
  if (type != NULL && PyModule_AddObjectRef(module, strchr(name, '.') + 1, type) != 0) Py_CLEAR(type);
  return type;
}

int add_failure_types(PyObject *module) {
  module_state *state = state_of(module);
  state->text_error = new_type(module, "nubo.TextError",
                               "A text that failed to read: msg is the reason, text the text, pos where "
                               "in it the reading stopped (an offset in bytes of its UTF-8, from 0; its "
                               "length for its end) and row the row of a column, or None.",
                               PyExc_ValueError);
  if (state->text_error == NULL) return 0;
  state->digits_lost_warning = new_type(module, "nubo.DigitsLostWarning",
                                        "An answer that has lost digits to rounding: a summary's deviation, "
                                        "a quadratic's root, a count's running product.",
                                        PyExc_RuntimeWarning);
  return state->digits_lost_warning != NULL;
}

/* Each attribute takes its own reference, so msg and at are released on success and failure alike.
   The chain stops at the first failure and leaves that exception set. row must be an object, None
   outside a column, as a NULL value would ask for a deletion. */
static int set_attributes(PyObject *error, const char *reason, PyObject *text, Py_ssize_t pos,
                          PyObject *row) {
  PyObject *msg = PyUnicode_FromString(reason);
  PyObject *at = PyLong_FromSsize_t(pos);
  const int set = msg != NULL && at != NULL && PyObject_SetAttrString(error, "msg", msg) == 0 &&
                  PyObject_SetAttrString(error, "text", text) == 0 &&
                  PyObject_SetAttrString(error, "pos", at) == 0 &&
                  PyObject_SetAttrString(error, "row", row) == 0;
  Py_XDECREF(msg);
  Py_XDECREF(at);
  return set;
}

/* The bytes the library read of the caller's text. */
static const char *bytes_of(PyObject *text, Py_ssize_t *length) {
  /* The UTF-8 form is cached inside the str and lives as long as it does. This is NULL, with an
     exception set, for a str that has no UTF-8 form, such as one with a lone surrogate. */
  if (PyUnicode_Check(text)) return PyUnicode_AsUTF8AndSize(text, length);
  if (PyByteArray_Check(text)) {
    *length = PyByteArray_GET_SIZE(text);
    return PyByteArray_AS_STRING(text);
  }
  *length = PyBytes_GET_SIZE(text);
  return PyBytes_AS_STRING(text);
}

/* Where a reading stopped: "'2' at offset 3", or "at the end, offset 5". */
static PyObject *describe_place(const char *bytes, Py_ssize_t length, size_t offset, Py_ssize_t pos) {
  /* Tested before the byte is read: for "12" and offset 2 there is no byte to show, and the place
     is "at the end, offset 2". */
  if (offset >= (size_t)length) return PyUnicode_FromFormat("at the end, offset %zd", pos);
  /* Where plain char is signed, a byte such as 0xc3 would be negative and print as 0xffffffc3. */
  const unsigned char c = (unsigned char)bytes[offset];
  /* Only printable ASCII is shown as a character. One byte of a longer UTF-8 sequence is no
     character by itself, so stopping at the first byte of "é" gives "byte 0xc3". */
  if (c >= 0x20 && c < 0x7f) return PyUnicode_FromFormat("'%c' at offset %zd", (int)c, pos);
  return PyUnicode_FromFormat("byte 0x%02x at offset %zd", (unsigned)c, pos);
}

int text_input(const nubo_function *f) {
  for (int k = 0; k < f->input_count; ++k) {
    if (f->inputs[k] == 't') return k;
  }
  return -1;
}

/* An exception is set on every path: the intended one, or that of the step which failed. prefix
   must be a str, as %U reads it. */
PyObject *raise_in_text(PyObject *module, PyObject *prefix, const nubo_verdict *verdict,
                        PyObject *caller_text, PyObject *exception, PyObject *row) {
  Py_ssize_t length = 0;
  const char *bytes = bytes_of(caller_text, &length);
  if (bytes == NULL) return NULL;
  const Py_ssize_t pos = (Py_ssize_t)verdict->offset;
  PyObject *place = describe_place(bytes, length, verdict->offset, pos);
  PyObject *message =
      place == NULL ? NULL : PyUnicode_FromFormat("%U: %s: %U", prefix, verdict->reason, place);
  Py_XDECREF(place);
  if (message == NULL) return NULL;
  /* Only a ValueError becomes nubo.TextError, which derives from it, so `except ValueError` still
     catches it. Any other exception carries the message without the attributes. */
  if (exception != PyExc_ValueError) {
    PyErr_SetObject(exception, message);
  } else {
    PyObject *type = state_of(module)->text_error;
    PyObject *error = PyObject_CallOneArg(type, message);
    if (error != NULL && set_attributes(error, verdict->reason, caller_text, pos, row))
      PyErr_SetObject(type, error);
    Py_XDECREF(error);
  }
  Py_DECREF(message);
  return NULL;
}

/* The stack level of 1 places the warning at the Python line that made the call, as a C function
   has no Python frame of its own. */
int warn_of_lost_digits(PyObject *module, const nubo_function *f, const nubo_verdict *verdict) {
  if (verdict->warning == NULL) return 0;
  return PyErr_WarnFormat(state_of(module)->digits_lost_warning, 1, "%s: %s", f->name, verdict->warning);
}

/* ---- Docstrings ------------------------------------------------------------- */

static void append_words(PyObject **text, const char *format, va_list words) {
  /* After a failure *text stays NULL and later calls do nothing, so a run of appends needs one
     check at its end and the first exception survives. */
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
  /* A blank line sets the paragraph off from the doc above it; later sentences follow after a
     space. */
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
  /* CPython takes the signature from the start of the docstring up to ")\n--\n\n", so the
     function's name and these closing characters must be exact. */
  append(doc, "%s($module", f->name);
  for (int k = 0; k < f->input_count; ++k) append(doc, ", %s", f->parameters[k]);
  /* Written after the loop, so the default belongs to the last parameter: a, b and 'x' give "a,
     b='x'". */
  if (f->default_variable[0] != '\0') append(doc, "='%s'", f->default_variable);
  if (f->takes_lenient) append(doc, ", *, lenient=False");
  append(doc, ")\n--\n\n");
}

/* Takes a class, not an instance. A built-in exception's tp_name is its bare name, such as
   "ValueError", and is not to be freed. */
static const char *exception_name(PyObject *exception) { return ((PyTypeObject *)exception)->tp_name; }

/* What f's failures do in a call: the exception and when, by the failure
 * kind's description; whether its sentinel can also be a true result. */
static void append_failures(PyObject **doc, const nubo_function *f) {
  const nubo_failure_description *failure = nubo_failure_of(f);
  nubo_verdict_kind verdict;
  /* Clearing the doc makes docstring_of() return NULL with SystemError set, which stops the
     import. */
  if (!verdict_of(failure, &verdict)) {
    Py_CLEAR(*doc);
    return;
  }
  PyObject *raised = call_exception(verdict);
  int said = 0;
  if (f->result == NUBO_RESULT_ROOTS) sentence(doc, &said, "Returns the real roots, () when there is none.");
  /* What the kind refuses is preferred to the function's own reason, which is used where refuses
     is empty. A verdict that raises neither in a call nor in a row adds no sentence here. */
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
    /* The names come from the rules, so the text follows a change of policy. Both verdicts must
       keep an exception for calls, since exception_name() reads through the pointer. */
    sentence(doc, &said,
             "A result that is not a number from arguments that are numbers raises %s, and an infinite one "
             "from finite arguments %s, as math.sqrt(-1) and math.exp(1000) do.",
             exception_name(call_exception(NUBO_FAILED)), exception_name(call_exception(NUBO_OUT_OF_RANGE)));
  }
}

/* Returns a new reference, or NULL with an exception set. The signature must come first, or
   CPython would not find it. */
PyObject *docstring_of(const nubo_function *f) {
  PyObject *doc = PyUnicode_FromString("");
  append_signature(&doc, f);
  append(&doc, "%s", f->doc);
  append_failures(&doc, f);
  return doc;
}
