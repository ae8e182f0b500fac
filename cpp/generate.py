"""Writes nubo.hpp, the C++ interface, from the function table.

    python3 generate.py TABLE_JSON SOURCE_DIR OUTPUT_FILE [REPLAY_FILE]

cpp/runtime.hpp comes first; then, for each function of
functions/nubo_functions.def, its result type where it has several outputs
and one inline function in namespace nubo, with its doc comment. With
REPLAY_FILE, also the tests' dispatch of a table record through nubo.hpp.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "functions"))
from table import read_description, read_table  # noqa: E402

# The exception of a failing call, by its failure's verdict (runtime.hpp's
# detail::raise throws the same).
EXCEPTIONS = {"failed": "std::domain_error", "out_of_range": "std::overflow_error",
              "answer_is_2_63": "std::range_error"}
PARAMETER_TYPES = {"d": "double", "i": "int", "l": "std::int64_t", "t": "text", "c": "char"}


def result_struct(f):
    return "%s_result" % f["name"]


def has_struct(f):
    return f["result"] in ("none", "summary") or (f["result"] == "flag" and f["outputCount"] > 1)


def return_type(f):
    if has_struct(f):
        return result_struct(f)
    return {"real": "double", "boolean": "bool", "integer": "std::int64_t", "roots": "roots",
            "flag": "double"}[f["result"]]


def returned(f):
    if has_struct(f):
        return "return {%s};" % ", ".join("out.outputs[%d]" % k for k in range(f["outputCount"]))
    return {"real": "return out.value;", "boolean": "return out.integer != 0;", "integer": "return out.integer;",
            "flag": "return out.outputs[0];",
            "roots": "return roots(static_cast<std::size_t>(out.integer), out.outputs[0], out.outputs[1]);"
            }[f["result"]]


def setter(f, k, name):
    kind = f["inputs"][k]
    if kind == "d":
        return "in.reals[%d] = %s;" % (k, name)
    if kind in "il":
        return "in.integers[%d] = %s;" % (k, name)
    if kind == "t":
        return "in.text = %s.c_str();" % name
    if kind == "c":
        return "in.variable = %s;" % name
    return "detail::set_values(in, %s, %s_count);" % (name, name)


def parameters(f, span=False):
    listed = []
    for k, name in enumerate(f["parameters"]):
        kind = f["inputs"][k]
        if kind == "a":
            listed.append("std::span<const double> %s" % name if span else
                          "const double *%s, std::size_t %s_count" % (name, name))
        elif kind == "c" and f["defaultVariable"]:
            listed.append("char %s = '%s'" % (name, f["defaultVariable"]))
        else:
            listed.append("%s %s" % (PARAMETER_TYPES[kind], name))
    if f["lenient"]:
        listed.append("reading how = reading::strict")
    return ", ".join(listed)


def throws(f, failure):
    """What f throws, from its failure's description: "" where it never fails."""
    if failure["verdict"] not in EXCEPTIONS:
        return ""
    if failure["refuses"]:
        lenient = " (reading::lenient reads the text as the C library does)" if f["lenient"] else ""
        text = "Throws %s for %s%s." % (EXCEPTIONS[failure["verdict"]], failure["refuses"], lenient)
    else:
        text = "Throws %s when %s." % (EXCEPTIONS[failure["verdict"]], f["reason"])
    if f["sentinel"] == "can_be_true":
        text += " A true result can be %s as well, and is returned." % failure["returns"]
    return text


def doc_comment(f, failure):
    lines = [f["doc"], "C: nubo_%s(3). %s" % (f["name"], "The value comes from the C math library, with its "
                                            "last bit." if f["source"] == "math_library" else
                                            "The library's own arithmetic: the same bits everywhere.")]
    if f["result"] == "roots":
        lines.append("Gives the real roots, none when there is none.")
    if throws(f, failure):
        lines.append(throws(f, failure))
    return "".join("/// %s\n" % line for line in lines)


