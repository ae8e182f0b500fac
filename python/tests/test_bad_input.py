"""Random Python objects fed to every function: the right exception, never a crash.

Each argument is checked in order, so a call raises what its first unfit
argument calls for: TypeError for a wrong type, OverflowError for an integer
outside the C type (or too large for a double), ValueError for a NUL in a
text. A call whose arguments all fit returns, or raises ValueError where the
C function reports failure.
"""

import array
import decimal
import fractions
import inspect
import math
import os
import random
import unittest

import nubo


class HasIndex:
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class HasFloat:
    def __float__(self):
        return 1.5


# Each object with what it is as each kind of parameter: None when it fits,
# else the exception it must raise.
REAL, INT32, LONG, TEXT = range(4)
FITS = None
POOL = [
    # object                 real           int32          long           text
    (0,                      FITS,          FITS,          FITS,          TypeError),
    (True,                   FITS,          FITS,          FITS,          TypeError),
    (-7,                     FITS,          FITS,          FITS,          TypeError),
    (2**31,                  FITS,          OverflowError, FITS,          TypeError),
    (-(2**63) - 1,           FITS,          OverflowError, OverflowError, TypeError),
    (2**64 + 12,             FITS,          OverflowError, OverflowError, TypeError),
    (10**400,                OverflowError, OverflowError, OverflowError, TypeError),
    (2.5,                    FITS,          TypeError,     TypeError,     TypeError),
    (math.nan,               FITS,          TypeError,     TypeError,     TypeError),
    (-math.inf,              FITS,          TypeError,     TypeError,     TypeError),
    (fractions.Fraction(1, 3), FITS,        TypeError,     TypeError,     TypeError),
    (decimal.Decimal("1.5"), TypeError,     TypeError,     TypeError,     TypeError),
    (1 + 2j,                 TypeError,     TypeError,     TypeError,     TypeError),
    (HasIndex(5),            TypeError,     FITS,          FITS,          TypeError),
    (HasIndex(2**70),        TypeError,     OverflowError, OverflowError, TypeError),
    (HasFloat(),             TypeError,     TypeError,     TypeError,     TypeError),
    (None,                   TypeError,     TypeError,     TypeError,     TypeError),
    ("1+1",                  TypeError,     TypeError,     TypeError,     FITS),
    ("1\0+1",                TypeError,     TypeError,     TypeError,     ValueError),
    (b"2*x = 4",             TypeError,     TypeError,     TypeError,     FITS),
    (bytearray(b"(\0"),      TypeError,     TypeError,     TypeError,     ValueError),
    ("\udc80",               TypeError,     TypeError,     TypeError,     ValueError),  # no UTF-8 form
    (array.array("f", [1]),  TypeError,     TypeError,     TypeError,     TypeError),
    (memoryview(b"12"),      TypeError,     TypeError,     TypeError,     TypeError),
    ([1.0, 2.0],             TypeError,     TypeError,     TypeError,     TypeError),
    (object(),               TypeError,     TypeError,     TypeError,     TypeError),
]

INTEGER_PARAMETERS = {"solve_ohms_law": {"mode": INT32}, "solve_power": {"mode": INT32},
                      "is_prime": {"n": LONG}, "gcd": {"a": LONG, "b": LONG}, "lcm": {"a": LONG, "b": LONG},
                      "factorial": {"n": INT32}, "nPr": {"n": INT32, "r": INT32}, "nCr": {"n": INT32, "r": INT32}}
TEXT_PARAMETERS = {"expr", "equation"}
# Values for stat_1var, with the exception each must raise (FITS: returns or ValueError).
SEQUENCES = [
    ([1, 2.5, fractions.Fraction(1, 2)], FITS), ([], FITS), (array.array("i", [1, 2]), FITS),
    (array.array("d"), FITS), (range(5), FITS), (iter([1.0, 2.0]), FITS), (b"\x01", FITS),
    ([1, None], TypeError), (["1"], TypeError), ([10**400], OverflowError), (None, TypeError),
    (5, TypeError), ("12", TypeError), ([[1.0]], TypeError), ({1.0: 2}, FITS),
]


def functions():
    return [getattr(nubo, name) for name in nubo.__all__ if name not in ("LibraryNotFound", "Stats")]


def kind_of(function, parameter):
    if parameter in TEXT_PARAMETERS:
        return TEXT
    return INTEGER_PARAMETERS.get(function.__name__, {}).get(parameter, REAL)


class RandomObjects(unittest.TestCase):
    def check_call(self, function, args, expected):
        description = "%s%r" % (function.__name__, tuple(args))
        try:
            function(*args)
        except (TypeError, OverflowError, ValueError) as error:
            if expected is FITS:
                self.assertIs(type(error), ValueError, description)
            else:
                self.assertIsInstance(error, expected, description)
        else:
            self.assertIs(expected, FITS, description)

    def test_every_function_with_random_arguments(self):
        seed = int(os.environ.get("NUBO_TEST_SEED", "20261222"))
        generate = random.Random(seed)
        for function in functions():
            parameters = [p for p in inspect.signature(function).parameters if p != "variable"]
            for _ in range(300):
                args, expected = [], FITS
                for parameter in parameters:
                    if parameter == "values":
                        value, outcome = generate.choice(SEQUENCES)
                    else:
                        entry = generate.choice(POOL)
                        value, outcome = entry[0], entry[1 + kind_of(function, parameter)]
                    args.append(value)
                    if expected is FITS:
                        expected = outcome
                with self.subTest(seed=seed, function=function.__name__):
                    self.check_call(function, args, expected)

    def test_wrong_argument_counts(self):
        for function in functions():
            count = len(inspect.signature(function).parameters)
            for wrong in (0, count + 1, count + 5):
                if function.__name__ == "solve_poly_eq" and wrong == 0:
                    continue
                with self.assertRaises(TypeError, msg="%s with %d arguments" % (function.__name__, wrong)):
                    function(*([1.0] * wrong))
            with self.assertRaises(TypeError):
                function(1.0, no_such_parameter=1)

    def test_the_variable_of_an_equation(self):
        for variable, raised in (("y", None), (b"y", None), ("xy", ValueError), ("é", ValueError),
                                 (None, TypeError), (3.5, TypeError)):
            if raised is None:
                self.assertEqual(nubo.solve_poly_eq("2y = 4", variable), (2.0,))
            else:
                with self.assertRaises(raised):
                    nubo.solve_poly_eq("2y = 4", variable)


if __name__ == "__main__":
    unittest.main()
