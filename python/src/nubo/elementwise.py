"""Every nubo function over columns of data, at C speed.

Each function takes, for every parameter, a scalar, which repeats, or a
column: a one-dimensional buffer of numbers (NumPy arrays, array.array,
memoryview; read in C, with their strides and byte order), a pandas Series
(through its array), a list or tuple of numbers, or for a text a list, tuple
or array of str or bytes. Columns must have equal lengths. The rows run in C
without the GIL, split over `threads` threads (the results are the same for
any number), and each row gives the bits of the scalar function.

Results come in new array.array objects (NumPy takes them without a copy:
numpy.asarray(result)): 'd' for reals, 'q' for integers, 'b' for is_prime;
a function with several outputs gives a tuple of arrays, one per output
(solve_poly_eq: root1 and root2, NaN where a row has fewer roots). out=
writes into buffers of the caller's instead, a tuple of them for several
outputs.

errors='raise' (the default) raises at the first failing row, naming it, as
the scalar function would for that row. errors='coerce' gives NaN in that
row's reals and -2**63 in its integers, and returns (results, mask), the mask
an array('b') with 1 for each failed row, as pandas.to_numeric does.

stat_1var, which already summarises a column, has no elementwise form.
"""

import inspect

from . import _nubo
from ._nubo import FUNCTIONS

__all__ = []


def _result_text(function):
    outputs = function["outputs"].split()
    if function["result"] in ("real", "integer", "boolean"):
        return "an array of the results"
    return "one array per output (%s)" % ", ".join(outputs)


def _make(index, function):
    parameters = [inspect.Parameter(name, inspect.Parameter.POSITIONAL_OR_KEYWORD) for name in function["parameters"]]
    if function["default_variable"]:
        parameters[-1] = parameters[-1].replace(default=function["default_variable"])
    options = [inspect.Parameter("out", inspect.Parameter.KEYWORD_ONLY, default=None),
               inspect.Parameter("errors", inspect.Parameter.KEYWORD_ONLY, default="raise"),
               inspect.Parameter("threads", inspect.Parameter.KEYWORD_ONLY, default=1)]
    lenient = function["lenient"]
    if lenient:
        options.append(inspect.Parameter("lenient", inspect.Parameter.KEYWORD_ONLY, default=False))
    signature = inspect.Signature(parameters + options)
    call = _nubo._elementwise

    # The module binds the arguments in C, as this signature shows them.
    def elementwise(*args, **kwargs):
        return call(index, *args, **kwargs)

    elementwise.__name__ = elementwise.__qualname__ = function["name"]
    elementwise.__module__ = __name__
    elementwise.__signature__ = signature
    elementwise.__doc__ = ("%s Row by row: each argument a scalar or a column.\n\nReturns %s. Raises where the "
                           "scalar nubo.%s would, at the first failing row, unless errors='coerce'."
                           % (function["doc"], _result_text(function), function["name"]))
    return elementwise


for _index, _function in enumerate(FUNCTIONS):
    if "a" in _function["inputs"]:
        continue
    globals()[_function["name"]] = _make(_index, _function)
    __all__.append(_function["name"])
del _index, _function
