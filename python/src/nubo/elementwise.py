"""Every nubo function over columns of data, at C speed.

Each function takes, for every parameter, a scalar, which repeats, or a
column of any shape: a buffer of numbers (NumPy arrays, array.array,
memoryview, ctypes arrays; read in C, with their strides and byte order), a
list or tuple of numbers (one dimension), a pandas Series, Index or
extension array (Categorical, nullable, string), a masked array, a Dask
array or Series, or for a text any of these of str or bytes. The shapes
broadcast by NumPy's rules without copying what repeats, and Series align on
their labels as NumPy's ufuncs align them: the union of their indexes, a
label that a Series lacks missing there (NaN in a float Series). The rows
run in C without the GIL over `threads` threads, which take them in small
chunks as they become free (the results are the same for any number), and
each row gives the bits of the scalar function. A row is numbered by its
place in C order.

Results come back as what came in: an ndarray of the broadcast shape for
NumPy arrays (bool for a yes-or-no result and for masks; float64 for reals,
float32 inputs included, since the rows compute in double), its one value
for arrays of no dimension, a Series with the aligned index for Series, a
nullable extension array for a nullable input (NA where a row failed), a
masked array for a masked input (its masked rows hidden, never run and never
failing), a Dask collection, mapped lazily, for a Dask input, and array.array
for lists, tuples and other buffers ('d' for reals, 'q' for integers, 'b'
for yes or no). A function with several outputs gives a tuple, one per output
(solve_poly_eq: root1 and root2, NaN where a row has fewer roots). out=
writes into buffers of the caller's instead, one or a tuple of them, of a
shape the inputs broadcast to, and returns them.

errors='raise' (the default) raises at the first failing row, naming it,
with the exception the scalar call gives for that row's values; a missing
value (None, NaN among texts, pandas' NA and NaT) is a ValueError there.
errors='coerce' never raises for a row: it gives NaN in a failed row's reals
and the lowest int64 in its integers, and returns the pair (results, mask),
the mask true for each failed row. A row fails where the scalar function
raises, and also where the answer does not fit the column: an int that the
scalar function returns beyond int64 fails its row (each function's
docstring says where).

A function that already takes a column of values has no elementwise form.
"""

import inspect

from . import _nubo
from ._nubo import FAILURES, FUNCTIONS, KINDS

__all__ = []


def _result_text(function):
    outputs = function["outputs"].split()
    if function["result"] in ("real", "integer", "boolean"):
        return "an array of the results"
    return "one array per output (%s)" % ", ".join(outputs)


def _each(results, make):
    """make of each output: of every one in a tuple of several, else of the one."""
    return tuple(make(r) for r in results) if isinstance(results, tuple) else make(results)


def _bound_inputs(function, args, kwargs):
    """The call's inputs, positional and by keyword, taken out of kwargs, which keeps its options; the
    keywords stay keywords, so that the module binds the call as the caller made it."""
    keywords = {name: kwargs.pop(name) for name in function["parameters"] if name in kwargs}
    return list(args), keywords


def _places(function, positional, keywords):
    """(parameter's kind, where the value is, key) for each input given."""
    kinds, names = function["inputs"], function["parameters"]
    places = [(kinds[k], positional, k) for k in range(min(len(positional), len(kinds)))]
    return places + [(kinds[names.index(name)], keywords, name) for name in keywords]


def _pandas():
    import sys
    return sys.modules.get("pandas")


def _is_series(pandas, value):
    return pandas is not None and isinstance(value, (pandas.Series, pandas.Index))


def _is_dask(value):
    return hasattr(value, "__dask_graph__")


def _extension_values(numpy, pandas, array, kind):
    """A pandas extension array's values as NumPy reads them, and its NA (or None): nullable numbers in
    their NumPy dtype, a Categorical's categories by code, anything else as objects with None for NA."""
    if isinstance(array, pandas.arrays.PandasArray):
        return array.to_numpy(), None
    na = numpy.asarray(array.isna(), dtype=bool)
    na = na if na.any() else None
    numpy_dtype = getattr(array.dtype, "numpy_dtype", None)
    if kind not in "tc" and numpy_dtype is not None:
        fill = numpy.nan if numpy_dtype.kind == "f" else 0
        return array.to_numpy(dtype=numpy_dtype, na_value=fill), na
    if isinstance(array, pandas.Categorical) and len(array.categories):
        return numpy.asarray(array.categories).take(numpy.maximum(array.codes, 0)), na
    return array.to_numpy(dtype=object, na_value=None), na


