"""Writes the JavaScript package from the function table.

    python3 generate.py TABLE_JSON SOURCE_DIR VERSION WASM OUTPUT_DIR

Reads the function table (functions/table.py: the functions, the kinds of
parameter and the failures, the same description every surface expands), and
writes into OUTPUT_DIR the package's four builds, each a loader of
js/loaders/, then js/runtime.mjs with the table, the kinds and the verdicts'
rules as data, then one export a function:

    nubo.mjs, nubo.cjs                the ES module and the CommonJS one, which
                                      read nubo.wasm (WASM, copied beside them)
    nubo-inline.mjs, nubo-inline.cjs  the same with the module inside, for
                                      bundles

and nubo.d.ts and nubo.d.cts (a declaration and doc comment a function), and
package.json (js/package.json with the library's version).
"""

import base64
import json
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "functions"))
from table import camel, integer_range, read_description  # noqa: E402


TYPES = {"d": "number", "i": "number | bigint", "l": "bigint | number", "t": "string", "c": "string",
         "a": "ArrayLike<number>"}

# What each verdict of nubo_failures.def throws, from a call and from a row of
# columns (None: the answer is returned). A single call gives an answer that
# the C result shows as its negation as a BigInt; no int64 of a column holds
# it. The runtime throws by these rules, and the declarations say them.
RULES = {"answered": {"call": None, "rows": None},
         "failed": {"call": "RangeError", "rows": "RangeError"},
         "out_of_range": {"call": "RangeError", "rows": "RangeError"},
         "answer_is_2_63": {"call": None, "rows": "RangeError"}}


def throws(f, failure):
    """The @throws line of f's own failure, or ""."""
    rule = RULES[failure["verdict"]]
    when = ("for " + failure["refuses"]) if failure["refuses"] else ("when " + f["reason"])
    if rule["call"]:
        return "\n * @throws {%s} %s." % (rule["call"], when)
    if rule["rows"]:
        return "\n * @throws {%s} over columns, %s, which a single call returns as its answer." % (rule["rows"], when)
    return ""


def sentinel_note(f, failure):
    """What a call gives where the C function gives nothing, or a value it
    also fails with."""
    note = " Returns the real roots, [] when there is none." if f["result"] == "roots" else ""
    if f["sentinel"] == "can_be_true":
        note += " A true result can be %s as well, and is returned." % failure["returns"]
    return note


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


def scalar_parameters(f):
    parameters = []
    for name, kind in zip(f["parameters"], f["inputs"]):
        optional = "?" if kind == "c" and f["defaultVariable"] else ""
        parameters.append("%s%s: %s" % (camel(name), optional, TYPES[kind]))
    if f["lenient"]:
        parameters.append("options?: { lenient?: boolean }")
    return parameters


CHECKED_DOC = """/**
 * fn(...args), with the warning of an answer that has lost digits to rounding (a root's cancellation, a count's
 * rounded product, a summary's), or null: { value, warning }. Nothing is printed; a failure throws as fn does.
 * @throws {TypeError} when fn is no function of this package, or an argument is a column
 */
"""


def checked_declarations(functions):
    """An overload of checked() for each function, of its scalar form."""
    return CHECKED_DOC + "".join(
        "export function checked(fn: typeof %s%s): { value: %s; warning: string | null };\n"
        % (f["js"], "".join(", " + p for p in scalar_parameters(f)), result_type(f)) for f in functions)


def declaration(f, failure):
    parameters = scalar_parameters(f)
    fails = throws(f, failure)
    columns = ""
    if re.fullmatch(r"[dil]+", f["inputs"]) and f["result"] in ("real", "integer", "boolean"):
        # Over columns: any argument a typed array, the results in one.
        kinds = {"d": "number | Float64Array", "i": "number | bigint | BigInt64Array",
                 "l": "bigint | number | BigInt64Array"}
        out = {"real": "Float64Array", "integer": "BigInt64Array", "boolean": "Uint8Array"}[f["result"]]
        columns = "export function %s(%s): %s;\n" % (
            f["js"], ", ".join("%s: %s" % (camel(n), kinds[k]) for n, k in zip(f["parameters"], f["inputs"])), out)
    return ("/**\n * %s\n *\n * `nubo_%s` of the C library. %s%s%s\n * @throws {TypeError} for an argument of the wrong "
            "type; {RangeError} for one out of range, and for a result that is no number.\n */\n"
            "export function %s(%s): %s;\n%s" % (f["doc"], f["name"], f["sourceSays"], sentinel_note(f, failure),
                                              fails, f["js"],
                                              ", ".join(parameters), result_type(f), columns))


