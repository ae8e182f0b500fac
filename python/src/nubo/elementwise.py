"""Every nubo function over columns of data, at C speed.

Each function takes, for every parameter, a scalar, which repeats, or a
column: a buffer of numbers (NumPy arrays, array.array, memoryview, ctypes
arrays; read in C, with their strides and byte order), a pandas Series, a
list or tuple of numbers, or for a text a list, tuple or array of str or
bytes. Columns broadcast as NumPy's do: one of one row repeats, and NumPy
arrays of any shape combine by NumPy's rules. The rows run in C without the
GIL over `threads` threads, which take them in small chunks as they become
free (the results are the same for any number), and each row gives the bits
of the scalar function.

Results come back as what came in: ndarrays in the broadcast shape for NumPy
arrays (bool for is_prime and for masks), a Series with the input's index and
name for a Series (a tuple of them for several outputs), masked arrays for a
masked input (its masked rows hidden, and never raising), and array.array for
anything else ('d' for reals, 'q' for integers, 'b' for is_prime). A function
with several outputs gives a tuple, one per output (solve_poly_eq: root1 and
root2, NaN where a row has fewer roots). out= writes into buffers of the
caller's instead, one or a tuple of them, and returns them.

errors='raise' (the default) raises at the first failing row, naming it.
errors='coerce' gives NaN in that row's reals and -2**63 in its integers, and
returns (results, mask), the mask true for each failed row, as
pandas.to_numeric does. A row fails where the scalar function raises, and
also where the answer does not fit the column: gcd of 2**63, which the
scalar gcd returns as an int, fails its row, since no int64 holds it.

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


# The NumPy types the module reads from a buffer as they are; any other
# (float16, longdouble) is taken as float64 first, as np.hypot takes float16.
_IN_PLACE = "dfbhilqnBHILQN?O"


def _is_shaped(value):
    """An ndarray (masked too) or a pandas Series: NumPy gives its shape, the results take it."""
    return getattr(value, "ndim", 0) > 0 and hasattr(value, "__array__")


def _as_ndarrays(results, boolean, coerce):
    """array.array results as ndarrays over the same memory: bool for a boolean result and for the mask."""
    import numpy
    if coerce:
        values, mask = results
        return _as_ndarrays(values, boolean, False), numpy.frombuffer(mask, dtype=bool)
    return _each(results, lambda r: numpy.frombuffer(r, dtype=bool if boolean else r.typecode))


def _is_nullable(value):
    """A pandas Series of a nullable dtype: Int64, Float64, boolean, string."""
    dtype = getattr(value, "dtype", None)
    return hasattr(value, "isna") and type(dtype).__module__.startswith("pandas") and hasattr(value, "to_numpy")


def _nullable_values(numpy, series, kind):
    """A nullable Series' values in a NumPy dtype, without a Python call a row; its NA filled, as those rows
    fail before they run."""
    if kind == "t":
        return series.to_numpy(dtype=object, na_value=None)
    numpy_dtype = getattr(series.dtype, "numpy_dtype", None)
    if numpy_dtype is None:
        return series.to_numpy(dtype=object, na_value=None)
    return series.to_numpy(dtype=numpy_dtype, na_value=numpy.nan if numpy_dtype.kind == "f" else 0)


def _nullable_result(pandas, values, failed):
    """A result for a nullable column: Int64, boolean or Float64 over the same values, NA where the row
    failed."""
    import numpy
    mask = failed.copy() if failed is not None else numpy.zeros(len(values), dtype=bool)
    make = {"i": pandas.arrays.IntegerArray, "b": pandas.arrays.BooleanArray, "f": pandas.arrays.FloatingArray}
    return make[values.dtype.kind](values, mask)


def _each(results, make):
    """make of each output: of every one in a tuple of several, else of the one."""
    return tuple(make(r) for r in results) if isinstance(results, tuple) else make(results)


def _flat(numpy, value, shape):
    """The values of an array as one row each, in C order, for the broadcast shape."""
    if value.shape == shape:
        return value.reshape(-1)  # a view where the layout allows, else a copy
    if value.size == 1:
        return value.reshape(1)  # one row repeats
    return numpy.broadcast_to(value, shape).reshape(-1)


def _row_reason(function, inputs, row):
    """The scalar call's failure for one row of flat inputs, as the columns give it."""
    import nubo
    arguments = [value[row] if getattr(value, "ndim", 0) > 0 and len(value) > 1 else
                 (value[0] if getattr(value, "ndim", 0) > 0 else value) for value in inputs]
    try:
        getattr(nubo, function["name"])(*arguments)
    except (ValueError, OverflowError) as error:
        reason = str(error).split("): ", 1)[-1]
        return type(error)("%s(): row %d: %s" % (function["name"], row, reason))
    return ValueError("%s(): row %d: no answer" % (function["name"], row))


