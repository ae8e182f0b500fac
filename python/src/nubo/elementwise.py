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
arrays (bool for a yes-or-no result and for masks), a Series with the input's
index and name for a Series (a tuple of them for several outputs), masked
arrays for a masked input (its masked rows hidden, and never raising), and
array.array for anything else ('d' for reals, 'q' for integers, 'b' for yes
or no). A function
with several outputs gives a tuple, one per output (solve_poly_eq: root1 and
root2, NaN where a row has fewer roots). out= writes into buffers of the
caller's instead, one or a tuple of them, and returns them.

errors='raise' (the default) raises at the first failing row, naming it.
errors='coerce' gives NaN in that row's reals and the lowest int64 in its
integers, and returns (results, mask), the mask true for each failed row, as
pandas.to_numeric does. A row fails where the scalar function raises, and
also where the answer does not fit the column: an int that the scalar
function returns beyond int64 fails its row (each function's docstring says
where).

A function that already takes a column of values has no elementwise form.
"""

import inspect

from . import _nubo
from ._nubo import FAILURES, FUNCTIONS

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


def _row_reason(function, positional, keywords, row):
    """The scalar call's failure for one row of flat inputs, as the columns give it."""
    import nubo

    def at_row(value):
        if getattr(value, "ndim", 0) == 0:
            return value
        return value[row] if len(value) > 1 else value[0]
    try:
        getattr(nubo, function["name"])(*map(at_row, positional), **{n: at_row(v) for n, v in keywords.items()})
    except (ValueError, OverflowError) as error:
        reason = str(error).split("): ", 1)[-1]
        return type(error)("%s(): row %d: %s" % (function["name"], row, reason))
    return ValueError("%s(): row %d: no answer" % (function["name"], row))


def _bound_inputs(function, args, kwargs):
    """The call's inputs, positional and by keyword, taken out of kwargs, which keeps its options; the
    keywords stay keywords, so that the module binds the call as the caller made it."""
    keywords = {name: kwargs.pop(name) for name in function["parameters"] if name in kwargs}
    return list(args), keywords


def _each_input(function, positional, keywords):
    """(parameter's kind, where the value is, value) for each input with a shape of its own."""
    kinds, names = function["inputs"], function["parameters"]
    places = [(positional, k, kinds[k]) for k in range(min(len(positional), len(kinds)))]
    places += [(keywords, name, kinds[names.index(name)]) for name in keywords]
    return [(kind, (where, key), where[key]) for where, key, kind in places if _is_shaped(where[key])]


class _Shaped:
    """What the shaped inputs of a call bring: the first Series, masks, missing rows, and the shape."""

    def __init__(self):
        self.series, self.masks, self.missing, self.nullable, self.shapes = None, [], [], False, []

    def take(self, numpy, kind, value):
        """The value as the module reads it: an ndarray for numbers, as it is for texts."""
        if self.series is None and hasattr(value, "index") and hasattr(value, "to_numpy"):
            self.series = value
        if _is_nullable(value):
            # pandas' nullable columns: their values, and their NA as missing rows.
            self.missing.append(value.isna().to_numpy())
            self.nullable = True
            value = _nullable_values(numpy, value, kind)
        if kind in "tc":  # texts are read as they are; they give their length
            self.shapes.append(numpy.shape(value))
            return value, False
        if numpy.ma.isMaskedArray(value):
            self.masks.append(numpy.ma.getmaskarray(value))
            value = numpy.ma.getdata(value)
        value = numpy.asarray(value.to_numpy() if hasattr(value, "to_numpy") else value)
        if value.dtype.kind == "f" and value.dtype.char not in _IN_PLACE:
            value = value.astype(numpy.float64)
        return value, True

    def shape(self, numpy, arrays):
        shapes = self.shapes + [a.shape for a in arrays] + [m.shape for m in self.masks + self.missing]
        return shapes[0] if all(s == shapes[0] for s in shapes) else numpy.broadcast_shapes(*shapes)

    def masked(self, numpy, shape):
        """The rows a masked input hides, or None."""
        if not self.masks:
            return None
        masked = numpy.zeros(shape, dtype=bool)
        for m in self.masks:
            masked |= m
        return masked

    def rows_not_computed(self, numpy, shape, masked):
        """A nullable column's NA and a masked array's masked rows, one byte a row, or None."""
        if not self.missing and masked is None:
            return None
        rows = numpy.zeros(shape, dtype=bool) if masked is None else masked.copy()
        for m in self.missing:
            rows |= m
        return rows.reshape(-1).view(numpy.int8)