def read(source, *path):
    with open(os.path.join(source, "js", *path), encoding="utf-8") as f:
        return f.read()


def builds(source, functions, kinds, wasm):
    """Each build's file name and text."""
    runtime = read(source, "runtime.mjs")
    runtime = runtime.replace("/* TABLE */ []", json.dumps(functions, indent=1))
    runtime = runtime.replace("/* KINDS */ {}", json.dumps(kinds_data(kinds), indent=1))
    runtime = runtime.replace("/* RULES */ {}", json.dumps(RULES))
    esm = "export { FUNCTIONS, KINDS, CORRECTLY_ROUNDED, checked };\n" + "".join(
        "export const %s = bound(%d);\n" % (f["js"], k) for k, f in enumerate(functions))
    cjs = ("exports.FUNCTIONS = FUNCTIONS;\nexports.KINDS = KINDS;\nexports.CORRECTLY_ROUNDED = CORRECTLY_ROUNDED;\n"
           "exports.checked = checked;\n") + "".join(
        "exports.%s = bound(%d);\n" % (f["js"], k) for k, f in enumerate(functions))
    with open(wasm, "rb") as f:
        inline = read(source, "loaders", "inline.js").replace("/* WASM */", base64.b64encode(f.read()).decode())
    return {"nubo.mjs": (read(source, "loaders", "file.mjs"), esm), "nubo.cjs": (read(source, "loaders", "file.cjs"), cjs),
            "nubo-inline.mjs": (inline, esm), "nubo-inline.cjs": (inline, cjs)}, runtime


DECLARATIONS_HEAD = """// nubo for JavaScript: the declarations, from the function table.
/// <reference lib="es2020" />
// (es2020 for BigInt and BigInt64Array.)

/** The function table: each function's names, kinds, failure and doc. */
export const FUNCTIONS: ReadonlyArray<Readonly<Record<string, unknown>>>;

/** Whether the math functions are the library's own correctly rounded ones (the same bits everywhere). */
export const CORRECTLY_ROUNDED: boolean;

/** The kinds of parameter, by letter: what an argument must be, an integer's range, the longest text or column. */
export const KINDS: Readonly<Record<string, Readonly<{ expected: string; integerBits: number; longest: number; lowest?: bigint; highest?: bigint }>>>;

"""


def main(table, source, version, wasm, output):
    kinds, failures, functions = read_description(table)
    os.makedirs(output, exist_ok=True)
    shutil.copyfile(wasm, os.path.join(output, "nubo.wasm"))
    os.chmod(os.path.join(output, "nubo.wasm"), 0o644)  # data, not the linker's executable
    files, runtime = builds(source, functions, kinds, wasm)
    for name, (loader, exports) in files.items():
        with open(os.path.join(output, name), "w", encoding="utf-8") as f:
            f.write(loader + "\n" + runtime + "\n" + exports)
    declarations = DECLARATIONS_HEAD + "\n".join(declaration(f, failures[f["failure"]]) for f in functions) + "\n" \
        + checked_declarations(functions)
    for name in ("nubo.d.ts", "nubo.d.cts"):
        with open(os.path.join(output, name), "w", encoding="utf-8") as f:
            f.write(declarations)
    package = json.loads(read(source, "package.json"))
    package["version"] = version
    with open(os.path.join(output, "package.json"), "w", encoding="utf-8") as f:
        json.dump(package, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main(*sys.argv[1:6])
