"""Tests of the nubo package: values, errors, buffers, signatures."""

import array
import concurrent.futures
import decimal
import fractions
import inspect
import math
import os
import random
import struct
import subprocess
import sys
import threading
import unittest
import warnings

import nubo
from nubo import elementwise

try:
    import numpy
except ImportError:
    numpy = None


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


class ExpressionsAndEquations(unittest.TestCase):
    def test_values_are_the_librarys(self):
        self.assertEqual(nubo.eval_expr("2*(3+4)"), 14.0)
        self.assertEqual(nubo.eval_expr("-2^2"), 4.0)
        self.assertEqual(bits(nubo.eval_expr("0.1+0.2")), bits(0.30000000000000004))
        self.assertEqual(bits(nubo.eval_expr("-0")), bits(-0.0))

    def test_str_and_bytes_are_both_texts(self):
        self.assertEqual(nubo.eval_expr(b"0x1A"), 26.0)
        self.assertEqual(nubo.eval_expr(bytearray(b"1+1")), 2.0)
        self.assertEqual(nubo.solve_poly_eq(b"2x = 4", b"x"), (2.0,))

    def test_failure_raises_value_error_naming_the_text(self):
        with self.assertRaises(ValueError) as raised:
            nubo.eval_expr("(2")
        self.assertEqual(str(raised.exception), "eval_expr('(2'): ')' expected to close a '(': at the end, offset 2")
        for text in ["", "1/0", "1e400", "2 3"]:
            with self.assertRaises(ValueError):
                nubo.eval_expr(text)

    def test_a_text_that_does_not_read_says_where_and_why(self):
        # pos as json.JSONDecodeError gives it; three causes, three reasons.
        cases = [
            ("2*(3+", 5, "an operand missing", "at the end, offset 5"),
            ("1/1e-13", 2, "a divisor whose magnitude is below the near-zero threshold 1e-12", "'1' at offset 2"),
            ("1e308*10", 8, "the value overflows a double", "at the end, offset 8"),
            ("0*1e999", 7, "the value is not a number", "at the end, offset 7"),
            ("2 3", 2, "text after a whole expression", "'3' at offset 2"),
            ("(2 3)", 3, "')' expected to close a '('", "'3' at offset 3"),
            ("2)", 1, "a ')' with no '(' to close", "')' at offset 1"),
            ("2+*3", 2, "a byte that starts no operand", "'*' at offset 2"),
            ("", 0, "the text is empty", "at the end, offset 0"),
            ("2 + é", 4, "a byte that starts no operand", "byte 0xc3 at offset 4"),
            (b"(2 + 3) / (1 - 1)", 10, "a divisor whose magnitude is below the near-zero threshold 1e-12", "'(' at offset 10"),
        ]
        for text, pos, reason, place in cases:
            with self.assertRaises(nubo.TextError, msg=text) as raised:
                nubo.eval_expr(text)
            error = raised.exception
            self.assertIsInstance(error, ValueError)
            self.assertEqual((error.pos, error.msg, error.text, error.row), (pos, reason, text, None))
            self.assertEqual(str(error), "eval_expr(%r): %s: %s" % (text, reason, place))
        with self.assertRaises(nubo.TextError) as raised:
            nubo.solve_poly_eq("2x + = 4")
        self.assertEqual((raised.exception.pos, raised.exception.msg), (3, "a sign with no term after it"))
        # A column's text names its row as well.
        with self.assertRaises(nubo.TextError) as raised:
            elementwise.eval_expr(["1+2", "2*(3+", "1/0"])
        self.assertEqual((raised.exception.pos, raised.exception.row, raised.exception.text), (5, 1, "2*(3+"))
        self.assertEqual(str(raised.exception), "eval_expr(): row 1: an operand missing: at the end, offset 5")
        # An overflow of the roots' formula is no place in the text: it says what overflowed.
        with self.assertRaises(OverflowError) as raised:
            nubo.solve_poly_eq("x^2 = 1e308")
        self.assertNotIsInstance(raised.exception, nubo.TextError)
        self.assertIn("the discriminant b^2 - 4ac overflows", str(raised.exception))

    def test_a_nul_inside_a_text_is_refused(self):
        # The library would stop reading at the NUL; the binding says so instead.
        with self.assertRaises(ValueError):
            nubo.eval_expr("1\0+1")
        with self.assertRaises(TypeError):
            nubo.eval_expr(12)

    def test_roots_come_as_a_tuple_of_their_count(self):
        self.assertEqual(nubo.solve_poly_eq("x^2 - 5x + 6 = 0"), (3.0, 2.0))
        self.assertEqual(nubo.solve_poly_eq("2x + 3 = 0"), (-1.5,))
        self.assertEqual(nubo.solve_poly_eq("x^2 + 1 = 0"), ())
        self.assertEqual(nubo.solve_poly_eq("Y^2 - 4 = 0", "y"), (2.0, -2.0))
        with self.assertRaises(TypeError):
            nubo.solve_poly_eq("x = 1", "xy")
        with self.assertRaises(ValueError):
            nubo.solve_poly_eq("x = 1", "é")  # two bytes in UTF-8

    def test_equations_that_do_not_read_as_a_sum_of_terms_are_refused(self):
        cases = [
            ("banana", "a byte that belongs to no term: 'b' at offset 0"),
            ("x^12 = 0", "a term without + or - before it: '2' at offset 3"),
            ("2x = 4 = 6", "a second '=': '=' at offset 7"),
            ("1.2.3x = 1", "a term without + or - before it: '.' at offset 3"),
            ("x--5 = 0", "a second sign before a term: '-' at offset 2"),
            ("2x + = 4", "a sign with no term after it: '+' at offset 3"),
            ("= 4", "a side of '=' without a term: '=' at offset 0"),
            ("2x + 3", "no '=': at the end, offset 6"),
            ("2*3x = 1", "a byte that belongs to no term: '*' at offset 1"),
            ("x^3 = 1", "a degree above 2: '3' at offset 2"),
            ("5 = 5", "no term in the variable whose coefficient exceeds 1e-9"),
            ("x\x01 = 2", "a byte that belongs to no term: byte 0x01 at offset 1"),
        ]
        for text, reason in cases:
            with self.assertRaises(ValueError, msg=text) as raised:
                nubo.solve_poly_eq(text)
            self.assertEqual(str(raised.exception), "solve_poly_eq(%r): %s" % (text, reason))
        # A square term that counts with no real root is an answer, however small.
        self.assertEqual(nubo.solve_poly_eq("2e-9x^2 + 1 = 0"), ())
        # lenient=True reads them as the library does, degree and all.
        self.assertEqual(nubo.solve_poly_eq("x^12 = 0", lenient=True), (-2.0,))
        self.assertEqual(nubo.solve_poly_eq("2x = 4 = 6", lenient=True), (5.0,))
        with self.assertRaises(ValueError):
            nubo.solve_poly_eq("x^3 = 1", lenient=True)
        self.assertEqual(nubo.solve_poly_eq(" 3x**2 + x 2 - 2 * x = 7 ", "x"), nubo.solve_poly_eq("4x^2 - 2x = 7"))

    def test_messages_quote_at_most_200_characters(self):
        with self.assertRaises(ValueError) as raised:
            nubo.eval_expr("1+" * 5_000_000)
        message = str(raised.exception)
        self.assertLess(len(message), 300)
        self.assertIn("...", message)


