#!/usr/bin/env python3
"""Runs the same Google Benchmark cases in two or more benchmark binaries (say
the build of main and the build of a branch), the binaries taking turns, and
prints each case's median processor time per binary over all repetitions
(steadier than the wall-clock time on a busy machine, where a benchmark is
often preempted). With --repetitions 1 and several rounds the binaries take
turns at every sample. Only figures from one such run compare. With --fastest
the least disturbed sample of each is printed instead of the median: on a
machine shared with other work, the median still moves with the load.

  bench/bench_ab.py --filter 'full_redraw|Utf8FullRedraw' --rounds 10 \\
      --repetitions 1 --ratio BM_Utf8FullRedrawCjkAndAccents/full_redraw OLD NEW
"""
import argparse
import json
import os
import statistics
import subprocess
import sys


def run(binary, pattern, repetitions):
    out = subprocess.run(
        [binary, f"--benchmark_filter={pattern}", f"--benchmark_repetitions={repetitions}",
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            # All in microseconds, whatever unit each case reports in.
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
            times.setdefault(b["run_name"], []).append(b["cpu_time"] * scale)
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--filter", required=True)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--ratio", action="append", default=[], help="CASE_A/CASE_B: median of A over B")
    parser.add_argument("--fastest", action="store_true", help="each case's fastest sample instead of the median")
    args = parser.parse_args()
    samples = [dict() for _ in args.binaries]
    for _ in range(args.rounds):
        for i, binary in enumerate(args.binaries):
            for name, times in run(binary, args.filter, args.repetitions).items():
                samples[i].setdefault(name, []).extend(times)
    names = sorted({name for s in samples for name in s})
    width = max(len(n) for n in names)
    labels = [os.path.basename(b) if os.path.basename(b) != "vux_bench" else b for b in args.binaries]
    statistic = min if args.fastest else statistics.median
    print(f"{'fastest cpu µs' if args.fastest else 'median cpu µs':<{width}}  " + "  ".join(f"{label[-24:]:>24}" for label in labels))
    medians = [{n: statistic(t) for n, t in s.items()} for s in samples]
    for name in names:
        print(f"{name:<{width}}  " + "  ".join(f"{m.get(name, float('nan')):>24.1f}" for m in medians))
    for ratio in args.ratio:
        a, b = ratio.split("/")
        nan = float("nan")
        print(f"{ratio:<{width}}  " + "  ".join(f"{m.get(a, nan) / m.get(b, nan):>23.2f}x" for m in medians))
    runs = args.rounds * args.repetitions
    print(f"({runs} repetitions of each case per binary, binaries taking turns)", file=sys.stderr)


if __name__ == "__main__":
    main()