def _shaped_call(call, index, function, args, kwargs):
    """The call over arrays and Series of any shape: broadcast as NumPy does, flattened for the rows, the
    results given back in the inputs' shape (and a Series' index and name), masked where an input is."""
    import numpy
    names = function["parameters"]
    kinds = function["inputs"]
    inputs = list(args) + [kwargs.pop(name) for name in names[len(args):] if name in kwargs]
    series = None
    masks, missing, nullable = [], [], False
    arrays = {}
    shapes = []
    for k, value in enumerate(inputs):
        if k >= len(kinds) or not _is_shaped(value):
            continue
        if series is None and hasattr(value, "index") and hasattr(value, "to_numpy"):
            series = value
        if _is_nullable(value):
            # pandas' nullable columns: their values, and their NA as missing rows.
            missing.append(value.isna().to_numpy())
            nullable = True
            value = _nullable_values(numpy, value, kinds[k])
        if kinds[k] in "tc":  # texts are read as they are; they give their length
            shapes.append(numpy.shape(value))
            inputs[k] = value
            continue
        if numpy.ma.isMaskedArray(value):
            masks.append(numpy.ma.getmaskarray(value))
            value = numpy.ma.getdata(value)
        value = numpy.asarray(value.to_numpy() if hasattr(value, "to_numpy") else value)
        if value.dtype.kind == "f" and value.dtype.char not in _IN_PLACE:
            value = value.astype(numpy.float64)
        arrays[k] = value
    shapes += [a.shape for a in arrays.values()] + [m.shape for m in masks] + [m.shape for m in missing]
    shape = shapes[0] if all(s == shapes[0] for s in shapes) else numpy.broadcast_shapes(*shapes)
    for k, value in arrays.items():
        inputs[k] = _flat(numpy, value, shape)
    out = kwargs.get("out")
    if out is not None:
        given = out if isinstance(out, tuple) else (out,)
        flat_outs = []
        for o in given:
            if _is_shaped(o) and numpy.ndim(o) != 1:
                if not numpy.asarray(o).flags.c_contiguous:
                    raise ValueError("%s(): out must be C-contiguous to take %r rows" % (function["name"], shape))
                o = numpy.asarray(o).reshape(-1)
            flat_outs.append(o)
        kwargs["out"] = tuple(flat_outs) if isinstance(out, tuple) else flat_outs[0]
    masked = None
    if masks:
        masked = numpy.zeros(shape, dtype=bool)
        for m in masks:
            masked |= m
    if missing or masked is not None:
        # A nullable column's NA, and a masked array's masked rows: these rows are not computed.
        rows = numpy.zeros(shape, dtype=bool) if masked is None else masked.copy()
        for m in missing:
            rows |= m
        kwargs["_missing"] = rows.reshape(-1).view(numpy.int8)
    coerce = kwargs.get("errors", "raise") == "coerce"
    if masked is not None:
        kwargs["errors"] = "coerce"  # masked rows may fail: their results are hidden, never raised
    results = call(index, *inputs[:len(args)], **dict(zip(names[len(args):], inputs[len(args):])), **kwargs)
    failed = None
    if coerce or masked is not None:
        results, failed = results
        failed = numpy.frombuffer(failed, dtype=bool).reshape(shape)
        if masked is not None and not coerce:
            unmasked_failures = numpy.flatnonzero(failed & ~masked)
            if unmasked_failures.size:
                raise _row_reason(function, inputs, int(unmasked_failures[0]))
    if out is not None:
        results = out
    else:
        results = _as_ndarrays(results, function["result"] == "boolean", False)
        results = _each(results, lambda r: r.reshape(shape))
    if masked is not None:
        results = _each(results, lambda r: numpy.ma.array(r, mask=masked | failed))
    elif series is not None and len(shape) == 1 and out is None:
        import pandas
        name = series.name
        if nullable:
            label = lambda r: pandas.Series(_nullable_result(pandas, r, failed), index=series.index, name=name)
        else:
            label = lambda r: pandas.Series(r, index=series.index, name=name)
        results = _each(results, label)
        if failed is not None:
            failed = pandas.Series(failed, index=series.index, name=name)
    if coerce and masked is not None:
        failed = failed & ~masked  # a masked row is hidden, not failed
    return (results, failed) if coerce else results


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

    boolean = function["result"] == "boolean"

    # The module binds the arguments in C, as this signature shows them. A
    # one-dimensional ndarray is read in place, and its results come back as
    # ndarrays; any other shape, a masked array or a Series goes through
    # NumPy for its shape, mask, index and name.
    def elementwise(*args, **kwargs):
        vectors = False
        for value in (args + tuple(kwargs.values())) if kwargs else args:
            if getattr(value, "ndim", 0):
                if type(value).__name__ == "ndarray" and value.ndim == 1 and value.dtype.char in _IN_PLACE:
                    vectors = True
                elif hasattr(value, "__array__"):
                    return _shaped_call(call, index, function, args, kwargs)
        results = call(index, *args, **kwargs)
        if not vectors or kwargs.get("out") is not None:
            return results
        return _as_ndarrays(results, boolean, kwargs.get("errors") == "coerce")

    elementwise.__name__ = elementwise.__qualname__ = function["name"]
    elementwise.__module__ = __name__
    elementwise.__signature__ = signature
    fits = (" A row whose answer is 2**63, which no int64 holds, fails too, where nubo.%s returns it."
            % function["name"] if function["failure"] == "wide" else "")
    elementwise.__doc__ = ("%s Row by row: each argument a scalar or a column.\n\nReturns %s. Raises where the "
                           "scalar nubo.%s would, at the first failing row, unless errors='coerce'.%s"
                           % (function["doc"], _result_text(function), function["name"], fits))
    return elementwise


for _index, _function in enumerate(FUNCTIONS):
    if "a" in _function["inputs"]:
        continue
    globals()[_function["name"]] = _make(_index, _function)
    __all__.append(_function["name"])
del _index, _function
