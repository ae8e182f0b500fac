"""nubo.elementwise over NumPy's and pandas' containers as their users expect
them: Series aligned by label, every pandas array read with its NA, shapes
broadcast by NumPy's rules whatever holds them, masked rows that change no
other row, one exception for a missing value, and results of NumPy's kind.
Each case here is a fault the columns once had."""

import array
import math
import struct
import tracemalloc
import unittest

import nubo
import nubo.elementwise as ew
from optional_packages import optional

numpy, pandas = optional("numpy"), optional("pandas")
dask_array, dask_dataframe = optional("dask.array"), optional("dask.dataframe")


def bits(values):
    return [struct.unpack("<Q", struct.pack("<d", float(v)))[0] for v in values]


def raised(call):
    """The exception a call raises, as its type and the reason after the row it names; None where it answers."""
    try:
        call()
    except Exception as error:  # noqa: BLE001 -- each case says which it expects
        return type(error), str(error).split(": ", 1)[-1]
    return None


@unittest.skipIf(pandas is None, "pandas is not installed")
class SeriesAlignOnTheirLabels(unittest.TestCase):
    def test_each_row_is_the_pair_of_its_label(self):
        a = pandas.Series([3.0, 5.0, 8.0], index=list("xyz"), name="leg")
        b = pandas.Series([15.0, 12.0, 4.0], index=list("zyx"), name="leg")
        got = ew.solve_hypotenuse(a, b)
        self.assertEqual((got.index.tolist(), got.name), (["x", "y", "z"], "leg"))
        self.assertEqual(bits(got), bits([nubo.solve_hypotenuse(3.0, 4.0), nubo.solve_hypotenuse(5.0, 12.0),
                                          nubo.solve_hypotenuse(8.0, 15.0)]))

    def test_labels_one_series_lacks_are_nan_among_floats_and_missing_elsewhere(self):
        # (function, first, second, the rows that are NaN or fail: labels w and z)
        floats = ew.solve_hypotenuse(pandas.Series([3.0, 5.0], index=["x", "w"]),
                                     pandas.Series([4.0, 1.0], index=["x", "z"], name="other"))
        self.assertEqual((floats.index.tolist(), floats.name), (["w", "x", "z"], None))
        self.assertEqual([math.isnan(v) for v in floats], [True, False, True])
        gcds, failed = ew.gcd(pandas.Series([12, 8], index=["x", "w"]), pandas.Series([18, 4], index=["x", "z"]),
                              errors="coerce")
        self.assertEqual((gcds["x"], failed.tolist()), (6, [True, False, True]))
        with self.assertRaisesRegex(ValueError, r"^gcd\(\): row 0: a missing value"):
            ew.gcd(pandas.Series([12, 8], index=["x", "w"]), pandas.Series([18, 4], index=["x", "z"]))

    def test_an_array_or_a_list_beside_a_series_goes_by_position(self):
        series = pandas.Series([3.0, 5.0], index=["b", "a"])
        for other in ([4.0, 12.0], numpy.array([4.0, 12.0]), array.array("d", [4.0, 12.0])):
            got = ew.solve_hypotenuse(series, other)
            self.assertEqual((got.index.tolist(), got.tolist()), (["b", "a"], [5.0, 13.0]), type(other))
        # A Series cannot label more rows than it has, as in pandas.
        with self.assertRaisesRegex(ValueError, r"Series of 1 rows cannot label results of the shape \(3,\)"):
            ew.gcd(pandas.Series([4]), [6, 8, 10])


@unittest.skipIf(pandas is None, "pandas is not installed")
class EveryPandasArray(unittest.TestCase):
    CASES = [
        # (name, column, call, the rows that fail under errors='coerce')
        ("IntegerArray with NA", lambda: pandas.array([12, None, 18]), lambda c: ew.gcd(c, 6, errors="coerce"),
         [False, True, False]),
        ("a float Series' PandasArray", lambda: pandas.Series([3.0, 5.0]).array,
         lambda c: ew.solve_hypotenuse(c, 4.0, errors="coerce"), [False, False]),
        ("Categorical of ints", lambda: pandas.Categorical([12, 18, None, 12]), lambda c: ew.gcd(c, 6, errors="coerce"),
         [False, False, True, False]),
        ("Categorical of texts", lambda: pandas.Categorical(["1+1", "(2", None]),
         lambda c: ew.eval_expr(c, errors="coerce"), [False, True, True]),
        ("string array", lambda: pandas.array(["2*3", None], dtype="string"),
         lambda c: ew.eval_expr(c, errors="coerce"), [False, True]),
        ("Float64 Series", lambda: pandas.Series([1.5, None], dtype="Float64"),
         lambda c: ew.solve_vat(c, 10.0, errors="coerce"), [False, True]),
        ("boolean array", lambda: pandas.array([True, None, False]), lambda c: ew.factorial(c, errors="coerce"),
         [False, True, False]),
    ]

    def test_each_is_read_as_its_values_and_its_na(self):
        for name, column, call, failed in self.CASES:
            with self.subTest(name):
                values, mask = call(column())
                self.assertEqual(numpy.asarray(mask, dtype=bool).tolist(), failed)
        self.assertEqual(ew.gcd(pandas.array([12, None, 18]), 6, errors="coerce")[0].tolist(), [6, pandas.NA, 6])

    @unittest.skipIf(pandas is None, "pandas is not installed")
    def test_a_string_array_of_pyarrow_where_it_is_there(self):
        try:
            column = pandas.array(["1+1", None], dtype="string[pyarrow]")
        except ImportError:
            self.skipTest("pyarrow is not installed")
        self.assertEqual(numpy.asarray(ew.eval_expr(column, errors="coerce")[1]).tolist(), [False, True])