class Locale(unittest.TestCase):
    def test_texts_are_read_with_a_point_whatever_the_locale(self):
        # In a process of its own, since the locale is the whole process's.
        script = (
            "import locale, nubo\n"
            "try:\n"
            "    locale.setlocale(locale.LC_ALL, 'de_DE.UTF-8')\n"
            "except locale.Error:\n"
            "    raise SystemExit(77)\n"
            "assert locale.localeconv()['decimal_point'] == ','\n"
            "assert nubo.eval_expr('1.5*2') == 3.0, 'the point'\n"
            "assert nubo.solve_poly_eq('2.5x = 5') == (2.0,), 'the equation'\n"
            "import nubo.elementwise as ew\n"
            "assert list(ew.eval_expr(['2.5', '1.5*2'], threads=2)) == [2.5, 3.0], 'the rows'\n"
            "assert list(ew.solve_poly_eq(['2.5x = 5'])[0]) == [2.0], 'the equation rows'\n"
            "for text in ('1,5*2',):\n"
            "    try:\n"
            "        nubo.eval_expr(text)\n"
            "    except ValueError:\n"
            "        pass\n"
            "    else:\n"
            "        raise AssertionError('a comma read as a radix')\n"
            "assert float('1.5') == 1.5 and locale.localeconv()['decimal_point'] == ','\n"
        )
        environment = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(nubo.__file__)))
        run = subprocess.run([sys.executable, "-c", script], env=environment, capture_output=True, text=True)
        if run.returncode == 77:
            self.skipTest("no de_DE.UTF-8 locale here (localedef -i de_DE -f UTF-8 de_DE.UTF-8)")
        self.assertEqual(run.returncode, 0, run.stderr)


