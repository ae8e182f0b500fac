/* nubo._nubo: the CPython extension behind the nubo package.
 *
 * One thin wrapper per library function, all alike: take the arguments
 * (positional or by keyword), convert each with the shared converter for its
 * C type, call, build the result. A converter that fails has set the Python
 * exception, and the wrapper just returns NULL. The library itself is
 * compiled into this module from the same objects as libnubo.so.1. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <limits.h>
#include <string.h>

#include "nubo.h"

/* Calls shorter than these run with the GIL held: releasing it costs more
 * than the work. */
static const long is_prime_gil_from = 1L << 30;           /* about 10^4 divisions */
static const Py_ssize_t text_gil_from = 1024;             /* bytes */
static const Py_ssize_t stat_gil_from = (Py_ssize_t)1 << 14; /* values */

typedef struct {
  PyObject *stats_type; /* the named tuple nubo.Stats */
  PyObject *real_abc;   /* numbers.Real, what a real argument must be */
} module_state;

static module_state *state_of(PyObject *module) { return (module_state *)PyModule_GetState(module); }

/* ---- Arguments ------------------------------------------------------------
 * Puts the arguments of a call into slots[] in parameter order, as a Python
 * function with these parameter names would take them; the first `required`
 * are required, the rest left NULL when not given. Raises TypeError with
 * Python's own wording otherwise. */

/* "f() missing 2 required positional arguments: 'a' and 'b'", as Python says it. */
static int raise_missing(const char *function, const char *const *names, Py_ssize_t required, PyObject **slots,
                         Py_ssize_t missing) {
  PyObject *listed = PyUnicode_FromString("");
  Py_ssize_t shown = 0;
  for (Py_ssize_t i = 0; listed != NULL && i < required; ++i) {
    if (slots[i] != NULL) continue;
    ++shown;
    const char *separator = shown == 1 ? "" : shown < missing ? ", " : missing == 2 ? " and " : ", and ";
    PyObject *longer = PyUnicode_FromFormat("%U%s'%s'", listed, separator, names[i]);
    Py_SETREF(listed, longer);
  }
  if (listed == NULL) return 0;
  PyErr_Format(PyExc_TypeError, "%s() missing %zd required positional argument%s: %U", function, missing,
               missing == 1 ? "" : "s", listed);
  Py_DECREF(listed);
  return 0;
}

static int take_arguments_slowly(const char *function, const char *const *names, Py_ssize_t required,
                                 Py_ssize_t count, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                                 PyObject **slots) {
  if (nargs > count) {
    if (required == count) {
      PyErr_Format(PyExc_TypeError, "%s() takes %zd positional argument%s but %zd %s given", function, count,
                   count == 1 ? "" : "s", nargs, nargs == 1 ? "was" : "were");
    } else {
      PyErr_Format(PyExc_TypeError, "%s() takes from %zd to %zd positional arguments but %zd %s given", function,
                   required, count, nargs, nargs == 1 ? "was" : "were");
    }
    return 0;
  }
  for (Py_ssize_t i = 0; i < count; ++i) slots[i] = i < nargs ? args[i] : NULL;
  const Py_ssize_t keywords = kwnames == NULL ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    PyObject *keyword = PyTuple_GET_ITEM(kwnames, k);
    Py_ssize_t i = 0;
    while (i < count && PyUnicode_CompareWithASCIIString(keyword, names[i]) != 0) ++i;
    if (i == count) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function, keyword);
      return 0;
    }
    if (slots[i] != NULL) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", function, names[i]);
      return 0;
    }
    slots[i] = args[nargs + k];
  }
  Py_ssize_t missing = 0;
  for (Py_ssize_t i = 0; i < required; ++i) missing += slots[i] == NULL;
  if (missing > 0) return raise_missing(function, names, required, slots, missing);
  return 1;
}

static inline int take_arguments(const char *function, const char *const *names, Py_ssize_t required,
                                 Py_ssize_t count, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                                 PyObject **slots) {
  if (kwnames == NULL && nargs == count) {
    for (Py_ssize_t i = 0; i < count; ++i) slots[i] = args[i];
    return 1;
  }
  return take_arguments_slowly(function, names, required, count, args, nargs, kwnames, slots);
}

/* ---- Converters -------------------------------------------------------- */

static PyObject *type_name(PyObject *value) {
  return PyObject_GetAttrString((PyObject *)Py_TYPE(value), "__name__");
}

static int raise_wrong_type(const char *expected, PyObject *value) {
  PyObject *name = type_name(value);
  if (name == NULL) return 0;
  PyErr_Format(PyExc_TypeError, "expected %s, got %U", expected, name);
  Py_DECREF(name);
  return 0;
}

