"""nubo for Python: exact, predictable numeric routines.

Every function takes plain numbers (or a text, or a sequence of numbers) and
returns plain floats, ints, bools or tuples of them. The values are those of
the C library to the last bit: the library is compiled into the extension
module nubo._nubo from the same sources and with the same flags as
libnubo.so.1. Functions whose C form reports success raise ValueError,
naming the call, when it fails; functions whose C form returns a sentinel
value (-1.0, 0.0 or NaN) return it unchanged.

Texts may be str (encoded as UTF-8) or bytes. stat_1var reads a buffer of C
doubles (array.array('d'), a NumPy float64 array, a memoryview) in place.
Long calls release the GIL.
"""

__version__ = "1.0.0"


class LibraryNotFound(ImportError):
    """nubo's compiled extension module could not be loaded (a broken or foreign install)."""


try:
    from ._nubo import *  # noqa: F401,F403 -- Stats, FUNCTIONS and every function
    from ._nubo import FUNCTIONS
except ImportError as error:
    raise LibraryNotFound("cannot load nubo's compiled extension module: %s" % error) from error

# FUNCTIONS describes each function as the shared table does: its
# parameters, result, failure rule and the version that brought it.
__all__ = ["LibraryNotFound", "Stats"] + [function["name"] for function in FUNCTIONS]