class Solvers(unittest.TestCase):
    def test_cramer_returns_both_or_raises(self):
        self.assertEqual(nubo.solve_cramers_2x2(1, 1, 3, 1, -1, 1), (2.0, 1.0))
        with self.assertRaises(ValueError):
            nubo.solve_cramers_2x2(1, 2, 3, 2, 4, 5)

    def test_every_documented_failure_raises_as_its_docstring_says(self):
        # Arguments that meet each function's documented condition, each
        # clause of it for a sentinel, with what they raise. (Every sentinel
        # function of the table is also swept by the C++ tests of the failure
        # rules, through the library's own guards.)
        failing = {
            "eval_expr": (ValueError, [("(2",), ("1/0",)]), "solve_poly_eq": (ValueError, [("banana",), ("x^3 = 1",)]),
            "solve_cramers_2x2": (ValueError, [(1, 2, 3, 2, 4, 5)]), "solve_ohms_law": (ValueError, [(3, 1, 1, 1)]),
            "solve_fractional_linear": (ValueError, [(0, 4, 1, 5), (1, 0, 0, 1)]),
            "solve_radical_equation": (ValueError, [(1e-13, 1, 2)]), "solve_parallel_resistors": (ValueError, [(1, -1)]),
            "solve_power": (ValueError, [(5, 12, 2, 4), (3, 1, 1, 1), (-1, 1, 1, 1), (2, 12, 2, 0)]),
            "solve_critical_angle": (ValueError, [(1, 1.5), (0, math.nan)]), "lcm": (OverflowError, [(2**62, 3)]),
            "factorial": (ValueError, [(-1,)]), "nCr": (ValueError, [(-1, 0)]), "nPr": (ValueError, [(3, -1)]),
            "log_base": (ValueError, [(1, 5), (10, 0), (-2, 8)]), "stat_1var": (ValueError, [([],)]),
            "complex_div": (ValueError, [(1, 1, 0, 0)]),
        }
        # Every function the table says can fail, and no other: a new one needs its row here.
        can_fail = {f["name"] for f in nubo.FUNCTIONS if nubo.FAILURES[f["failure"]]["verdict"] in ("failed", "out_of_range")}
        self.assertEqual(set(failing), can_fail)
        for name, (raised, calls) in failing.items():
            self.assertIn("Raises %s " % raised.__name__, getattr(nubo, name).__doc__, name)
            for args in calls:
                with self.assertRaises(raised, msg="%s%r" % (name, args)) as caught:
                    getattr(nubo, name)(*args)
                # A text that does not read says where, as a ValueError of its own.
                reads_text = "t" in next(f for f in nubo.FUNCTIONS if f["name"] == name)["inputs"]
                expected = nubo.TextError if reads_text and raised is ValueError else raised
                self.assertIs(type(caught.exception), expected, "%s%r" % (name, args))

    def test_a_sentinel_that_can_be_a_true_result_is_returned_as_its_docstring_says(self):
        # For each function whose sentinel can also be a true result, a call
        # whose true result it is; the docstrings of the others never say so.
        true_sentinels = {
            "solve_fractional_linear": ((math.nan, 4, 1, 5), math.nan), "solve_radical_equation": ((math.nan, 1, 2), math.nan),
            "solve_parallel_resistors": ((0, 5), 0.0), "solve_power": ((0, 0, 5, 1), 0.0), "lcm": ((0, 5), 0),
            "nPr": ((3, 4), 0.0), "nCr": ((3, 4), 0.0), "log_base": ((2, 0.5), -1.0),
        }
        self.assertEqual(set(true_sentinels), {f["name"] for f in nubo.FUNCTIONS if f["sentinel"] == "can_be_true"})
        for f in nubo.FUNCTIONS:
            said = "A true result can be %s as well" % nubo.FAILURES[f["failure"]]["returns"]
            if f["name"] not in true_sentinels:
                self.assertNotIn("A true result can be", getattr(nubo, f["name"]).__doc__, f["name"])
                continue
            self.assertIn(said, getattr(nubo, f["name"]).__doc__, f["name"])
            args, expected = true_sentinels[f["name"]]
            got = getattr(nubo, f["name"])(*args)
            self.assertEqual((type(got), bits(got) if isinstance(got, float) else got),
                             (type(expected), bits(expected) if isinstance(expected, float) else expected), f["name"])

    def test_reals_are_read_as_math_reads_them(self):
        class Halved(int):
            def __float__(self):
                return 2.5

        # An int subclass with a __float__ of its own: through it, as math.sqrt takes it.
        self.assertEqual(nubo.solve_vat(Halved(3), 0), 2.5)
        self.assertEqual(nubo.solve_vat(True, 0), 1.0)

    def test_ohms_law_raises_where_nothing_can_be_stored(self):
        self.assertEqual(nubo.solve_ohms_law(0, 99, 2, 5), 10.0)
        self.assertEqual(nubo.solve_ohms_law(1, 12, 0, 4), 3.0)
        for mode, args in [(1, (12, 0, 0)), (2, (12, 0, 4)), (3, (12, 4, 4))]:
            with self.assertRaises(ValueError):
                nubo.solve_ohms_law(mode, *args)
        # A mode beyond an int either way is refused, never wrapped into range.
        for mode in (-2**32, -2**31 - 1, 2**31, 2**32 + 1):
            with self.assertRaises(OverflowError, msg=mode):
                nubo.solve_ohms_law(mode, 12, 3, 4)

    def test_powers_are_those_of_the_math_the_module_says_it_has(self):
        # An exact halfway case of x^4, which a system pow may round away
        # from even; correctly rounded, it is ...e70p-7.
        power = nubo.eval_expr("0x1.5ec8p-2^4")
        if nubo.CORRECTLY_ROUNDED:
            self.assertEqual(power.hex(), "0x1.c33a3fc1abe70p-7")
        else:
            self.assertEqual(bits(power), bits(math.pow(float.fromhex("0x1.5ec8p-2"), 4)))

    def test_formulas_keep_their_last_bit(self):
        self.assertEqual(bits(nubo.solve_discount(1.1, 5)), bits(1.1 - 0.05 * 1.1))
        self.assertEqual(nubo.solve_rectangle_perimeter(2, 3), 10.0)
        self.assertEqual(nubo.solve_hypotenuse(3, 4), 5.0)
        self.assertEqual(nubo.solve_circle_circumference(1), 6.283185307179586)


