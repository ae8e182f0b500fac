"""Times the package's calls side by side with a reference in the same run.

    python3 python/bench.py            # NUBO_LIBRARY=.../libnubo.so.1 adds the C-call rows

Each row is the best of several timeit repeats of the package's call and of
its reference, and their ratio; the target is what the ratio should stay
within, and a row that misses it is marked MISSED (the run lists them at the
end, and exits 1 with --strict). The last rows show k threads calling
is_prime(2**63 - 25) together against one call: with the GIL released they
take about as long as one.
"""

import array
import ctypes
import math
import operator
import os
import re
import sys
import threading
import time
import timeit

import nubo

try:
    import numpy
except ImportError:
    numpy = None


def best(statement, namespace, number):
    return min(timeit.repeat(statement, globals=namespace, number=number, repeat=7)) / number


MISSES = []
COMPARISONS = {"<=": operator.le, "<": operator.lt, ">=": operator.ge, ">": operator.gt}


def report(name, t_ours, reference, t_reference, ratio, target):
    """One row, marked where its ratio misses the target ("<= 1.2", ">= 3.6 (speed-up)")."""
    sign, bound = re.match(r"([<>]=?) ([0-9.]+)", target).groups()
    missed = not COMPARISONS[sign](ratio, float(bound))
    if missed:
        MISSES.append("%s: %.2f, target %s" % (name, ratio, target))
    print("%-44s %10.1f ns  %-34s %10.1f ns  %6.2f  %s%s" %
          (name, t_ours * 1e9, reference[:34], t_reference * 1e9, ratio, target, "  MISSED" if missed else ""))


def row(name, ours, reference, namespace, number, target):
    t_ours, t_reference = best(ours, namespace, number), best(reference, namespace, number)
    report(name, t_ours, reference, t_reference, t_ours / t_reference, target)


def c_stat_1var(library):
    function = library.nubo_stat_1var
    function.restype = ctypes.c_int
    p = ctypes.POINTER(ctypes.c_double)
    function.argtypes = [p, ctypes.c_int, p, p, p, p, p]
    outputs = [ctypes.c_double() for _ in range(5)]

    def call(values):
        address, count = values.buffer_info()
        function(ctypes.cast(address, p), count, *(ctypes.byref(o) for o in outputs))
    return call


def scalar_rows():
    namespace = {"nubo": nubo, "math": math, "a": 123456, "b": 7890, "text": "2*(3+4)-1.5e3/2",
                 "ax": 1.5, "ay": -2.25, "az": 3.0, "bx": 4.0, "by": 0.5, "bz": -1.0}
    row("gcd(123456, 7890)", "nubo.gcd(a, b)", "math.gcd(a, b)", namespace, 200000, "<= 1.5")
    row("nCr(30, 12)", "nubo.nCr(30, 12)", "math.comb(30, 12)", namespace, 200000, "<= 3")
    row("solve_hypotenuse(3.0, 4.0)", "nubo.solve_hypotenuse(3.0, 4.0)", "math.hypot(3.0, 4.0)", namespace,
        200000, "<= 2")
    row("complex_mul(1, 2, 3, 4)", "nubo.complex_mul(1, 2, 3, 4)", "complex(1, 2) * complex(3, 4)", namespace,
        200000, "<= 1")
    row("vec3_dot of six floats", "nubo.vec3_dot(ax, ay, az, bx, by, bz)", "ax * bx + ay * by + az * bz",
        namespace, 200000, "<= 3")
    row("eval_expr('%s')" % namespace["text"], "nubo.eval_expr(text)", "eval(text)", namespace, 50000, "< 0.05")


def statistics_rows():
    count = 10**6
    doubles = array.array("d", (float(i % 977) * 0.125 for i in range(count)))
    values = doubles.tolist()
    namespace = {"nubo": nubo, "doubles": doubles, "values": values, "view": memoryview(doubles)}
    library_path = os.environ.get("NUBO_LIBRARY")
    if library_path:
        namespace["c_call"] = c_stat_1var(ctypes.CDLL(library_path))
        row("stat_1var(array('d')), 10^6 values", "nubo.stat_1var(doubles)", "c_call(doubles)  # the C call",
            namespace, 20, "<= 1.2")
        row("stat_1var(memoryview), 10^6 values", "nubo.stat_1var(view)", "c_call(doubles)  # the C call",
            namespace, 20, "<= 1.2")
        if numpy is not None:
            namespace["ndarray"] = numpy.frombuffer(doubles, dtype=numpy.float64)
            row("stat_1var(numpy float64), 10^6 values", "nubo.stat_1var(ndarray)", "c_call(doubles)  # the C call",
                namespace, 20, "<= 1.2")
    if numpy is not None:
        # Other formats are converted in C, never through Python objects.
        namespace["ndarray"] = numpy.frombuffer(doubles, dtype=numpy.float64)
        for dtype in ("float32", "int64", "uint8", "bool"):
            namespace["converted"] = namespace["ndarray"].astype(dtype)
            row("stat_1var(numpy %s), 10^6 values" % dtype, "nubo.stat_1var(converted)",
                "nubo.stat_1var(ndarray)  # float64", namespace, 20, "<= 3")
    else:
        print("(set NUBO_LIBRARY to a built libnubo.so.1 for the rows against the C call)")
    row("stat_1var(list), 10^6 values", "nubo.stat_1var(values)", "sum(values)", namespace, 5, "<= 3")