/* A real number: any numbers.Real (bool, int, float, Fraction, NumPy's
 * scalars), as float() converts it; an int too large for a double raises
 * OverflowError as float() does. */
static int real_slowly(PyObject *module, PyObject *value, double *out) {
  const int is_real = PyObject_IsInstance(value, state_of(module)->real_abc);
  if (is_real < 0) return 0;
  if (!is_real) return raise_wrong_type("a real number", value);
  PyObject *as_float = PyNumber_Float(value);
  if (as_float == NULL) return 0;
  *out = PyFloat_AS_DOUBLE(as_float);
  Py_DECREF(as_float);
  return 1;
}

static inline int to_real(PyObject *module, PyObject *value, double *out) {
  if (PyFloat_Check(value)) {
    *out = PyFloat_AS_DOUBLE(value);
    return 1;
  }
  if (PyLong_Check(value)) {
    *out = PyLong_AsDouble(value);
    return !(*out == -1.0 && PyErr_Occurred());
  }
  return real_slowly(module, value, out);
}

static int raise_does_not_fit(PyObject *number, int bits) {
  PyErr_Format(PyExc_OverflowError, "%S does not fit in a %d-bit signed integer", number, bits);
  return 0;
}

/* An integer as operator.index() takes it, refused with OverflowError when
 * it is outside [min, max], the range of a signed integer of `bits` bits. */
static int to_integer(PyObject *value, long min, long max, int bits, long *out) {
  PyObject *number = PyNumber_Index(value);
  if (number == NULL) return 0;
  int overflow = 0;
  const long v = PyLong_AsLongAndOverflow(number, &overflow);
  if (v == -1 && PyErr_Occurred()) {
    Py_DECREF(number);
    return 0;
  }
  if (overflow != 0 || v < min || v > max) {
    raise_does_not_fit(number, bits);
    Py_DECREF(number);
    return 0;
  }
  Py_DECREF(number);
  *out = v;
  return 1;
}

static inline int to_long(PyObject *value, long *out) {
  return to_integer(value, LONG_MIN, LONG_MAX, (int)(sizeof(long) * CHAR_BIT), out);
}

static inline int to_int(PyObject *value, int *out) {
  long v = 0;
  if (!to_integer(value, INT_MIN, INT_MAX, (int)(sizeof(int) * CHAR_BIT), &v)) return 0;
  *out = (int)v;
  return 1;
}

/* The reals of slots[0..count-1], in order. */
static int to_reals(PyObject *module, PyObject *const *slots, Py_ssize_t count, double *values) {
  for (Py_ssize_t i = 0; i < count; ++i) {
    if (!to_real(module, slots[i], &values[i])) return 0;
  }
  return 1;
}

/* Reals for every argument of a function that takes only reals. */
static int take_reals(PyObject *module, const char *function, const char *const *names, Py_ssize_t count,
                      PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames, double *values) {
  PyObject *slots[9];
  return take_arguments(function, names, count, count, args, nargs, kwnames, slots) &&
         to_reals(module, slots, count, values);
}

/* A text: a str, as UTF-8, or bytes or a bytearray (copied, so that no other
 * thread can change it under the library). It may hold no NUL: the library
 * would stop reading there. `owner` keeps the bytes alive; release it with
 * Py_XDECREF. */
typedef struct {
  const char *bytes;
  Py_ssize_t length;
  PyObject *owner;
} text_argument;

static int to_text(PyObject *value, text_argument *text) {
  text->owner = NULL;
  if (PyUnicode_Check(value)) {
    text->bytes = PyUnicode_AsUTF8AndSize(value, &text->length);
    if (text->bytes == NULL) return 0;
  } else if (PyBytes_Check(value)) {
    text->bytes = PyBytes_AS_STRING(value);
    text->length = PyBytes_GET_SIZE(value);
  } else if (PyByteArray_Check(value)) {
    text->owner = PyBytes_FromStringAndSize(PyByteArray_AS_STRING(value), PyByteArray_GET_SIZE(value));
    if (text->owner == NULL) return 0;
    text->bytes = PyBytes_AS_STRING(text->owner);
    text->length = PyBytes_GET_SIZE(text->owner);
  } else {
    return raise_wrong_type("str or bytes", value);
  }
  if (memchr(text->bytes, '\0', (size_t)text->length) != NULL) {
    Py_CLEAR(text->owner);
    PyErr_Format(PyExc_ValueError, "the text %R holds a NUL byte, where the library's texts end", value);
    return 0;
  }
  return 1;
}

