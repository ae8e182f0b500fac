"""Python binding of nubo: exact, predictable numeric routines.

Every function takes plain numbers (or a text, or a sequence of numbers) and
returns plain floats, ints, bools or tuples of them. The values are those of
the C library to the last bit. Functions whose C form reports success raise
ValueError, naming the input, when it fails; functions whose C form returns
a sentinel value (-1.0, 0.0 or NaN) return it unchanged.

Texts may be str (encoded as UTF-8) or bytes.
"""

import ctypes
import numbers
import operator
import os
from collections import namedtuple

__version__ = "1.0.0"

__all__ = [
    "LibraryNotFound", "Stats",
    "eval_expr", "solve_poly_eq",
    "solve_cramers_2x2", "solve_remainder_2nd_deg", "solve_fractional_linear", "solve_radical_equation",
    "solve_parallel_resistors", "solve_ohms_law", "solve_power", "solve_critical_angle", "solve_wave_speed",
    "solve_centripetal_scaling", "solve_hypotenuse", "solve_rectangle_area", "solve_rectangle_perimeter",
    "solve_circle_circumference", "solve_discount", "solve_vat",
    "is_prime", "gcd", "lcm",
    "factorial", "nPr", "nCr", "log_base",
    "stat_1var",
    "vec3_dot", "vec3_cross", "vec3_mag", "matrix_det2x2", "matrix_det3x3",
    "poly_derivative", "poly_integral",
    "complex_add", "complex_sub", "complex_mul", "complex_div", "complex_mag", "complex_arg",
]

_LIBRARY_NAME = "libnubo.so.1"


class LibraryNotFound(ImportError):
    """The nubo shared library could not be loaded from any of the places tried."""


def _load():
    tried = []
    candidates = []
    from_environment = os.environ.get("NUBO_LIBRARY")
    if from_environment:
        candidates.append(("NUBO_LIBRARY", from_environment))
    candidates.append(("beside the package", os.path.join(os.path.dirname(os.path.abspath(__file__)), _LIBRARY_NAME)))
    candidates.append(("the system loader", _LIBRARY_NAME))
    for where, path in candidates:
        try:
            return ctypes.CDLL(path)
        except OSError as error:
            tried.append("  %s: %s (%s)" % (where, path, error))
    raise LibraryNotFound("cannot load the nubo library; tried:\n" + "\n".join(tried))


_lib = _load()

_D = ctypes.c_double
_PD = ctypes.POINTER(ctypes.c_double)
_I = ctypes.c_int
_L = ctypes.c_long


def _declare(name, restype, *argtypes):
    function = getattr(_lib, name)
    function.restype = restype
    function.argtypes = list(argtypes)
    return function


_eval_expr = _declare("nubo_eval_expr", _I, ctypes.c_char_p, _PD)
_solve_poly_eq = _declare("nubo_solve_poly_eq", _I, ctypes.c_char_p, ctypes.c_char, _PD, _PD)
_solve_cramers_2x2 = _declare("nubo_solve_cramers_2x2", _I, _PD, _PD, *([_D] * 6))
_solve_remainder_2nd_deg = _declare("nubo_solve_remainder_2nd_deg", _D, _D, _D, _D, _D)
_solve_fractional_linear = _declare("nubo_solve_fractional_linear", _D, _D, _D, _D, _D)
_solve_radical_equation = _declare("nubo_solve_radical_equation", _D, _D, _D, _D)
_solve_parallel_resistors = _declare("nubo_solve_parallel_resistors", _D, _D, _D)
_solve_ohms_law = _declare("nubo_solve_ohms_law", _I, _I, _PD, _D, _D, _D)
_solve_power = _declare("nubo_solve_power", _D, _I, _D, _D, _D)
_solve_critical_angle = _declare("nubo_solve_critical_angle", _D, _D, _D)
_solve_wave_speed = _declare("nubo_solve_wave_speed", _D, _D, _D)
_solve_centripetal_scaling = _declare("nubo_solve_centripetal_scaling", _D, _D)
_solve_hypotenuse = _declare("nubo_solve_hypotenuse", _D, _D, _D)
_solve_rectangle_area = _declare("nubo_solve_rectangle_area", _D, _D, _D)
_solve_rectangle_perimeter = _declare("nubo_solve_rectangle_perimeter", _D, _D, _D)
_solve_circle_circumference = _declare("nubo_solve_circle_circumference", _D, _D)
_solve_discount = _declare("nubo_solve_discount", _D, _D, _D)
_solve_vat = _declare("nubo_solve_vat", _D, _D, _D)
_is_prime = _declare("nubo_is_prime", _I, _L)
_gcd = _declare("nubo_gcd", _L, _L, _L)
_lcm = _declare("nubo_lcm", _L, _L, _L)
_factorial = _declare("nubo_factorial", _D, _I)
_nPr = _declare("nubo_nPr", _D, _I, _I)
_nCr = _declare("nubo_nCr", _D, _I, _I)
_log_base = _declare("nubo_log_base", _D, _D, _D)
_stat_1var = _declare("nubo_stat_1var", _I, _PD, _I, _PD, _PD, _PD, _PD, _PD)
_vec3_dot = _declare("nubo_vec3_dot", _D, *([_D] * 6))
_vec3_cross = _declare("nubo_vec3_cross", None, _PD, _PD, _PD, *([_D] * 6))
_vec3_mag = _declare("nubo_vec3_mag", _D, _D, _D, _D)
_matrix_det2x2 = _declare("nubo_matrix_det2x2", _D, *([_D] * 4))
_matrix_det3x3 = _declare("nubo_matrix_det3x3", _D, *([_D] * 9))
_poly_derivative = _declare("nubo_poly_derivative", _D, *([_D] * 5))
_poly_integral = _declare("nubo_poly_integral", _D, *([_D] * 6))
_complex_add = _declare("nubo_complex_add", None, _PD, _PD, _D, _D, _D, _D)
_complex_sub = _declare("nubo_complex_sub", None, _PD, _PD, _D, _D, _D, _D)
_complex_mul = _declare("nubo_complex_mul", None, _PD, _PD, _D, _D, _D, _D)
_complex_div = _declare("nubo_complex_div", _I, _PD, _PD, _D, _D, _D, _D)
_complex_mag = _declare("nubo_complex_mag", _D, _D, _D)
_complex_arg = _declare("nubo_complex_arg", _D, _D, _D)

