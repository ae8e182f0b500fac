"""nubo.elementwise: every row the scalar function's bits, for any number of threads."""

import array
import ctypes
import inspect
import math
import os
import random
import struct
import unittest

import nubo
import nubo.elementwise as ew
from test_bad_input import EmptiesItsList

try:
    import numpy
except ImportError:
    numpy = None
try:
    import pandas
except ImportError:
    pandas = None


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def scalar_row(function, args):
    """The scalar function's answer for one row, as the columns hold it: a tuple, or None for a failure."""
    try:
        value = getattr(nubo, function["name"])(*args)
    except (ValueError, OverflowError):
        return None
    if isinstance(value, int) and not -2**63 <= value < 2**63:
        return None  # an answer no int64 holds fails its row
    if function["result"] == "roots":
        return tuple(value) + (math.nan,) * (2 - len(value))
    if isinstance(value, tuple):
        return value
    return (float(value) if isinstance(value, float) else int(value),)


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        return bits(float(a)) == bits(float(b))
    return a == b


# Calls that fit neither form of their function.
BAD_CALLS = [
    ("gcd", (1,), {}), ("gcd", (), {}), ("gcd", (1, 2, 3), {}), ("factorial", (1, 2), {}), ("factorial", (), {}),
    ("vec3_dot", (1, 2, 3), {}), ("solve_poly_eq", ("x", "x", 1), {}), ("solve_poly_eq", (), {"variable": "y"}),
    ("gcd", (1,), {"no_such_parameter": 2}), ("gcd", (1,), {"a": 2}), ("gcd", (1, 2, 3), {"a": 1}),
    ("gcd", (), {"b": 1}), ("gcd", (1, 2, 3), {"no_such_parameter": 1}), ("gcd", (1, 2), {"lenient": True}),
]
# Calls that fit no elementwise form, with its options.
BAD_ELEMENTWISE_CALLS = [
    ("gcd", (1, 2, 3), {"threads": 2}), ("gcd", (1, 2, 3), {"threads": 2, "errors": "coerce"}),
    ("solve_poly_eq", ("x", "x", 1), {"lenient": True}), ("factorial", (1, 2), {"out": None}),
]


def python_message(function, args, kwargs):
    """What CPython says of the call to a function defined in Python with this function's signature."""
    namespace = {}
    exec("def %s%s: pass" % (function.__name__, inspect.signature(function)), namespace)
    return raised_message(namespace[function.__name__], args, kwargs)


def raised_message(function, args, kwargs):
    try:
        function(*args, **kwargs)
    except TypeError as error:
        return str(error)
    raise AssertionError("%s%r %r raised no TypeError" % (function.__name__, args, kwargs))


TEXTS = {"t": ["2*(3+4)", "(2", "1/3", "2^0.5", "x^2 - 5x + 6 = 0", "2x = 4", "x^12 = 0", "x^2 + 1 = 0", "5 = 5"]}


