"""Writes the section-3 reference pages: nubo_NAME.3 for every function, and
nubo.3, from the function table (its prototype, parameters, doc, failure and
sentinel) and the shortest answered call of each function in the golden file.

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
from table import integer_range, read_description  # noqa: E402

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


def answered(f, results, kinds):
    """Whether a recorded result is a plain answer worth showing: no flag of
    0, no roots, NaN or infinity, and no integer at the bottom of its range,
    where a result stands for an answer its type cannot hold."""
    words = [w for _, w in results]
    if f["result"] in ("flag", "summary") and words[0] != "1":
        return False
    if f["result"] == "roots" and words[0] == "0":
        return False
    reals = words[1:] if f["result"] in ("flag", "summary", "roots") else words
    if f["result"] in ("boolean", "integer"):
        lowest = min(integer_range(kind)[0] for kind in kinds.values() if kind["integerBits"])
        return int(words[0]) != lowest
    shown = [w for w in reals if w != "untouched"]
    return all(not w.startswith("nan") and "inf" not in w for w in shown)


def shortest_answer(source, f, kinds):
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
            if plain and answered(f, results, kinds) and (best is None or length < best[0]):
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

ANSWERS = {"real": "Returns the result as a double.", "boolean": "Returns 1 or 0.", "integer": "Returns the result.",
           "flag": "Returns 1 and stores {outputs} on success.", "summary": "Returns 1 and stores {outputs} on success.",
           "roots": "Returns how many roots it stored, 0 to 2.",
           "none": "Returns nothing; it stores {outputs} through the output pointers."}


def returns_text(f, failure):
    """What f returns, and on failure what its failure's description says it
    returns, and whether a true result can be that value too."""
    text = ANSWERS[f["result"]].format(outputs=", ".join(f["outputNames"]))
    if failure["verdict"] == "answered":
        return roff(text)
    text += " On failure it returns %s." % failure["returns"]
    if f["sentinel"] == "can_be_true":
        text += (" A true result can be %s as well: the condition on the arguments, not the value, tells a "
                 "failure." % failure["returns"])
    elif f["sentinel"] == "never_true":
        text += " No true result is %s: that value always means a failure." % failure["returns"]
    return roff(text)


def errors_text(f, failure):
    """When f fails, from its reason and its failure kind's refusals."""
    if failure["verdict"] == "answered":
        return "None: no argument is refused. The function sets no \\fIerrno\\fP and prints nothing."
    refuses = (" It refuses " + failure["refuses"] + ".") if failure["refuses"] else ""
    return (roff("It fails when %s.%s" % (f["reason"], refuses)) +
            " Failures are return values: the function sets no \\fIerrno\\fP and prints nothing.")


def c_parameters(f):
    """The prototype's parameters in order, each (C type, name): the types
    from the shape's C type, the names the table's inputs and outputs; a
    column is its values and their count."""
    head, listed = re.fullmatch(r"(.*?)\s*\(\*\)\((.*)\)", f["cType"]).groups()
    types = [t.strip() for t in listed.split(",")]
    inputs, outputs = iter(f["parameters"]), iter(f["outputNames"])
    names = []
    for letter in f["cParameters"]:
        if letter == "o":
            names.append(next(outputs))
        elif letter == "a":
            names += [next(inputs), "count"]
        else:
            names.append(next(inputs))
    return head, list(zip(types, names))


def synopsis(f):
    """The prototype, the parameter names in italics."""
    returned, listed = c_parameters(f)
    parts = ['"%s nubo_%s(' % (returned, f["name"])]
    for k, (c_type, name) in enumerate(listed):
        parts.append('%s%s%s" %s "' % (", " if k else "", c_type, "" if c_type.endswith("*") else " ", name))
    return ".BI " + "".join(parts) + ');"'


def summary(doc):
    """A page's NAME line: the description's first sentence, lower-cased
    and without its full stop."""
    first = re.split(r"(?<=\.) ", doc, maxsplit=1)[0]
    return first[0].lower() + first[1:].rstrip(".")


def arguments_text(f, kinds):
    """Each input as the table's kind describes it."""
    lines = []
    for name, letter in zip(f["parameters"], f["inputs"]):
        kind = kinds[letter]
        most = " (at most %d)" % kind["longest"] if kind["longest"] > 1 else ""
        lines += [".TP", ".I " + name, roff("%s%s: %s." % (kind["expected"][0].upper() + kind["expected"][1:], most,
                                                          kind["reading"]))]
    return lines


def page(f, failure, kinds, family, version, source):
    upper = "NUBO_" + f["name"].upper()
    lines = ['.TH %s 3 "" "nubo %s" "nubo Library Functions"' % (upper, version),
             ".SH NAME", "nubo_%s \\- %s" % (f["name"], roff(summary(f["doc"]))),
             ".SH LIBRARY", "nubo (libnubo, \\fI\\-lnubo\\fP)",
             ".SH SYNOPSIS", ".nf", ".B #include <nubo.h>", ".PP", synopsis(f), ".fi",
             ".SH DESCRIPTION", roff(f["doc"])] + arguments_text(f, kinds)
    lines += [".PP", roff("Its value comes from the C math library and carries that library's last bit."
                          if f["source"] == "math_library" else
                          "The library's own arithmetic: the same bits on every platform, NaN payloads aside."),
              ".PP", "The comment above its declaration in \\fI<nubo.h>\\fP gives its arithmetic step by step.",
              ".SH RETURN VALUE", returns_text(f, failure),
              ".SH ERRORS", errors_text(f, failure),
              ".SH THREAD SAFETY", "MT\\-Safe. It keeps no state, allocates nothing and writes only through its "
              "own output pointers, so any number of threads may call it at once."]
    answer = shortest_answer(source, f, kinds)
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
Every function is an entry point of its own: there is no initialisation, no handle and no context.
None keeps state, allocates or prints, so any number of threads may call them at once.
.PP
Failures are return values, each function's page says which: {failures}.
On failure no output is written.
.SS Defined to the last bit
The library's own arithmetic gives the same bits on every platform: each function performs its IEEE 754
binary64 operations in a fixed order, never fused into multiply\\-adds and never reordered. The one exception
is the bits of a NaN that an operation creates, whose sign and payload IEEE 754 leaves to the processor.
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


def overview(functions, failures, version):
    listed = "\n".join(".TP\n.BR nubo_%s (3)\n%s" % (f["name"], roff(f["doc"])) for f in functions)
    see_also = ",\n".join(".BR nubo_%s (3)" % f["name"] for f in functions)
    used = [f["failure"] for f in functions]
    returns = [failures[kind]["returns"] for kind in failures if kind in used and failures[kind]["returns"]]
    return OVERVIEW.format(version=version, failures=roff("; ".join(returns)), functions=listed, see_also=see_also)


def write_page(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    with open(path + ".gz", "wb") as raw, gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw,
                                                        mtime=0) as out:
        out.write(text.encode("utf-8"))


def main(table, source, version, output):
    kinds, failures, functions = read_description(table)
    os.makedirs(output, exist_ok=True)
    for f in functions:
        family = [g for g in functions if g["family"] == f["family"]]
        write_page(os.path.join(output, "nubo_%s.3" % f["name"]),
                   page(f, failures[f["failure"]], kinds, family, version, source))
    # Last: the build takes nubo.3 for the sign that every page is there.
    write_page(os.path.join(output, "nubo.3"), overview(functions, failures, version))


if __name__ == "__main__":
    main(*sys.argv[1:5])