def function(f, failure):
    text = ""
    if has_struct(f):
        members = " ".join("double %s;" % name for name in f["outputNames"])
        text += "// What %s gives.\nstruct %s {\n  %s\n};\n\n" % (f["name"], result_struct(f), members)
    body = "".join("  %s\n" % setter(f, k, name) for k, name in enumerate(f["parameters"]))
    how = ", how" if f["lenient"] else ""
    text += ("%sinline %s %s(%s) {\n  nubo_arguments in{};\n%s  const nubo_results out = "
             "detail::call(NUBO_INDEX_%s, in%s);\n  %s\n}\n" % (
                 doc_comment(f, failure), return_type(f), f["name"], parameters(f), body, f["name"], how, returned(f)))
    if "a" in f["inputs"]:
        # Any contiguous range of doubles, in C++20.
        forwarded = ", ".join("%s.data(), %s.size()" % (n, n) if kind == "a" else n
                              for n, kind in zip(f["parameters"], f["inputs"]))
        text += ("#if defined(NUBO_HPP_SPAN)\ninline %s %s(%s) { return %s(%s); }\n#endif\n" % (
            return_type(f), f["name"], parameters(f, span=True), f["name"], forwarded))
    return text


ARGUMENTS = {"d": "in.reals[{k}]", "i": "static_cast<int>(in.integers[{k}])", "l": "in.integers[{k}]",
             "t": "in.text", "c": "in.variable", "a": "in.values, static_cast<std::size_t>(in.count)"}


def replay_case(f):
    """One case of the tests' dispatch: a record's arguments through the C++
    function, its answer back into a record as the C function gives it."""
    arguments = ", ".join(ARGUMENTS[kind].format(k=k) for k, kind in enumerate(f["inputs"]))
    call = "nubo::%s(%s)" % (f["name"], arguments)
    if has_struct(f):
        stores = "".join(" out.outputs[%d] = r.%s;" % (k, name) for k, name in enumerate(f["outputNames"]))
        flag = " out.integer = 1;" if f["result"] != "none" else ""
        body = "const auto r = %s;%s%s" % (call, stores, flag)
    else:
        body = {"real": "out.value = %s;", "boolean": "out.integer = %s;", "integer": "out.integer = %s;",
                "flag": "out.outputs[0] = %s; out.integer = 1;",
                "roots": ("const nubo::roots r = %s; out.integer = static_cast<std::int64_t>(r.size()); "
                          "for (std::size_t k = 0; k < r.size(); ++k) out.outputs[k] = r[k];")}[f["result"]] % call
    return "    case NUBO_INDEX_%s: {\n      %s\n      break;\n    }\n" % (f["name"], body)


REPLAY = """// Written by cpp/generate.py from the function table: a call of a table
// record through nubo.hpp, for the tests.
#include <cstddef>
#include <cstdint>

#include "nubo.hpp"

namespace cpp_replay {

// Calls function `index` through nubo.hpp with the inputs of `in`, and stores
// what it gives into `out` as the C function would. Throws as nubo.hpp does.
inline void call(int index, const nubo_arguments &in, nubo_results &out) {
  switch (index) {
%s  }
}

}  // namespace cpp_replay
"""


def replay(table, output):
    with open(output, "w", encoding="utf-8") as f:
        f.write(REPLAY % "".join(replay_case(f) for f in read_table(table)))


def main(table, source, output, replay_output=None):
    with open(os.path.join(source, "cpp", "runtime.hpp"), encoding="utf-8") as f:
        runtime = f.read()
    _, failures, functions = read_description(table)
    functions = "\n".join(function(f, failures[f["failure"]]) for f in functions)
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(runtime + "\n" + functions + "\n}  // namespace nubo\n\n#endif\n")
    if replay_output:
        replay(table, replay_output)


if __name__ == "__main__":
    main(*sys.argv[1:5])
