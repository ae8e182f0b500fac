"""Random Python objects fed to every function: the right exception, never a crash.

Each argument is checked in order, so a call raises what its first unfit
argument calls for: TypeError for a wrong type, OverflowError for an integer
outside the C type (or too large for a double), ValueError for a NUL in a
text. A call whose arguments all fit returns, or raises ValueError where the
C function reports failure.
"""

import array
import ctypes
import decimal
import fractions
import inspect
import math
import os
import random
import sys
import tracemalloc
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


class LyingName(type):
    """A metaclass whose classes give no str for __name__."""

    @property
    def __name__(cls):
        return 42


class OfLyingType(metaclass=LyingName):
    pass


class EmptiesItsList:
    """An item whose conversion empties the list it is in."""

    def __init__(self, container):
        self.container = container

    def __float__(self):
        self.container.clear()
        return 2.5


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
    (decimal.Decimal("1.5"), FITS,          TypeError,     TypeError,     TypeError),
    (1 + 2j,                 TypeError,     TypeError,     TypeError,     TypeError),
    (HasIndex(5),            FITS,          FITS,          FITS,          TypeError),
    (HasIndex(2**70),        FITS,          OverflowError, OverflowError, TypeError),
    (HasIndex(10**400),      OverflowError, OverflowError, OverflowError, TypeError),
    (HasFloat(),             FITS,          TypeError,     TypeError,     TypeError),
    (OfLyingType(),          TypeError,     TypeError,     TypeError,     TypeError),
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

# The column of POOL for each kind of parameter the pool is drawn for; a
# kind not here is no kind these tests know, and fails them.
POOL_COLUMNS = {"d": REAL, "i": INT32, "l": LONG, "t": TEXT}
# Values for stat_1var, with the exception each must raise (FITS: returns or ValueError).
SEQUENCES = [
    ([1, 2.5, fractions.Fraction(1, 2)], FITS), ([], FITS), (array.array("i", [1, 2]), FITS),
    (array.array("d"), FITS), (range(5), FITS), (iter([1.0, 2.0]), FITS), (b"\x01", FITS),
    ([1, None], TypeError), (["1"], TypeError), ([10**400], OverflowError), (None, TypeError),
    (5, TypeError), ("12", TypeError), ([[1.0]], TypeError), ({1.0: 2}, FITS),
]


def functions():
    return [getattr(nubo, function["name"]) for function in nubo.FUNCTIONS]


def kinds_of(function):
    """Each parameter's kind letter, by name, as the table gives them."""
    entry = next(f for f in nubo.FUNCTIONS if f["name"] == function.__name__)
    return dict(zip(entry["parameters"], entry["inputs"]))


class RandomObjects(unittest.TestCase):
    def check_call(self, function, args, expected):
        description = "%s%r" % (function.__name__, tuple(args))
        try:
            function(*args)
        except (TypeError, OverflowError, ValueError) as error:
            if expected is FITS:
                self.assertIn(type(error), (ValueError, nubo.TextError), description)
            else:
                self.assertIsInstance(error, expected, description)
        else:
            self.assertIs(expected, FITS, description)

    def test_every_function_with_random_arguments(self):
        seed = int(os.environ.get("NUBO_TEST_SEED", "20261222"))
        generate = random.Random(seed)
        for function in functions():
            # Each parameter but an equation's variable, which has its own test.
            kinds = [kind for kind in kinds_of(function).values() if kind != "c"]
            for _ in range(300):
                args, expected = [], FITS
                for kind in kinds:
                    if kind == "a":
                        value, outcome = generate.choice(SEQUENCES)
                    else:
                        entry = generate.choice(POOL)
                        value, outcome = entry[0], entry[1 + POOL_COLUMNS[kind]]
                    args.append(value)
                    if expected is FITS:
                        expected = outcome
                with self.subTest(seed=seed, function=function.__name__):
                    self.check_call(function, args, expected)

    def test_wrong_argument_counts(self):
        for function in functions():
            count = len(inspect.signature(function).parameters)
            for wrong in (0, count + 1, count + 5):
                with self.assertRaises(TypeError, msg="%s with %d arguments" % (function.__name__, wrong)):
                    function(*([1.0] * wrong))
            with self.assertRaises(TypeError):
                function(1.0, no_such_parameter=1)

    def test_the_variable_of_an_equation(self):
        for variable, raised in (("y", None), (b"y", None), (bytearray(b"y"), None), ("xy", TypeError), (b"", TypeError),
                                 (bytearray(b"yy"), TypeError), ("é", ValueError),
                                 ("\udc80", ValueError), (None, TypeError), (3.5, TypeError), (2**62, TypeError),
                                 (OfLyingType(), TypeError)):
            if raised is None:
                self.assertEqual(nubo.solve_poly_eq("2y = 4", variable), (2.0,))
            else:
                with self.assertRaises(raised):
                    nubo.solve_poly_eq("2y = 4", variable)