class IntegersAndCounting(unittest.TestCase):
    def test_integers(self):
        self.assertIs(nubo.is_prime(97), True)
        self.assertIs(nubo.is_prime(1), False)
        self.assertEqual(nubo.gcd(-12, 18), 6)
        self.assertEqual(nubo.gcd(-2**63, 0), 2**63)  # as math.gcd
        self.assertEqual(nubo.gcd(-2**63, -2**63), 2**63)
        self.assertEqual(nubo.gcd(-2**63, 6), 2)
        self.assertEqual(nubo.lcm(2**40, 2**40), 2**40)
        self.assertEqual(nubo.lcm(0, 5), 0)
        with self.assertRaises(OverflowError):
            nubo.lcm(2**62, 3)  # math.lcm answers 3 * 2**62, beyond 64 bits

    def test_integers_out_of_range_are_refused_not_truncated(self):
        with self.assertRaises(OverflowError):
            nubo.gcd(2**64 + 12, 18)
        with self.assertRaises(OverflowError):
            nubo.factorial(2**31)
        with self.assertRaises(TypeError):
            nubo.gcd(1.5, 2)

    def test_counting(self):
        self.assertEqual(nubo.factorial(5), 120.0)
        self.assertEqual(nubo.nPr(5, 2), 20.0)
        with self.assertWarns(nubo.DigitsLostWarning):
            self.assertEqual(nubo.nCr(55, 27), 3824345300380219.5)  # the running product's value, still given
        # An infinity from finite arguments is no answer, as in math: the product overflows.
        with self.assertRaises(OverflowError):
            nubo.nCr(1021, 496)
        with self.assertRaises(OverflowError):
            nubo.factorial(171)
        self.assertEqual(nubo.solve_centripetal_scaling(math.inf), math.inf)  # infinity in, infinity out
        self.assertEqual(nubo.log_base(2, 8), 3.0)


