"""Writes the package's type stub, __init__.pyi, from the function table.

Run by the build after the extension module: python3 stub_writer.py PACKAGE_DIR
imports nubo from beside PACKAGE_DIR and writes PACKAGE_DIR/__init__.pyi.
"""

import os
import sys

HEAD = '''"""Type stubs of nubo: every function with its parameters and result."""

from typing import Any, Iterable, NamedTuple, Optional, SupportsFloat, SupportsIndex, Tuple, Union

__version__: str
CORRECTLY_ROUNDED: bool

FUNCTIONS: Tuple[dict[str, Any], ...]
KINDS: dict[str, dict[str, Any]]
FAILURES: dict[str, dict[str, Any]]

# What the runtime takes: a real is what math takes (float, int, Decimal,
# Fraction, NumPy's scalars); a text, and an equation's variable of one byte,
# str, bytes or bytearray.
_Real = Union[SupportsFloat, SupportsIndex]
_Text = Union[str, bytes, bytearray]
_Variable = _Text

class LibraryNotFound(ImportError): ...

class TextError(ValueError):
    msg: str
    text: _Text
    pos: int
    row: Optional[int]

class DigitsLostWarning(RuntimeWarning): ...
'''

PARAMETER_TYPES = {"d": "_Real", "i": "SupportsIndex", "l": "SupportsIndex", "t": "_Text", "c": "_Variable",
                   "a": "Iterable[_Real]"}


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


def stats_class(functions):
    """nubo.Stats: a named tuple of the figures of the function that summarises a column, named as the
    table names its outputs."""
    summaries = [function for function in functions if function["result"] == "summary"]
    figures = summaries[0]["outputs"].split() if summaries else []
    return "class Stats(NamedTuple):\n" + "".join("    %s: float\n" % name for name in figures) + (
        "" if figures else "    ...\n")


def declaration(function):
    parameters = ["%s: %s" % (name, PARAMETER_TYPES[kind])
                  for name, kind in zip(function["parameters"], function["inputs"])]
    if function["default_variable"]:
        parameters[-1] += " = ..."
    if function["lenient"]:
        parameters += ["*", "lenient: bool = ..."]
    return "def %s(%s) -> %s: ..." % (function["name"], ", ".join(parameters), result_type(function))


ELEMENTWISE_HEAD = '''"""Type stubs of nubo.elementwise: each function over scalars and columns."""

from typing import Any, Literal, Sequence, SupportsFloat, SupportsIndex, Tuple, TypeVar, Union, overload

# A scalar, or a column: a buffer, a list, an ndarray, a Series.
_Real = Union[SupportsFloat, SupportsIndex, Sequence[Union[SupportsFloat, SupportsIndex, None]], Any]
_Integer = Union[SupportsIndex, Sequence[Union[SupportsIndex, None]], Any]
_Texts = Union[str, bytes, Sequence[Union[str, bytes, bytearray, None]], Any]
# What comes back is what came in: array.array, an ndarray, a Series.
_Column = Any
_Out = TypeVar("_Out")
'''

ELEMENTWISE_TYPES = {"d": "_Real", "i": "_Integer", "l": "_Integer", "t": "_Texts",
                     "c": "Union[str, bytes, bytearray]"}


def elementwise_declarations(function):
    """Four overloads: errors='raise' gives the results and errors='coerce' the results and a mask, each
    either in new columns or in the caller's out=, whose own type comes back."""
    parameters = ["%s: %s" % (name, ELEMENTWISE_TYPES[kind])
                  for name, kind in zip(function["parameters"], function["inputs"])]
    if function["default_variable"]:
        parameters[-1] += " = ..."
    outputs = len(function["outputs"].split()) + (function["result"] in ("real", "integer", "boolean"))
    results = "_Column" if outputs == 1 else "Tuple[%s]" % ", ".join(["_Column"] * outputs)
    options = ["threads: SupportsIndex = ..."] + (["lenient: bool = ..."] if function["lenient"] else [])
    head = "def %s(%s, *, " % (function["name"], ", ".join(parameters))
    lines = []
    for out, given in (("out: None = ..., ", results), ("out: _Out, ", "_Out")):
        lines += ["@overload",
                  head + "%serrors: Literal['raise'] = ..., %s) -> %s: ..." % (out, ", ".join(options), given),
                  "@overload",
                  head + "%serrors: Literal['coerce'], %s) -> Tuple[%s, _Column]: ..." % (out, ", ".join(options),
                                                                                        given)]
    return lines


def main(package_dir):
    sys.path.insert(0, os.path.dirname(os.path.abspath(package_dir)))
    from nubo import FUNCTIONS

    lines = [HEAD, stats_class(FUNCTIONS)] + [declaration(function) for function in FUNCTIONS]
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
