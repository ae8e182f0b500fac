"""The README's example of columns and of Dask; the tests run it."""
import dask.array
import dask.dataframe
import distributed
import pandas

import nubo.elementwise as ew


def primes_of(n):
    return ew.is_prime(n)  # a Series in, a Series out, with its index


def main():
    frame = pandas.DataFrame({"formula": ["2*(3+4)", "1/0", "2^10"], "n": [97, 98, 2**61 - 1]})
    values, failed = ew.eval_expr(frame["formula"], errors="coerce")
    print(values.to_numpy(), failed.to_numpy())               # [  14.   nan 1024.] [False  True False]
    print(ew.is_prime(frame["n"], threads=2).tolist())        # [True, False, True]

    # Past one machine: the same calls over a dask.dataframe's partitions.
    # (Every scheduler starts an HTTP server: here with no dashboard, on a free port.)
    with distributed.LocalCluster(n_workers=2, processes=True, host="127.0.0.1", dashboard_address=":0",
                                  scheduler_kwargs={"dashboard": False}, silence_logs=40) as cluster, \
            distributed.Client(cluster):
        frames = dask.dataframe.from_pandas(frame, npartitions=2)
        primes = frames["n"].map_partitions(primes_of, meta=("n", "bool"))
        print(primes.compute().tolist())                        # [True, False, True]
        legs = dask.array.from_array([3.0, 3.0, 3.0, 3.0], chunks=2)
        print(legs.map_blocks(ew.solve_hypotenuse, 4.0, dtype=float).compute().tolist())  # [5.0, 5.0, 5.0, 5.0]


if __name__ == "__main__":  # worker processes import this file anew
    main()
