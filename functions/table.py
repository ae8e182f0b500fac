"""The function table as data, for the generators of the surfaces.

read_table(SOURCE_DIR) reads functions/nubo_functions.def and
functions/nubo_shapes.h, the table every surface expands, and gives one dict
a function, in the header's order: its names, families, the kinds of its
inputs, its result, outputs, failure, reason and doc.
"""

import os
import re
import sys

ENTRY = re.compile(r'^NUBO_FUNCTION\((\w+), (\w+), (\w+), (\w+), "([^"]*)", (\w+), "([^"]*)", \(([^)]*)\), '
                   r'"([^"]*)", "([^"]*)"\)$')
SHAPE = re.compile(r'#define NUBO_SHAPE_(\w+)\s*\(.*?\), "(\w*)", "(\w*)", NUBO_RESULT_(\w+), (\d+), \w+, \w+, '
                   r'"(\w*)", (\d)\)')


def camel(name):
    head, *rest = name.split("_")
    return head + "".join(part[:1].upper() + part[1:] for part in rest)


def read_table(source):
    with open(os.path.join(source, "functions", "nubo_shapes.h"), encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    shapes = {m.group(1): m for m in SHAPE.finditer(re.sub(r"[ \t]+", " ", text))}
    functions = []
    with open(os.path.join(source, "functions", "nubo_functions.def"), encoding="utf-8") as f:
        for line in f:
            if not line.startswith("NUBO_FUNCTION("):
                continue
            m = ENTRY.match(line.strip())
            if m is None:
                sys.exit("functions/nubo_functions.def: cannot read the entry: " + line.strip())
            name, family, shape, source_kind, since, failure, reason, parameters, outputs, doc = m.groups()
            s = shapes[shape]
            functions.append({
                "name": name, "js": camel(name), "family": family, "cParameters": s.group(2),
                "inputs": s.group(3), "result": s.group(4).lower(), "outputCount": int(s.group(5)),
                "defaultVariable": s.group(6), "lenient": s.group(7) == "1",
                "parameters": [p.strip() for p in parameters.split(",")], "outputNames": outputs.split(),
                "outputs": [camel(o) for o in outputs.split()], "failure": failure, "reason": reason,
                "doc": doc, "source": source_kind, "since": since,
            })
    return functions
