"""Writes the section-3 reference pages: nubo_NAME.3 for every function, and
nubo.3, from the function table, the contract comments of include/nubo.h and
the shortest answered call of each function in the golden file.

    python3 generate.py TABLE_JSON SOURCE_DIR VERSION OUTPUT_DIR

Each page is also written compressed, PAGE.3.gz, as gzip -9n would: the
pages carry no date, and the archives no name or time, so that a build
gives the same bytes every time.
"""

import gzip
import math
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "functions"))
from table import read_table  # noqa: E402

SECTION = re.compile(r"^/\* ---- (.*?) -+\s*(.*?)\s*\*/$", re.S)
DECLARATION = re.compile(r"NUBO_API (.+?) (nubo_\w+)\((.*?)\);", re.S)


# ---- The header: each function's declaration, its comment and its section's notes

def comment_text(block):
    """The words of a /* ... */ block, its lines joined."""
    body = re.sub(r"^/\*|\*/$", "", block.strip())
    return " ".join(line.strip().lstrip("*").strip() for line in body.splitlines()).strip()


def read_header(source):
    """For each function: its return type, parameters, comment, and its
    section's title and notes."""
    with open(os.path.join(source, "include", "nubo.h"), encoding="utf-8") as f:
        text = f.read()
    start = text.index('extern "C" {')
    pieces = re.findall(r"/\*.*?\*/|NUBO_API .+?;", text[start:], re.S)
    found, title, notes, last_comment = {}, "", [], ""
    for piece in pieces:
        if piece.startswith("/*"):
            m = SECTION.match(piece)
            if m:
                title, notes, last_comment = m.group(1), [comment_text("/*" + m.group(2) + "*/")], ""
                notes = [n for n in notes if n]
            else:
                if last_comment:
                    notes.append(last_comment)  # a comment of no function: a note of its section
                last_comment = comment_text(piece)
            continue
        m = DECLARATION.match(piece)
        returns, name, parameters = m.group(1), m.group(2), " ".join(m.group(3).split())
        found[name[5:]] = {"returns": returns, "parameters": [p.strip() for p in parameters.split(",")],
                           "comment": last_comment, "section": title, "notes": list(notes)}
        last_comment = ""
    return found


# ---- The golden file: an answered call to show

def golden_words(line):
    """The words of a golden line, texts unquoted and unescaped."""
    words, k = [], 0
    while k < len(line):
        if line[k] == " ":
            k += 1
        elif line[k] == '"':
            word, k = "", k + 1
            while line[k] != '"':
                if line[k] == "\\" and line[k + 1] == "x":
                    word, k = word + chr(int(line[k + 2:k + 4], 16)), k + 4
                elif line[k] == "\\":
                    word, k = word + line[k + 1], k + 2
                else:
                    word, k = word + line[k], k + 1
            words.append(("text", word))
            k += 1
        else:
            end = line.find(" ", k)
            end = len(line) if end < 0 else end
            words.append(("word", line[k:end]))
            k = end
    return words


def real(word):
    return float.fromhex(word) if not word.startswith("nan") else float("nan")


def answered(f, results):
    """Whether a recorded result is a plain answer worth showing."""
    words = [w for _, w in results]
    if f["result"] in ("flag", "summary") and words[0] != "1":
        return False
    if f["result"] == "roots" and words[0] == "0":
        return False
    reals = words[1:] if f["result"] in ("flag", "summary", "roots") else words
    if f["result"] in ("boolean", "integer"):
        return not words[0].startswith("-9223372036854775808")
    shown = [w for w in reals if w != "untouched"]
    return all(not w.startswith("nan") and "inf" not in w for w in shown)


def shortest_answer(source, f):
    """The answered call of the golden file with the shortest inputs."""
    best = None
    with open(os.path.join(source, "tests", "golden", "golden_results.txt"), encoding="latin-1") as file:
        for line in file:
            if not line.startswith(f["name"] + " "):
                continue
            words = golden_words(line.rstrip("\n"))
            arrow = words.index(("word", "->"))
            inputs, results = words[2:arrow], words[arrow + 1:]
            length = sum(len(c_literal(kind, w)) for kind, (_, w) in zip(f["inputs"], inputs))
            plain = all(re.fullmatch(r"[ -~]*", w) if kind == "t" else kind != "d" or math.isfinite(real(w))
                        for kind, (_, w) in zip(f["inputs"], inputs))
            if plain and answered(f, results) and (best is None or length < best[0]):
                best = (length, inputs, results)
    return best[1:] if best else None


# ---- Roff

