/* What a failure is in Python: the exception each verdict raises, in a call
 * and in a row of a column, and what a function's docstring says of its
 * failures. The verdicts are the library's (judged_call.h), the words of
 * each failure kind its description (nubo_failure_of()); which exception is
 * Python's policy, and it is stated here alone. */
#ifndef NUBO_PYTHON_FAILURES_H
#define NUBO_PYTHON_FAILURES_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "function_table.h"
#include "judged_call.h"

/* What a scalar call raises for a verdict: ValueError or OverflowError, or
 * NULL where it gives an answer. */
PyObject *call_exception(nubo_verdict_kind kind);

/* What a row of a column raises for a verdict, or NULL where the row holds
 * an answer. A row holds an int64 where the scalar call gives an int, so an
 * answer beyond int64 fails there. Reads no Python object: the rows ask it
 * without the GIL. */
PyObject *row_exception(nubo_verdict_kind kind);

/* The verdict of a failure kind's description, by its name there; -1 (with
 * SystemError set) for a verdict this module has no rule for. */
int verdict_of(const nubo_failure_description *failure, nubo_verdict_kind *kind);

/* nubo.TextError and nubo.DigitsLostWarning, into the module and its
 * state; 0 with an exception set when they cannot be made. */
int add_failure_types(PyObject *module);

/* The index of f's text input, or -1. */
int text_input(const nubo_function *f);

/* Raises the failure of a verdict that points at a byte of the caller's
 * text (a str, bytes or a bytearray): "<prefix>: reason: place", as
 * nubo.TextError for a ValueError, with the reason alone (msg), the text,
 * where in it the reading stopped (pos, its byte offset) and
 * `row` as attributes. Returns NULL. */
PyObject *raise_in_text(PyObject *module, PyObject *prefix, const nubo_verdict *verdict,
                        PyObject *caller_text, PyObject *exception, PyObject *row);

/* Warns with nubo.DigitsLostWarning where the verdict carries a warning of
 * lost digits; -1 where the warning was turned into an exception. */
int warn_of_lost_digits(PyObject *module, const nubo_function *f, const nubo_verdict *verdict);

/* f's docstring: its text signature, its doc, and what its failures do. */
PyObject *docstring_of(const nubo_function *f);

#endif /* NUBO_PYTHON_FAILURES_H */
