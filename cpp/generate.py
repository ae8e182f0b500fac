"""Writes nubo.hpp, the C++ interface, from the function table.

    python3 generate.py TABLE_JSON SOURCE_DIR OUTPUT_FILE VERSION [REPLAY_FILE]

cpp/runtime.hpp comes first; then, for each function of
functions/nubo_functions.def, its result type where it has several outputs
and one inline function in namespace nubo, with its doc comment. Each calls
its C function by name and asks the failure rules by the function's name:
no position in the table is compiled into a program. With REPLAY_FILE, also
the tests' call of a table record through nubo.hpp.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "functions"))
from table import integer_range, read_description  # noqa: E402

PARAMETER_TYPES = {"d": "double", "i": "int", "l": "std::int64_t", "t": "const text &", "c": "char"}

# What makes a C result worth the rules' look, by the function's failure:
# the rules decide; a result that passes this is an answer for every rule.
SUSPECT = {"none": [], "flag": ["ok == 0"], "expression": ["ok == 0"], "roots": ["true"], "nan": ["result != result"],
           "minus_one": ["result == -1.0"], "zero": ["result == 0.0"], "overflow": ["result == 0"],
           "wide": ["result == %d - 1"]}  # the lowest int64_t, written from its kind's range

# The exception a failure's verdict throws (runtime.hpp's detail::judge).
EXCEPTIONS = {"failed": "nubo::domain_error", "out_of_range": "nubo::overflow_error",
              "answer_is_2_63": "nubo::overflow_error"}


def result_struct(f):
    return "%s_result" % f["name"]


def has_struct(f):
    return f["result"] in ("none", "summary") or (f["result"] == "flag" and f["outputCount"] > 1)


def return_type(f):
    if has_struct(f):
        return result_struct(f)
    return {"real": "double", "boolean": "bool", "integer": "std::int64_t", "roots": "roots",
            "flag": "double"}[f["result"]]


def of_doubles(f):
    """Whether f answers with doubles, which the value rule judges."""
    return f["result"] not in ("boolean", "integer")


def can_fail(f):
    return f["failure"] != "none" or of_doubles(f)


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
            listed.append("%s%s%s" % (PARAMETER_TYPES[kind], "" if kind == "t" else " ", name))
    if f["lenient"]:
        listed.append("reading how = reading::strict")
    return ", ".join(listed)


def c_arguments(f):
    """The C function's arguments, in its order: outputs into out[]."""
    names = iter(f["parameters"])
    listed, output = [], 0
    for letter in f["cParameters"]:
        if letter == "o":
            listed.append("&out[%d]" % output)
            output += 1
            continue
        name = next(names)
        listed += {"t": ["%s.c_str()" % name], "a": [name, "count"]}.get(letter, [name])
    return ", ".join(listed)


def c_call(f):
    call = "::nubo_%s(%s)" % (f["name"], c_arguments(f))
    if f["result"] == "real":
        return "const double result = %s;" % call
    if f["result"] in ("integer", "boolean"):
        return "const std::int64_t result = %s;" % call
    if f["result"] == "none":
        return "%s;" % call
    return "const int %s = %s;" % ("count" if f["result"] == "roots" else "ok", call)


def suspect(f, lowest):
    tests = [test % (lowest + 1) if "%d" in test else test for test in SUSPECT[f["failure"]]]
    if f["result"] == "real":
        tests.append("!detail::finite(result)")
    elif of_doubles(f) and f["result"] != "roots":
        tests.append("!detail::all_finite(out)")
    # Each test evaluated, one branch for all: the answers' path stays straight.
    return " | ".join("(%s)" % t for t in tests) if len(tests) > 1 else "".join(tests)


def shown_arguments(f):
    shown = []
    for name, kind in zip(f["parameters"], f["inputs"]):
        shown.append("detail::shown_column(%s_count)" % name if kind == "a" else "detail::shown(%s)" % name)
    return ' + ", " + '.join(shown) if shown else 'std::string()'


def judging(f):
    """The rules' look at the call: the inputs and results by position."""
    reals = ", ".join(n if k == "d" else "0.0" for n, k in zip(f["parameters"], f["inputs"]))
    integers = ", ".join(n if k in "il" else "0" for n, k in zip(f["parameters"], f["inputs"]))
    lines = ["const double reals[] = {%s};" % reals, "const std::int64_t integers[] = {%s};" % integers,
             "detail::call_inputs in;", "in.reals = reals;", "in.integers = integers;"]
    for name, kind in zip(f["parameters"], f["inputs"]):
        lines += {"t": ["in.text = %s.c_str();" % name], "c": ["in.variable = %s;" % name],
                  "a": ["in.values = %s;" % name, "in.count = count;"]}.get(kind, [])
    lines.append("detail::call_results given;")
    if f["result"] == "real":
        lines.append("given.value = result;")
    elif f["result"] in ("integer", "boolean"):
        lines.append("given.integer = result;")
    elif f["result"] != "none":
        lines.append("given.integer = %s;" % ("count" if f["result"] == "roots" else "ok"))
    if f["outputCount"]:
        lines.append("given.outputs = out;")
    lines.append('detail::judge(%s, "%s", in, given, %s, %s);' % (
        rules_entry(f), f["name"], reading_of(f), shown_arguments(f)))
    return lines


