"""The section-3 pages against the library they describe: each EXAMPLES
program, compiled and run, prints what its page says it prints; the value a
page says a failing call returns is what the golden file's failing calls
returned; SEE ALSO names the page's family and never the page itself.

    python3 man_pages_test.py MAN3_DIR SOURCE_DIR TABLE_JSON CC LIBRARY

A call fails where the Python module (on PYTHONPATH) raises for it with the
function's own reason (or any refusal of an equation text), or answers other
than the C result it wraps.
"""

import ctypes
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import unittest

MAN3 = SOURCE = TABLE_JSON = CC = LIBRARY = ""


def unroff(line):
    return line.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "")


def sections(page):
    """The page's sections by name, each its lines."""
    found, name = {}, None
    for line in page.splitlines():
        if line.startswith(".SH "):
            name = line[4:]
            found[name] = []
        elif name is not None:
            found[name].append(line)
    return found


def displays(lines):
    """The .EX ... .EE blocks of a section, unescaped."""
    blocks, block = [], None
    for line in lines:
        if line == ".EX":
            block = []
        elif line == ".EE":
            blocks.append(block)
            block = None
        elif block is not None:
            block.append(unroff(line))
    return blocks


def bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def stated_value(text):
    """The first number of a page's "On failure it returns ...": an integer
    (with a power such as -2^63), a real, or a NaN's bits as 0x...; as
    (kind, value)."""
    m = re.search(r"(-?)(0x[0-9a-f]+|\d+\.\d+|\d+)(?:\^(\d+))?", text)
    sign, number, power = m.groups()
    if number.startswith("0x"):
        return "bits", int(number, 16)
    if "." in number:
        return "real", float(sign + number)
    value = int(number) ** int(power) if power else int(number)
    return "integer", -value if sign else value


def value_of(word):
    """A golden result word as the value it records."""
    if word.startswith("nan:"):
        return struct.unpack("<d", struct.pack("<Q", int(word[4:], 16)))[0]
    return int(word) if re.fullmatch(r"-?\d+", word) else float.fromhex(word)


def matches(stated, value):
    """Whether a C result is the stated value, a double by its bits."""
    kind, expected = stated
    if isinstance(value, float):
        return bits(value) == (expected if kind == "bits" else bits(float(expected)))
    return kind == "integer" and value == expected


C_TYPES = {"double": ctypes.c_double, "int": ctypes.c_int, "int64_t": ctypes.c_int64}


def drawn_calls(f, kinds, library):
    """For a function of numbers with no outputs, calls of the C function on
    arguments drawn from a pool of edges (each integer kind's own among
    them), which the golden file need not reach: (inputs, C result)."""
    returned, listed = re.fullmatch(r"(.*?)\s*\(\*\)\((.*)\)", f["cType"]).groups()
    types = [t.strip() for t in listed.split(",")]
    if not all(t in C_TYPES for t in types + [returned]) or "o" in f["cParameters"]:
        return []
    from table import integer_range
    pools = {"d": [0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 1e-12, -1e-13, 1e300, float("inf"), float("nan")]}
    for letter, kind in kinds.items():
        if kind["integerBits"]:
            pools[letter] = [-3, -1, 0, 1, 2, 3, 6, *integer_range(kind)]
    function = getattr(library, "nubo_" + f["name"])
    function.restype, function.argtypes = C_TYPES[returned], [C_TYPES[t] for t in types]
    draw = random.Random(20261225)
    calls = []
    for _ in range(2000):
        inputs = [draw.choice(pools[letter]) for letter in f["inputs"]]
        calls.append((inputs, function(*inputs)))
    return calls


class ManPagesTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        sys.path.insert(0, os.path.join(SOURCE, "functions"))
        sys.path.insert(0, os.path.join(SOURCE, "man"))
        from table import read_description
        cls.kinds, cls.failures, cls.functions = read_description(TABLE_JSON)
        cls.pages = {}
        for f in cls.functions:
            with open(os.path.join(MAN3, "nubo_%s.3" % f["name"]), encoding="utf-8") as page:
                cls.pages[f["name"]] = sections(page.read())

    def test_each_example_prints_what_its_page_says(self):
        with tempfile.TemporaryDirectory() as work:
            for f in self.functions:
                with self.subTest(f["name"]):
                    examples = self.pages[f["name"]].get("EXAMPLES")
                    self.assertIsNotNone(examples, "a page without EXAMPLES")
                    blocks = displays(examples)
                    for k in range(0, len(blocks), 2):
                        self.assertEqual(self.run_example(work, f, blocks[k], k), blocks[k + 1])

    def run_example(self, work, f, program, k):
        """What an EXAMPLES program prints, its lines."""
        source, binary = os.path.join(work, "%s_%d.c" % (f["name"], k)), os.path.join(work, "%s_%d" % (f["name"], k))
        with open(source, "w", encoding="utf-8") as out:
            out.write("\n".join(program) + "\n")
        subprocess.run([CC, "-std=c99", "-Wall", "-Werror", "-I", os.path.join(SOURCE, "include"), source,
                        LIBRARY, "-Wl,-rpath," + os.path.dirname(LIBRARY), "-o", binary], check=True)
        return subprocess.run([binary], check=True, capture_output=True, text=True).stdout.splitlines()

    def test_a_page_shows_an_answer_and_a_failure(self):
        """Two examples where the function can fail: an answer, then a call
        that the Python module refuses (for a function of numbers, whose
        arguments read back from the program), printing the failure value."""
        import nubo

        for f in self.functions:
            with self.subTest(f["name"]):
                blocks = displays(self.pages[f["name"]]["EXAMPLES"])
                fails = self.failures[f["failure"]]["verdict"] != "answered"
                self.assertEqual(len(blocks), 4 if fails else 2)
                if not fails or set(f["inputs"]) - set("dil"):
                    continue
                call = re.search(r"nubo_%s\((.*?)\)[;)]" % f["name"], "\n".join(blocks[2]), re.S)
                written = [a for a in re.split(r",\s*", call.group(1)) if not a.startswith("&")]
                # An integer as C writes the lowest: "LOWEST+1 - 1".
                arguments = [float(a) if kind == "d" else sum(int(p) * (-1 if k else 1) for k, p in
                                                            enumerate(a.split(" - ")))
                             for kind, a in zip(f["inputs"], written)]
                try:
                    answer = getattr(nubo, f["name"])(*arguments)
                except (ValueError, OverflowError):
                    continue
                # Or an answer the C result cannot show: gcd's 2^63.
                self.assertIsInstance(answer, int, "%s(%s) is an answer" % (f["name"], arguments))
                self.assertNotEqual(str(answer), blocks[3][0], "%s(%s) is an answer" % (f["name"], arguments))

    def golden_calls(self, f):
        """The golden file's calls of f that a Python str can carry: (inputs,
        C result)."""
        from generate import golden_words, real

        arguments = {"d": real, "i": int, "l": int, "c": str, "t": str,
                     "a": lambda w: [real(v) for v in w.split(":", 1)[1].split(",") if v]}
        calls = []
        with open(os.path.join(SOURCE, "tests", "golden", "golden_results.txt"), encoding="latin-1") as file:
            for line in file:
                if line.startswith(f["name"] + " "):
                    words = [w for _, w in golden_words(line.rstrip("\n"))]
                    arrow = words.index("->")
                    inputs = words[2:arrow]
                    if all(kind != "t" or w.isascii() for kind, w in zip(f["inputs"], inputs)):
                        calls.append(([arguments[kind](w) for kind, w in zip(f["inputs"], inputs)],
                                      value_of(words[arrow + 1])))
        return calls

    def test_a_failing_call_returns_what_its_page_says(self):
        import nubo

        library = ctypes.CDLL(LIBRARY)
        for f in self.functions:
            failure = self.failures[f["failure"]]
            if failure["verdict"] == "answered":
                continue
            with self.subTest(f["name"]):
                text = " ".join(unroff(line) for line in self.pages[f["name"]]["RETURN VALUE"])
                said = re.search(r"On failure it returns (.*?)\.(?: |$)", text)
                self.assertIsNotNone(said, text)
                stated = stated_value(said.group(1))
                failed = 0
                for args, result in self.golden_calls(f) + drawn_calls(f, self.kinds, library):
                    try:
                        answer = getattr(nubo, f["name"])(*args, **({"lenient": True} if f["lenient"] else {}))
                    except (ValueError, OverflowError) as error:
                        answer = None if failure["refuses"] or str(error).endswith(": " + f["reason"]) else error
                    if answer is None or (isinstance(answer, int) and answer != result):
                        failed += 1
                        self.assertTrue(matches(stated, result), "%s(%s) failed and returned %r, not %s" % (
                            f["name"], args, result, said.group(1)))
                self.assertGreater(failed, 0, "no call fails")

    def test_see_also_names_the_family_and_not_the_page(self):
        for f in self.functions:
            with self.subTest(f["name"]):
                named = re.findall(r"^\.BR (?:\\%)?([\w.]+) \(3\)", "\n".join(self.pages[f["name"]]["SEE ALSO"]),
                                   re.M)
                family = ["nubo_" + g["name"] for g in self.functions if g["family"] == f["family"] and g is not f]
                self.assertEqual(named, family + ["nubo", "nubo.hpp"])


if __name__ == "__main__":
    MAN3, SOURCE, TABLE_JSON, CC, LIBRARY = sys.argv[1:6]
    unittest.main(argv=sys.argv[:1])
