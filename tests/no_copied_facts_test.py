"""The surfaces take the limits of the parameter kinds and the words of the
failures from the table, and write neither themselves.

A surface that writes INT_MAX, 2**63 or 2147483647 has made a copy of a
kind's range or of the longest text, and one that says what a kind of
failure returns, or why a function fails, in its own words has made a copy
of the table's prose: the copy stays behind when the table changes. Every
file of the surfaces' folders is either scanned here or set aside below with
its reason, so that a new file is decided on, never skipped.
    python3 no_copied_facts_test.py SOURCE_DIR TABLE_JSON
"""

import os
import re
import sys
import unittest

SOURCE = ""
TABLE_JSON = ""

SURFACES = ("cpp", "js", "man", "nubo-calc", "python")

SCANNED = [
    "cpp/CMakeLists.txt",
    "cpp/generate.py",
    "cpp/runtime.hpp",
    "js/CMakeLists.txt",
    "js/bridge.c",
    "js/generate.py",
    "js/golden.mjs",
    "js/page/index.html",
    "js/page/page.mjs",
    "js/runtime.mjs",
    "man/CMakeLists.txt",
    "man/generate.py",
    "nubo-calc/CMakeLists.txt",
    "nubo-calc/nubo-calc.1.in",
    "nubo-calc/nubo-calc.cpp",
    "nubo-calc/number_format.h",
    "python/CMakeLists.txt",
    "python/_build/nubo_build.py",
    "python/module/binding.c",
    "python/module/binding.h",
    "python/module/columns.c",
    "python/module/columns.h",
    "python/module/columns_inputs.c",
    "python/module/columns_outputs.c",
    "python/module/columns_rows.c",
    "python/module/converters.c",
    "python/module/converters.h",
    "python/module/failures.c",
    "python/module/failures.h",
    "python/module/module.c",
    "python/module/module.h",
    "python/module/scalar_calls.c",
    "python/module/scalar_calls.h",
    "python/src/nubo/__init__.py",
    "python/src/nubo/elementwise.py",
    "python/stub_writer.py",
]

# Files and folders that are no surface's source: tests and their tools, which
# call the edges on purpose; examples and benchmarks; documents and data.
SET_ASIDE = [
    "js/README.md", "js/dev/", "js/example.mjs", "js/package.json", "js/test/",
    "python/README.md", "python/bench.py", "python/columns_example.py", "python/example.py",
    "python/nubo_module.map", "python/pyproject.toml", "python/src/nubo/py.typed", "python/tests/",
]

# A parameter kind's range, or the longest text, written as a number or a name.
LIMITS = re.compile(r"""
    \b(?:2147483647|2147483648|4294967295|9223372036854775807|9223372036854775808)\b
  | \b0x(?:7fffffff|80000000|7fffffffffffffff|8000000000000000)\b
  | \b(?:INT|INT32|INT64|LONG|LLONG)_(?:MAX|MIN)\b
  | numeric_limits<\s*(?:std::)?(?:int|int32_t|int64_t|long|long\s+long)\s*>
  | \b2n?\s*(?:\*\*|\^)\s*(?:31|32|63|64)n?\b
  | \b1n?\s*<<\s*(?:31|32|63|64)n?\b
  | \b0x7ff8000000000000\b
""", re.I | re.X)

SHINGLE = 5  # words in a row that make a phrase a copy


def words(text):
    return re.findall(r"[a-z0-9^.'=+-]+", text.lower())


def table_prose():
    """Each phrase of SHINGLE words from the table's own prose: the failure
    kinds' returns and refusals, the kinds' expectations and reading rules,
    and the functions' reasons, with where each comes from."""
    sys.path.insert(0, os.path.join(SOURCE, "functions"))
    from table import read_description

    kinds, failures, functions = read_description(TABLE_JSON)
    texts = [("failure %s" % kind, failure[field]) for kind, failure in failures.items()
             for field in ("returns", "refuses")]
    texts += [("kind %s" % letter, kind[field]) for letter, kind in kinds.items() for field in ("expected", "reading")]
    texts += [("reason of %s" % f["name"], f["reason"]) for f in functions]
    phrases = {}
    for origin, text in texts:
        w = words(text)
        for i in range(len(w) - SHINGLE + 1):
            phrases.setdefault(" ".join(w[i:i + SHINGLE]), origin)
    return phrases


def read(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        return f.read()


class NoCopiedFactsTest(unittest.TestCase):
    maxDiff = None

    def test_every_file_of_the_surfaces_is_scanned_or_set_aside(self):
        undecided = []
        for surface in SURFACES:
            for folder, subfolders, files in os.walk(os.path.join(SOURCE, surface)):
                subfolders[:] = [s for s in subfolders if s not in ("__pycache__", "node_modules")]
                for name in files:
                    path = os.path.relpath(os.path.join(folder, name), SOURCE).replace(os.sep, "/")
                    if path not in SCANNED and not any(path == s or (s.endswith("/") and path.startswith(s))
                                                       for s in SET_ASIDE):
                        undecided.append(path)
        self.assertEqual(undecided, [], "list each in SCANNED or SET_ASIDE")
        self.assertEqual([p for p in SCANNED if not os.path.exists(os.path.join(SOURCE, p))], [], "gone")

    def test_no_surface_writes_a_limit_of_a_kind(self):
        found = []
        for path in SCANNED:
            for number, line in enumerate(read(path).splitlines(), 1):
                found += ["%s:%d: %s" % (path, number, m.group(0)) for m in LIMITS.finditer(line)]
        self.assertEqual(found, [], "take the range from the kind's description (nubo_kind_of, integer_range)")

    def test_no_surface_writes_the_tables_prose_in_its_own_words(self):
        phrases = table_prose()
        self.assertGreater(len(phrases), 0)
        found = {}
        for path in SCANNED:
            w = words(read(path))
            for i in range(len(w) - SHINGLE + 1):
                phrase = " ".join(w[i:i + SHINGLE])
                if phrase in phrases:
                    found.setdefault((path, phrases[phrase]), phrase)
        self.assertEqual(["%s: '%s' (the %s)" % (path, phrase, origin) for (path, origin), phrase in found.items()],
                         [], "take the words from the table's description")


if __name__ == "__main__":
    SOURCE, TABLE_JSON = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