def roff(text):
    """Text for a roff line: backslashes escaped, and no line that starts as a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def c_literal(kind, word):
    if kind == "t":
        return '"%s"' % word.replace("\\", "\\\\").replace('"', '\\"')
    if kind == "c":
        return "'%s'" % word
    if kind == "d":
        return repr(real(word))
    return word


def shown(value):
    return "%.17g" % value


EXAMPLE_CALLS = {"real": 'printf("%%.17g\\n", %s);', "boolean": 'printf("%%d\\n", %s);',
                 "integer": 'printf("%%lld\\n", (long long)%s);'}


def example(f, inputs, results):
    """A small program calling f as the golden file does, and what it prints."""
    declarations, arguments, k = [], [], 0
    for letter in f["cParameters"]:
        if letter == "o":
            arguments.append("&" + f["outputNames"][len([a for a in arguments if a.startswith("&")])])
            continue
        kind, (_, word) = f["inputs"][k], inputs[k]
        if kind == "a":
            values = word.split(":", 1)[1].split(",") if not word.startswith("0:") else []
            declarations.append("const double %s[] = {%s};" % (f["parameters"][k],
                                                               ", ".join(repr(real(v)) for v in values)))
            arguments += [f["parameters"][k], str(len(values))]
        else:
            arguments.append(c_literal(kind, word))
        k += 1
    call = "nubo_%s(%s)" % (f["name"], ", ".join(arguments))
    words = [w for _, w in results]
    if f["result"] in EXAMPLE_CALLS:
        body = [EXAMPLE_CALLS[f["result"]] % call]
        value = words[0]
        printed = [value if f["result"] != "real" else shown(real(value))]
    else:
        if f["outputNames"]:
            declarations.append("double %s;" % ", ".join(f["outputNames"]))
        stored = words[1:]  # after the returned value ("-" for none)
        if f["result"] == "roots":
            body = ["int roots = %s;" % call, 'if (roots > 0) printf("%.17g\\n", root1);',
                    'if (roots > 1) printf("%.17g\\n", root2);']
            stored = stored[:int(words[0])]
        else:
            prints = ['printf("%s = %%.17g\\n", %s);' % (o, o) for o in f["outputNames"]]
            if f["result"] == "none":
                body = ["%s;" % call] + prints
            else:
                body = ["if (%s) {" % call] + ["    " + p for p in prints] + ["}"]
        printed = [("%s = %s" % (o, shown(real(w))) if f["result"] != "roots" else shown(real(w)))
                   for o, w in zip(f["outputNames"], stored) if w != "untouched"]
    program = ["#include <stdio.h>", "", "#include <nubo.h>", "", "int", "main(void)", "{"]
    program += ["    " + line for line in declarations + body]
    program += ["    return 0;", "}"]
    return program, printed


# ---- The pages

RETURNS = {
    "flag": "Returns 1 and stores {outputs} on success. Returns 0 and writes nothing when {reason}.",
    "roots": ("Returns how many roots it stored, 0 to 2. A text that holds no term in the variable, or a "
              "degree above 2, also gives 0."),
    "nan": ("Returns the NaN sentinel, 0x7ff8000000000000, when {reason}. A NaN argument gives a NaN result, "
            "which may carry the same bits: the condition on the arguments, not the value, tells a failure."),
    "minus_one": ("Returns \\-1.0 when {reason}. A true result can be \\-1.0 as well: the condition on the "
                  "arguments, not the value, tells a failure."),
    "zero": ("Returns 0.0 when {reason}. A true result can be 0.0 as well: the condition on the arguments, "
             "not the value, tells a failure."),
    "overflow": "Returns 0 when {reason}, and when either argument is 0, where 0 is the true result.",
    "wide": "Returns \\-2^63 (INT64_MIN) where {reason}, which has no int64_t form.",
}


def returns_text(f):
    if f["failure"] == "none":
        kind = {"real": "the result as a double", "boolean": "1 or 0", "integer": "the result",
                "none": "nothing; it stores %s through the output pointers" % ", ".join(f["outputNames"])}
        return "Returns %s. No argument is refused." % kind[f["result"]]
    return RETURNS[f["failure"]].format(reason=roff(f["reason"]), outputs=", ".join(f["outputNames"]))


def synopsis(name, declaration):
    """The prototype, the parameter names in italics."""
    parts = ['"%s %s(' % (declaration["returns"], "nubo_" + name)]
    for k, parameter in enumerate(declaration["parameters"]):
        m = re.match(r"(.*?)(\w+)$", parameter)
        kind, pname = m.group(1), m.group(2)
        parts.append(('%s%s" %s "' % (", " if k else "", kind, pname)))
    return ".BI " + "".join(parts) + ');"'


def page(f, declaration, family, version, source):
    upper = "NUBO_" + f["name"].upper()
    lines = ['.TH %s 3 "" "nubo %s" "nubo Library Functions"' % (upper, version),
             ".SH NAME", "nubo_%s \\- %s" % (f["name"], roff(f["doc"][0].lower() + f["doc"][1:].rstrip("."))),
             ".SH LIBRARY", "nubo (libnubo, \\fI\\-lnubo\\fP)",
             ".SH SYNOPSIS", ".nf", ".B #include <nubo.h>", ".PP", synopsis(f["name"], declaration), ".fi",
             ".SH DESCRIPTION", roff(declaration["comment"])]
    for note in declaration["notes"]:
        lines += [".PP", roff(note)]
    lines += [".PP", roff("Its value comes from the C math library and carries that library's last bit."
                          if f["source"] == "math_library" else
                          "The library's own arithmetic: the same bits on every platform, NaN payloads aside."),
              ".SH RETURN VALUE", returns_text(f),
              ".SH ERRORS", "None: failures are return values. The function sets no \\fIerrno\\fP and prints "
              "nothing.",
              ".SH THREAD SAFETY", "MT\\-Safe. It keeps no state, allocates nothing and writes only through its "
              "own output pointers, so any number of threads may call it at once."]
    answer = shortest_answer(source, f)
    if answer:
        program, printed = example(f, *answer)
        lines += [".SH EXAMPLES", "The program", ".PP", ".in +4n", ".EX"] + [roff(l) for l in program] + [
            ".EE", ".in", ".PP", "prints", ".PP", ".in +4n", ".EX"] + [roff(l) for l in printed] + [".EE", ".in"]
    others = [g["name"] for g in family if g["name"] != f["name"]]
    lines += [".SH SEE ALSO", "".join(".BR nubo_%s (3),\n" % n for n in others) + ".BR nubo (3)"]
    return "\n".join(lines) + "\n"


OVERVIEW = """\
.TH NUBO 3 "" "nubo {version}" "nubo Library Functions"
.SH NAME
nubo \\- exact, predictable numeric routines behind a flat C interface
.SH LIBRARY
nubo (libnubo, \\fI\\-lnubo\\fP)
.SH SYNOPSIS
.nf
.B #include <nubo.h>
.fi
.PP
From C++, \\fB#include <nubo.hpp>\\fP gives the same functions in namespace \\fBnubo\\fP, their results returned
and their failures thrown.
.SH DESCRIPTION
{header}
.PP
Every function is an entry point of its own: there is no initialisation, no handle and no context.
Failures are return values: a flag of 0, no roots, or a sentinel value, each function's page says which.
.SS Defined to the last bit
The library's own arithmetic gives the same bits on every platform: each function performs its IEEE 754
binary64 operations in a fixed order, never fused into multiply\\-adds and never reordered. The one exception
is the bits of a NaN that an operation creates, whose sign and payload IEEE 754 leaves to the processor.
The NaN sentinel of the solvers is 0x7ff8000000000000 everywhere.
Values from the C math library (\\fBpow\\fP, \\fBlog\\fP, \\fBasin\\fP, \\fBatan2\\fP, \\fBhypot\\fP) carry that
library's own last bit, an ulp or two apart between C libraries.
.SS Platforms
Linux on x86\\-64, i686, aarch64, armhf, armel, riscv64, ppc64el, powerpc, powerpc64, s390x, mips64el,
mipsel, mips, sparc64, hppa and alpha; Windows x64 and 32\\-bit Windows; WebAssembly.
A build whose compiler evaluates doubles in a wider format (x87 without SSE2, m68k) is refused when it is
configured.
.SH FUNCTIONS
{functions}
.SH SEE ALSO
{see_also}
"""


def overview(functions, header, version):
    listed = "\n".join(".TP\n.BR nubo_%s (3)\n%s" % (f["name"], roff(f["doc"])) for f in functions)
    see_also = ",\n".join(".BR nubo_%s (3)" % f["name"] for f in functions)
    return OVERVIEW.format(version=version, header=roff(header), functions=listed, see_also=see_also)


def header_summary(source):
    with open(os.path.join(source, "include", "nubo.h"), encoding="utf-8") as f:
        first = re.match(r"/\*.*?\*/", f.read(), re.S).group(0)
    return comment_text(first).split(": ", 1)[1][0].upper() + comment_text(first).split(": ", 1)[1][1:]


def write_page(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    with open(path + ".gz", "wb") as raw, gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw,
                                                        mtime=0) as out:
        out.write(text.encode("utf-8"))


def main(table, source, version, output):
    functions = read_table(table)
    header = read_header(source)
    os.makedirs(output, exist_ok=True)
    for f in functions:
        family = [g for g in functions if g["family"] == f["family"]]
        write_page(os.path.join(output, "nubo_%s.3" % f["name"]), page(f, header[f["name"]], family, version, source))
    # Last: the build takes nubo.3 for the sign that every page is there.
    write_page(os.path.join(output, "nubo.3"), overview(functions, header_summary(source), version))


if __name__ == "__main__":
    main(*sys.argv[1:5])
