"""Every function of the package against the C library itself, bit for bit.

The library built beside the package (its path in NUBO_LIBRARY) is called
through ctypes over generated inputs; the package must give the very same
bits, the same failures and the same sentinels. Skipped without the library.
"""

import ctypes
import math
import os
import random
import struct
import unittest

import nubo

D, I, L = ctypes.c_double, ctypes.c_int, ctypes.c_long

# Each C function's result type by the table's result kind; its parameters
# are the table's c_parameters: "o" an output pointer, "d" double, "i" int,
# "l" long, "t" text, "c" char, "a" array and count.
RESULT_TYPES = {"real": D, "integer": L, "flag": I, "roots": I, "boolean": I, "summary": I, "none": None}
FUNCTIONS = {function["name"]: function for function in nubo.FUNCTIONS}

CTYPES = {"d": [D], "i": [I], "l": [L], "t": [ctypes.c_char_p], "c": [ctypes.c_char],
          "o": [ctypes.POINTER(D)], "a": [ctypes.POINTER(D), I]}

SPECIAL_REALS = [0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 100.0, 1e-12, -1e-12, 9.99e-13, 1e-6, 1e300, -1e300,
                 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, math.inf, -math.inf, math.nan]
SPECIAL_INTS = [0, 1, -1, 2, 3, 4, 5, 6, 21, 22, 23, 170, 171, 1000, -(2**31), 2**31 - 1]
SPECIAL_LONGS = [0, 1, -1, 2, 3, 97, 2**31 - 1, 2**61 - 1, -(2**63), 2**63 - 1, 2**62, -(2**62), 10**18]
TEXTS = ["2*(3+4)", "-2^2", "0x1p4 + .5e1", "1/0", "(2", "", "  7  ", "2^3^2", "1e400", "x^2 - 5x + 6 = 0",
         "2x = 4", "x^2 + 1 = 0", "Y^2 - 4 = 0", "x^3 = 1", "5 = 5", "3x**2 + x2 = 7", "0x1Ap-2*x = 1"]


def bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def same(a, b):
    """Equal, with floats (also inside tuples) compared by their bits."""
    if isinstance(a, float) and isinstance(b, float):
        return bits(a) == bits(b)
    if isinstance(a, tuple) and isinstance(b, tuple):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return type(a) is type(b) and a == b


class Generator:
    def __init__(self, seed):
        self.random = random.Random(seed)

    def real(self):
        choice = self.random.random()
        if choice < 0.3:
            return self.random.choice(SPECIAL_REALS)
        if choice < 0.5:  # any bit pattern
            return struct.unpack("<d", struct.pack("<Q", self.random.getrandbits(64)))[0]
        return self.random.uniform(-1000, 1000) * 10.0 ** self.random.randint(-8, 8)

    def int32(self):
        if self.random.random() < 0.4:
            return self.random.choice(SPECIAL_INTS)
        return self.random.randint(-5, 300)

    def long(self, for_primes=False):
        if self.random.random() < 0.3:
            return self.random.choice(SPECIAL_LONGS[:7] if for_primes else SPECIAL_LONGS)
        # Trial division near 2^63 takes a quarter of a second: primality stays below 2^40.
        return self.random.randint(-(2**20), 2**40 if for_primes else 2**63 - 1)

    def text(self):
        if self.random.random() < 0.5:
            return self.random.choice(TEXTS)
        alphabet = "0123456789.+-*/^() xXe=\t"
        return "".join(self.random.choice(alphabet) for _ in range(self.random.randint(0, 20)))

    def values(self):
        return [self.real() if self.random.random() < 0.2 else self.random.uniform(-1e3, 1e3)
                for _ in range(self.random.randint(0, 12))]


# How each of the table's domains is drawn here: a domain not here is one
# this test does not know, and fails it.
DRAWS = {
    "real": Generator.real, "index": Generator.real, "positive": Generator.real,
    "mode": lambda generate: generate.random.randint(-1, 3), "count": Generator.int32, "small_count": Generator.int32,
    "integer64": Generator.long, "primality": lambda generate: generate.long(for_primes=True),
    "expression": Generator.text, "equation": Generator.text,
    "variable": lambda generate: generate.random.choice("xXyY"), "values": Generator.values,
}


