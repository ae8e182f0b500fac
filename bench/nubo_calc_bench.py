"""nubo-calc over standard input against its floor, in the same run.

    python3 bench/nubo_calc_bench.py [BUILD_DIR] [LINES] [RUNS]     (default build/bench, 10^6, 15)

Writes LINES lines of the expression corpus to a file, then times
`nubo-calc < file > /dev/null` and `nubo_bench_eval_lines < file`, which
reads the same lines and calls nubo_eval_expr on each. Then the same work
through a function: LINES lines of "1+1" as `nubo-calc eval_expr` reads them
against `nubo-calc` reading them as expressions. The commands of a pair run
in turn, RUNS times, so that a shared machine's drift falls on both alike;
each prints its median and the spread of its runs (lowest to highest), and
the ratio is the median of the ratios of runs taken side by side.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, input_path):
    with open(input_path, "rb") as source:
        start = time.perf_counter()
        # A few corpus texts overflow; their messages are part of the work, not shown.
        subprocess.run(command, stdin=source, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return time.perf_counter() - start


def interleaved_times(commands, input_path, runs):
    """Each command's times, the runs taken in turn."""
    times = [[] for _ in commands]
    for _ in range(runs):
        for k, command in enumerate(commands):
            times[k].append(run_once(command, input_path))
    return times


def show_pair(names, times, lines, target):
    for name, t in zip(names, times):
        print("%-34s median %.3f s (%.0f ns a line), runs %.3f to %.3f s"
              % (name, statistics.median(t), statistics.median(t) / lines * 1e9, min(t), max(t)))
    ratios = [a / b for a, b in zip(*times)]
    print("ratio median %.3f, runs %.3f to %.3f (target at most %.2f)"
          % (statistics.median(ratios), min(ratios), max(ratios), target))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/bench"
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 10**6
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    calc = os.path.join(build, "nubo-calc", "nubo-calc")
    floor = os.path.join(build, "bench", "nubo_bench_eval_lines")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "lines.txt")
        with open(path, "wb") as f:
            subprocess.run([floor, "--write", str(lines)], stdout=f, check=True)
        size = os.path.getsize(path)
        times = interleaved_times([[calc], [floor]], path, runs)
    print("%d lines, %.1f MB, %d runs of each" % (lines, size / 1e6, runs))
    show_pair(["nubo-calc < lines", "read lines + nubo_eval_expr"], times, lines, 1.25)

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "ones.txt")
        with open(path, "wb") as f:
            f.write(b"1+1\n" * lines)
        times = interleaved_times([[calc, "eval_expr"], [calc]], path, runs)
    show_pair(["nubo-calc eval_expr < 1+1 lines", "nubo-calc < 1+1 lines"], times, lines, 1.2)


if __name__ == "__main__":
    main()