/* The variable of an equation: one byte, from a str (as UTF-8) or from
 * whatever bytes() takes. */
static int to_variable(PyObject *value, char *out) {
  PyObject *data = PyUnicode_Check(value) ? PyUnicode_AsUTF8String(value)
                                          : PyObject_CallOneArg((PyObject *)&PyBytes_Type, value);
  if (data == NULL) return 0;
  const int single = PyBytes_GET_SIZE(data) == 1;
  if (single) *out = PyBytes_AS_STRING(data)[0];
  Py_DECREF(data);
  if (!single) PyErr_Format(PyExc_ValueError, "the variable must be a single byte, got %R", value);
  return single;
}

/* ---- Results ----------------------------------------------------------- */

static PyObject *real_tuple(Py_ssize_t count, const double *values) {
  PyObject *tuple = PyTuple_New(count);
  if (tuple == NULL) return NULL;
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyObject *item = PyFloat_FromDouble(values[i]);
    if (item == NULL) {
      Py_DECREF(tuple);
      return NULL;
    }
    PyTuple_SET_ITEM(tuple, i, item);
  }
  return tuple;
}

/* A ValueError whose message names the arguments args[0..count-1] by repr,
 * as a tuple when there are several. */
static PyObject *raise_naming(const char *format, PyObject *const *args, Py_ssize_t count) {
  PyObject *named = count == 1 ? Py_NewRef(args[0]) : PyTuple_New(count);
  if (named == NULL) return NULL;
  if (count != 1) {
    for (Py_ssize_t i = 0; i < count; ++i) PyTuple_SET_ITEM(named, i, Py_NewRef(args[i]));
  }
  PyErr_Format(PyExc_ValueError, format, named);
  Py_DECREF(named);
  return NULL;
}

/* ---- Expression evaluation and equation text ----------------------------- */

static PyObject *py_eval_expr(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  (void)module;
  static const char *const names[] = {"expr"};
  PyObject *slots[1];
  text_argument text;
  if (!take_arguments("eval_expr", names, 1, 1, args, nargs, kwnames, slots) || !to_text(slots[0], &text)) {
    return NULL;
  }
  double value = 0.0;
  int evaluated;
  if (text.length < text_gil_from) {
    evaluated = nubo_eval_expr(text.bytes, &value);
  } else {
    Py_BEGIN_ALLOW_THREADS evaluated = nubo_eval_expr(text.bytes, &value);
    Py_END_ALLOW_THREADS
  }
  Py_XDECREF(text.owner);
  if (!evaluated) return raise_naming("cannot evaluate %R", slots, 1);
  return PyFloat_FromDouble(value);
}

static PyObject *py_solve_poly_eq(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                  PyObject *kwnames) {
  (void)module;
  static const char *const names[] = {"equation", "variable"};
  PyObject *slots[2];
  text_argument text;
  char variable = 'x';
  if (!take_arguments("solve_poly_eq", names, 1, 2, args, nargs, kwnames, slots) || !to_text(slots[0], &text)) {
    return NULL;
  }
  if (slots[1] != NULL && !to_variable(slots[1], &variable)) {
    Py_XDECREF(text.owner);
    return NULL;
  }
  double roots[2] = {0.0, 0.0};
  int count;
  if (text.length < text_gil_from) {
    count = nubo_solve_poly_eq(text.bytes, variable, &roots[0], &roots[1]);
  } else {
    Py_BEGIN_ALLOW_THREADS count = nubo_solve_poly_eq(text.bytes, variable, &roots[0], &roots[1]);
    Py_END_ALLOW_THREADS
  }
  Py_XDECREF(text.owner);
  return real_tuple(count, roots);
}

/* ---- Algebraic solvers ------------------------------------------------- */

static PyObject *py_solve_cramers_2x2(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                      PyObject *kwnames) {
  static const char *const names[] = {"a1", "b1", "c1", "a2", "b2", "c2"};
  PyObject *slots[6];
  double v[6];
  if (!take_arguments("solve_cramers_2x2", names, 6, 6, args, nargs, kwnames, slots) ||
      !to_reals(module, slots, 6, v)) {
    return NULL;
  }
  double xy[2];
  if (!nubo_solve_cramers_2x2(&xy[0], &xy[1], v[0], v[1], v[2], v[3], v[4], v[5])) {
    return raise_naming("cannot solve the system %R: its determinant is near zero", slots, 6);
  }
  return real_tuple(2, xy);
}