# ---- Conversions: checked, so that no value is silently truncated ----------


def _real(value):
    if isinstance(value, numbers.Real):
        return float(value)
    raise TypeError("expected a real number, got %s" % type(value).__name__)


def _reals(*values):
    return [_real(v) for v in values]


def _integer(value, bits):
    number = operator.index(value)
    if not -(1 << (bits - 1)) <= number < (1 << (bits - 1)):
        raise OverflowError("%d does not fit in a %d-bit signed integer" % (number, bits))
    return number


def _text(text):
    if isinstance(text, str):
        data = text.encode("utf-8")
    elif isinstance(text, (bytes, bytearray)):
        data = bytes(text)
    else:
        raise TypeError("expected str or bytes, got %s" % type(text).__name__)
    if b"\0" in data:
        raise ValueError("the text %r holds a NUL byte, where the library's texts end" % (text,))
    return data


def _variable(variable):
    data = variable.encode("utf-8") if isinstance(variable, str) else bytes(variable)
    if len(data) != 1:
        raise ValueError("the variable must be a single byte, got %r" % (variable,))
    return data


def _outputs(count):
    values = [ctypes.c_double() for _ in range(count)]
    return values, [ctypes.byref(v) for v in values]


# ---- Expression evaluation --------------------------------------------------


def eval_expr(expr):
    """Evaluate an arithmetic expression text and return its value.

    Numbers are decimal or hexadecimal as C's strtod reads them (from a digit
    or "."); the operators are + - * / ^ with parentheses and prefix signs.
    "^" groups from the right and a prefix sign binds tighter than "^"
    ("-2^2" is 4.0). Raises ValueError for malformed text, a divisor below
    1e-12 in magnitude, a non-finite value or nesting deeper than 256 levels.
    """
    (value,), (out,) = _outputs(1)
    if not _eval_expr(_text(expr), out):
        raise ValueError("cannot evaluate %r" % (expr,))
    return value.value


# ---- Equation text ------------------------------------------------------------


def solve_poly_eq(equation, variable="x"):
    """Solve a linear or quadratic equation text for `variable` (one byte).

    Returns the tuple of real roots: two roots (the one with +sqrt first, a
    double root twice), one root for a linear equation, or () when there is
    no real root, no term in the variable, or a degree above 2.
    """
    (root1, root2), (out1, out2) = _outputs(2)
    count = _solve_poly_eq(_text(equation), _variable(variable), out1, out2)
    return (root1.value, root2.value)[:count]


# ---- Algebraic solvers --------------------------------------------------------


def solve_cramers_2x2(a1, b1, c1, a2, b2, c2):
    """Solve a1*x + b1*y = c1, a2*x + b2*y = c2 by Cramer's rule; return (x, y).

    Raises ValueError when the determinant a1*b2 - a2*b1 is below 1e-12 in
    magnitude.
    """
    (x, y), outs = _outputs(2)
    if not _solve_cramers_2x2(*outs, *_reals(a1, b1, c1, a2, b2, c2)):
        raise ValueError("cannot solve the system %r: its determinant is near zero" % ((a1, b1, c1, a2, b2, c2),))
    return x.value, y.value