# The C type of each integer kind, whose range the kind must be.
C_INTEGERS = {"int": ctypes.c_int, "int64_t": ctypes.c_int64}


class IntegerRanges(unittest.TestCase):
    def call(self, function, k, value, **options):
        """function with `value` as input k and 1 as every other."""
        args = [1] * len(next(f for f in nubo.FUNCTIONS if f["name"] == function.__name__)["parameters"])
        args[k] = value
        return function(*args, **options)

    def assert_refused(self, function, k, value, message):
        with self.assertRaises(OverflowError, msg="%s(%r)" % (function.__name__, value)) as raised:
            self.call(function, k, value)
        self.assertIn(message, str(raised.exception))

    def assert_taken(self, function, k, value):
        """Taken: the call answers, or fails as the function does, never for the argument's range."""
        try:
            self.call(function, k, value)
        except (ValueError, OverflowError) as error:
            self.assertNotIn("does not fit", str(error), "%s(%r)" % (function.__name__, value))

    def test_each_integer_parameter_takes_its_kinds_range_and_nothing_beyond(self):
        import nubo.elementwise as ew
        for f in nubo.FUNCTIONS:
            for k, letter in enumerate(f["inputs"]):
                kind = nubo.KINDS[letter]
                if kind["integer_bits"] == 0:
                    continue
                bits = 8 * ctypes.sizeof(C_INTEGERS[kind["c_type"]])
                self.assertEqual((kind["integer_bits"], kind["lowest"], kind["highest"]),
                                 (bits, -2**(bits - 1), 2**(bits - 1) - 1), letter)
                lowest, highest = kind["lowest"], kind["highest"]
                scalar, rows = getattr(nubo, f["name"]), getattr(ew, f["name"])
                name = f["parameters"][k]
                for value in (lowest, highest):
                    self.assert_taken(scalar, k, value)
                    self.call(rows, k, [value, value], errors="coerce")  # a column of them is read
                for value in (lowest - 1, highest + 1):
                    self.assert_refused(scalar, k, value, "argument '%s' does not fit in a %d-bit" % (name, bits))
                    self.assert_refused(rows, k, [0, value], "argument '%s' does not fit in a %d-bit" % (name, bits))
                if bits < 64:  # a buffer of int64s, beyond the kind at either end
                    for value in (lowest - 1, highest + 1):
                        self.assert_refused(rows, k, array.array("q", [0, value]),
                                            "argument '%s': row 1 does not fit in a %d-bit" % (name, bits))


