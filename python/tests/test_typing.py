"""The type stubs tell the truth: mypy --strict passes a user's file that the runtime runs, and fails on
the lines the runtime refuses. Skipped where mypy is absent (Debian: mypy)."""

import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

import nubo

try:
    import mypy  # noqa: F401
except ImportError:
    mypy = None
try:
    import numpy
except ImportError:
    numpy = None

RUNS = textwrap.dedent("""
    import array
    from decimal import Decimal
    from fractions import Fraction

    import nubo
    import nubo.elementwise as ew

    tax: float = nubo.solve_vat(Decimal("1.5"), Fraction(1, 3))
    legs: float = nubo.solve_hypotenuse(3, 4.0)
    roots = nubo.solve_poly_eq("x^2 = 4", b"x")
    again = nubo.solve_poly_eq("x^2 = 4", bytearray(b"x"))
    value: float = nubo.eval_expr(bytearray(b"1+1"))
    stats = nubo.stat_1var([Decimal(1), 2, 3.5])
    into = array.array("d", [0.0, 0.0])
    same: "array.array[float]" = ew.solve_vat([1.0, 2.0], 10.0, out=into)
    values, failed = ew.log_base(10, [1.0, 0.0], errors="coerce")
""")

RUNS_WITH_NUMPY = textwrap.dedent("""
    import numpy
    import nubo

    single: float = nubo.solve_vat(numpy.float32(1.5), numpy.int64(10))
""")

# Each line the runtime refuses, with what it raises; mypy must flag exactly these.
REFUSED = textwrap.dedent("""
    import nubo

    nubo.solve_poly_eq("2x = 4", 120)  # TypeError: an int is no variable
    nubo.solve_vat("1.5", 10)  # TypeError: a str is no real
    nubo.gcd(1.5, 2)  # TypeError: a float is no integer
""")


def mypy_errors(source):
    """The line numbers mypy --strict reports errors on, for this source."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "user.py")
        with open(path, "w", encoding="utf-8") as f:
            f.write(source)
        # An installed nubo mypy finds itself; one on PYTHONPATH (a build tree) through MYPYPATH, which may
        # not name site-packages.
        package_root = os.path.dirname(os.path.dirname(os.path.abspath(nubo.__file__)))
        environment = dict(os.environ)
        if "-packages" not in os.path.basename(package_root):
            environment["MYPYPATH"] = package_root
        run = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental",
                              "--cache-dir", os.path.join(folder, "cache"), path],
                             env=environment, capture_output=True, text=True, timeout=600)
        return sorted({int(m.group(1)) for m in re.finditer(r"user\.py:(\d+): error", run.stdout)}), run.stdout


@unittest.skipIf(mypy is None, "mypy is not installed (Debian: mypy)")
class StubsAgreeWithTheRuntime(unittest.TestCase):
    def test_what_runs_passes(self):
        exec(compile(RUNS, "user.py", "exec"), {})  # it does run
        lines, report = mypy_errors(RUNS)
        self.assertEqual(lines, [], report)

    @unittest.skipIf(numpy is None, "NumPy is not installed")
    def test_numpy_scalars_are_reals(self):
        exec(compile(RUNS_WITH_NUMPY, "user.py", "exec"), {})
        lines, report = mypy_errors(RUNS_WITH_NUMPY)
        self.assertEqual(lines, [], report)

    def test_what_the_runtime_refuses_fails(self):
        refused = [n for n, line in enumerate(REFUSED.splitlines(), 1) if "# TypeError" in line]
        for n in refused:
            with self.assertRaises(TypeError):
                exec(compile("\n" * (n - 1) + REFUSED.splitlines()[n - 1].split("#")[0], "user.py", "exec"),
                     {"nubo": nubo})
        lines, report = mypy_errors(REFUSED)
        self.assertEqual(lines, refused, report)


if __name__ == "__main__":
    unittest.main()
