"""The README's examples are the programs the tests run, and its nubo-calc
session is what nubo-calc prints.

A fenced block right after a comment <!-- PATH: ... --> must be the file
PATH, its leading comment left out; the file's own test runs it. A block
after <!-- nubo-calc ... --> is a session: each "$ " line is run by sh, with
nubo-calc first on PATH, and the lines after it are what it prints (standard
error included).
    python3 readme_test.py SOURCE_DIR NUBO_CALC
"""

import os
import re
import subprocess
import sys
import unittest

SOURCE = ""
CALC = ""

MARKED_BLOCK = re.compile(r"^<!-- ([^ :]+?):?(?: [^\n]*)? -->\n```[a-z]*\n(.*?)^```$", re.M | re.S)


def marked_blocks():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        return MARKED_BLOCK.findall(f.read())


def without_leading_comment(text):
    """The text from its first line that is neither a comment nor blank."""
    lines = text.splitlines(keepends=True)
    while lines and re.match(r'\s*$|//|/\*.*\*/\s*$|""".*"""\s*$', lines[0]):
        lines.pop(0)
    return "".join(lines)


def session(text):
    """The commands of a session and what each prints."""
    steps = []
    for line in text.splitlines():
        if line.startswith("$ "):
            steps.append((line[2:], []))
        else:
            steps[-1][1].append(line)
    return steps


class ReadmeTest(unittest.TestCase):
    def test_every_example_is_a_file_that_a_test_runs(self):
        files = [(marker, block) for marker, block in marked_blocks() if marker != "nubo-calc"]
        self.assertGreater(len(files), 0, "no marked example")
        for path, block in files:
            with self.subTest(path=path), open(os.path.join(SOURCE, path), encoding="utf-8") as f:
                self.assertEqual(block, without_leading_comment(f.read()))

    def test_the_nubo_calc_session_prints_what_it_shows(self):
        sessions = [block for marker, block in marked_blocks() if marker == "nubo-calc"]
        self.assertEqual(len(sessions), 1, "one nubo-calc session")
        environment = dict(os.environ, PATH=os.path.dirname(CALC) + os.pathsep + os.environ["PATH"])
        for command, expected in session(sessions[0]):
            with self.subTest(command=command):
                run = subprocess.run(["sh", "-c", command + " 2>&1"], env=environment, capture_output=True,
                                     text=True, timeout=60)
                self.assertEqual(run.stdout.splitlines(), expected)


if __name__ == "__main__":
    SOURCE, CALC = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1])