def rules_entry(f):
    return "detail::nubo_judge_text_by_name" if "t" in f["inputs"] else "detail::nubo_judge_by_name"


def reading_of(f):
    return "how" if f["lenient"] else "reading::strict"


def warning_lookup(f):
    """The rules' look at an answer for its warning: the inputs and results
    as judging() gives them, the warning returned."""
    lines = judging(f)[:-1]
    lines += ["static_cast<void>(%s_count);  // the count the column was checked with" % name
              for name, kind in zip(f["parameters"], f["inputs"]) if kind == "a"]
    lines.append('return detail::warning_of(%s, "%s", in, given, %s);' % (rules_entry(f), f["name"], reading_of(f)))
    return lines


def given(f):
    """What the C call gave, as the cold look takes it: (type, name)."""
    listed = []
    if f["result"] == "real":
        listed.append(("double", "result"))
    elif f["result"] in ("integer", "boolean"):
        listed.append(("std::int64_t", "result"))
    elif f["result"] != "none":
        listed.append(("int", "count" if f["result"] == "roots" else "ok"))
    if f["outputCount"]:
        listed.append(("const double *", "out"))
    return listed


def cold_parameters(f):
    listed = []
    for name, kind in zip(f["parameters"], f["inputs"]):
        listed += (["const double *%s" % name, "std::size_t %s_count" % name, "int count"] if kind == "a" else
                   ["%s%s%s" % (PARAMETER_TYPES[kind], "" if kind == "t" else " ", name)])
    listed += ["%s %s" % pair if not pair[0].endswith("*") else "%s%s" % pair for pair in given(f)]
    if f["lenient"]:
        listed.append("reading how")
    return listed


def cold_arguments(f):
    listed = []
    for name, kind in zip(f["parameters"], f["inputs"]):
        listed += [name, "%s_count" % name, "count"] if kind == "a" else [name]
    listed += [name for _, name in given(f)]
    if f["lenient"]:
        listed.append("how")
    return listed


def answer(f):
    """The C++ answer, from what the C call gave."""
    if has_struct(f):
        return "{%s}" % ", ".join("out[%d]" % k for k in range(f["outputCount"]))
    return {"real": "result", "boolean": "result != 0", "integer": "result", "flag": "out[0]",
            "roots": "roots(static_cast<std::size_t>(count), out[0], out[1])"}[f["result"]]


def returned(f):
    return "return %s;" % answer(f)


def throws(f, failure):
    """What f throws, from its failure's description and the value rule."""
    lines = []
    verdict = failure["verdict"]
    if verdict in EXCEPTIONS:
        if failure["refuses"]:
            lenient = " (reading::lenient reads the text as the C library does)" if f["lenient"] else ""
            lines.append("Throws for %s%s: nubo::invalid_argument where the text does not read, "
                         "nubo::overflow_error where a value is beyond a double, %s for the rest." % (
                             failure["refuses"], lenient, EXCEPTIONS[verdict]))
        else:
            lines.append("Throws %s when %s." % (EXCEPTIONS[verdict], f["reason"]))
        if f["sentinel"] == "can_be_true":
            lines.append("A true result of %s is returned." % failure["returns"])
    if of_doubles(f):
        lines.append("Throws nubo::overflow_error where finite arguments give a result beyond a double, "
                     "and nubo::domain_error where arguments that are numbers give a NaN.")
    if "t" in f["inputs"]:
        lines.append("Throws nubo::invalid_argument for a text that holds a NUL byte.")
    if "a" in f["inputs"]:
        lines.append("Throws nubo::length_error for a column longer than the C function takes.")
    return lines


def doc_comment(f, failure):
    lines = [f["doc"], "C: nubo_%s(3). %s" % (f["name"], f["sourceSays"])]
    if f["result"] == "roots":
        lines.append("Gives the real roots, none when there is none.")
    lines += throws(f, failure) or ["Never throws."]
    return "".join("/// %s\n" % line for line in lines)


def result_type(f):
    members = " ".join("double %s;" % name for name in f["outputNames"])
    same = " && ".join("a.%s == b.%s" % (n, n) for n in f["outputNames"])
    return ("// What %s gives.\nstruct %s {\n  %s\n\n  friend bool operator==(const %s &a, const %s &b) noexcept {\n"
            "    return %s;\n  }\n  friend bool operator!=(const %s &a, const %s &b) noexcept { return !(a == b); }\n"
            "};\n\n" % (f["name"], result_struct(f), members, result_struct(f), result_struct(f), same,
                        result_struct(f), result_struct(f)))