def solve_remainder_2nd_deg(a, b, c, r):
    """The remainder of a*x^2 + b*x + c on division by (x - r), ((r*r)*a + r*b) + c."""
    return _solve_remainder_2nd_deg(*_reals(a, b, c, r))


def solve_fractional_linear(a, b, c, d):
    """x of a*x/b + c = d, as ((d - c)*b)/a; NaN when a or b is below 1e-12 in magnitude."""
    return _solve_fractional_linear(*_reals(a, b, c, d))


def solve_radical_equation(a, b, c):
    """x of sqrt(a*x + b) = c by squaring, (c*c - b)/a; NaN when a is below 1e-12 in magnitude."""
    return _solve_radical_equation(*_reals(a, b, c))


# ---- Applied formulas ---------------------------------------------------------


def solve_parallel_resistors(r1, r2):
    """Two resistors in parallel, (r1*r2)/(r1 + r2); 0.0 when the sum is below 1e-12 in magnitude."""
    return _solve_parallel_resistors(*_reals(r1, r2))


def solve_ohms_law(mode, voltage, current, resistance):
    """Ohm's law solved for the quantity `mode` selects and returned.

    Mode 0: voltage = current * resistance; 1: current = voltage / resistance;
    2: resistance = voltage / current. The quantity solved for is not read.
    Raises ValueError for another mode or a divisor below 1e-12 in magnitude.
    """
    (value,), (out,) = _outputs(1)
    if not _solve_ohms_law(_integer(mode, 32), out, *_reals(voltage, current, resistance)):
        raise ValueError("cannot solve Ohm's law in mode %r for %r" % (mode, (voltage, current, resistance)))
    return value.value


def solve_power(mode, voltage, current, resistance):
    """Electrical power: mode 0 voltage*current, 1 current^2*resistance, 2 voltage^2/resistance.

    0.0 for another mode, or in mode 2 a resistance below 1e-12 in magnitude.
    """
    return _solve_power(_integer(mode, 32), *_reals(voltage, current, resistance))


def solve_critical_angle(incident_index, transmitted_index):
    """The critical angle in degrees, asin(transmitted/incident); -1.0 without total reflection or for an index <= 0."""
    return _solve_critical_angle(*_reals(incident_index, transmitted_index))


def solve_wave_speed(frequency, wavelength):
    """Wave speed, frequency * wavelength."""
    return _solve_wave_speed(*_reals(frequency, wavelength))


def solve_centripetal_scaling(speed_factor):
    """The growth of centripetal force when the speed is multiplied by speed_factor: its square."""
    return _solve_centripetal_scaling(_real(speed_factor))


def solve_hypotenuse(leg_a, leg_b):
    """The hypotenuse, hypot(leg_a, leg_b), finite where the squares would overflow."""
    return _solve_hypotenuse(*_reals(leg_a, leg_b))


def solve_rectangle_area(width, height):
    """A rectangle's area, width * height."""
    return _solve_rectangle_area(*_reals(width, height))


def solve_rectangle_perimeter(width, height):
    """A rectangle's perimeter: the sum width + height added to itself."""
    return _solve_rectangle_perimeter(*_reals(width, height))


def solve_circle_circumference(radius):
    """A circle's circumference, radius * 6.283185307179586."""
    return _solve_circle_circumference(_real(radius))


def solve_discount(price, percent):
    """The price after a discount of `percent` percent, price - (percent/100)*price."""
    return _solve_discount(*_reals(price, percent))


def solve_vat(price, percent):
    """The price with a tax of `percent` percent added, price + (percent/100)*price."""
    return _solve_vat(*_reals(price, percent))


# ---- Integers -------------------------------------------------------------------


def is_prime(n):
    """Whether the 64-bit integer n is prime, by trial division."""
    return bool(_is_prime(_integer(n, 64)))


def gcd(a, b):
    """The greatest common divisor of |a| and |b| (64-bit); -2**63 where the true answer is 2**63."""
    return _gcd(_integer(a, 64), _integer(b, 64))


def lcm(a, b):
    """The least common multiple of |a| and |b| (64-bit); 0 when either is 0 or the lcm exceeds 2**63 - 1."""
    return _lcm(_integer(a, 64), _integer(b, 64))


# ---- Counting and logarithm -----------------------------------------------------


def factorial(n):
    """n! as a float, the ascending product; -1.0 for negative n, inf from 171 on."""
    return _factorial(_integer(n, 32))


def nPr(n, r):
    """Ordered selections of r out of n as a float; 0.0 when r < 0 or r > n."""
    return _nPr(_integer(n, 32), _integer(r, 32))


