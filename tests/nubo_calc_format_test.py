"""nubo-calc's numbers against Python's repr, over many generated doubles.

Each double is given to nubo-calc as its exact hexadecimal text on standard
input; the line printed must be repr() of it without a trailing ".0".
    python3 nubo_calc_format_test.py [EMULATOR...] PATH_TO_NUBO_CALC
"""

import random
import struct
import subprocess
import sys
import unittest

CALC = []


def from_bits(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def awkward_values():
    yield from [0.0, -0.0, 1.0, 100.0, 1e15, 1e16, 1e17, 9999999999999998.0, 1e-4, 1e-5, 0.00011, 9.5e-5,
                0.30000000000000004, 1.152921504606847e18, 5e-324, -5e-324, 2.2250738585072014e-308,
                2.225073858507201e-308, 1.7976931348623157e308, -1.7976931348623157e308, 123456789012345680.0,
                0.1, 1 / 3, 2 / 3, 1e22, 1e23, 1e-300, 4.35, 9007199254740993.0]
    for exponent in range(-30, 31):  # powers of ten and their neighbours, around both layout edges
        power = 10.0 ** exponent
        yield from [power, power * (1 + 2**-52), power * (1 - 2**-53)]


def generated_values(count, seed):
    generate = random.Random(seed)
    for _ in range(count):
        choice = generate.random()
        if choice < 0.5:
            value = from_bits(generate.getrandbits(64))
        elif choice < 0.6:
            value = from_bits(generate.getrandbits(52))  # subnormals
        else:
            value = generate.uniform(-1, 1) * 10.0 ** generate.randint(-8, 20)
        if value == value and abs(value) != float("inf"):
            yield value


def expected_text(value):
    text = repr(value)
    return text[:-2] if text.endswith(".0") else text


def as_expression(value):
    # A leading "-" is the evaluator's prefix sign, which negates exactly.
    return value.hex()


class FormatAgainstRepr(unittest.TestCase):
    def test_awkward_and_generated_values_print_as_repr(self):
        values = list(awkward_values()) + list(generated_values(200000, 20261222))
        text = "".join(as_expression(v) + "\n" for v in values)
        run = subprocess.run(CALC, input=text, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        printed = run.stdout.split("\n")[:-1]
        self.assertEqual(len(printed), len(values))
        for value, line in zip(values, printed):
            self.assertEqual(line, expected_text(value), value.hex())


if __name__ == "__main__":
    CALC, sys.argv[1:] = sys.argv[1:], []
    unittest.main()