def function(f, failure, kinds):
    text = result_type(f) if has_struct(f) else ""
    body, condition = call_body(f, kinds)
    qualifier = "" if can_fail(f) else " noexcept"
    if condition:
        text += "namespace detail {\n// The rules' look at a call of %s, out of the way of the answers.\n" % f["name"]
        text += "NUBO_HPP_COLD inline void judge_%s(%s) {\n%s}\n}  // namespace detail\n\n" % (
            f["name"], ", ".join(cold_parameters(f)), "".join("  %s\n" % line for line in judging(f)))
    text += "%s[[nodiscard]] inline %s %s(%s)%s {\n%s}\n" % (
        doc_comment(f, failure), return_type(f), f["name"], parameters(f), qualifier,
        "".join("  %s\n" % line for line in body))
    if "a" in f["inputs"]:
        # Any contiguous range of doubles, in C++20.
        forwarded = ", ".join("%s.data(), %s.size()" % (n, n) if kind == "a" else n
                              for n, kind in zip(f["parameters"], f["inputs"]))
        text += ("#if defined(NUBO_HPP_SPAN)\n[[nodiscard]] inline %s %s(%s) { return %s(%s); }\n#endif\n" % (
            return_type(f), f["name"], parameters(f, span=True), f["name"], forwarded))
    if of_doubles(f):
        text += checked_function(f, body, qualifier)
    return text


def checked_function(f, body, qualifier):
    """nubo::checked::NAME: the answer of NAME with its warning of lost digits."""
    lines = body[:-1] + ["return {%s, detail::warning_%s(%s)};" % (answer(f), f["name"], ", ".join(cold_arguments(f)))]
    return ("\nnamespace detail {\nNUBO_HPP_COLD inline const char *warning_%s(%s) {\n%s}\n}  // namespace detail\n"
            "namespace checked {\n/// nubo::%s's answer, with the warning of digits it lost to rounding or nullptr.\n"
            "[[nodiscard]] inline checked_answer<%s> %s(%s)%s {\n%s}\n}  // namespace checked\n" % (
                f["name"], ", ".join(cold_parameters(f)), "".join("  %s\n" % line for line in warning_lookup(f)),
                f["name"], return_type(f), f["name"], parameters(f), qualifier,
                "".join("  %s\n" % line for line in lines)))


def call_body(f, kinds):
    """The call of the C function and the rules' look where its result is
    suspect, then the answer returned; and the suspect condition."""
    body = []
    for name, kind in zip(f["parameters"], f["inputs"]):
        if kind == "a":
            body.append('const int count = detail::column_count("%s", %s, %s_count, %d);' % (
                f["name"], name, name, kinds["a"]["longest"]))
    if f["outputCount"]:
        body.append("double out[%d] = {};" % f["outputCount"])
    body.append(c_call(f))
    condition = suspect(f, integer_range(kinds["l"])[0])
    if condition == "true":
        body.append("detail::judge_%s(%s);" % (f["name"], ", ".join(cold_arguments(f))))
    elif condition:
        body.append("if (NUBO_HPP_UNLIKELY(%s)) detail::judge_%s(%s);" % (
            condition, f["name"], ", ".join(cold_arguments(f))))
    body.append(returned(f))
    return body, condition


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
    return '  if (name == "%s") {\n    %s\n    return;\n  }\n' % (f["name"], body)


REPLAY = """// Written by cpp/generate.py from the function table: a call of a table
// record through nubo.hpp, for the tests.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "function_table.h"
#include "nubo.hpp"

namespace cpp_replay {

// Calls the function `name` through nubo.hpp with the inputs of `in`, and
// stores what it gives into `out` as the C function would. Throws as
// nubo.hpp does.
inline void call(std::string_view name, const nubo_arguments &in, nubo_results &out) {
%s  throw std::logic_error("no function of that name");
}

}  // namespace cpp_replay
"""


def replay(functions, output):
    with open(output, "w", encoding="utf-8") as f:
        f.write(REPLAY % "".join(replay_case(f) for f in functions))


def main(table, source, output, version, replay_output=None):
    with open(os.path.join(source, "cpp", "runtime.hpp"), encoding="utf-8") as f:
        runtime = f.read()
    kinds, failures, functions = read_description(table)
    namespace = "v" + version.replace(".", "_")
    body = "\n".join(function(f, failures[f["failure"]], kinds) for f in functions)
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(runtime.replace("NUBO_HPP_VERSION_NAMESPACE", namespace) + "\n" + body +
                "\n}  // namespace %s\n}  // namespace nubo\n\n#undef NUBO_HPP_COLD\n#undef NUBO_HPP_UNLIKELY\n\n"
                "#endif  // C++17 with exceptions\n#endif\n" % namespace)
    if replay_output:
        replay(functions, replay_output)


if __name__ == "__main__":
    main(*sys.argv[1:6])
