"""The surfaces take the limits of the parameter kinds and the words of the
failures from the table, and write neither themselves.

A surface that writes INT_MAX, 2**63 or 2147483647 has made a copy of a
kind's range or of the longest text, and one that says what a kind of
failure returns, or why a function fails, in its own words has made a copy
of the table's prose: the copy stays behind when the table changes. Every
file of the surfaces' folders is scanned unless it is set aside below with
its reason, so that a new file is scanned from the day it is added.
    python3 no_copied_facts_test.py SOURCE_DIR TABLE_JSON
"""

import os
import re
import sys
import unittest

SOURCE = ""
TABLE_JSON = ""

SURFACES = ("cpp", "js", "man", "nubo-calc", "python")

# Files and folders that are no surface's source: tests and their tools, which
# call the edges on purpose; examples and benchmarks; documents and data. The
# JavaScript package's own tests are scanned: they take the kinds' edges from
# the package's KINDS, as a caller would.
SET_ASIDE = [
    "js/README.md", "js/dev/", "js/example.mjs", "js/package.json",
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
    what each source means for the bits, and the functions' reasons, with
    where each comes from."""
    sys.path.insert(0, os.path.join(SOURCE, "functions"))
    from table import read_description

    kinds, failures, functions = read_description(TABLE_JSON)
    texts = [("failure %s" % kind, failure[field]) for kind, failure in failures.items()
             for field in ("returns", "refuses")]
    texts += [("kind %s" % letter, kind[field]) for letter, kind in kinds.items() for field in ("expected", "reading")]
    texts += [("source %s" % f["source"], f["sourceSays"]) for f in functions]
    texts += [("reason of %s" % f["name"], f["reason"]) for f in functions]
    phrases = {}
    for origin, text in texts:
        w = words(text)
        for i in range(len(w) - SHINGLE + 1):
            phrases.setdefault(" ".join(w[i:i + SHINGLE]), origin)
    return phrases


def is_set_aside(path):
    return any(path == s or (s.endswith("/") and path.startswith(s)) for s in SET_ASIDE)


def scanned():
    """Every file of the surfaces' folders that is not set aside."""
    paths = []
    for surface in SURFACES:
        for folder, subfolders, files in os.walk(os.path.join(SOURCE, surface)):
            subfolders[:] = sorted(s for s in subfolders if s not in ("__pycache__", "node_modules", "build", "dist") and not s.endswith(".egg-info"))
            for name in sorted(files):
                path = os.path.relpath(os.path.join(folder, name), SOURCE).replace(os.sep, "/")
                if not is_set_aside(path):
                    paths.append(path)
    return paths


def read(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        return f.read()


class NoCopiedFactsTest(unittest.TestCase):
    maxDiff = None

    def test_what_is_set_aside_exists(self):
        self.assertEqual([p for p in SET_ASIDE if not os.path.exists(os.path.join(SOURCE, p))], [], "gone")

    def test_no_surface_writes_a_limit_of_a_kind(self):
        found = []
        for path in scanned():
            for number, line in enumerate(read(path).splitlines(), 1):
                found += ["%s:%d: %s" % (path, number, m.group(0)) for m in LIMITS.finditer(line)]
        self.assertEqual(found, [], "take the range from the kind's description (nubo_kind_of, integer_range)")

    def test_no_surface_writes_the_tables_prose_in_its_own_words(self):
        phrases = table_prose()
        self.assertGreater(len(phrases), 0)
        found = {}
        for path in scanned():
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
