/* The binding of a call's arguments to a function's parameters, in the order
 * and the words of CPython's own for a function defined in Python: keywords
 * first, then too many positional arguments, then the missing ones. */
#include "binding.h" /* first: Python.h sets the feature macros */

/* The parameters before the first with a default: all but an equation's
 * variable. */
static Py_ssize_t required_count(const nubo_function *f) {
  return f->input_count - (f->default_variable[0] != '\0');
}

/* "f() missing 2 required positional arguments: 'a' and 'b'". */
static int raise_missing(const nubo_function *f, PyObject *const *slots, Py_ssize_t missing) {
  PyObject *listed = PyUnicode_FromString("");
  Py_ssize_t shown = 0;
  for (Py_ssize_t i = 0; listed != NULL && i < required_count(f); ++i) {
    if (slots[i] != NULL) continue;
    ++shown;
    const char *separator = shown == 1 ? "" : shown < missing ? ", " : missing == 2 ? " and " : ", and ";
    PyObject *longer = PyUnicode_FromFormat("%U%s'%s'", listed, separator, f->parameters[i]);
    Py_SETREF(listed, longer);
  }
  if (listed == NULL) return 0;
  PyErr_Format(PyExc_TypeError, "%s() missing %zd required positional argument%s: %U", f->name, missing,
               missing == 1 ? "" : "s", listed);
  Py_DECREF(listed);
  return 0;
}

/* "f() takes 2 positional arguments but 3 were given", and "but 3
 * positional arguments (and 1 keyword-only argument) were given" where
 * options were given too. */
static int raise_too_many(const nubo_function *f, Py_ssize_t given, Py_ssize_t options_given) {
  const Py_ssize_t count = f->input_count, required = required_count(f);
  PyObject *takes = required == count ? PyUnicode_FromFormat("%zd", count)
                                      : PyUnicode_FromFormat("from %zd to %zd", required, count);
  PyObject *also =
      options_given == 0
          ? PyUnicode_FromString("")
          : PyUnicode_FromFormat(" positional argument%s (and %zd keyword-only argument%s)",
                                 given == 1 ? "" : "s", options_given, options_given == 1 ? "" : "s");
  if (takes != NULL && also != NULL) {
    PyErr_Format(PyExc_TypeError, "%s() takes %U positional argument%s but %zd%U %s given", f->name, takes,
                 required == count && count == 1 ? "" : "s", given, also,
                 given == 1 && options_given == 0 ? "was" : "were");
  }
  Py_XDECREF(takes);
  Py_XDECREF(also);
  return 0;
}

/* The place of keyword `name`: a parameter's slot or an option's; NULL for
 * none. *is_option says which. */
static PyObject **keyword_place(const nubo_function *f, const char *const *options, PyObject *name,
                                PyObject **slots, PyObject **option_values, int *is_option) {
  *is_option = 0;
  for (int k = 0; k < f->input_count; ++k) {
    if (PyUnicode_CompareWithASCIIString(name, f->parameters[k]) == 0) return &slots[k];
  }
  *is_option = 1;
  for (int j = 0; options[j] != NULL; ++j) {
    if (PyUnicode_CompareWithASCIIString(name, options[j]) == 0) return &option_values[j];
  }
  return NULL;
}

int bind_arguments(const nubo_function *f, const char *const *options, PyObject *const *args,
                   Py_ssize_t nargs, PyObject *kwnames, PyObject **slots, PyObject **option_values) {
  for (int k = 0; k < f->input_count; ++k) slots[k] = k < nargs ? args[k] : NULL;
  for (int j = 0; options[j] != NULL; ++j) option_values[j] = NULL;
  const Py_ssize_t keywords = kwnames == NULL ? 0 : PyTuple_GET_SIZE(kwnames);
  Py_ssize_t options_given = 0;
  for (Py_ssize_t j = 0; j < keywords; ++j) {
    PyObject *name = PyTuple_GET_ITEM(kwnames, j);
    int is_option;
    PyObject **place = keyword_place(f, options, name, slots, option_values, &is_option);
    if (place == NULL) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", f->name, name);
      return 0;
    }
    if (*place != NULL) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%U'", f->name, name);
      return 0;
    }
    *place = args[nargs + j];
    options_given += is_option && PyUnicode_READ_CHAR(name, 0) != '_';
  }
  if (nargs > f->input_count) return raise_too_many(f, nargs, options_given);
  Py_ssize_t missing = 0;
  for (Py_ssize_t i = 0; i < required_count(f); ++i) missing += slots[i] == NULL;
  return missing == 0 || raise_missing(f, slots, missing);
}