def _aligned(pandas, series):
    """Series aligned on the union of their indexes, as NumPy's ufuncs align them: each reindexed, a label it
    lacks NaN in a float Series and missing in any other; and the rows each has missing so."""
    index = series[0].index
    if all(s.index.equals(index) for s in series[1:]):
        return series, [None] * len(series), index
    for s in series[1:]:
        index = index.union(s.index)
    aligned, lacking = [], []
    for s in series:
        lacks = ~index.isin(s.index)
        if s.dtype.kind == "f" or not lacks.any():
            aligned.append(s.reindex(index))
            lacking.append(None)
        else:
            fill = None if s.dtype.kind == "O" else s.dtype.type(0) if hasattr(s.dtype, "type") else None
            aligned.append(s.reindex(index, fill_value=fill))
            lacking.append(lacks)
    return aligned, lacking, index


class _Reading:
    """What a call's containers bring: their values as the module reads them, the rows they hide (a masked
    array's) or miss (a nullable column's NA), and what labels the result."""

    def __init__(self, numpy, pandas):
        self.numpy, self.pandas = numpy, pandas
        self.index, self.name, self.nullable = None, None, False
        self.hidden, self.absent = [], []

    def align(self, places):
        """Aligns the Series among the inputs and keeps their index, and their name where they agree."""
        series = [(where, key) for _, where, key in places if _is_series(self.pandas, where[key])]
        if not series:
            return
        values = [where[key] for where, key in series]
        aligned, lacking, self.index = _aligned(self.pandas, [self.pandas.Series(v) for v in values])
        names = {v.name for v in values}
        self.name = names.pop() if len(names) == 1 else None
        for (where, key), value, lacks in zip(series, aligned, lacking):
            where[key] = value
            if lacks is not None:
                self.absent.append(lacks.astype(self.numpy.int8))

    def take(self, kind, value):
        """The value as the module reads it."""
        numpy, pandas = self.numpy, self.pandas
        if _is_series(pandas, value):
            value = value.array if not isinstance(value.dtype, numpy.dtype) else value.to_numpy()
        if pandas is not None and isinstance(value, pandas.api.extensions.ExtensionArray):
            self.nullable = self.nullable or isinstance(value, pandas.core.arrays.masked.BaseMaskedArray) or \
                isinstance(value.dtype, pandas.StringDtype)
            value, na = _extension_values(numpy, pandas, value, kind)
            if na is not None:
                self.absent.append(na.astype(numpy.int8))
            return value
        if isinstance(value, numpy.ma.MaskedArray):
            hidden = numpy.ma.getmaskarray(value)
            self.hidden.append(hidden)
            self.absent.append(hidden.astype(numpy.int8) * 2)
            return numpy.ma.getdata(value)
        if isinstance(value, numpy.ndarray) or hasattr(value, "__array__"):
            return numpy.asarray(value)
        return value

    def absent_rows(self):
        """One byte a row of the inputs' broadcast shape: 0 runs, 1 missing, 2 hidden; or None."""
        if not self.absent:
            return None
        numpy = self.numpy
        rows = numpy.zeros(numpy.broadcast_shapes(*(a.shape for a in self.absent)), dtype=numpy.int8)
        for a in self.absent:
            numpy.maximum(rows, a, out=rows)
        return rows

    def given_back(self, results, failed, shape):
        """The results as the inputs were: masked where an input is, nullable for a nullable input (and for a
        masked one beside a Series, as pandas holds a mask), labelled for a Series of one dimension, as in
        pandas."""
        numpy = self.numpy
        labelled = self.index is not None and len(shape) == 1
        if labelled and shape != (len(self.index),):
            raise ValueError("a Series of %d rows cannot label results of the shape %r" % (len(self.index), shape))
        hidden = numpy.zeros(shape, dtype=bool)
        for h in self.hidden:
            hidden |= h
        if failed is not None:
            hidden |= failed
        if self.hidden and not labelled:
            results = _each(results, lambda r: numpy.ma.array(r, mask=hidden))
        elif self.nullable or self.hidden:
            results = _each(results, lambda r: self._nullable(r, hidden))
        if not labelled:
            return results, failed
        label = lambda r: self.pandas.Series(r, index=self.index, name=self.name)
        return _each(results, label), None if failed is None else label(failed)

    def _nullable(self, values, na):
        arrays = self.pandas.arrays
        make = {"i": arrays.IntegerArray, "b": arrays.BooleanArray, "f": arrays.FloatingArray}
        return make[values.dtype.kind](values, na.copy())