@unittest.skipIf(numpy is None, "NumPy is not installed")
class ShapesMixFreely(unittest.TestCase):
    def test_every_container_broadcasts_by_numpys_rules(self):
        cases = [
            # (first, second, the shape NumPy gives)
            (numpy.array([[4], [2]]), [6, 8, 10], (2, 3)),
            (numpy.array([4]), [6, 8, 10], (3,)),
            (numpy.array([4], dtype=numpy.float16), [6.0, 8.0, 10.0], (3,)),
            (numpy.ma.array([4]), (6, 8, 10), (3,)),
            (numpy.ones((2, 1, 3)), memoryview(array.array("d", [1.0, 2.0, 3.0])), (2, 1, 3)),
            (numpy.arange(6.0).reshape(3, 2).T, numpy.arange(3.0), (2, 3)),  # Fortran order
            (numpy.array(3.0), numpy.ones((0, 2)), (0, 2)),
        ]
        for first, second, shape in cases:
            with self.subTest(first=first, second=second):
                if numpy.asarray(first).dtype.kind == "i":
                    got, want = ew.gcd(first, second), numpy.gcd(numpy.asarray(first), numpy.asarray(second))
                else:
                    got = ew.solve_hypotenuse(first, second)
                    want = numpy.vectorize(nubo.solve_hypotenuse, otypes=[float])(
                        numpy.asarray(first, dtype=float), numpy.asarray(second))
                self.assertEqual((numpy.shape(got), numpy.asarray(got).tolist()), (shape, want.tolist()))
        with self.assertRaisesRegex(ValueError, r"shapes do not broadcast together: \[\(2,\), \(3,\)\]"):
            ew.solve_hypotenuse([1.0, 2.0], numpy.ones(3))

    def test_no_internal_name_appears_in_a_message(self):
        cases = [
            # (call, what its message says)
            (lambda: ew.gcd(numpy.ma.array([4, 5]), [6, 8, 10]), r"^gcd\(\): the columns' shapes do not broadcast"),
            (lambda: ew.gcd(numpy.ma.array([4, 5]), 6, out=numpy.empty(3, dtype=numpy.int64)), r"^gcd\(\): out has"),
        ]
        if pandas is not None:
            cases.append((lambda: ew.gcd(pandas.Series([4], dtype="Int64"), [6, 8, 10]), r"^a Series of 1 rows"))
        for call, message in cases:
            with self.subTest(message):
                with self.assertRaisesRegex(ValueError, message) as caught:
                    call()
                self.assertNotIn("_absent", str(caught.exception))

    def test_out_must_take_the_results_shape(self):
        with self.assertRaisesRegex(ValueError, r"out has the shape \(3, 2\), which does not take the result's \(2, 3\)"):
            ew.solve_hypotenuse(numpy.ones((2, 3)), 4.0, out=numpy.empty((3, 2)))
        into = numpy.empty((2, 3))  # the inputs broadcast to out, as NumPy's do
        self.assertIs(ew.solve_hypotenuse(numpy.ones(3), 4.0, out=into), into)
        self.assertEqual(into.tolist(), [[nubo.solve_hypotenuse(1.0, 4.0)] * 3] * 2)
        # Float32, Fortran order and a Series take the results as NumPy's out= does.
        single, fortran = numpy.empty(2, dtype=numpy.float32), numpy.empty((2, 3), order="F")
        ew.solve_vat(numpy.array([100.0, 0.1]), 10.0, out=single)
        self.assertEqual(single.tolist(), numpy.array([nubo.solve_vat(100.0, 10.0), nubo.solve_vat(0.1, 10.0)],
                                                      dtype=numpy.float32).tolist())
        ew.solve_vat(numpy.arange(6.0).reshape(2, 3), 10.0, out=fortran)
        self.assertEqual(fortran[1, 2], nubo.solve_vat(5.0, 10.0))
        if pandas is not None:
            series = pandas.Series([0.0, 0.0])
            self.assertIs(ew.solve_vat([1.0, 2.0], 10.0, out=series), series)
            self.assertEqual(series.tolist(), [nubo.solve_vat(1.0, 10.0), nubo.solve_vat(2.0, 10.0)])

    def test_rows_of_out_that_share_their_item_are_refused(self):
        shared = numpy.lib.stride_tricks.as_strided(numpy.zeros(1), (100000,), (0,))
        with self.assertRaisesRegex(ValueError, "rows that share their items"):
            ew.solve_vat(numpy.arange(100000.0), 0.0, out=shared, threads=4)

    def test_no_dimensions_give_numpys_scalar_and_results_own_their_memory(self):
        one = ew.solve_hypotenuse(numpy.array(3.0), 4.0)
        self.assertEqual((type(one), one), (numpy.float64, 5.0))
        self.assertEqual(type(ew.is_prime(numpy.array(7))), numpy.bool_)
        result = ew.solve_hypotenuse(numpy.arange(4.0), 4.0)
        self.assertTrue(result.flags.owndata)
        result.resize(8, refcheck=False)
        self.assertEqual(result.shape, (8,))

    def test_broadcasting_copies_nothing_that_repeats(self):
        column, row = numpy.ones((2000, 1)), numpy.ones((1, 2000))
        tracemalloc.start()
        result = ew.solve_hypotenuse(column, row)
        peak = tracemalloc.get_traced_memory()[1]
        tracemalloc.stop()
        self.assertEqual(result.shape, (2000, 2000))
        self.assertLess(peak, result.nbytes * 1.05)  # the result, and nothing of its size beside

    def test_float32_inputs_give_float64_the_rows_computed_in_double(self):
        got = ew.solve_vat(numpy.array([0.1], dtype=numpy.float32), 10.0)
        self.assertEqual((got.dtype, bits(got)), (numpy.float64, bits([nubo.solve_vat(float(numpy.float32(0.1)), 10.0)])))