def nCr(n, r):
    """Unordered selections of r out of n as a float, not rounded to an integer; 0.0 when r < 0 or r > n."""
    return _nCr(_integer(n, 32), _integer(r, 32))


def log_base(base, x):
    """log(x)/log(base); -1.0 when base <= 0, base == 1 or x <= 0."""
    return _log_base(*_reals(base, x))


# ---- Statistics -------------------------------------------------------------------

Stats = namedtuple("Stats", "mean sample_sd population_sd sum sum_sq")
Stats.__doc__ = "The figures of stat_1var, in the order the C function writes them."


def stat_1var(values):
    """One-pass statistics of a sequence of numbers, returned as a Stats named tuple.

    The sum and the sum of squares are single left-to-right chains of
    additions; the standard deviations come from the one-pass formulas
    (+0.0 where rounding leaves a variance below zero; the sample deviation
    of one value is +0.0). Raises ValueError for an empty sequence.
    """
    data = [_real(v) for v in values]
    if len(data) >= 1 << 31:
        raise OverflowError("stat_1var takes at most 2**31 - 1 values")
    array = (ctypes.c_double * len(data))(*data)
    figures, outs = _outputs(5)
    if not _stat_1var(array, len(data), *outs):
        raise ValueError("cannot summarise %r: there are no values" % (values,))
    return Stats(*(f.value for f in figures))


# ---- Vectors and determinants -------------------------------------------------------


def vec3_dot(ax, ay, az, bx, by, bz):
    """The dot product ((ax*bx) + (ay*by)) + (az*bz)."""
    return _vec3_dot(*_reals(ax, ay, az, bx, by, bz))


def vec3_cross(ax, ay, az, bx, by, bz):
    """The cross product a x b as a tuple (x, y, z)."""
    figures, outs = _outputs(3)
    _vec3_cross(*outs, *_reals(ax, ay, az, bx, by, bz))
    return tuple(f.value for f in figures)


def vec3_mag(x, y, z):
    """The magnitude sqrt(x*x + y*y + z*z) without scaling (inf when the squares overflow)."""
    return _vec3_mag(*_reals(x, y, z))


def matrix_det2x2(a, b, c, d):
    """The determinant of the rows (a, b), (c, d): (a*d) - (b*c)."""
    return _matrix_det2x2(*_reals(a, b, c, d))


def matrix_det3x3(a, b, c, d, e, f, g, h, i):
    """The determinant of the rows (a, b, c), (d, e, f), (g, h, i), expanded along the first row."""
    return _matrix_det3x3(*_reals(a, b, c, d, e, f, g, h, i))


# ---- Cubic polynomials ----------------------------------------------------------------


def poly_derivative(a, b, c, d, x):
    """The derivative of a*x^3 + b*x^2 + c*x + d at x; d is not used."""
    return _poly_derivative(*_reals(a, b, c, d, x))


def poly_integral(a, b, c, d, lower, upper):
    """The integral of a*x^3 + b*x^2 + c*x + d from lower to upper (the bounds are not ordered)."""
    return _poly_integral(*_reals(a, b, c, d, lower, upper))


# ---- Complex numbers ------------------------------------------------------------------


def _binary(function, a_re, a_im, b_re, b_im):
    (re, im), outs = _outputs(2)
    result = function(*outs, *_reals(a_re, a_im, b_re, b_im))
    return result, (re.value, im.value)


def complex_add(a_re, a_im, b_re, b_im):
    """The sum of a_re + a_im*i and b_re + b_im*i as a tuple (re, im)."""
    return _binary(_complex_add, a_re, a_im, b_re, b_im)[1]


def complex_sub(a_re, a_im, b_re, b_im):
    """The difference a - b as a tuple (re, im)."""
    return _binary(_complex_sub, a_re, a_im, b_re, b_im)[1]


def complex_mul(a_re, a_im, b_re, b_im):
    """The product a * b as a tuple (re, im)."""
    return _binary(_complex_mul, a_re, a_im, b_re, b_im)[1]


def complex_div(a_re, a_im, b_re, b_im):
    """The quotient a / b as a tuple (re, im).

    Raises ValueError when the divisor's squared modulus b_re^2 + b_im^2 is
    below 1e-12 (a modulus below about 1e-6).
    """
    divided, value = _binary(_complex_div, a_re, a_im, b_re, b_im)
    if not divided:
        raise ValueError("cannot divide by %r: its squared modulus is below 1e-12" % ((b_re, b_im),))
    return value


def complex_mag(re, im):
    """The modulus hypot(re, im)."""
    return _complex_mag(*_reals(re, im))


def complex_arg(re, im):
    """The argument atan2(im, re) in degrees, from -180 to 180."""
    return _complex_arg(*_reals(re, im))
