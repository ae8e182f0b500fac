"""Writes the JavaScript package from the function table.

    python3 generate.py TABLE_JSON SOURCE_DIR VERSION OUTPUT_DIR

Reads the function table (functions/table.py: the functions, the kinds of
parameter and the failures, the same description every surface expands), and
writes OUTPUT_DIR/nubo.mjs (js/runtime.mjs with the table and the kinds as
data, then one export a function), nubo.d.ts (a declaration and doc comment a
function) and package.json (js/package.json with the library's version).
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "functions"))
from table import camel, integer_range, read_description  # noqa: E402


TYPES = {"d": "number", "i": "number | bigint", "l": "bigint | number", "t": "string", "c": "string",
         "a": "ArrayLike<number>"}

# What a failing call throws, by its failure's verdict. A single call gives an
# answer the C result shows as its negation as a BigInt; over columns no
# BigInt64Array holds it.
THROWS = {"failed": "@throws {RangeError} %s.", "out_of_range": "@throws {RangeError} %s.",
          "answer_is_2_63": "@throws {RangeError} over columns, %s, which no BigInt64Array holds; a single call "
                            "returns it as a BigInt."}


def throws(f, failure):
    """The @throws line of f's own failure, or ""."""
    if failure["verdict"] not in THROWS:
        return ""
    when = ("for " + failure["refuses"]) if failure["refuses"] else ("when " + f["reason"])
    return "\n * " + THROWS[failure["verdict"]] % when


def sentinel_note(f, failure):
    """Whether a true result can be the value the C function fails with."""
    return (" A true result can be %s as well, and is returned." % failure["returns"]
            if f["sentinel"] == "can_be_true" else "")


def kinds_data(kinds):
    """The kinds as nubo.mjs holds them: an integer's range besides, as decimal
    texts for BigInt()."""
    data = {}
    for letter, kind in kinds.items():
        data[letter] = dict(kind)
        if kind["integerBits"]:
            data[letter]["lowest"], data[letter]["highest"] = (str(v) for v in integer_range(kind))
    return data


def result_type(f):
    outputs = "{ %s }" % "; ".join("%s: number" % o for o in f["outputs"])
    return {"real": "number", "boolean": "boolean", "integer": "bigint", "roots": "number[]", "none": outputs,
            "flag": "number" if f["outputCount"] == 1 else outputs, "summary": outputs}[f["result"]]


def declaration(f, failure):
    parameters = []
    for name, kind in zip(f["parameters"], f["inputs"]):
        optional = "?" if kind == "c" and f["defaultVariable"] else ""
        parameters.append("%s%s: %s" % (camel(name), optional, TYPES[kind]))
    if f["lenient"]:
        parameters.append("options?: { lenient?: boolean }")
    fails = throws(f, failure)
    columns = ""
    if re.fullmatch(r"[dil]+", f["inputs"]) and f["result"] in ("real", "integer", "boolean"):
        # Over columns: any argument a typed array, the results in one.
        kinds = {"d": "number | Float64Array", "i": "number | bigint | BigInt64Array",
                 "l": "bigint | number | BigInt64Array"}
        out = {"real": "Float64Array", "integer": "BigInt64Array", "boolean": "Uint8Array"}[f["result"]]
        columns = "export function %s(%s): %s | %s;\n" % (
            f["js"], ", ".join("%s: %s" % (camel(n), kinds[k]) for n, k in zip(f["parameters"], f["inputs"])),
            result_type(f), out)
    return ("/**\n * %s\n *\n * `nubo_%s` of the C library%s.%s%s\n * @throws {TypeError} for an argument of the wrong "
            "type; {RangeError} for one out of range, and for a result that is no number.\n */\n"
            "export function %s(%s): %s;\n%s" % (f["doc"], f["name"],
                                              ", its value from the math library" if f["source"] == "math_library"
                                              else ", the library's own arithmetic", sentinel_note(f, failure),
                                              fails, f["js"],
                                              ", ".join(parameters), result_type(f), columns))


def main(table, source, version, output):
    kinds, failures, functions = read_description(table)
    os.makedirs(output, exist_ok=True)
    with open(os.path.join(source, "js", "runtime.mjs"), encoding="utf-8") as f:
        runtime = f.read()
    exports = "".join("export const %s = bound(%d);\n" % (f["js"], k) for k, f in enumerate(functions))
    runtime = runtime.replace("/* TABLE */ []", json.dumps(functions, indent=1))
    runtime = runtime.replace("/* KINDS */ {}", json.dumps(kinds_data(kinds), indent=1))
    with open(os.path.join(output, "nubo.mjs"), "w", encoding="utf-8") as f:
        f.write(runtime + "\n" + exports)
    with open(os.path.join(output, "nubo.d.ts"), "w", encoding="utf-8") as f:
        f.write("// nubo for JavaScript: the declarations, from the function table.\n\n")
        f.write("/** The function table: each function's names, kinds, failure and doc. */\n")
        f.write("export const FUNCTIONS: ReadonlyArray<Readonly<Record<string, unknown>>>;\n\n")
        f.write("/** The kinds of parameter, by letter: what an argument must be, an integer's range, the longest "
                "text or column. */\n")
        f.write("export const KINDS: Readonly<Record<string, Readonly<{ expected: string; integerBits: number; "
                "longest: number; lowest?: bigint; highest?: bigint }>>>;\n\n")
        f.write("\n".join(declaration(f, failures[f["failure"]]) for f in functions))
    with open(os.path.join(source, "js", "package.json"), encoding="utf-8") as f:
        package = json.load(f)
    package["version"] = version
    with open(os.path.join(output, "package.json"), "w", encoding="utf-8") as f:
        json.dump(package, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main(*sys.argv[1:5])