@unittest.skipIf(numpy is None, "NumPy is not installed")
class MaskedRowsChangeNoOtherRow(unittest.TestCase):
    def test_an_unmasked_rows_exception_is_the_one_it_gives_unmasked(self):
        big_endian = memoryview(numpy.array([8.0, -1.0], dtype=">f8"))
        cases = [
            # (masked call, the same call unmasked)
            (lambda: ew.log_base(numpy.ma.array([2.0, 2.0]), [8.0, -1.0]),
             lambda: ew.log_base(numpy.array([2.0, 2.0]), [8.0, -1.0])),
            (lambda: ew.log_base(numpy.ma.array([2.0, 2.0]), big_endian),
             lambda: ew.log_base(numpy.array([2.0, 2.0]), big_endian)),
            (lambda: ew.gcd(numpy.ma.array([-2**63, 4]), 0), lambda: ew.gcd(numpy.array([-2**63, 4]), 0)),
            (lambda: ew.gcd(numpy.ma.array([4, -2**63], mask=[True, False]), 0),
             lambda: ew.gcd(numpy.array([4, -2**63]), 0)),
        ]
        for masked, unmasked in cases:
            with self.subTest(unmasked=unmasked):
                expected = raised(unmasked)
                self.assertIsNotNone(expected)
                self.assertEqual(raised(masked), expected)

    def test_masked_rows_are_hidden_and_never_fail(self):
        logs = ew.log_base(10.0, numpy.ma.array([[10.0, 0.0], [-1.0, 100.0]], mask=[[False, True], [True, False]]))
        self.assertEqual((logs.mask.tolist(), logs.compressed().tolist()), ([[False, True], [True, False]], [1.0, 2.0]))