class RowsAreTheScalarCalls(unittest.TestCase):
    def columns(self, function, rows, generate):
        columns = []
        for kind in function["inputs"]:
            if kind == "d":
                pool = [0.0, -0.0, 1.0, 1e-13, 2.5, -3.0, 1e300, math.inf, math.nan, 0.1]
                columns.append(array.array("d", (generate.choice(pool) if generate.random() < 0.5
                                                 else generate.uniform(-50, 50) for _ in range(rows))))
            elif kind == "i":
                columns.append(array.array("q", (generate.randint(-3, 60) for _ in range(rows))))
            elif kind == "l":
                pool = [0, 1, -1, 2**62, -(2**63), 2**63 - 1, 97, 2**40 + 15]
                columns.append(array.array("q", (generate.choice(pool) if generate.random() < 0.3
                                                 else generate.randint(-(2**40), 2**40) for _ in range(rows))))
            elif kind == "t":
                columns.append([generate.choice(TEXTS["t"]) for _ in range(rows)])
            elif kind == "c":
                columns.append("x")
        return columns

    def test_every_function_row_by_row_and_for_any_threads(self):
        generate = random.Random(20261223)
        rows = 300
        for index, function in enumerate(nubo.FUNCTIONS):
            if "a" in function["inputs"]:
                continue
            elementwise = getattr(ew, function["name"])
            columns = self.columns(function, rows, generate)
            results, mask = elementwise(*columns, errors="coerce")
            results = results if isinstance(results, tuple) else (results,)
            for threads in (2, 7):
                again, again_mask = elementwise(*columns, errors="coerce", threads=threads)
                again = again if isinstance(again, tuple) else (again,)
                self.assertEqual([a.tobytes() for a in again], [a.tobytes() for a in results], function["name"])
                self.assertEqual(again_mask.tobytes(), mask.tobytes())
            for row in range(rows):
                args = [column if isinstance(column, str) else column[row] for column in columns]
                expected = scalar_row(function, args)
                with self.subTest(function=function["name"], row=row, args=args):
                    self.assertEqual(mask[row], 1 if expected is None else 0)
                    if expected is not None:
                        got = tuple(result[row] for result in results)
                        self.assertTrue(all(same(x, y) for x, y in zip(got, expected)), (got, expected))

    def test_raise_names_the_first_failing_row(self):
        with self.assertRaisesRegex(ValueError, r"log_base\(\): row 2: "):
            ew.log_base(10, [1.0, 2.0, 0.0, -1.0], threads=3)
        with self.assertRaisesRegex(OverflowError, r"row 1"):
            ew.lcm([2, 2**62], 3)
        # An answer the scalar call gives as an int beyond int64 fails its row, as its docstring says.
        with self.assertRaisesRegex(OverflowError, r"^gcd\(\): row 1: the greatest common divisor is 2\^63, and no int64"):
            ew.gcd([6, -2**63], [4, 0])
        self.assertEqual(nubo.gcd(-2**63, 0), 2**63)
        self.assertIn("A row also fails where the greatest common divisor is 2^63", ew.gcd.__doc__)
        # Whichever thread finishes first, the row named is the first.
        for rows, threads in ((2, 2), (100000, 4)):
            with self.assertRaisesRegex(ValueError, r"log_base\(\): row 0: "):
                ew.log_base(10, [0.0] * rows, threads=threads)
        # Chunks go to threads as they become free: a late first failure is still the first.
        late = [1.0] * 50000 + [0.0] + [1.0] * 1000 + [-1.0] * 1000
        for threads in (1, 3, 8):
            with self.assertRaisesRegex(ValueError, r"row 50000: "):
                ew.log_base(10, late, threads=threads)
        values, mask = ew.log_base(10, [1.0, 0.0], errors="coerce")
        self.assertEqual(list(mask), [0, 1])
        self.assertTrue(math.isnan(values[1]))

    def test_the_lowest_failing_row_is_named_when_every_thread_finds_one(self):
        # Slow rows (about 50 us each), and one in 15 failing: each thread
        # takes a chunk before any failure is found, and meets a failure in
        # it; the threads started later hold later chunks. The row named is
        # the lowest of all, whichever thread found which.
        slow, failing = "+".join(["1"] * 3000), "(2"
        texts = [failing if i % 15 == 14 else slow for i in range(2048)]
        for threads in (2, 4, 8):
            for _ in range(10):
                with self.assertRaisesRegex(ValueError, r"^eval_expr\(\): row 14: "):
                    ew.eval_expr(texts, threads=threads)

    def test_results_that_are_no_answers_raise_or_are_masked(self):
        with self.assertRaisesRegex(OverflowError, r"row 1: the result overflows"):
            ew.solve_centripetal_scaling([2.0, 1e200, 3.0])
        # The fast path over reals hands a row that is not finite to the judged rows.
        squares = ew.solve_centripetal_scaling([math.inf, 3.0])
        self.assertEqual(list(squares), [math.inf, 9.0])
        values, mask = ew.matrix_det2x2([1e300, 1.0], [1e300, 2.0], 1e300, 1e300, errors="coerce")
        self.assertEqual(list(mask), [1, 0])
        self.assertTrue(math.isnan(values[0]))
        self.assertEqual(values[1], -1e300)

    def test_arguments_bind_as_the_signature_shows(self):
        self.assertEqual(list(ew.gcd(b=[18, 7], a=12)), [6, 1])
        self.assertEqual(list(ew.solve_poly_eq(["2y = 4"], variable="y")[0]), [2.0])
        self.assertEqual(list(ew.gcd(b=numpy.array([18, 7]), a=12)) if numpy is not None else [6, 1], [6, 1])
        with self.assertRaises(ValueError):
            ew.gcd(1, 2, threads=0)

    def test_wrong_calls_say_what_python_says_in_both_forms(self):
        # Each call fits neither form; both say what CPython says of a
        # function defined with the form's signature.
        for name, args, kwargs in BAD_CALLS + BAD_ELEMENTWISE_CALLS:
            with self.subTest(name=name, args=args, kwargs=kwargs):
                message = python_message(getattr(ew, name), args, kwargs)
                self.assertEqual(raised_message(getattr(ew, name), args, kwargs), message)
                if (name, args, kwargs) in BAD_CALLS:
                    self.assertEqual(raised_message(getattr(nubo, name), args, kwargs), message)
                    self.assertEqual(python_message(getattr(nubo, name), args, kwargs), message)
        # An array among the arguments goes through NumPy first, and binds the same.
        if numpy is not None:
            self.assertEqual(raised_message(ew.gcd, (numpy.arange(3),), {}), python_message(ew.gcd, (1,), {}))
            self.assertEqual(raised_message(ew.gcd, (), {"b": numpy.arange(3)}), python_message(ew.gcd, (), {"b": 1}))

    def test_missing_and_unreadable_values_fail_their_rows(self):
        values, failed = ew.eval_expr(["1+1", None, math.nan, "(2", b"2*3"], errors="coerce")
        self.assertEqual(list(failed), [0, 1, 1, 1, 0])
        self.assertEqual((values[0], values[4]), (2.0, 6.0))
        values, failed = ew.solve_vat([1.0, None, "3", 2**2000], 10.0, errors="coerce")
        self.assertEqual(list(failed), [0, 1, 1, 1])
        integers, failed = ew.gcd([12, None, 2**70], 6, errors="coerce")
        self.assertEqual((list(integers), list(failed)), ([6, -2**63, -2**63], [0, 1, 1]))
        with self.assertRaisesRegex(TypeError, r"\(row 1\)"):
            ew.solve_vat([1.0, "3"], 10.0)
        with self.assertRaisesRegex(TypeError, r"\(row 1\)"):
            ew.eval_expr(["1", 2.5])

    @unittest.skipIf(pandas is None, "pandas is not installed")
    def test_nullable_columns_give_nullable_results(self):
        numbers = pandas.Series([12, None, 7], dtype="Int64", name="n")
        gcds, failed = ew.gcd(numbers, 6, errors="coerce")
        self.assertEqual(str(gcds.dtype), "Int64")
        self.assertEqual((gcds.tolist(), failed.tolist()), ([6, pandas.NA, 1], [False, True, False]))
        self.assertEqual(str(ew.is_prime(numbers, errors="coerce")[0].dtype), "boolean")
        self.assertEqual(str(ew.solve_vat(pandas.Series([1.5, None], dtype="Float64"), 10.0,
                                          errors="coerce")[0].dtype), "Float64")
        texts, failed = ew.eval_expr(pandas.Series(["1+1", None], dtype="string"), errors="coerce")
        self.assertEqual(failed.tolist(), [False, True])
        with self.assertRaisesRegex(ValueError, r"gcd\(\): row 1: a missing value"):
            ew.gcd(numbers, 6)
        self.assertEqual(ew.gcd(pandas.Series([12, 8], dtype="Int64"), 6).tolist(), [6, 2])
        objects = numpy.array([12, 7.0, None], dtype=object)  # read item by item
        self.assertEqual(list(ew.gcd(numpy.array([12, 7], dtype=object), 6)), [6, 1])
        self.assertEqual(ew.solve_vat(objects, 10.0, errors="coerce")[1].tolist(), [False, False, True])
        factorials, failed = ew.factorial(numpy.array([5, 2**40]), errors="coerce")  # beyond an int: the row fails
        self.assertEqual((factorials[0], failed.tolist()), (120.0, [False, True]))

    def test_scalars_repeat_and_columns_must_match(self):
        self.assertEqual(list(ew.solve_rectangle_area([1.0, 2.0, 3.0], 2.0)), [2.0, 4.0, 6.0])
        self.assertEqual(list(ew.gcd(12, 18)), [6])
        with self.assertRaises(ValueError):
            ew.solve_rectangle_area([1.0, 2.0], [1.0, 2.0, 3.0])
        with self.assertRaises(TypeError):
            ew.gcd(array.array("d", [1.5]), 2)  # a float column is no integer column

    def test_out_writes_into_the_callers_buffers(self):
        out = array.array("d", [0.0] * 3)
        self.assertIs(ew.solve_hypotenuse([3.0, 5.0, 8.0], [4.0, 12.0, 15.0], out=out), out)
        self.assertEqual(list(out), [5.0, 13.0, 17.0])
        re, im = array.array("d", [0.0]), array.array("d", [0.0])
        ew.complex_mul([1.0], [2.0], 3.0, 4.0, out=(re, im))
        self.assertEqual((re[0], im[0]), (-5.0, 10.0))
        with self.assertRaises(TypeError):
            ew.solve_hypotenuse([3.0], [4.0], out=array.array("q", [0]))

    def test_texts_in_every_container(self):
        for texts in (["1+1", "2*3"], ("1+1", "2*3"), [b"1+1", b"2*3"]):
            self.assertEqual(list(ew.eval_expr(texts)), [2.0, 6.0])
        root1, root2 = ew.solve_poly_eq(["2y = 4"], "y")
        self.assertEqual(list(root1), [2.0])
        self.assertTrue(math.isnan(root2[0]))  # a linear equation has one root
        # Strict unless lenient=True, which reads "x^12" as x + 2.
        with self.assertRaisesRegex(ValueError, "row 0: a term without"):
            ew.solve_poly_eq(["x^12 = 0"])
        self.assertEqual(list(ew.solve_poly_eq(["x^12 = 0"], lenient=True)[0]), [-2.0])
        with self.assertRaises(ValueError):
            ew.eval_expr(["1\0"])
        with self.assertRaises(TypeError):
            ew.eval_expr([1.0])

    def test_buffers_without_strides_and_lists_that_change(self):
        # ctypes leaves a C-contiguous buffer's strides NULL, as the protocol allows.
        self.assertEqual(list(ew.gcd((ctypes.c_int64 * 3)(4, 5, 6), 4)), [4, 1, 2])
        self.assertEqual(list(ew.solve_vat((ctypes.c_double * 2)(100.0, 50.0), 10.0)), [110.0, 55.0])

        values = [1.0]
        values += [EmptiesItsList(values), 3.0]
        # The rows are the list as it was when the call began.
        self.assertEqual(list(ew.solve_rectangle_area(values, 2.0)), [2.0, 5.0, 6.0])

    def test_a_column_of_one_row_repeats(self):
        self.assertEqual(list(ew.solve_hypotenuse([3.0], [4.0, 0.0])), [5.0, 3.0])
        self.assertEqual(list(ew.gcd([12], [18, 8, 3])), [6, 4, 3])
        self.assertEqual(list(ew.solve_hypotenuse([3.0], [])), [])
        into = array.array("d", [0.0, 0.0])
        self.assertIs(ew.solve_vat([100.0, 50.0], 10.0, out=(into,)), into)  # one output, as a tuple of one
        self.assertEqual(list(into), [110.0, 55.0])

    @unittest.skipIf(numpy is None, "NumPy is not installed")
    def test_arrays_give_back_arrays_of_their_shape(self):
        grid = numpy.arange(6.0).reshape(2, 3)
        legs = ew.solve_hypotenuse(grid, numpy.array([[4.0], [0.0]]))  # (2, 3) with (2, 1)
        self.assertIsInstance(legs, numpy.ndarray)
        self.assertEqual(legs.shape, (2, 3))
        self.assertEqual(legs.tolist(), [[4.0, nubo.solve_hypotenuse(1.0, 4.0), nubo.solve_hypotenuse(2.0, 4.0)],
                                         [3.0, 4.0, 5.0]])
        self.assertEqual(ew.solve_hypotenuse(grid[:, ::2], 4.0).shape, (2, 2))  # any strides
        primes = ew.is_prime(numpy.arange(6))
        self.assertEqual(primes.dtype, numpy.bool_)
        self.assertEqual(primes.tolist(), [False, False, True, True, False, True])
        values, failed = ew.log_base(10, numpy.array([[10.0, 0.0]]), errors="coerce")
        self.assertEqual((values.shape, failed.dtype, failed.tolist()), ((1, 2), numpy.bool_, [[False, True]]))
        into = numpy.zeros((2, 3))
        self.assertIs(ew.solve_vat(grid, 10.0, out=into), into)
        self.assertEqual(into[1, 2], nubo.solve_vat(5.0, 10.0))

    @unittest.skipIf(numpy is None, "NumPy is not installed")
    def test_half_and_long_double_columns_are_read_as_doubles(self):
        for dtype in (numpy.float16, numpy.longdouble):
            legs = numpy.array([3.0, 5.0], dtype=dtype)
            self.assertEqual(ew.solve_hypotenuse(legs, 4.0).tolist(), [5.0, nubo.solve_hypotenuse(5.0, 4.0)])

    @unittest.skipIf(numpy is None, "NumPy is not installed")
    def test_a_masked_array_keeps_its_mask_and_its_masked_rows_never_fail(self):
        values = numpy.ma.array([10.0, 0.0, 100.0], mask=[False, True, False])
        logs = ew.log_base(10, values)
        self.assertTrue(numpy.ma.isMaskedArray(logs))
        self.assertEqual(logs.mask.tolist(), [False, True, False])
        self.assertEqual(logs.compressed().tolist(), [1.0, 2.0])
        with self.assertRaisesRegex(ValueError, r"log_base\(\): row 1: "):
            ew.log_base(10, numpy.ma.array([10.0, 0.0, -1.0], mask=[True, False, False]))
        hidden, failed = ew.log_base(10, numpy.ma.array([0.0, -1.0, 10.0], mask=[True, False, False]),
                                     errors="coerce")
        self.assertEqual((hidden.mask.tolist(), failed.tolist()), ([True, True, False], [False, True, False]))

    @unittest.skipIf(numpy is None, "NumPy is not installed")
    def test_out_overlapping_an_input_reads_the_input_as_it_was(self):
        for threads in (1, 4):
            x = numpy.arange(100000, dtype=numpy.float64)
            ew.solve_vat(x[:-1], 0.0, out=x[1:], threads=threads)
            self.assertEqual(x[0], 0.0)
            self.assertTrue(numpy.array_equal(x[1:], numpy.arange(99999, dtype=numpy.float64)), threads)
        reversed_in_place = numpy.arange(6.0)
        ew.solve_vat(reversed_in_place[::-1], 0.0, out=reversed_in_place)
        self.assertEqual(list(reversed_in_place), [5.0, 4.0, 3.0, 2.0, 1.0, 0.0])
        same_items = numpy.arange(4.0)
        ew.solve_vat(same_items, 50.0, out=same_items)  # exactly aliased: read and written row by row
        self.assertEqual(list(same_items), [0.0, 1.5, 3.0, 4.5])

    @unittest.skipIf(numpy is None, "NumPy is not installed")
    def test_datetimes_and_bytes_are_no_numbers(self):
        for column in (numpy.datetime64("2020-01-01"), numpy.array(["2020-01-01"], dtype="datetime64[D]"),
                       b"12", numpy.bytes_(b"0")):
            with self.assertRaises(TypeError, msg=repr(column)):
                ew.solve_hypotenuse(column, 4.0)
        with self.assertRaises(TypeError):
            nubo.stat_1var(numpy.datetime64("2020-01-01"))
        if pandas is not None:  # NaT is a missing value, as pd.NA is
            with self.assertRaisesRegex(ValueError, r"row 0: a missing value"):
                ew.solve_hypotenuse(pandas.NaT, 4.0)

    @unittest.skipIf(numpy is None, "NumPy is not installed")
    def test_numpy_columns_with_strides_and_other_formats(self):
        values = numpy.arange(20, dtype=numpy.float64)
        expected = [nubo.solve_vat(v, 20) for v in values[::3]]
        self.assertEqual(list(ew.solve_vat(values[::3], 20)), expected)
        self.assertEqual(list(ew.solve_vat(values[::3].astype(numpy.float32), 20)),
                         [nubo.solve_vat(float(v), 20) for v in values[::3].astype(numpy.float32)])
        self.assertEqual(list(ew.gcd(numpy.arange(10, dtype=numpy.int32), numpy.int64(6))),
                         [math.gcd(int(v), 6) for v in range(10)])
        self.assertEqual(list(ew.eval_expr(numpy.array(["1+1", "2^3"]))), [2.0, 8.0])
        self.assertIsNotNone(numpy.asarray(ew.gcd([4], [6])).base)  # a view of the array, not a copy

    def test_every_function_has_its_docstring_and_its_four_stub_overloads(self):
        stub = os.path.join(os.path.dirname(ew.__file__), "elementwise.pyi")
        with open(stub, encoding="utf-8") as f:
            text = f.read()
        self.assertEqual(ew.__all__, [f["name"] for f in nubo.FUNCTIONS if "a" not in f["inputs"]])  # not of a column
        for name in ew.__all__:
            self.assertEqual(text.count("def %s(" % name), 4, name)  # raise or coerce, new columns or out=
            self.assertIn("Row by row", getattr(ew, name).__doc__)

    @unittest.skipIf(pandas is None, "pandas is not installed")
    def test_pandas_series(self):
        series = pandas.Series([3.0, 5.0])
        self.assertEqual(list(ew.solve_hypotenuse(series, pandas.Series([4.0, 12.0]))), [5.0, 13.0])
        self.assertEqual(list(ew.gcd(pandas.Series([12, 7]), 6)), [6, 1])
        legs = pandas.Series([3.0, 5.0], index=["a", "b"], name="leg")
        hypotenuses = ew.solve_hypotenuse(legs, 4.0)
        self.assertIsInstance(hypotenuses, pandas.Series)
        self.assertEqual((hypotenuses.index.tolist(), hypotenuses.name), (["a", "b"], "leg"))
        x, y = ew.solve_cramers_2x2(legs, 1, 3, 1, -1, 1)
        self.assertEqual((type(x), type(y), x.index.tolist()), (pandas.Series, pandas.Series, ["a", "b"]))


if __name__ == "__main__":
    unittest.main()