def _flat_out(numpy, function, out, shape):
    """out= as the module takes it: each buffer of more dimensions as its C-ordered rows."""
    def flat(o):
        if not _is_shaped(o) or numpy.ndim(o) == 1:
            return o
        if not numpy.asarray(o).flags.c_contiguous:
            raise ValueError("%s(): out must be C-contiguous to take %r rows" % (function["name"], shape))
        return numpy.asarray(o).reshape(-1)
    return tuple(flat(o) for o in out) if isinstance(out, tuple) else flat(out)


def _labelled(numpy, results, failed, shaped, shape, masked, into_out):
    """The results as the inputs were: masked where an input is; unless they went into out=, a Series with
    the first Series' index and name, and the failed rows alike."""
    if masked is not None:
        return _each(results, lambda r: numpy.ma.array(r, mask=masked | failed)), failed
    series = shaped.series
    if series is None or len(shape) != 1 or into_out:
        return results, failed
    import pandas
    if shaped.nullable:
        label = lambda r: pandas.Series(_nullable_result(pandas, r, failed), index=series.index, name=series.name)
    else:
        label = lambda r: pandas.Series(r, index=series.index, name=series.name)
    results = _each(results, label)
    return results, None if failed is None else pandas.Series(failed, index=series.index, name=series.name)


def _shaped_call(call, index, function, args, kwargs):
    """The call over arrays and Series of any shape: broadcast as NumPy does, flattened for the rows, the
    results given back in the inputs' shape (and a Series' index and name), masked where an input is."""
    import numpy
    positional, keywords = _bound_inputs(function, args, kwargs)
    shaped, arrays = _Shaped(), []
    for kind, (where, key), value in _each_input(function, positional, keywords):
        where[key], is_array = shaped.take(numpy, kind, value)
        if is_array:
            arrays.append((where, key))
    shape = shaped.shape(numpy, [where[key] for where, key in arrays])
    for where, key in arrays:
        where[key] = _flat(numpy, where[key], shape)
    out = kwargs.get("out")
    if out is not None:
        kwargs["out"] = _flat_out(numpy, function, out, shape)
    masked = shaped.masked(numpy, shape)
    missing = shaped.rows_not_computed(numpy, shape, masked)
    if missing is not None:
        kwargs["_missing"] = missing
    coerce = kwargs.get("errors", "raise") == "coerce"
    if masked is not None:
        kwargs["errors"] = "coerce"  # masked rows may fail: their results are hidden, never raised
    results = call(index, *positional, **keywords, **kwargs)
    failed = None
    if coerce or masked is not None:
        results, failed = results
        failed = numpy.frombuffer(failed, dtype=bool).reshape(shape)
        unmasked_failures = numpy.flatnonzero(failed & ~masked) if masked is not None and not coerce else []
        if len(unmasked_failures):
            raise _row_reason(function, positional, keywords, int(unmasked_failures[0]))
    if out is not None:
        results = out
    else:
        results = _each(_as_ndarrays(results, function["result"] == "boolean", False), lambda r: r.reshape(shape))
    results, failed = _labelled(numpy, results, failed, shaped, shape, masked, out is not None)
    if coerce and masked is not None:
        failed = failed & ~masked  # a masked row is hidden, not failed
    return (results, failed) if coerce else results


def _docstring(function):
    failure = FAILURES[function["failure"]]
    doc = ("%s Row by row: each argument a scalar or a column.\n\nReturns %s. Raises where the scalar nubo.%s "
           "would, at the first failing row, unless errors='coerce'." % (function["doc"], _result_text(function),
                                                                         function["name"]))
    if failure["raises"] is None and failure["row_raises"] is not None:
        # The scalar call answers with an int the column cannot hold.
        doc += (" A row also fails where %s: nubo.%s returns that answer as an int, and no int64 holds it (%s)."
                % (function["reason"], function["name"], failure["row_raises"].__name__))
    return doc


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
    elementwise.__doc__ = _docstring(function)
    return elementwise


for _index, _function in enumerate(FUNCTIONS):
    if "a" in _function["inputs"]:
        continue
    globals()[_function["name"]] = _make(_index, _function)
    __all__.append(_function["name"])
del _index, _function
