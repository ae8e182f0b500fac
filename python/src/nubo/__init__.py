"""nubo for Python: exact, predictable numeric routines.

Every function takes plain numbers (or a text, or a sequence of numbers) and
returns plain floats, ints, bools or tuples of them. The values are those of
the C library to the last bit: the library is compiled into the extension
module nubo._nubo from the same sources and with the same flags as
libnubo.so.1. Functions whose C form reports success raise ValueError,
naming the input, when it fails; functions whose C form returns a sentinel
value (-1.0, 0.0 or NaN) return it unchanged.

Texts may be str (encoded as UTF-8) or bytes. stat_1var reads a buffer of C
doubles (array.array('d'), a NumPy float64 array, a memoryview) in place.
Long calls release the GIL.
"""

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


class LibraryNotFound(ImportError):
    """nubo's compiled extension module could not be loaded (a broken or foreign install)."""


try:
    from ._nubo import *  # noqa: F401,F403 -- Stats and the 39 functions
except ImportError as error:
    raise LibraryNotFound("cannot load nubo's compiled extension module: %s" % error) from error
