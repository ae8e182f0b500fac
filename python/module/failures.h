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

/* f's docstring: its text signature, its doc, and what its failures do. */
PyObject *docstring_of(const nubo_function *f);

#endif /* NUBO_PYTHON_FAILURES_H */
