"""The function table as data, for the generators of the surfaces.

The build writes the table once, as JSON (cmake/FunctionTable.cmake: the C
preprocessor's reading of functions/nubo_functions.def, nubo_kinds.def,
nubo_failures.def and nubo_sources.def), and every generator reads that file
here:

    read_table(TABLE_JSON)        one dict a function, in the header's order
    read_description(TABLE_JSON)  the kinds of parameter and the failures too

Each function's dict holds the table's fields, with its outputs and the
JavaScript names besides: "outputNames" the outputs as the table names them,
"outputs" and "js" the same in camelCase, and "sourceSays" what its source
means for its bits in this build (with the system's math library or the
library's own correctly rounded functions).
"""

import json


def camel(name):
    head, *rest = name.split("_")
    return head + "".join(part[:1].upper() + part[1:] for part in rest)


def _function(record, says):
    f = {key: value for key, value in record.items() if key != "record"}
    f["sourceSays"] = says[f["source"]]
    f["js"] = camel(f["name"])
    f["outputNames"] = f["outputs"].split()
    f["outputs"] = [camel(o) for o in f["outputNames"]]
    return f


def read_description(table_json):
    """(kinds by letter, failures by kind, functions in order)."""
    with open(table_json, encoding="utf-8") as f:
        table = json.load(f)
    kinds = {k["letter"]: {key: v for key, v in k.items() if key != "record"} for k in table["kinds"]}
    failures = {k["kind"]: {key: v for key, v in k.items() if key != "record"} for k in table["failures"]}
    text = {"system": "system", "correctly-rounded": "correctlyRounded"}[table["math"]]
    says = {s["source"]: s[text] for s in table["sources"]}
    return kinds, failures, [_function(record, says) for record in table["functions"]]


def read_table(table_json):
    return read_description(table_json)[2]


def integer_range(kind):
    """The lowest and highest value of an integer kind."""
    bits = kind["integerBits"]
    return -(1 << (bits - 1)), (1 << (bits - 1)) - 1