class Statistics(unittest.TestCase):
    def test_any_sequence_gives_a_named_tuple(self):
        for values in ([1, 2, 3, 4], (1.0, 2.0, 3.0, 4.0), range(1, 5)):
            stats = nubo.stat_1var(values)
            self.assertIsInstance(stats, nubo.Stats)
            self.assertEqual(stats.mean, 2.5)
            self.assertEqual(stats.sum, 10.0)
            self.assertEqual(stats.sum_sq, 30.0)
            self.assertEqual(stats.population_sd, math.sqrt(1.25))

    def test_empty_or_non_numeric_data_is_refused(self):
        with self.assertRaises(ValueError):
            nubo.stat_1var([])
        with self.assertRaises(TypeError):
            nubo.stat_1var(["1"])


class VectorsPolynomialsComplex(unittest.TestCase):
    def test_tuples_for_several_outputs(self):
        self.assertEqual(nubo.vec3_cross(1, 2, 3, 4, 5, 6), (-3.0, 6.0, -3.0))
        self.assertEqual(nubo.complex_add(3, 4, 1, 2), (4.0, 6.0))
        self.assertEqual(nubo.complex_sub(3, 4, 1, 2), (2.0, 2.0))
        self.assertEqual(nubo.complex_mul(3, 4, 1, 2), (-5.0, 10.0))
        self.assertEqual(nubo.complex_div(1, 1, 1e-6, 0), (1e6, 1e6))

    def test_a_refused_divisor_raises(self):
        with self.assertRaises(ValueError):
            nubo.complex_div(1, 1, 1e-7, 0)

    def test_plain_values(self):
        self.assertEqual(nubo.vec3_dot(1, 2, 3, 4, 5, 6), 32.0)
        self.assertEqual(nubo.vec3_mag(3, 4, 12), 13.0)
        self.assertEqual(nubo.matrix_det2x2(1, 2, 3, 4), -2.0)
        self.assertEqual(nubo.matrix_det3x3(2, 0, 1, 1, 3, 2, 1, 1, 2), 6.0)
        self.assertEqual(nubo.poly_derivative(1, 2, 3, 4, 2), 23.0)
        self.assertEqual(nubo.poly_integral(1, 0, 0, 0, 0, 1), 0.25)
        self.assertEqual(nubo.complex_mag(3, 4), 5.0)
        self.assertEqual(nubo.complex_arg(-1, -0.0), -180.0)