def _writable(numpy, pandas, out):
    """out= as buffers the module writes: a Series' or a masked array's own values."""
    def one(o):
        if _is_series(pandas, o):
            return o.to_numpy()
        return numpy.ma.getdata(o) if isinstance(o, numpy.ma.MaskedArray) else o
    return _each(out, one)


def _container_call(index, function, args, kwargs):
    """The call when an input is a container the module does not read itself: each read into NumPy's terms,
    Series aligned, a mask or NA as the rows they hide or miss, and the results given back alike."""
    import numpy
    pandas = _pandas()
    kwargs = dict(kwargs)
    positional, keywords = _bound_inputs(function, args, kwargs)
    places = _places(function, positional, keywords)
    if any(_is_dask(where[key]) for _, where, key in places):
        return _dask_call(index, function, positional, keywords, kwargs)
    reading = _Reading(numpy, pandas)
    reading.align(places)
    for kind, where, key in places:
        where[key] = reading.take(kind, where[key])
    out = kwargs.get("out")
    if out is not None:
        kwargs["out"] = _writable(numpy, pandas, out)
    coerce = kwargs.get("errors", "raise") == "coerce"
    results = _nubo._elementwise(index, *positional, **keywords, **kwargs, _absent=reading.absent_rows())
    values, failed = results if coerce else (results, None)
    if failed is not None:
        failed = numpy.asarray(failed, dtype=bool)
    if out is not None:
        return (out, failed) if coerce else out
    first = values[0] if isinstance(values, tuple) else values
    values, failed = reading.given_back(_each(values, numpy.asarray), failed, numpy.shape(first))
    return (values, failed) if coerce else values


def _dask_call(index, function, positional, keywords, kwargs):
    """The call over a Dask collection's blocks or partitions, lazily: one mapping per result (each output,
    and the mask under errors='coerce'), each block's call the one-process call."""
    import numpy
    coerce = kwargs.get("errors", "raise") == "coerce"
    dtypes = _output_dtypes(function) + (["bool"] if coerce else [])
    names = function["parameters"]
    values = positional + [keywords[n] for n in names[len(positional):] if n in keywords]
    elementwise = globals()[function["name"]]

    def pick(j):
        def block_call(*blocks):
            results = elementwise(*blocks, **kwargs)
            values, mask = results if coerce else (results, None)
            flat = (values if isinstance(values, tuple) else (values,)) + ((mask,) if coerce else ())
            return flat[j]
        return block_call

    collection = next(v for v in values if _is_dask(v))
    if hasattr(collection, "map_partitions"):  # a Dask Series: its partitions, labelled
        others = [v for v in values if v is not collection]
        mapped = [collection.map_partitions(lambda part, *rest, j=j: pick(j)(*_with(values, collection, part, rest)),
                                            *others, meta=(collection.name, dtypes[j])) for j in range(len(dtypes))]
    else:
        import dask.array
        arrays = [v if _is_dask(v) or numpy.ndim(v) == 0 else dask.array.asarray(numpy.asarray(v)) for v in values]
        mapped = [dask.array.map_blocks(pick(j), *arrays, dtype=dtypes[j]) for j in range(len(dtypes))]
    results = tuple(mapped[:len(mapped) - coerce])
    results = results[0] if len(results) == 1 else results
    return (results, mapped[-1]) if coerce else results


def _with(values, collection, part, rest):
    """The inputs of one partition: the partition in the collection's place, the others in theirs."""
    rest = iter(rest)
    return [part if v is collection else next(rest) for v in values]


def _output_dtypes(function):
    result = {"real": ["float64"], "integer": ["int64"], "boolean": ["bool"]}.get(function["result"], [])
    return result + ["float64"] * len(function["outputs"].split())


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
    if function["lenient"]:
        options.append(inspect.Parameter("lenient", inspect.Parameter.KEYWORD_ONLY, default=False))

    def containers(*args, **kwargs):
        return _container_call(index, function, args, kwargs)

    # The module binds and runs the call in C, as this signature shows it, and hands it to
    # _container_call where an input is a container it does not read itself.
    elementwise = _nubo._elementwise_function(index, containers)
    elementwise.__name__ = elementwise.__qualname__ = function["name"]
    elementwise.__module__ = __name__
    elementwise.__signature__ = inspect.Signature(parameters + options)
    elementwise.__doc__ = _docstring(function)
    return elementwise


for _index, _function in enumerate(FUNCTIONS):
    if "a" in _function["inputs"]:
        continue
    globals()[_function["name"]] = _make(_index, _function)
    __all__.append(_function["name"])
del _index, _function