def arguments(name, generate):
    """Python arguments for one call of `name`, in the package's order, each drawn by its domain."""
    return [DRAWS[domain](generate) for domain in FUNCTIONS[name]["domains"]]


def call_c(function, name, args):
    """The C function's result as the package gives it: a value, a tuple, or None for a failure."""
    kinds, result = FUNCTIONS[name]["c_parameters"], FUNCTIONS[name]["result"]
    outputs = [D() for _ in range(kinds.count("o"))]
    c_args, pending_outputs, given = [], iter(outputs), iter(args)
    for kind in kinds:
        if kind == "o":
            c_args.append(ctypes.byref(next(pending_outputs)))
        elif kind == "t":
            c_args.append(next(given).encode("utf-8"))
        elif kind == "c":
            c_args.append(next(given).encode("utf-8"))
        elif kind == "a":
            values = next(given)
            c_args += [(D * len(values))(*values), len(values)]
        else:
            c_args.append(next(given))
    returned = function(*c_args)
    written = tuple(o.value for o in outputs)
    if result == "roots":
        return written[:returned]
    if result == "boolean":
        return bool(returned)
    if result in ("real", "integer"):
        return returned
    if result in ("flag", "summary") and not returned:
        return None
    return written[0] if len(written) == 1 and result == "flag" else written


def numbers_in(value):
    if isinstance(value, (tuple, list)):
        return [x for item in value for x in numbers_in(item)]
    return [float(value)] if isinstance(value, (int, float)) and not isinstance(value, bool) else []


def is_no_answer(args, expected):
    """A NaN from no NaN, or an infinity from finite numbers, which the package raises for. A text's
    numbers are taken as finite."""
    inputs, results = numbers_in(args), numbers_in(expected)
    if any(math.isnan(x) for x in results) and not any(math.isnan(x) for x in inputs):
        return True
    return any(math.isinf(x) for x in results) and all(math.isfinite(x) for x in inputs)


# Whether the library's result is the failure of each kind the table names;
# a failure kind not here fails the test.
LOOKS_FAILED = {
    "none": lambda expected: False,
    "flag": lambda expected: expected is None,
    "expression": lambda expected: expected is None,
    "roots": lambda expected: expected == (),
    "nan": lambda expected: isinstance(expected, float) and math.isnan(expected),
    "minus_one": lambda expected: expected == -1.0,
    "zero": lambda expected: expected == 0,
    "overflow": lambda expected: expected == 0,
    "wide": lambda expected: False,
}


def looks_failed(function, expected):
    return LOOKS_FAILED[function["failure"]](expected)


@unittest.skipUnless(os.environ.get("NUBO_LIBRARY"), "NUBO_LIBRARY names no built libnubo.so.1")
class SameBitsAsTheLibrary(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.library = ctypes.CDLL(os.environ["NUBO_LIBRARY"])

    def c_function(self, name):
        function = getattr(self.library, "nubo_" + name)
        function.restype = RESULT_TYPES[FUNCTIONS[name]["result"]]
        function.argtypes = [t for kind in FUNCTIONS[name]["c_parameters"] for t in CTYPES[kind]]
        return function

    def test_every_function_over_generated_inputs(self):
        seed = int(os.environ.get("NUBO_TEST_SEED", "20261222"))
        for name in FUNCTIONS:
            function, package_function = self.c_function(name), getattr(nubo, name)
            generate = Generator("%s-%s" % (seed, name))
            for _ in range(400):
                args = arguments(name, generate)
                expected = call_c(function, name, args)
                # The equation as the library scans it: the package's stricter
                # reading is tested on its own.
                keywords = {"lenient": True} if FUNCTIONS[name]["result"] == "roots" else {}
                try:
                    got = package_function(*args, **keywords)
                except (ValueError, OverflowError):
                    self.assertTrue(looks_failed(FUNCTIONS[name], expected) or is_no_answer(args, expected),
                                    "seed %s: %s%r raised, the library %r" % (seed, name, tuple(args), expected))
                    continue
                if FUNCTIONS[name]["result"] == "summary":
                    got = tuple(got)
                if FUNCTIONS[name]["failure"] == "wide" and got == 2**63:
                    got = -2**63  # the true gcd, which the C long shows as -2^63
                self.assertTrue(same(got, expected), "seed %s: %s%r gave %r, the library %r" %
                                (seed, name, tuple(args), got, expected))


if __name__ == "__main__":
    unittest.main()