class Buffers(unittest.TestCase):
    values = [0.1, -2.5, 3e10, 7.0, -0.0]

    def expected(self):
        return nubo.stat_1var(list(self.values))

    def test_buffers_of_doubles_give_the_lists_figures(self):
        doubles = array.array("d", self.values)
        reversed_doubles = array.array("d", self.values[::-1] + [99.0])
        for data in (doubles, memoryview(doubles), memoryview(bytearray(doubles.tobytes())).cast("d"),
                     memoryview(reversed_doubles)[-2::-1]):
            self.assertEqual([bits(f) for f in nubo.stat_1var(data)], [bits(f) for f in self.expected()])

    def test_other_formats_give_the_figures_of_their_values(self):
        # Their bytes are never read as doubles: each gives the same figures
        # as the same values in a list.
        for typecode, values in (("f", [0.5, 1.25, -3.0]), ("i", [1, 2, 3, 4]), ("q", [2**40, -7]),
                                 ("Q", [2**64 - 1, 3]), ("b", [-128, 5]), ("H", [65535, 0]), ("d", [0.1])):
            data = array.array(typecode, values)
            self.assertEqual(nubo.stat_1var(data), nubo.stat_1var(values), typecode)
            self.assertEqual(nubo.stat_1var(memoryview(data)), nubo.stat_1var(values), typecode)
        self.assertEqual(nubo.stat_1var(b"\x01\x02"), nubo.stat_1var([1, 2]))

    def test_a_buffer_of_two_dimensions_or_of_no_real_numbers_is_refused(self):
        grid = memoryview(array.array("d", [1.0, 2.0, 3.0, 4.0])).cast("B").cast("d", (2, 2))
        with self.assertRaises(TypeError):
            nubo.stat_1var(grid)
        with self.assertRaises(TypeError):
            nubo.stat_1var(memoryview(b"\0" * 16).cast("c"))

    def test_digits_lost_to_cancellation_are_warned_of(self):
        with self.assertWarns(nubo.DigitsLostWarning) as warned:
            stats = nubo.stat_1var([1000000001, 1000000002, 1000000003])
        self.assertTrue(issubclass(nubo.DigitsLostWarning, RuntimeWarning))
        self.assertIn("subtract an offset near the mean", str(warned.warning))
        self.assertEqual(stats.sample_sd, 0.0)  # the one-pass formula's value, still given
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            self.assertEqual(nubo.stat_1var([0.1, 0.1, 0.1]).sample_sd, 0.0)  # equal values: no warning
            self.assertEqual(nubo.stat_1var([1e3 + 0.5, 1e3 + 1.5]).sample_sd, math.sqrt(0.5))
            nubo.stat_1var([5.0])
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            with self.assertRaises(RuntimeWarning):
                nubo.stat_1var([1000000001, 1000000002, 1000000003])

    def test_the_warning_against_exact_arithmetic(self):
        # Values with a large offset next to their spread, equal values among
        # them: the warning comes wherever the sample deviation is wrong in its
        # sixth significant digit, and never where it is right to twelve.
        generate = random.Random(20261226)
        warned_cases = silent_cases = 0
        for _ in range(3000):
            offset = generate.choice([0.0, 1.0, 1e3, 1e6, 1e8, 1e10, 0.1]) * generate.choice([1, -1])
            spread = generate.choice([0.0, 1e-6, 1e-3, 1.0, 10.0])
            count = generate.randint(2, 12)
            values = [offset + round(generate.uniform(-1, 1), 3) * spread for _ in range(count)]
            if generate.random() < 0.2:
                values = [values[0]] * count
            exact = [fractions.Fraction(v) for v in values]
            mean = sum(exact) / count
            variance = sum((v - mean) ** 2 for v in exact) / (count - 1)
            true_sd = math.sqrt(variance)  # the exact variance, rounded once
            with warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always")
                sd = nubo.stat_1var(values).sample_sd
            warned = any(issubclass(w.category, RuntimeWarning) for w in caught)
            error = abs(sd - true_sd) / true_sd if true_sd > 0 else (0.0 if sd == 0 else math.inf)
            if error > 1e-5:
                self.assertTrue(warned, (values, sd, true_sd))
            if error < 1e-12:
                self.assertFalse(warned, (values, sd, true_sd))
            warned_cases += warned
            silent_cases += not warned
        self.assertGreater(warned_cases, 300)
        self.assertGreater(silent_cases, 300)

    @staticmethod
    def warned_of_lost_digits(call, *args):
        """The call's answer, and whether it warned with DigitsLostWarning."""
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            answer = call(*args)
        return answer, any(issubclass(w.category, nubo.DigitsLostWarning) for w in caught)

    @staticmethod
    def exact_roots(a, b, c):
        """The real roots of a x^2 + b x + c = 0 to 80 digits, from the coefficients' exact values."""
        with decimal.localcontext() as context:
            context.prec = 80
            a, b, c = map(decimal.Decimal, (a, b, c))
            d = b * b - 4 * a * c
            if d < 0:
                return []
            larger = (-b - d.sqrt()) / (2 * a) if b >= 0 else (-b + d.sqrt()) / (2 * a)
            return [larger, c / (a * larger)] if larger != 0 else [larger, larger]

    def test_roots_that_lost_digits_against_exact_arithmetic(self):
        # Coefficients of random digits and magnitudes far apart, where -b
        # and sqrt(d) cancel. A root off by more than 2^-26 of the true root
        # of the very coefficients given warns; one right to 2^-27 does not.
        generate = random.Random(20261225)
        warned_cases = silent_cases = 0
        for _ in range(3000):
            a, b, c = (generate.choice([1, -1]) * generate.uniform(1, 2) * 2.0 ** generate.randint(-30, 30)
                       for _ in range(3))
            exact = self.exact_roots(a, b, c)
            if not exact:
                continue
            text = "%rx^2 %s %rx %s %r = 0" % (a, "-" if b < 0 else "+", abs(b), "-" if c < 0 else "+", abs(c))
            answer, warned = self.warned_of_lost_digits(nubo.solve_poly_eq, text)
            self.assertEqual(len(answer), 2, text)
            error = max(min(abs(decimal.Decimal(x) - r) / abs(r) for r in exact) for x in answer)
            if error > decimal.Decimal(2.0 ** -26):
                self.assertTrue(warned, (text, answer))
            if error < decimal.Decimal(2.0 ** -27):
                self.assertFalse(warned, (text, answer))
            warned_cases += warned
            silent_cases += not warned
        self.assertGreater(warned_cases, 300)
        self.assertGreater(silent_cases, 300)
        for text in ["x^2 - 5x + 6 = 0", "2x + 3 = 0", "x^2 + 1 = 0", "x^2 - 2 = 0"]:
            with warnings.catch_warnings():
                warnings.simplefilter("error")
                nubo.solve_poly_eq(text)
        for text in ["x^2 + 1e9x + 1 = 0", "x^2 - 1e8x + 1 = 0"]:
            with self.assertWarns(nubo.DigitsLostWarning) as warned:
                nubo.solve_poly_eq(text)
            self.assertIn("solve_poly_eq: ", str(warned.warning))

    def test_counts_that_lost_digits_against_exact_integers(self):
        # Every count that is not the exact integer warns; every one that is,
        # below 2^53, does not.
        exact = {nubo.factorial: lambda n, _: math.factorial(n), nubo.nPr: math.perm, nubo.nCr: math.comb}
        for call, count in exact.items():
            for n in range(0, 80):
                for r in range(0, n + 1) if call is not nubo.factorial else [0]:
                    args = (n, r)[:1 if call is nubo.factorial else 2]
                    try:
                        answer, warned = self.warned_of_lost_digits(call, *args)
                    except OverflowError:
                        continue
                    truth = count(n, r)
                    if answer != truth:
                        self.assertTrue(warned, (call.__name__, args, answer, truth))
                    elif truth < 2**53:
                        self.assertFalse(warned, (call.__name__, args, answer))
        for call, args in [(nubo.nCr, (10, 3)), (nubo.factorial, (20,)), (nubo.nPr, (10, 10))]:
            with warnings.catch_warnings():
                warnings.simplefilter("error")
                call(*args)

    def test_large_inputs_are_summarised_with_the_gil_released(self):
        values = array.array("d", (float(i % 1000) for i in range(100000)))
        results = []
        threads = [threading.Thread(target=lambda: results.append(nubo.stat_1var(values))) for _ in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(results, [nubo.stat_1var(values.tolist())] * 4)

    @unittest.skipIf(numpy is None, "NumPy is not installed")
    def test_numpy_arrays(self):
        data = numpy.array(self.values)
        self.assertEqual([bits(f) for f in nubo.stat_1var(data)], [bits(f) for f in self.expected()])
        self.assertEqual(nubo.stat_1var(data[::2]), nubo.stat_1var(self.values[::2]))
        self.assertEqual(nubo.stat_1var(data.astype(numpy.float32)),
                         nubo.stat_1var([float(v) for v in data.astype(numpy.float32)]))
        self.assertEqual(nubo.stat_1var(data.astype(">f8")), nubo.stat_1var(self.values))
        for dtype in (numpy.int64, numpy.uint8, numpy.int16, numpy.bool_, ">i4", numpy.float32):
            converted = data.astype(dtype)
            self.assertEqual(nubo.stat_1var(converted), nubo.stat_1var([float(v) for v in converted]), dtype)
        self.assertEqual(nubo.stat_1var(data.astype(object)), self.expected())
        with self.assertRaises(TypeError):
            nubo.stat_1var(numpy.array([1 + 2j]))
        with self.assertRaises(TypeError):
            nubo.stat_1var(memoryview(numpy.array([1 + 2j])))
        self.assertEqual(nubo.solve_hypotenuse(numpy.float64(3), numpy.int64(4)), 5.0)


class PythonFunctionsAsUsersCallThem(unittest.TestCase):
    def test_arguments_by_keyword(self):
        self.assertEqual(nubo.solve_poly_eq("2y = 4", variable="y"), (2.0,))
        self.assertEqual(nubo.gcd(b=18, a=12), 6)
        self.assertEqual(nubo.solve_ohms_law(0, voltage=0, current=2, resistance=5), 10.0)

    def test_wrong_calls_raise_type_error_as_python_functions_do(self):
        cases = [
            (lambda: nubo.gcd(1), "gcd() missing 1 required positional argument: 'b'"),
            (lambda: nubo.vec3_dot(1, 2, 3), "vec3_dot() missing 3 required positional arguments: 'bx', 'by', and 'bz'"),
            (lambda: nubo.gcd(), "gcd() missing 2 required positional arguments: 'a' and 'b'"),
            (lambda: nubo.solve_poly_eq("x", "x", 1), "solve_poly_eq() takes from 1 to 2 positional arguments but 3 were given"),
            (lambda: nubo.gcd(1, 2, 3), "gcd() takes 2 positional arguments but 3 were given"),
            (lambda: nubo.gcd(1, c=2), "gcd() got an unexpected keyword argument 'c'"),
            (lambda: nubo.gcd(1, a=2), "gcd() got multiple values for argument 'a'"),
            (lambda: nubo.solve_hypotenuse(None, 1), "solve_hypotenuse() argument 'leg_a' must be a real number, not NoneType"),
        ]
        for call, message in cases:
            with self.assertRaises(TypeError) as raised:
                call()
            self.assertEqual(str(raised.exception), message)

    def test_every_function_shows_its_signature(self):
        self.assertEqual(str(inspect.signature(nubo.solve_poly_eq)), "(equation, variable='x', *, lenient=False)")
        self.assertEqual(str(inspect.signature(nubo.complex_div)), "(a_re, a_im, b_re, b_im)")
        stub = os.path.join(os.path.dirname(nubo.__file__), "__init__.pyi")
        with open(stub, encoding="utf-8") as f:
            stubbed = f.read()
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(nubo.__file__), "py.typed")))
        for name in nubo.__all__:
            self.assertTrue(getattr(nubo, name).__doc__, name)
            if name in {function["name"] for function in nubo.FUNCTIONS}:
                parameters = ", ".join(inspect.signature(getattr(nubo, name)).parameters)
                self.assertRegex(stubbed, r"def %s\(%s" % (name, parameters.split(",")[0]), name)
        # The table is checked against the header and the library's exports
        # where it is built; here, the package offers each function of it.
        self.assertEqual([f["name"] for f in nubo.FUNCTIONS if not hasattr(nubo, f["name"])], [])

    def test_stats_is_a_named_tuple_of_the_package(self):
        stats = nubo.stat_1var([1, 2])
        self.assertEqual(stats._fields, ("mean", "sample_sd", "population_sd", "sum", "sum_sq"))
        self.assertEqual(nubo.Stats.__module__, "nubo")
        self.assertEqual(stats._asdict()["sum"], 3.0)

    def test_long_calls_from_threads_give_the_same_answers(self):
        primes = [2**61 - 1, 1000000007]
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            self.assertEqual(list(pool.map(nubo.is_prime, primes * 4)), [True] * 8)
            text = "+".join(["1"] * 5000)
            self.assertEqual(list(pool.map(nubo.eval_expr, [text] * 4)), [5000.0] * 4)

    def test_the_readme_example_prints_what_it_says(self):
        example = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "example.py")
        environment = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(nubo.__file__)))
        run = subprocess.run([sys.executable, example], env=environment, capture_output=True, text=True)
        self.assertEqual(run.stdout, "14.0\n(3.0, 2.0)\n2.5\neval_expr('(2'): ')' expected to close a '(': at the end, offset 2\n", run.stderr)


if __name__ == "__main__":
    unittest.main()
