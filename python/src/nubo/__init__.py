"""nubo for Python: exact, predictable numeric routines.

Every function takes plain numbers (or a text, or a sequence of numbers) and
returns plain floats, ints, bools or tuples of them. The values are those of
the C library to the last bit: the library is compiled into the extension
module nubo._nubo from the same sources and with the same flags as
libnubo.so.1. A documented failure is never returned as a value: it raises
ValueError naming the call and the reason (OverflowError for an answer that
exists but does not fit the C result), whether the C function reports it by
a flag or by a sentinel value. A text that fails to read raises TextError, a
ValueError whose pos says where the reading stopped and msg why. An answer
that has lost digits to rounding (stat_1var's deviation, a quadratic's root,
factorial, nPr and nCr) warns with DigitsLostWarning, a RuntimeWarning. Where a sentinel is also a true result, as
log_base(2, 0.5) is -1.0, the library's own guard on the arguments decides,
and the true result is returned. Each function's docstring says how it
fails. CORRECTLY_ROUNDED says whether the values of pow, log, asin, atan2
and hypot inside the library are the system math library's (False) or the
library's own correctly rounded ones, the same bits everywhere (True).

Texts may be str (encoded as UTF-8) or bytes. stat_1var reads a buffer of C
doubles (array.array('d'), a NumPy float64 array, a memoryview) in place.
Long calls release the GIL.
"""

class LibraryNotFound(ImportError):
    """nubo's compiled extension module could not be loaded (a broken or foreign install)."""


try:
    from ._nubo import *  # noqa: F401,F403 -- Stats, FUNCTIONS and every function
    from ._nubo import FUNCTIONS, __version__
except ImportError as error:
    raise LibraryNotFound("cannot load nubo's compiled extension module: %s" % error) from error

# FUNCTIONS describes each function as the shared table does: its
# parameters, result, failure rule, cost and the version that brought it;
# KINDS each kind of parameter (by its letter in "inputs") and FAILURES each
# way of failing (by "failure"), with the exception it raises.
__all__ = ["LibraryNotFound", "Stats", "TextError", "DigitsLostWarning"] + [function["name"] for function in FUNCTIONS]