static PyObject *py_solve_remainder_2nd_deg(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                            PyObject *kwnames) {
  static const char *const names[] = {"a", "b", "c", "r"};
  double v[4];
  if (!take_reals(module, "solve_remainder_2nd_deg", names, 4, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_remainder_2nd_deg(v[0], v[1], v[2], v[3]));
}

static PyObject *py_solve_fractional_linear(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                            PyObject *kwnames) {
  static const char *const names[] = {"a", "b", "c", "d"};
  double v[4];
  if (!take_reals(module, "solve_fractional_linear", names, 4, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_fractional_linear(v[0], v[1], v[2], v[3]));
}

static PyObject *py_solve_radical_equation(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                           PyObject *kwnames) {
  static const char *const names[] = {"a", "b", "c"};
  double v[3];
  if (!take_reals(module, "solve_radical_equation", names, 3, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_radical_equation(v[0], v[1], v[2]));
}

/* ---- Applied formulas -------------------------------------------------- */

static PyObject *py_solve_parallel_resistors(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                             PyObject *kwnames) {
  static const char *const names[] = {"r1", "r2"};
  double v[2];
  if (!take_reals(module, "solve_parallel_resistors", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_parallel_resistors(v[0], v[1]));
}

/* The mode and the three quantities of Ohm's law and of electrical power. */
static int take_mode_and_quantities(PyObject *module, const char *function, PyObject *const *args,
                                    Py_ssize_t nargs, PyObject *kwnames, PyObject **slots, int *mode,
                                    double *quantities) {
  static const char *const names[] = {"mode", "voltage", "current", "resistance"};
  return take_arguments(function, names, 4, 4, args, nargs, kwnames, slots) && to_int(slots[0], mode) &&
         to_reals(module, slots + 1, 3, quantities);
}

static PyObject *py_solve_ohms_law(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                   PyObject *kwnames) {
  PyObject *slots[4];
  int mode = 0;
  double q[3];
  if (!take_mode_and_quantities(module, "solve_ohms_law", args, nargs, kwnames, slots, &mode, q)) return NULL;
  double value = 0.0;
  if (!nubo_solve_ohms_law(mode, &value, q[0], q[1], q[2])) {
    PyObject *quantities = PyTuple_Pack(3, slots[1], slots[2], slots[3]);
    if (quantities == NULL) return NULL;
    PyErr_Format(PyExc_ValueError, "cannot solve Ohm's law in mode %R for %R", slots[0], quantities);
    Py_DECREF(quantities);
    return NULL;
  }
  return PyFloat_FromDouble(value);
}

static PyObject *py_solve_power(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  PyObject *slots[4];
  int mode = 0;
  double q[3];
  if (!take_mode_and_quantities(module, "solve_power", args, nargs, kwnames, slots, &mode, q)) return NULL;
  return PyFloat_FromDouble(nubo_solve_power(mode, q[0], q[1], q[2]));
}

static PyObject *py_solve_critical_angle(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                         PyObject *kwnames) {
  static const char *const names[] = {"incident_index", "transmitted_index"};
  double v[2];
  if (!take_reals(module, "solve_critical_angle", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_critical_angle(v[0], v[1]));
}

static PyObject *py_solve_wave_speed(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                     PyObject *kwnames) {
  static const char *const names[] = {"frequency", "wavelength"};
  double v[2];
  if (!take_reals(module, "solve_wave_speed", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_wave_speed(v[0], v[1]));
}

static PyObject *py_solve_centripetal_scaling(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                              PyObject *kwnames) {
  static const char *const names[] = {"speed_factor"};
  double v[1];
  if (!take_reals(module, "solve_centripetal_scaling", names, 1, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_centripetal_scaling(v[0]));
}

static PyObject *py_solve_hypotenuse(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                     PyObject *kwnames) {
  static const char *const names[] = {"leg_a", "leg_b"};
  double v[2];
  if (!take_reals(module, "solve_hypotenuse", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_hypotenuse(v[0], v[1]));
}

static PyObject *py_solve_rectangle_area(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                         PyObject *kwnames) {
  static const char *const names[] = {"width", "height"};
  double v[2];
  if (!take_reals(module, "solve_rectangle_area", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_rectangle_area(v[0], v[1]));
}

static PyObject *py_solve_rectangle_perimeter(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                              PyObject *kwnames) {
  static const char *const names[] = {"width", "height"};
  double v[2];
  if (!take_reals(module, "solve_rectangle_perimeter", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_rectangle_perimeter(v[0], v[1]));
}

static PyObject *py_solve_circle_circumference(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                               PyObject *kwnames) {
  static const char *const names[] = {"radius"};
  double v[1];
  if (!take_reals(module, "solve_circle_circumference", names, 1, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_circle_circumference(v[0]));
}

static PyObject *py_solve_discount(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                   PyObject *kwnames) {
  static const char *const names[] = {"price", "percent"};
  double v[2];
  if (!take_reals(module, "solve_discount", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_discount(v[0], v[1]));
}

static PyObject *py_solve_vat(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  static const char *const names[] = {"price", "percent"};
  double v[2];
  if (!take_reals(module, "solve_vat", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_solve_vat(v[0], v[1]));
}

/* ---- Integers ---------------------------------------------------------- */

static PyObject *py_is_prime(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  (void)module;
  static const char *const names[] = {"n"};
  PyObject *slots[1];
  long n = 0;
  if (!take_arguments("is_prime", names, 1, 1, args, nargs, kwnames, slots) || !to_long(slots[0], &n)) {
    return NULL;
  }
  int prime;
  if (n < is_prime_gil_from) {
    prime = nubo_is_prime(n);
  } else {
    Py_BEGIN_ALLOW_THREADS prime = nubo_is_prime(n);
    Py_END_ALLOW_THREADS
  }
  return PyBool_FromLong(prime);
}

/* The two 64-bit integers of gcd and lcm. */
static int take_two_longs(const char *function, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                          long *a, long *b) {
  static const char *const names[] = {"a", "b"};
  PyObject *slots[2];
  return take_arguments(function, names, 2, 2, args, nargs, kwnames, slots) && to_long(slots[0], a) &&
         to_long(slots[1], b);
}

static PyObject *py_gcd(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  (void)module;
  long a = 0, b = 0;
  if (!take_two_longs("gcd", args, nargs, kwnames, &a, &b)) return NULL;
  return PyLong_FromLong(nubo_gcd(a, b));
}

static PyObject *py_lcm(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  (void)module;
  long a = 0, b = 0;
  if (!take_two_longs("lcm", args, nargs, kwnames, &a, &b)) return NULL;
  return PyLong_FromLong(nubo_lcm(a, b));
}

/* ---- Counting and logarithm -------------------------------------------- */

static PyObject *py_factorial(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  (void)module;
  static const char *const names[] = {"n"};
  PyObject *slots[1];
  int n = 0;
  if (!take_arguments("factorial", names, 1, 1, args, nargs, kwnames, slots) || !to_int(slots[0], &n)) {
    return NULL;
  }
  return PyFloat_FromDouble(nubo_factorial(n));
}

/* The n and r of nPr and nCr. */
static int take_n_and_r(const char *function, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames, int *n,
                        int *r) {
  static const char *const names[] = {"n", "r"};
  PyObject *slots[2];
  return take_arguments(function, names, 2, 2, args, nargs, kwnames, slots) && to_int(slots[0], n) &&
         to_int(slots[1], r);
}

static PyObject *py_nPr(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  (void)module;
  int n = 0, r = 0;
  if (!take_n_and_r("nPr", args, nargs, kwnames, &n, &r)) return NULL;
  return PyFloat_FromDouble(nubo_nPr(n, r));
}

static PyObject *py_nCr(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  (void)module;
  int n = 0, r = 0;
  if (!take_n_and_r("nCr", args, nargs, kwnames, &n, &r)) return NULL;
  return PyFloat_FromDouble(nubo_nCr(n, r));
}

static PyObject *py_log_base(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  static const char *const names[] = {"base", "x"};
  double v[2];
  if (!take_reals(module, "log_base", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_log_base(v[0], v[1]));
}

/* ---- Statistics --------------------------------------------------------
 * Values come from a buffer of C doubles, read in place when it is one
 * contiguous row, or else value by value from any iterable of reals. A
 * buffer of another format is iterated like any sequence, so its bytes are
 * never taken for doubles. */

typedef struct {
  const double *values;
  Py_ssize_t count;
  double *copy;    /* PyMem_Free it */
  Py_buffer view;  /* PyBuffer_Release it when view.obj is set */
} stat_values;

static int is_native_double(const char *format) {
  if (format == NULL) return 0; /* no format given means bytes */
  if (format[0] == '@' || format[0] == '=') ++format;
#if PY_LITTLE_ENDIAN
  else if (format[0] == '<') ++format;
#else
  else if (format[0] == '>' || format[0] == '!') ++format;
#endif
  return strcmp(format, "d") == 0;
}

/* 1 when `data` is a one-dimensional buffer of doubles and its values are
 * taken, 0 when it is something else (no exception), -1 on an error. */
static int take_double_buffer(PyObject *data, stat_values *taken) {
  if (!PyObject_CheckBuffer(data)) return 0;
  if (PyObject_GetBuffer(data, &taken->view, PyBUF_RECORDS_RO) != 0) {
    PyErr_Clear(); /* an exporter that cannot give this view: read it as a sequence */
    return 0;
  }
  const Py_buffer *view = &taken->view;
  if (view->ndim != 1) {
    PyErr_Format(PyExc_TypeError, "expected a buffer of one dimension, got %d", view->ndim);
    return -1;
  }
  if (view->itemsize != (Py_ssize_t)sizeof(double) || !is_native_double(view->format)) {
    PyBuffer_Release(&taken->view);
    return 0;
  }
  taken->count = view->shape[0];
  if (view->strides[0] == (Py_ssize_t)sizeof(double)) {
    taken->values = (const double *)view->buf;
    return 1;
  }
  taken->copy = PyMem_New(double, (size_t)(taken->count > 0 ? taken->count : 1));
  if (taken->copy == NULL) {
    PyErr_NoMemory();
    return -1;
  }
  const char *item = (const char *)view->buf;
  for (Py_ssize_t i = 0; i < taken->count; ++i, item += view->strides[0]) {
    memcpy(&taken->copy[i], item, sizeof(double));
  }
  taken->values = taken->copy;
  return 1;
}

static int take_iterable(PyObject *module, PyObject *data, stat_values *taken) {
  PyObject *sequence = PyList_CheckExact(data) || PyTuple_CheckExact(data) ? Py_NewRef(data) : PySequence_List(data);
  if (sequence == NULL) return 0;
  taken->count = PySequence_Fast_GET_SIZE(sequence);
  PyObject **items = PySequence_Fast_ITEMS(sequence);
  taken->copy = PyMem_New(double, (size_t)(taken->count > 0 ? taken->count : 1));
  int ok = taken->copy != NULL;
  if (!ok) PyErr_NoMemory();
  for (Py_ssize_t i = 0; ok && i < taken->count; ++i) ok = to_real(module, items[i], &taken->copy[i]);
  Py_DECREF(sequence);
  taken->values = taken->copy;
  return ok;
}

static void release_stat_values(stat_values *taken) {
  PyMem_Free(taken->copy);
  if (taken->view.obj != NULL) PyBuffer_Release(&taken->view);
}

static PyObject *py_stat_1var(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  static const char *const names[] = {"values"};
  PyObject *slots[1];
  if (!take_arguments("stat_1var", names, 1, 1, args, nargs, kwnames, slots)) return NULL;
  stat_values taken;
  memset(&taken, 0, sizeof taken);
  int status = take_double_buffer(slots[0], &taken);
  if (status == 0) status = take_iterable(module, slots[0], &taken) ? 1 : -1;
  if (status < 0) {
    release_stat_values(&taken);
    return NULL;
  }
  if (taken.count > INT_MAX) {
    release_stat_values(&taken);
    PyErr_SetString(PyExc_OverflowError, "stat_1var takes at most 2**31 - 1 values");
    return NULL;
  }
  double f[5];
  int summarised;
  if (taken.count < stat_gil_from) {
    summarised = nubo_stat_1var(taken.values, (int)taken.count, &f[0], &f[1], &f[2], &f[3], &f[4]);
  } else {
    Py_BEGIN_ALLOW_THREADS summarised =
        nubo_stat_1var(taken.values, (int)taken.count, &f[0], &f[1], &f[2], &f[3], &f[4]);
    Py_END_ALLOW_THREADS
  }
  release_stat_values(&taken);
  if (!summarised) return raise_naming("cannot summarise %R: there are no values", slots, 1);
  PyObject *figures = real_tuple(5, f);
  if (figures == NULL) return NULL;
  /* tuple.__new__(Stats, figures), as the named tuple's own _make does. */
  PyObject *new_args = PyTuple_Pack(1, figures);
  Py_DECREF(figures);
  if (new_args == NULL) return NULL;
  PyObject *stats = PyTuple_Type.tp_new((PyTypeObject *)state_of(module)->stats_type, new_args, NULL);
  Py_DECREF(new_args);
  return stats;
}

/* ---- Vectors and determinants ------------------------------------------ */

static const char *const two_vector_names[] = {"ax", "ay", "az", "bx", "by", "bz"};

static PyObject *py_vec3_dot(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  double v[6];
  if (!take_reals(module, "vec3_dot", two_vector_names, 6, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_vec3_dot(v[0], v[1], v[2], v[3], v[4], v[5]));
}

static PyObject *py_vec3_cross(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  double v[6];
  if (!take_reals(module, "vec3_cross", two_vector_names, 6, args, nargs, kwnames, v)) return NULL;
  double xyz[3];
  nubo_vec3_cross(&xyz[0], &xyz[1], &xyz[2], v[0], v[1], v[2], v[3], v[4], v[5]);
  return real_tuple(3, xyz);
}

static PyObject *py_vec3_mag(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  static const char *const names[] = {"x", "y", "z"};
  double v[3];
  if (!take_reals(module, "vec3_mag", names, 3, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_vec3_mag(v[0], v[1], v[2]));
}

static PyObject *py_matrix_det2x2(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                  PyObject *kwnames) {
  static const char *const names[] = {"a", "b", "c", "d"};
  double v[4];
  if (!take_reals(module, "matrix_det2x2", names, 4, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_matrix_det2x2(v[0], v[1], v[2], v[3]));
}

static PyObject *py_matrix_det3x3(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                  PyObject *kwnames) {
  static const char *const names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  double v[9];
  if (!take_reals(module, "matrix_det3x3", names, 9, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_matrix_det3x3(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]));
}

/* ---- Cubic polynomials ------------------------------------------------- */

static PyObject *py_poly_derivative(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                    PyObject *kwnames) {
  static const char *const names[] = {"a", "b", "c", "d", "x"};
  double v[5];
  if (!take_reals(module, "poly_derivative", names, 5, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_poly_derivative(v[0], v[1], v[2], v[3], v[4]));
}

static PyObject *py_poly_integral(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                  PyObject *kwnames) {
  static const char *const names[] = {"a", "b", "c", "d", "lower", "upper"};
  double v[6];
  if (!take_reals(module, "poly_integral", names, 6, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_poly_integral(v[0], v[1], v[2], v[3], v[4], v[5]));
}

/* ---- Complex numbers --------------------------------------------------- */

static const char *const two_complex_names[] = {"a_re", "a_im", "b_re", "b_im"};

static PyObject *py_complex_add(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                PyObject *kwnames) {
  double v[4], z[2];
  if (!take_reals(module, "complex_add", two_complex_names, 4, args, nargs, kwnames, v)) return NULL;
  nubo_complex_add(&z[0], &z[1], v[0], v[1], v[2], v[3]);
  return real_tuple(2, z);
}

static PyObject *py_complex_sub(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                PyObject *kwnames) {
  double v[4], z[2];
  if (!take_reals(module, "complex_sub", two_complex_names, 4, args, nargs, kwnames, v)) return NULL;
  nubo_complex_sub(&z[0], &z[1], v[0], v[1], v[2], v[3]);
  return real_tuple(2, z);
}

static PyObject *py_complex_mul(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                PyObject *kwnames) {
  double v[4], z[2];
  if (!take_reals(module, "complex_mul", two_complex_names, 4, args, nargs, kwnames, v)) return NULL;
  nubo_complex_mul(&z[0], &z[1], v[0], v[1], v[2], v[3]);
  return real_tuple(2, z);
}

static PyObject *py_complex_div(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                PyObject *kwnames) {
  PyObject *slots[4];
  double v[4], z[2];
  if (!take_arguments("complex_div", two_complex_names, 4, 4, args, nargs, kwnames, slots) ||
      !to_reals(module, slots, 4, v)) {
    return NULL;
  }
  if (!nubo_complex_div(&z[0], &z[1], v[0], v[1], v[2], v[3])) {
    return raise_naming("cannot divide by %R: its squared modulus is below 1e-12", slots + 2, 2);
  }
  return real_tuple(2, z);
}

static PyObject *py_complex_mag(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                PyObject *kwnames) {
  static const char *const names[] = {"re", "im"};
  double v[2];
  if (!take_reals(module, "complex_mag", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_complex_mag(v[0], v[1]));
}

static PyObject *py_complex_arg(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                PyObject *kwnames) {
  static const char *const names[] = {"re", "im"};
  double v[2];
  if (!take_reals(module, "complex_arg", names, 2, args, nargs, kwnames, v)) return NULL;
  return PyFloat_FromDouble(nubo_complex_arg(v[0], v[1]));
}

/* ---- The module's map: one line per function, in the header's order ------ */

#include "nubo_docs.h"

#define NUBO_METHOD(name) {#name, (PyCFunction)(void (*)(void))py_##name, METH_FASTCALL | METH_KEYWORDS, name##_doc}

static PyMethodDef nubo_methods[] = {
    NUBO_METHOD(eval_expr),
    NUBO_METHOD(solve_poly_eq),
    NUBO_METHOD(solve_cramers_2x2),
    NUBO_METHOD(solve_remainder_2nd_deg),
    NUBO_METHOD(solve_fractional_linear),
    NUBO_METHOD(solve_radical_equation),
    NUBO_METHOD(solve_parallel_resistors),
    NUBO_METHOD(solve_ohms_law),
    NUBO_METHOD(solve_power),
    NUBO_METHOD(solve_critical_angle),
    NUBO_METHOD(solve_wave_speed),
    NUBO_METHOD(solve_centripetal_scaling),
    NUBO_METHOD(solve_hypotenuse),
    NUBO_METHOD(solve_rectangle_area),
    NUBO_METHOD(solve_rectangle_perimeter),
    NUBO_METHOD(solve_circle_circumference),
    NUBO_METHOD(solve_discount),
    NUBO_METHOD(solve_vat),
    NUBO_METHOD(is_prime),
    NUBO_METHOD(gcd),
    NUBO_METHOD(lcm),
    NUBO_METHOD(factorial),
    NUBO_METHOD(nPr),
    NUBO_METHOD(nCr),
    NUBO_METHOD(log_base),
    NUBO_METHOD(stat_1var),
    NUBO_METHOD(vec3_dot),
    NUBO_METHOD(vec3_cross),
    NUBO_METHOD(vec3_mag),
    NUBO_METHOD(matrix_det2x2),
    NUBO_METHOD(matrix_det3x3),
    NUBO_METHOD(poly_derivative),
    NUBO_METHOD(poly_integral),
    NUBO_METHOD(complex_add),
    NUBO_METHOD(complex_sub),
    NUBO_METHOD(complex_mul),
    NUBO_METHOD(complex_div),
    NUBO_METHOD(complex_mag),
    NUBO_METHOD(complex_arg),
    {NULL, NULL, 0, NULL},
};

/* ---- Module set-up ------------------------------------------------------ */

static PyObject *make_stats_type(void) {
  PyObject *collections = PyImport_ImportModule("collections");
  if (collections == NULL) return NULL;
  PyObject *stats = PyObject_CallMethod(collections, "namedtuple", "ss", "Stats",
                                        "mean sample_sd population_sd sum sum_sq");
  Py_DECREF(collections);
  if (stats == NULL) return NULL;
  PyObject *doc = PyUnicode_FromString("The figures of stat_1var, in the order the C function writes them.");
  PyObject *module_name = PyUnicode_FromString("nubo");
  if (doc == NULL || module_name == NULL || PyObject_SetAttrString(stats, "__doc__", doc) != 0 ||
      PyObject_SetAttrString(stats, "__module__", module_name) != 0) {
    Py_CLEAR(stats);
  }
  Py_XDECREF(doc);
  Py_XDECREF(module_name);
  return stats;
}

static PyObject *import_attribute(const char *module_name, const char *attribute) {
  PyObject *module = PyImport_ImportModule(module_name);
  if (module == NULL) return NULL;
  PyObject *value = PyObject_GetAttrString(module, attribute);
  Py_DECREF(module);
  return value;
}

static int nubo_exec(PyObject *module) {
  module_state *state = state_of(module);
  state->real_abc = import_attribute("numbers", "Real");
  if (state->real_abc == NULL) return -1;
  state->stats_type = make_stats_type();
  if (state->stats_type == NULL) return -1;
  return PyModule_AddObjectRef(module, "Stats", state->stats_type);
}

static int nubo_traverse(PyObject *module, visitproc visit, void *arg) {
  module_state *state = state_of(module);
  Py_VISIT(state->stats_type);
  Py_VISIT(state->real_abc);
  return 0;
}

static int nubo_clear(PyObject *module) {
  module_state *state = state_of(module);
  Py_CLEAR(state->stats_type);
  Py_CLEAR(state->real_abc);
  return 0;
}

static void nubo_free(void *module) { nubo_clear((PyObject *)module); }

static PyModuleDef_Slot nubo_slots[] = {
    {Py_mod_exec, nubo_exec},
    {0, NULL},
};

static struct PyModuleDef nubo_module = {
    PyModuleDef_HEAD_INIT,
    .m_name = "nubo._nubo",
    .m_doc = "The compiled functions of nubo; import them from the nubo package.",
    .m_size = sizeof(module_state),
    .m_methods = nubo_methods,
    .m_slots = nubo_slots,
    .m_traverse = nubo_traverse,
    .m_clear = nubo_clear,
    .m_free = nubo_free,
};

PyMODINIT_FUNC PyInit__nubo(void) { return PyModuleDef_Init(&nubo_module); }
