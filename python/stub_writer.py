"""Writes the package's type stub, __init__.pyi, from the function table.

Run by the build after the extension module: python3 stub_writer.py PACKAGE_DIR
imports nubo from beside PACKAGE_DIR and writes PACKAGE_DIR/__init__.pyi.
"""

import os
import sys

HEAD = '''"""Type stubs of nubo: every function with its parameters and result."""

from typing import Any, Iterable, NamedTuple, SupportsIndex, Tuple, Union

__version__: str

FUNCTIONS: Tuple[dict[str, Any], ...]

_Text = Union[str, bytes, bytearray]

class LibraryNotFound(ImportError): ...

class Stats(NamedTuple):
    mean: float
    sample_sd: float
    population_sd: float
    sum: float
    sum_sq: float
'''

PARAMETER_TYPES = {"d": "float", "i": "SupportsIndex", "l": "SupportsIndex", "t": "_Text", "c": "_Text",
                   "a": "Iterable[float]"}


def result_type(function):
    outputs = len(function["outputs"].split())
    pair = "Tuple[%s]" % ", ".join(["float"] * outputs)
    return {
        "real": "float",
        "boolean": "bool",
        "integer": "int",
        "roots": "Tuple[float, ...]",
        "none": pair,
        "flag": "float" if outputs == 1 else pair,
        "summary": "Stats",
    }[function["result"]]


def declaration(function):
    parameters = ["%s: %s" % (name, PARAMETER_TYPES[kind])
                  for name, kind in zip(function["parameters"], function["inputs"])]
    if function["default_variable"]:
        parameters[-1] += " = ..."
    if function["lenient"]:
        parameters += ["*", "lenient: bool = ..."]
    return "def %s(%s) -> %s: ..." % (function["name"], ", ".join(parameters), result_type(function))


ELEMENTWISE_HEAD = '''"""Type stubs of nubo.elementwise: each function over scalars and columns."""

from array import array
from typing import Any, Literal, Optional, Sequence, SupportsFloat, SupportsIndex, Tuple, Union, overload

_Real = Union[SupportsFloat, SupportsIndex, Sequence[SupportsFloat], Any]  # a scalar, a buffer, a Series
_Integer = Union[SupportsIndex, Sequence[SupportsIndex], Any]
_Texts = Union[str, bytes, Sequence[Union[str, bytes]], Any]
_Mask = array
'''

ELEMENTWISE_TYPES = {"d": "_Real", "i": "_Integer", "l": "_Integer", "t": "_Texts", "c": "Union[str, bytes]"}


def elementwise_declarations(function):
    """Two overloads: errors='raise' gives the results, errors='coerce' the results and a mask."""
    parameters = ["%s: %s" % (name, ELEMENTWISE_TYPES[kind])
                  for name, kind in zip(function["parameters"], function["inputs"])]
    if function["default_variable"]:
        parameters[-1] += " = ..."
    outputs = len(function["outputs"].split()) + (function["result"] in ("real", "integer", "boolean"))
    results = "array" if outputs == 1 else "Tuple[%s]" % ", ".join(["array"] * outputs)
    options = ["out: Optional[Any] = ...", "threads: int = ..."]
    if function["lenient"]:
        options.append("lenient: bool = ...")
    head = "def %s(%s, *, " % (function["name"], ", ".join(parameters))
    return ["@overload",
            head + "errors: Literal['raise'] = ..., %s) -> %s: ..." % (", ".join(options), results),
            "@overload",
            head + "errors: Literal['coerce'], %s) -> Tuple[%s, _Mask]: ..." % (", ".join(options), results)]


def main(package_dir):
    sys.path.insert(0, os.path.dirname(os.path.abspath(package_dir)))
    from nubo import FUNCTIONS

    lines = [HEAD] + [declaration(function) for function in FUNCTIONS]
    with open(os.path.join(package_dir, "__init__.pyi"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    lines = [ELEMENTWISE_HEAD]
    for function in FUNCTIONS:
        if "a" not in function["inputs"]:
            lines += elementwise_declarations(function)
    with open(os.path.join(package_dir, "elementwise.pyi"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
