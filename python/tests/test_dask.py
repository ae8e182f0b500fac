"""nubo.elementwise inside Dask: a LocalCluster of two worker processes maps
the elementwise functions over a dask.dataframe's partitions, and gives the
bits of the same calls made in one process. Skipped where Dask is absent."""

import os
import struct
import subprocess
import sys
import unittest

try:
    import dask.array
    import dask.dataframe
    import distributed
    import numpy
    import pandas
except ImportError as missing:
    dask = None
    reason = "Dask, distributed, pandas or NumPy is not installed (%s)" % missing.name

import nubo.elementwise as ew

FORMULAS = ["2*(3+4)", "1/3", "2^0.5", "(2", "0x1p-3 + 1e3", "1/0", "-2^2", None]  # None: a missing text


def nubo_columns(frame):
    """The elementwise calls over one partition: each formula's value (NaN where
    it cannot be evaluated) and whether each number is prime."""
    values, failed = ew.eval_expr(frame["formula"], errors="coerce")
    return pandas.DataFrame({"value": numpy.asarray(values), "failed": numpy.asarray(failed, dtype=bool),
                             "prime": numpy.asarray(ew.is_prime(frame["n"]), dtype=bool),
                             "gcd": numpy.asarray(ew.gcd(frame["n"], 360))}, index=frame.index)


def bits(values):
    return [struct.unpack("<Q", struct.pack("<d", v))[0] for v in values]


@unittest.skipIf(dask is None, reason if dask is None else "")
class InsideDask(unittest.TestCase):
    def test_partitions_on_two_worker_processes_give_the_one_process_bits(self):
        rows = 4000
        frame = pandas.DataFrame({"formula": [FORMULAS[i % len(FORMULAS)] for i in range(rows)],
                                  "n": numpy.arange(2**40, 2**40 + rows, dtype=numpy.int64)})
        expected = nubo_columns(frame)
        # No dashboard, and its HTTP server (which every scheduler starts) on a free port, not 8787.
        with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                      dashboard_address=":0", scheduler_kwargs={"dashboard": False},
                                      silence_logs=40) as cluster:
            with distributed.Client(cluster, timeout=60) as client:
                self.assertEqual(len(client.scheduler_info()["workers"]), 2)
                frames = dask.dataframe.from_pandas(frame, npartitions=8)
                meta = pandas.DataFrame({"value": pandas.Series(dtype="float64"), "failed": pandas.Series(dtype=bool),
                                         "prime": pandas.Series(dtype=bool), "gcd": pandas.Series(dtype="int64")})
                got = frames.map_partitions(nubo_columns, meta=meta).compute(timeout=120)
        self.assertEqual(bits(got["value"]), bits(expected["value"]))
        self.assertEqual(got["failed"].tolist(), expected["failed"].tolist())
        self.assertEqual(got["prime"].tolist(), expected["prime"].tolist())
        self.assertEqual(got["gcd"].tolist(), expected["gcd"].tolist())
        self.assertEqual(int(got["failed"].sum()), 3 * rows // len(FORMULAS))  # "(2", "1/0" and the missing one

    def test_a_dask_array_maps_its_blocks_and_gives_the_one_process_bits(self):
        values = numpy.random.default_rng(20261227).uniform(-1e3, 1e3, (400, 30))
        with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                      dashboard_address=":0", scheduler_kwargs={"dashboard": False},
                                      silence_logs=40) as cluster:
            with distributed.Client(cluster, timeout=60):
                blocks = dask.array.from_array(values, chunks=(100, 30))
                got = blocks.map_blocks(ew.solve_hypotenuse, 4.0, dtype=float).compute(timeout=120)
        self.assertEqual(got.shape, values.shape)
        self.assertEqual(bits(got.ravel()), bits(ew.solve_hypotenuse(values, 4.0).ravel()))

    def test_the_readme_example_prints_what_it_says(self):
        example = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "columns_example.py")
        environment = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(ew.__file__)))
        run = subprocess.run([sys.executable, example], env=environment, capture_output=True, text=True, timeout=120)
        self.assertEqual(run.stdout, "[  14.   nan 1024.] [False  True False]\n[True, False, True]\n[True, False, True]\n"
                         "[5.0, 5.0, 5.0, 5.0]\n", run.stderr)


if __name__ == "__main__":
    unittest.main()