def column_rows():
    """The elementwise forms over 10^6 rows, against NumPy's ufuncs and a C loop."""
    if numpy is None:
        print("(NumPy is not installed: the column rows are left out)")
        return
    import nubo.elementwise as ew
    generate = numpy.random.default_rng(20261223)
    count = 10**6
    namespace = {"ew": ew, "numpy": numpy,
                 "a": generate.integers(-2**40, 2**40, count), "b": generate.integers(1, 2**20, count),
                 "x": generate.uniform(-1e3, 1e3, count), "y": generate.uniform(-1e3, 1e3, count)}
    row("elementwise gcd, 10^6 int64 pairs", "ew.gcd(a, b)", "numpy.gcd(a, b)", namespace, 3, "<= 1.2")
    row("elementwise solve_hypotenuse, 10^6 pairs", "ew.solve_hypotenuse(x, y)", "numpy.hypot(x, y)", namespace, 3,
        "<= 1.2")
    # A 2-D array is its values in C order; a nullable column reads its values and its NA without a
    # Python call a row.
    namespace.update(grid=namespace["x"].reshape(1000, 1000))
    row("elementwise solve_hypotenuse, (1000, 1000)", "ew.solve_hypotenuse(grid, 4.0)",
        "ew.solve_hypotenuse(x, 4.0)  # 1-D", namespace, 3, "<= 1.1")
    try:
        import pandas
    except ImportError:
        pandas = None
    if pandas is not None:
        nullable = pandas.Series(namespace["a"], dtype="Int64")
        nullable[generate.random(count) < 0.01] = pandas.NA
        namespace.update(pandas=pandas, nullable=nullable, plain=pandas.Series(namespace["a"]))
        row("elementwise gcd, Int64 Series, 1% NA", "ew.gcd(nullable, 6, errors='coerce')", "ew.gcd(plain, 6)",
            namespace, 3, "<= 2")
    # The cost of one call, side by side with NumPy's on the same rows: the binding of its arguments, its
    # set-up and its results, all in C.
    namespace.update(x10=namespace["x"][:10].copy(), list10=namespace["x"][:10].tolist())
    row("elementwise solve_hypotenuse, 10 rows", "ew.solve_hypotenuse(x10, 4.0)", "numpy.hypot(x10, 4.0)",
        namespace, 100000, "<= 1.2")
    row("elementwise solve_hypotenuse, list of 10", "ew.solve_hypotenuse(list10, 4.0)",
        "numpy.hypot(list10, 4.0)", namespace, 100000, "<= 1.2")
    # Broadcasting reads the repeated values in place, as NumPy does.
    namespace.update(tall=namespace["x"][:1000].reshape(1000, 1), wide=namespace["y"][:1000].reshape(1, 1000))
    row("elementwise solve_hypotenuse, (1000,1)x(1,1000)", "ew.solve_hypotenuse(tall, wide)",
        "numpy.hypot(tall, wide)", namespace, 3, "<= 1.2")
    bench_dir = os.environ.get("NUBO_BENCH_DIR")
    if bench_dir:
        import subprocess
        lines = subprocess.run([os.path.join(bench_dir, "bench", "nubo_bench_eval_lines"), "--write", str(count)],
                               check=True, capture_output=True).stdout.split(b"\n")[:count]
        loop = ctypes.CDLL(os.path.join(bench_dir, "bench", "libnubo_bench_eval_loop.so")).nubo_bench_eval_all
        loop.restype = ctypes.c_long
        loop.argtypes = [ctypes.POINTER(ctypes.c_char_p), ctypes.c_long, ctypes.POINTER(ctypes.c_double)]
        namespace.update(texts=[line.decode("ascii") for line in lines], loop=loop, count=count,
                         pointers=(ctypes.c_char_p * count)(*lines), values=(ctypes.c_double * count)())
        row("elementwise eval_expr, 10^6 corpus texts", "ew.eval_expr(texts, errors='coerce')",
            "loop(pointers, count, values)  # a C loop", namespace, 3, "<= 1.3")
    else:
        print("(set NUBO_BENCH_DIR to build/bench for the eval_expr row against a C loop)")
    namespace["near"] = numpy.arange(2**50 + 1, 2**50 + 20001, 2, dtype=numpy.int64)
    # Costly rows cluster here (the primes), so only chunks handed out as
    # threads become free use every thread.
    t_one = best("ew.is_prime(near, threads=1)", namespace, 1)
    for threads, target in ((4, ">= 3.6 (speed-up)"), (8, ">= 7 (speed-up)")):
        t_many = best("ew.is_prime(near, threads=%d)" % threads, namespace, 1)
        report("elementwise is_prime, 10^4 values near 2^50, threads=%d" % threads, t_many, "threads=1", t_one,
               t_one / t_many, target)


def thread_rows():
    n = 2**63 - 25
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    start = time.perf_counter()
    nubo.is_prime(n)
    one = time.perf_counter() - start
    threads = [threading.Thread(target=nubo.is_prime, args=(n,)) for _ in range(cores)]
    start = time.perf_counter()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    together = time.perf_counter() - start
    print("is_prime(2**63 - 25): one call %.3f s; %d threads together %.3f s, %.2f times one call" %
          (one, cores, together, together / one))


if __name__ == "__main__":
    print("%-44s %13s  %-34s %13s  %6s  %s" % ("call", "package", "reference", "", "ratio", "target"))
    scalar_rows()
    statistics_rows()
    column_rows()
    thread_rows()
    if MISSES:
        print("missed targets:\n  " + "\n  ".join(MISSES))
    sys.exit(1 if MISSES and "--strict" in sys.argv[1:] else 0)
