"""nubo-calc over standard input against its floor, in the same run.

    python3 bench/nubo_calc_bench.py [BUILD_DIR] [LINES]     (default build/bench, 10^6)

Writes LINES lines of the expression corpus to a file, then times, best of 5,
`nubo-calc < file > /dev/null` and `nubo_bench_eval_lines < file`, which
reads the same lines the same way and calls nubo_eval_expr on each, and
prints both and their ratio.
"""

import os
import subprocess
import sys
import tempfile
import time


def best_time(command, input_path, repeats=5):
    times = []
    for _ in range(repeats):
        with open(input_path, "rb") as source:
            start = time.perf_counter()
            # A few corpus texts overflow; their messages are part of the work, not shown.
            subprocess.run(command, stdin=source, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
    return min(times)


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
        t_calc, t_floor = best_time([calc], path), best_time([floor], path)
    print("%d lines, %.1f MB" % (lines, size / 1e6))
    print("nubo-calc < lines              %.3f s  (%.0f ns a line)" % (t_calc, t_calc / lines * 1e9))
    print("read lines + nubo_eval_expr    %.3f s  (%.0f ns a line)" % (t_floor, t_floor / lines * 1e9))
    print("ratio %.2f (target at most 1.5)" % (t_calc / t_floor))


if __name__ == "__main__":
    main()
