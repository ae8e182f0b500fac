"""Writes the section-3 reference pages: nubo_NAME.3 for every function, and
nubo.3, from the function table (its prototype, parameters, doc, failure and
sentinel) and the shortest answered call of each function in the golden file.

    python3 generate.py TABLE_JSON SOURCE_DIR VERSION OUTPUT_DIR [NUBO_CALC]

With NUBO_CALC, the pages of functions whose true result can be their
failure value show a failing call too, one that nubo-calc refuses.

Each page is also written compressed, PAGE.3.gz, as gzip -9n would: the
pages carry no date, and the archives no name or time, so that a build
gives the same bytes every time.
"""

import gzip
import math
import os
import re
import subprocess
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


def golden_calls(source, f):
    """The golden file's calls of f with plain inputs: (inputs, results)."""
    calls = []
    with open(os.path.join(source, "tests", "golden", "golden_results.txt"), encoding="latin-1") as file:
        for line in file:
            if not line.startswith(f["name"] + " "):
                continue
            words = golden_words(line.rstrip("\n"))
            arrow = words.index(("word", "->"))
            inputs, results = words[2:arrow], words[arrow + 1:]
            if all(re.fullmatch(r"[ -~]*", w) if kind == "t" else kind != "d" or math.isfinite(real(w))
                   for kind, (_, w) in zip(f["inputs"], inputs)):
                calls.append((inputs, results))
    return calls


def literal_length(f, inputs):
    return sum(len(c_literal(kind, w)) for kind, (_, w) in zip(f["inputs"], inputs))


def typical(f, inputs):
    """Inputs that show the function at work: a column of two values or
    more, a text with an operator after its first byte, no zero argument."""
    for kind, (_, w) in zip(f["inputs"], inputs):
        if kind == "a" and (w.startswith("0:") or w.startswith("1:")):
            return False
        if kind == "t" and not re.search(r"\d.*[-+*/^=].*\d|[a-z]\^2", w):
            return False
        if kind in "dil" and (kind != "d" and int(w) == 0 or kind == "d" and real(w) == 0.0):
            return False
    return True


def typical_answer(source, f, kinds):
    """The answered call of the golden file with the shortest typical inputs."""
    calls = [(literal_length(f, i), i, r) for i, r in golden_calls(source, f)
             if answered(f, r, kinds) and not is_failure_value(f, r, kinds) and typical(f, i)]
    return min(calls, key=lambda c: c[0])[1:] if calls else None


def is_failure_value(f, results, kinds):
    """Whether the C result is the value the function's failure returns: a
    flag of 0, no roots, its sentinel, the bottom of an integer's range."""
    words = [w for _, w in results]
    failure = f["failure"]
    if failure in ("flag", "expression", "roots"):
        return words[0] == "0"
    if failure in ("nan", "minus_one", "zero"):
        value = real(words[0])
        return value != value if failure == "nan" else value == {"minus_one": -1.0, "zero": 0.0}[failure]
    if failure == "overflow":
        return words[0] == "0"
    if failure == "wide":
        return int(words[0]) == min(integer_range(kind)[0] for kind in kinds.values() if kind["integerBits"])
    return False


def refusing(f, inputs):
    """Inputs the way a refusal usually looks: an argument of 0 or below (for
    an overflow, none of 0), or a text without a term on a side; the page's
    test checks that each is one."""
    score = 0
    for kind, (_, w) in zip(f["inputs"], inputs):
        if kind in "dil":
            number = real(w) if kind == "d" else int(w)
            score += number != 0 if f["failure"] == "overflow" else number <= 0
        if kind == "t":
            score += "=" not in w or w.strip().endswith("=")
    return score


def refused_by_the_rules(calc, f, inputs):
    """Whether nubo-calc, which asks the library's own guards, refuses the
    call: where a true result can be the failure's value, only the rules
    tell a refusal."""
    run = subprocess.run([calc, f["name"]] + [w for _, w in inputs], capture_output=True, text=True)
    return run.returncode == 1 and run.stderr.rstrip("\n").endswith(": " + f["reason"])