@unittest.skipIf(numpy is None, "NumPy is not installed")
class Texts(unittest.TestCase):
    def test_texts_of_any_shape_and_container(self):
        for texts in (numpy.array([["1+1", "2*3"], ["(2", "2^3"]]), numpy.array([["1+1", "2*3"], ["(2", "2^3"]], dtype=object),
                      numpy.array([[b"1+1", b"2*3"], [b"(2", b"2^3"]])):
            with self.subTest(dtype=texts.dtype):
                values, failed = ew.eval_expr(texts, errors="coerce")
                self.assertEqual((values.shape, failed.tolist()), ((2, 2), [[False, False], [True, False]]))
                self.assertEqual(values[1, 1], 8.0)
        masked = ew.eval_expr(numpy.ma.array(["1+1", "(2"], mask=[False, True]))
        self.assertEqual((masked.mask.tolist(), masked[0]), ([False, True], 2.0))

    def test_every_unreadable_text_names_its_row(self):
        cases = [
            # (texts, the exception under errors='raise')
            (["1", "\ud800"], ValueError), (["1", "2\0"], ValueError), (["1", 2.5], TypeError),
            (["1", "9" * (nubo.KINDS["t"]["highest"] + 1)], OverflowError),
        ]
        for texts, error in cases:
            with self.subTest(texts=[t[:10] if isinstance(t, str) else t for t in texts]):
                with self.assertRaisesRegex(error, r"row 1"):
                    ew.eval_expr(texts)
                self.assertEqual(list(ew.eval_expr(texts, errors="coerce")[1]), [0, 1])

    def test_bytearray_rows_as_the_scalar_call_takes_them(self):
        self.assertEqual(list(ew.eval_expr([bytearray(b"1+1"), "2*3"])), [nubo.eval_expr(bytearray(b"1+1")), 6.0])


class MissingValues(unittest.TestCase):
    # (name, the call for errors=e)
    CASES = [("None in a list", lambda e: ew.solve_vat([1.0, None], 10.0, errors=e)),
             ("None among texts", lambda e: ew.eval_expr(["1", None], errors=e))]
    if pandas is not None:
        CASES += [
            ("NA in an Int64 Series", lambda e: ew.gcd(pandas.Series([1, None], dtype="Int64"), 6, errors=e)),
            ("NA in a string Series", lambda e: ew.eval_expr(pandas.Series(["1", None], dtype="string"), errors=e)),
            ("NaN in an object Series of texts", lambda e: ew.eval_expr(pandas.Series(["1", math.nan]), errors=e)),
            ("pd.NA as a scalar", lambda e: ew.solve_hypotenuse([1.0, 2.0], pandas.NA, errors=e)),
            ("NaT as a scalar", lambda e: ew.solve_hypotenuse([1.0, 2.0], pandas.NaT, errors=e)),
            ("NA in an object array", lambda e: ew.gcd(numpy.array([1, pandas.NA], dtype=object), 6, errors=e)),
        ]

    def test_one_exception_under_raise_and_none_under_coerce(self):
        for name, call in self.CASES:
            with self.subTest(name):
                with self.assertRaisesRegex(ValueError, r"row [01]: a missing value"):
                    call("raise")
                self.assertTrue(bool(list(call("coerce")[1])[1]))


class Options(unittest.TestCase):
    def test_threads_takes_any_integer_that_operator_index_does(self):
        for threads in ([4, True] + ([numpy.int64(4), numpy.uint8(3)] if numpy is not None else [])):
            self.assertEqual(list(ew.gcd([12, 18], 6, threads=threads)), [6, 6])
        for threads, error in ((0, ValueError), (257, ValueError), (2**70, ValueError), (4.0, TypeError)):
            with self.assertRaises(error, msg=repr(threads)):
                ew.gcd([12, 18], 6, threads=threads)


@unittest.skipIf(dask_dataframe is None or pandas is None, "Dask or pandas is not installed")
class DaskStaysLazy(unittest.TestCase):
    def test_a_dask_array_maps_its_blocks_lazily(self):
        values = numpy.arange(12.0).reshape(4, 3)
        lazy = ew.solve_hypotenuse(dask_array.from_array(values, chunks=(2, 3)), 4.0)
        self.assertIsInstance(lazy, dask_array.Array)
        self.assertEqual(bits(lazy.compute().ravel()), bits(ew.solve_hypotenuse(values, 4.0).ravel()))
        values_and_mask = ew.log_base(10.0, dask_array.from_array(numpy.array([10.0, 0.0]), chunks=1), errors="coerce")
        self.assertEqual(values_and_mask[1].compute().tolist(), [False, True])

    def test_a_dask_series_keeps_its_index(self):
        series = pandas.Series([3.0, 5.0, 8.0], index=list("xyz"))
        lazy = ew.solve_hypotenuse(dask_dataframe.from_pandas(series, npartitions=2), 4.0)
        self.assertIsInstance(lazy, dask_dataframe.Series)
        self.assertEqual(lazy.compute().index.tolist(), ["x", "y", "z"])
        self.assertEqual(bits(lazy.compute()), bits(ew.solve_hypotenuse(series, 4.0)))


if __name__ == "__main__":
    unittest.main()
