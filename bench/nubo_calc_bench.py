"""nubo-calc over standard input against its floor, in the same run.

    python3 bench/nubo_calc_bench.py [BUILD_DIR] [LINES]     (default build/bench, 10^6)

Writes LINES lines of the expression corpus to a file, then times
`nubo-calc < file > /dev/null` and `nubo_bench_eval_lines < file`, which
reads the same lines the same way and calls nubo_eval_expr on each, the
best of 9 runs of each taken in turn, and prints both and their ratio.
Then the same work through a function: LINES lines of "1+1" as
`nubo-calc eval_expr` reads them against `nubo-calc` reading them as
expressions.
"""

import os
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


def best_times(commands, input_path, repeats=9):
    """The best time of each command, the runs interleaved so that a shared
    machine's drift falls on all of them alike."""
    times = [[] for _ in commands]
    for _ in range(repeats):
        for k, command in enumerate(commands):
            times[k].append(run_once(command, input_path))
    return [min(t) for t in times]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/bench"
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 10**6
    calc = os.path.join(build, "nubo-calc", "nubo-calc")
    floor = os.path.join(build, "bench", "nubo_bench_eval_lines")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "lines.txt")
        with open(path, "wb") as f:
            subprocess.run([floor, "--write", str(lines)], stdout=f, check=True)
        size = os.path.getsize(path)
        t_calc, t_floor = best_times([[calc], [floor]], path)
    print("%d lines, %.1f MB" % (lines, size / 1e6))
    print("nubo-calc < lines              %.3f s  (%.0f ns a line)" % (t_calc, t_calc / lines * 1e9))
    print("read lines + nubo_eval_expr    %.3f s  (%.0f ns a line)" % (t_floor, t_floor / lines * 1e9))
    print("ratio %.2f (target at most 1.5)" % (t_calc / t_floor))

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "ones.txt")
        with open(path, "wb") as f:
            f.write(b"1+1\n" * lines)
        t_function, t_expressions = best_times([[calc, "eval_expr"], [calc]], path)
    print("nubo-calc eval_expr < 1+1 lines %.3f s  (%.0f ns a line)" % (t_function, t_function / lines * 1e9))
    print("nubo-calc < 1+1 lines           %.3f s  (%.0f ns a line)" % (t_expressions, t_expressions / lines * 1e9))
    print("ratio %.2f (target at most 1.3)" % (t_function / t_expressions))


if __name__ == "__main__":
    main()