def failing_call(source, f, kinds, calc):
    """A call of the golden file that gives the failure's value, for a
    function that can fail: the most refusing inputs, then the shortest;
    where a true result can be that value, one that nubo-calc refuses."""
    if f["failure"] == "none":
        return None
    calls = sorted((-refusing(f, i), literal_length(f, i), k, i, r)
                   for k, (i, r) in enumerate(golden_calls(source, f)) if is_failure_value(f, r, kinds))
    for *_, inputs, results in calls[:40]:
        if f["sentinel"] != "can_be_true" or (calc and refused_by_the_rules(calc, f, inputs)):
            return inputs, results
    return edge_call(f, kinds, calc)


def answers_2_63(calc, f, inputs, lowest):
    """Whether the true answer is the magnitude of the lowest int64_t, which
    nubo-calc prints and the C result shows as the lowest itself."""
    run = subprocess.run([calc, f["name"]] + [w for _, w in inputs], capture_output=True, text=True)
    return run.returncode == 0 and run.stdout.strip() == str(-lowest)


FAILURE_VALUES = {"nan": float("nan"), "minus_one": -1.0, "zero": 0.0}


def edge_call(f, kinds, calc):
    """Where the golden file has no failing call of a function of numbers:
    the shortest call on edge arguments that nubo-calc refuses, with the
    value the failure returns."""
    if not calc or set(f["inputs"]) - set("dil") or f["failure"] not in list(FAILURE_VALUES) + ["wide"]:
        return None
    lowest = {letter: integer_range(kind)[0] for letter, kind in kinds.items() if kind["integerBits"]}
    pools = {"d": [0.0, 1.0, -1.0, 2.0], "i": [0, 1, -1, 2], "l": [0, 1, -1, 2, lowest["l"]]}
    candidates = [[]]
    for letter in f["inputs"]:
        candidates = [c + [v] for c in candidates for v in pools[letter]]
    words = lambda c: [("word", float.hex(v) if isinstance(v, float) else str(v)) for v in c]
    for inputs in sorted((words(c) for c in candidates), key=lambda i: literal_length(f, i)):
        if f["failure"] == "wide" and answers_2_63(calc, f, inputs, lowest["l"]) or refused_by_the_rules(calc, f, inputs):
            value = FAILURE_VALUES.get(f["failure"])
            return inputs, [("word", float.hex(value) if value is not None else str(lowest["l"]))]
    return None


# ---- Roff

LOWEST_INT64 = None  # the l kind's, from the table (main)