class HostileObjects(unittest.TestCase):
    def test_an_item_that_empties_its_list_mid_call(self):
        values = [1.0]
        values += [EmptiesItsList(values), 3.0, 4.0]
        stats = nubo.stat_1var(values)  # the list is empty by the time the third item would be read
        self.assertEqual(stats.sum, 3.5)
        self.assertEqual(values, [])

    def test_a_type_whose_name_lies_is_named_by_the_interpreter(self):
        with self.assertRaises(TypeError) as raised:
            nubo.gcd(OfLyingType(), 1)
        self.assertIn("OfLyingType", str(raised.exception))
        with self.assertRaises(TypeError):
            nubo.eval_expr(OfLyingType())

    def test_a_buffer_without_strides_is_read(self):
        self.assertEqual(nubo.stat_1var((ctypes.c_double * 3)(1, 2, 3)).sum, 6.0)
        self.assertEqual(nubo.stat_1var((ctypes.c_int8 * 2)(-1, 3)).sum, 2.0)

    def test_buffers_of_no_real_numbers_raise_type_error(self):
        with self.assertRaises(TypeError):
            nubo.stat_1var(memoryview(b"\0" * 16).cast("c"))


    # The calls' arguments, made once, so that a reference a call keeps shows
    # in their counts; memory a call keeps shows in tracemalloc.
    BIG, HUGE, INDEX = 2**64, 10**400, HasIndex(2**70)
    BAD_TEXT, NUL_TEXT, TEXT_BYTES = "(2", "1\0", bytearray(b"1+")
    VALUES, FLOATS = array.array("d", [1.0, 2.0]), array.array("f", [1.0, 2.0])
    WORDS, DECIMAL = [1.0, "x"], decimal.Decimal(1)
    CALLS = [
        lambda t: nubo.eval_expr(t.BAD_TEXT), lambda t: nubo.eval_expr(t.TEXT_BYTES),
        lambda t: nubo.eval_expr(t.NUL_TEXT), lambda t: nubo.solve_poly_eq(t.TEXT_BYTES, "xy"),
        lambda t: nubo.solve_poly_eq(t.BAD_TEXT, None), lambda t: nubo.gcd(t.BIG, 1),
        lambda t: nubo.gcd(t.INDEX, 1), lambda t: nubo.nCr(1.5, t.BIG),
        lambda t: nubo.solve_hypotenuse(t.DECIMAL, 1), lambda t: nubo.solve_hypotenuse(t.HUGE, 1),
        lambda t: nubo.solve_ohms_law(5, t.BIG, 1, 1), lambda t: nubo.complex_div(t.BIG, 1, 0, 0),
        lambda t: nubo.solve_cramers_2x2(1, 2, 3, 2, 4, t.BIG), lambda t: nubo.stat_1var(t.WORDS),
        lambda t: nubo.stat_1var(t.FLOATS), lambda t: nubo.stat_1var(t.VALUES),
        lambda t: nubo.stat_1var(memoryview(t.VALUES).cast("B").cast("d", (1, 2))),
        lambda t: nubo.gcd(t.BIG, c=2), lambda t: nubo.vec3_dot(t.BIG),
    ]

    def run_all(self, times):
        for _ in range(times):
            for call in self.CALLS:
                try:
                    call(self)
                except (TypeError, ValueError, OverflowError):
                    pass

    def test_failing_and_passing_calls_keep_no_reference_and_no_memory(self):
        arguments = [self.BIG, self.HUGE, self.INDEX, self.BAD_TEXT, self.NUL_TEXT, self.TEXT_BYTES, self.VALUES,
                     self.FLOATS, self.WORDS, self.DECIMAL]
        self.run_all(100)  # warm caches: interned strings, the ABC cache of numbers.Real
        counts = [sys.getrefcount(a) for a in arguments]
        tracemalloc.start()
        before = tracemalloc.get_traced_memory()[0]
        self.run_all(2000)
        grown = tracemalloc.get_traced_memory()[0] - before
        tracemalloc.stop()
        self.assertEqual([sys.getrefcount(a) for a in arguments], counts)
        # 38,000 calls: a leaked object a call would be a megabyte.
        self.assertLess(grown, 64 * 1024)

    def test_buffers_are_released_on_every_path(self):
        values = array.array("d", [1.0, 2.0])
        nubo.stat_1var(values)
        values.append(3.0)  # BufferError while a view is still held
        grid = array.array("d", [1.0] * 4)
        with self.assertRaises(TypeError):
            nubo.stat_1var(memoryview(grid).cast("B").cast("d", (2, 2)))
        grid.append(5.0)
        floats = array.array("f", [1.0])
        nubo.stat_1var(floats)
        floats.append(2.0)
        self.assertEqual(len(values) + len(grid) + len(floats), 10)


if __name__ == "__main__":
    unittest.main()
