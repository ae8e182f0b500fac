"""Tests of the Python binding against the built library (NUBO_LIBRARY)."""

import math
import os
import struct
import subprocess
import sys
import unittest

import nubo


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
        self.assertEqual(str(raised.exception), "cannot evaluate '(2'")
        for text in ["", "1/0", "1e400", "2 3"]:
            with self.assertRaises(ValueError):
                nubo.eval_expr(text)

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
        self.assertEqual(nubo.solve_poly_eq("x^3 = 1"), ())
        self.assertEqual(nubo.solve_poly_eq("Y^2 - 4 = 0", "y"), (2.0, -2.0))
        with self.assertRaises(ValueError):
            nubo.solve_poly_eq("x = 1", "xy")
        with self.assertRaises(ValueError):
            nubo.solve_poly_eq("x = 1", "é")  # two bytes in UTF-8


class Solvers(unittest.TestCase):
    def test_cramer_returns_both_or_raises(self):
        self.assertEqual(nubo.solve_cramers_2x2(1, 1, 3, 1, -1, 1), (2.0, 1.0))
        with self.assertRaises(ValueError):
            nubo.solve_cramers_2x2(1, 2, 3, 2, 4, 5)

    def test_sentinels_are_returned_as_the_c_function_returns_them(self):
        self.assertEqual(bits(nubo.solve_fractional_linear(0, 4, 1, 5)), 0x7FF8000000000000)
        self.assertEqual(nubo.solve_critical_angle(1, 1.5), -1.0)
        self.assertEqual(nubo.solve_parallel_resistors(1, -1), 0.0)
        self.assertEqual(nubo.solve_power(5, 12, 2, 4), 0.0)
        self.assertEqual(nubo.factorial(-1), -1.0)
        self.assertEqual(nubo.nCr(3, 4), 0.0)
        self.assertEqual(nubo.log_base(1, 5), -1.0)

    def test_ohms_law_raises_where_nothing_can_be_stored(self):
        self.assertEqual(nubo.solve_ohms_law(0, 99, 2, 5), 10.0)
        self.assertEqual(nubo.solve_ohms_law(1, 12, 0, 4), 3.0)
        for mode, args in [(1, (12, 0, 0)), (2, (12, 0, 4)), (3, (12, 4, 4))]:
            with self.assertRaises(ValueError):
                nubo.solve_ohms_law(mode, *args)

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
        self.assertEqual(nubo.gcd(-2**63, 0), -2**63)
        self.assertEqual(nubo.lcm(2**40, 2**40), 2**40)
        self.assertEqual(nubo.lcm(2**62, 3), 0)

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
        self.assertEqual(nubo.nCr(55, 27), 3824345300380219.5)
        self.assertEqual(nubo.nCr(1021, 496), math.inf)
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


class Loading(unittest.TestCase):
    def test_every_place_tried_is_named_when_none_loads(self):
        environment = dict(os.environ, NUBO_LIBRARY="/nonexistent/libnubo.so.1", LD_LIBRARY_PATH="")
        probe = subprocess.run([sys.executable, "-c", "import nubo"], env=environment,
                               capture_output=True, text=True)
        if probe.returncode == 0:
            self.skipTest("a libnubo.so.1 is installed where the system loader finds it")
        self.assertIn("LibraryNotFound", probe.stderr)
        self.assertIn("NUBO_LIBRARY: /nonexistent/libnubo.so.1", probe.stderr)
        self.assertIn("beside the package", probe.stderr)
        self.assertIn("the system loader: libnubo.so.1", probe.stderr)

    def test_the_readme_example_prints_what_it_says(self):
        example = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "example.py")
        environment = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(nubo.__file__)))
        run = subprocess.run([sys.executable, example], env=environment, capture_output=True, text=True)
        self.assertEqual(run.stdout, "14.0\n(3.0, 2.0)\n2.5\ncannot evaluate '(2'\n", run.stderr)

    def test_every_exported_function_has_a_python_form(self):
        self.assertEqual(len([name for name in nubo.__all__ if name not in ("LibraryNotFound", "Stats")]), 39)
        for name in nubo.__all__:
            self.assertTrue(getattr(nubo, name).__doc__, name)


if __name__ == "__main__":
    unittest.main()