def roff(text):
    """Text for a roff line: backslashes escaped, and no line that starts as a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def c_literal(kind, word):
    if kind == "l" and word.startswith("-") and int(word) == LOWEST_INT64:
        return "%d - 1" % (LOWEST_INT64 + 1)  # the lowest is no C constant: its magnitude is none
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
    program += [wrapped for line in declarations + body for wrapped in wrap_c("    " + line)]
    program += ["    return 0;", "}"]
    return program, printed


EXAMPLE_WIDTH = 68  # 80 columns less the page's indent of 7 and the example's 4 and one spare


def wrap_c(line):
    """A line of C within the example's width: broken after a comma, the
    rest under the first argument of its outermost call (or a brace's
    contents)."""
    if len(line) <= EXAMPLE_WIDTH:
        return [line]
    opening = min(k for k in (line.find("("), line.find("{")) if k >= 0)
    indent = " " * (opening + 1)
    lines, current = [], ""
    for piece in re.split(r"(?<=,) ", line):
        if current and len(current) + 1 + len(piece) > EXAMPLE_WIDTH:
            lines.append(current)
            current = indent + piece
        else:
            current = current + " " + piece if current else piece
    return lines + [current]


# ---- The pages

ANSWERS = {"real": "Returns the result as a double: {what}.", "boolean": "Returns 1 or 0: {what}.",
           "integer": "Returns the result: {what}.",
           "flag": "Returns 1 and stores {outputs} on success.", "summary": "Returns 1 and stores {outputs} on success.",
           "roots": "Returns how many roots it stored, 0 to 2.",
           "none": "Returns nothing; it stores {outputs} through the output pointers."}


def returns_text(f, failure):
    """What f returns, and on failure what its failure's description says it
    returns, and whether a true result can be that value too."""
    what = summary(f["doc"])
    text = ANSWERS[f["result"]].format(outputs=", ".join(f["outputNames"]), what=what)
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


SYNOPSIS_WIDTH = 72  # 80 columns less the page's indent of 7 and one spare


def synopsis(f):
    """The prototype, the parameter names in italics, its parameters wrapped
    under the first within 80 columns."""
    returned, listed = c_parameters(f)
    head = "%s nubo_%s(" % (returned, f["name"])
    pieces = ["%s%s" % (c_type, "" if c_type.endswith("*") else " ") for c_type, _ in listed]
    lines, line, width = [], ['"%s' % head], len(head)
    for k, ((_, name), typed) in enumerate(zip(listed, pieces)):
        end = ");" if k == len(listed) - 1 else ","
        piece = len(typed) + len(name) + len(end) + (1 if k else 0)
        if k and width + piece > SYNOPSIS_WIDTH:
            lines.append(line)
            line, width = ['"%s' % (" " * len(head))], len(head)
            piece -= 1
        line.append('%s%s" %s "%s' % (" " if k and width > len(head) else "", typed, name, end))
        width += piece
    lines.append(line)
    return [".BI " + "".join(parts) + '"' for parts in lines]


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


def attributes(names):
    """The ATTRIBUTES table of man-pages(7) for the functions `names`."""
    interfaces = "\n".join(".BR \\%%nubo_%s ()" % n for n in names)
    return [".SH ATTRIBUTES", "For an explanation of the terms used in this section, see", ".BR attributes (7).",
            ".TS", "allbox;", "lbx lb lb", "l l l.", "Interface\tAttribute\tValue", "T{",
            interfaces, "T}\tThread safety\tMT\\-Safe", ".TE", ".PP",
            "It keeps no state, allocates nothing and writes only through its own output pointers."]


def example_lines(f, call, heading):
    program, printed = example(f, *call)
    return [heading, ".PP", ".in +4n", ".EX"] + [roff(l) for l in program] + [
        ".EE", ".in", ".PP", "prints", ".PP", ".in +4n", ".EX"] + [roff(l) for l in printed] + [".EE", ".in"]


def examples(f, kinds, source, calc):
    answer, failing = typical_answer(source, f, kinds), failing_call(source, f, kinds, calc)
    lines = [".SH EXAMPLES"] if answer or failing else []
    if answer:
        lines += example_lines(f, answer, "The program")
    if failing:
        lines += [".PP"] + example_lines(f, failing, "A call that fails, as the program")
    return lines


def page(f, failure, kinds, family, version, source, calc):
    upper = "NUBO_" + f["name"].upper()
    lines = ['.TH %s 3 "" "nubo %s" "nubo Library Functions"' % (upper, version), ".nh",
             ".SH NAME", "nubo_%s \\- %s" % (f["name"], roff(summary(f["doc"]))),
             ".SH LIBRARY", LIBRARY,
             ".SH SYNOPSIS", ".nf", ".B #include <nubo.h>", ".PP"] + synopsis(f) + [".fi",
             ".SH DESCRIPTION", roff(f["doc"])] + arguments_text(f, kinds)
    lines += [".PP", "The comment above its declaration in \\fI<nubo.h>\\fP gives its arithmetic step by step.",
              ".SH RETURN VALUE", returns_text(f, failure),
              ".SH ERRORS", errors_text(f, failure)] + attributes([f["name"]])
    lines += [".SH VERSIONS", roff("nubo_%s() is in nubo %s and later." % (f["name"], f["since"])), ".PP",
              roff(f["sourceSays"])]
    lines += examples(f, kinds, source, calc)
    others = [g["name"] for g in family if g["name"] != f["name"]]
    lines += [".SH SEE ALSO", "".join(".BR \\%%nubo_%s (3),\n" % n for n in others) +
              ".BR nubo (3),\n.BR nubo.hpp (3),\n.BR nubo\\-calc (1)"]
    return "\n".join(lines) + "\n"


# The link line, for every page: -lnubo, C and C++ alike.
LIBRARY = ("nubo (\\fIlibnubo\\fP, \\fI\\-lnubo\\fP; \\fI\\-static\\fP takes \\fIlibnubo.a\\fP)")


OVERVIEW = """\
.TH NUBO 3 "" "nubo {version}" "nubo Library Functions"
.nh
.SH NAME
nubo \\- exact, predictable numeric routines behind a flat C interface
.SH LIBRARY
{library}
.SH SYNOPSIS
.nf
.B #include <nubo.h>
.fi
.PP
From C++, \\fB#include <nubo.hpp>\\fP gives the same functions in namespace \\fBnubo\\fP, their results returned
and their failures thrown: see
.BR nubo.hpp (3).
From a shell, see
.BR nubo\\-calc (1).
.SH DESCRIPTION
Every function is an entry point of its own: there is no initialisation, no handle and no context.
None keeps state, allocates or prints, so any number of threads may call them at once.
.PP
Failures are return values, each function's page says which: {failures}.
On failure no output is written.
.SS Defined to the last bit
The library's own arithmetic is defined to the last bit: each function performs its IEEE 754
binary64 operations in a fixed order, never fused into multiply\\-adds and never reordered. The one exception
is the bits of a NaN that an operation creates, whose sign and payload IEEE 754 leaves to the processor.
The values of \\fBpow\\fP, \\fBlog\\fP, \\fBasin\\fP, \\fBatan2\\fP and \\fBhypot\\fP come, in the default build, from the
system's C library, and carry its last bit, an ulp or two apart between C libraries. A build configured with
\\fB\\-DNUBO_MATH=correctly\\-rounded\\fP, whose \\fI<nubo.h>\\fP defines \\fBNUBO_MATH_CORRECTLY_ROUNDED\\fP as 1, takes
the library's own correctly rounded functions in their place, which agree on every platform too.
Each function's page says where its value comes from.
.SS Platforms
Linux on x86\\-64, i686, aarch64, armhf, armel, riscv64, ppc64el, powerpc, powerpc64, s390x, mips64el,
mipsel, mips, sparc64, hppa and alpha; Windows x64 and 32\\-bit Windows; WebAssembly.
A build whose compiler evaluates doubles in a wider format (x87 without SSE2, m68k) is refused when it is
configured.
.SS Functions
{functions}
.SH SEE ALSO
{see_also}
"""


def overview(functions, failures, version):
    listed = "\n".join(".TP\n.BR nubo_%s (3)\n%s" % (f["name"], roff(f["doc"])) for f in functions)
    see_also = ",\n".join(".BR \\%%nubo_%s (3)" % f["name"] for f in functions)
    used = [f["failure"] for f in functions]
    returns = [failures[kind]["returns"] for kind in failures if kind in used and failures[kind]["returns"]]
    see_also += ",\n.BR nubo.hpp (3),\n.BR nubo\\-calc (1)"
    return OVERVIEW.format(version=version, failures=roff("; ".join(returns)), functions=listed, see_also=see_also,
                           library=LIBRARY)


CPP_PAGE = """\
.TH NUBO.HPP 3 "" "nubo {version}" "nubo Library Functions"
.nh
.SH NAME
nubo.hpp \\- the C++ interface of nubo: results returned, failures thrown
.SH LIBRARY
{library}
.SH SYNOPSIS
.nf
.B #include <nubo.hpp>
.PP
{synopsis}
.fi
.SH DESCRIPTION
Each function of
.BR nubo (3)
is an inline function of namespace \\fBnubo\\fP, named without its \\fBnubo_\\fP prefix, which calls the C
function and returns its result: a \\fBdouble\\fP, \\fBbool\\fP or \\fBstd::int64_t\\fP, or, for a function with
several outputs, a struct \\fINAME\\fB_result\\fR whose members are named as the C function's outputs.
An equation's roots are a \\fBnubo::roots\\fP, a range of none to two doubles.
The bits are the C library's.
.PP
A text is a \\fBnubo::text\\fP, made from a \\fBconst char *\\fP or anything convertible to
\\fBstd::string_view\\fP; it may be copied, moved and kept.
A column is a pointer and a count, or in C++20 a \\fBstd::span<const double>\\fP.
.PP
Every function is \\fB[[nodiscard]]\\fP, and \\fBnoexcept\\fP where nothing can fail.
For each function that answers with doubles, \\fBnubo::checked::\\fP\\fINAME\\fP takes the same arguments and
gives a \\fBnubo::checked_answer\\fP: its \\fBvalue\\fP, and its \\fBwarning\\fP, the static text of the
digits the answer lost to rounding (a root's cancellation, a count's rounded product, a summary's), or
a null pointer where the answer is right; nothing is printed.
No position in the function table is compiled into a program: an object built against one version of
the header links with a later library and gives the same answers.
The code lives in an inline namespace named after the version.
The header needs C++17 and exceptions; below C++17 or without exceptions it stops with an
\\fB#error\\fP that points to \\fI<nubo.h>\\fP.
.SH ERRORS
A documented failure, and a result that is not finite from finite arguments (or not a number from
numbers), throw; a true value equal to a C function's failure value is returned.
Each exception is a \\fBnubo::error\\fP, with \\fBfunction\\fP() and, for a text, \\fBoffset\\fP(), the byte
(from 0) where it failed, and the standard exception of its name:
.TP
.B nubo::invalid_argument
an unreadable text (as \\fBstd::stod\\fP gives it), a text holding a NUL byte, a null pointer;
.TP
.B nubo::domain_error
arguments the function refuses;
.TP
.B nubo::overflow_error
a result beyond its type: a double, or 64 bits;
.TP
.B nubo::length_error
a column longer than the C functions take.
.PP
Its message is \\fBnubo::\\fP\\fINAME\\fP(\\fIARGUMENTS\\fP): \\fIREASON\\fP, with each double in its shortest
form and the bytes of a text quoted as C writes them.
Each function's comment in \\fI<nubo.hpp>\\fP says what it throws.
.SH ATTRIBUTES
Every function is MT\\-Safe, as its C function is.
.SH VERSIONS
\\fBNUBO_VERSION_MAJOR\\fP, \\fBNUBO_VERSION_MINOR\\fP and \\fBNUBO_VERSION_PATCH\\fP in
\\fI<nubo.h>\\fP give the version.
.SH EXAMPLES
The program
.PP
.in +4n
.EX
{program}
.EE
.in
.PP
prints
.PP
.in +4n
.EX
{printed}
.EE
.in
.SH SEE ALSO
.BR nubo (3),
.BR nubo\\-calc (1)
"""


def cpp_page(functions, version, source):
    """nubo.hpp(3): the C++ conventions, each function's prototype as
    nubo.hpp declares it, and the consumer program the install test runs."""
    sys.path.insert(0, os.path.join(source, "cpp"))
    import generate as cpp  # noqa: E402  (cpp/generate.py, which reads the same table)
    prototypes = []
    for f in functions:
        head = "%s %s(" % (cpp.return_type(f), f["name"])
        for k, line in enumerate(wrap_c(head + cpp.parameters(f) + ");")):
            prototypes.append(".B \"%s\"" % roff(line).replace('"', '\\(dq'))
    with open(os.path.join(source, "tests", "consumer", "consumer.cpp"), encoding="utf-8") as file:
        program = [line for line in file.read().splitlines() if not line.startswith("//")]
    with open(os.path.join(source, "tests", "consumer", "consumer_cpp.out"), encoding="utf-8") as file:
        printed = file.read().splitlines()
    return CPP_PAGE.format(version=version, library=LIBRARY, synopsis="\n".join(prototypes),
                           program="\n".join(roff(l) for l in program),
                           printed="\n".join(roff(l) for l in printed))


def write_page(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    with open(path + ".gz", "wb") as raw, gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw,
                                                        mtime=0) as out:
        out.write(text.encode("utf-8"))


def main(table, source, version, output, calc=None):
    global LOWEST_INT64
    kinds, failures, functions = read_description(table)
    LOWEST_INT64 = integer_range(kinds["l"])[0]
    os.makedirs(output, exist_ok=True)
    for f in functions:
        family = [g for g in functions if g["family"] == f["family"]]
        write_page(os.path.join(output, "nubo_%s.3" % f["name"]),
                   page(f, failures[f["failure"]], kinds, family, version, source, calc))
    write_page(os.path.join(output, "nubo.hpp.3"), cpp_page(functions, version, source))
    # Last: the build takes nubo.3 for the sign that every page is there.
    write_page(os.path.join(output, "nubo.3"), overview(functions, failures, version))


if __name__ == "__main__":
    main(*sys.argv[1:6])
