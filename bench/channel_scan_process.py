#!/usr/bin/env python3
"""The whole process of the channel scan: tamsor-calc --scan '208Pb(a,*)'
--energy 30 --lab 30, every ejectile (and the default ones), each form of
output to /dev/null, run --runs times; the median and the slowest wall time,
and the peak resident memory (with /usr/bin/time, Debian package time).

  bench/channel_scan_process.py [--calc build/src/calc/tamsor-calc] [--runs 20]
"""
import argparse
import os
import re
import statistics
import subprocess
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--calc", default=os.path.join(ROOT, "build", "src", "calc", "tamsor-calc"))
    ap.add_argument("--runs", type=int, default=20)
    args = ap.parse_args()
    base = [args.calc, "--scan", "208Pb(a,*)", "--energy", "30", "--lab", "30"]
    for label, extra in (("all ejectiles, table", ["--all-ejectiles"]),
                         ("all ejectiles, CSV", ["--all-ejectiles", "--csv", "-"]),
                         ("all ejectiles, JSON", ["--all-ejectiles", "--json"]),
                         ("default ejectiles, levels 0 and 2.6, table", ["--level", "2.6"])):
        cmd = base + extra
        times = []
        for _ in range(args.runs):
            t = time.perf_counter()
            subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)
            times.append(time.perf_counter() - t)
        rss = ""
        if os.path.exists("/usr/bin/time"):
            done = subprocess.run(["/usr/bin/time", "-v", *cmd], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True, check=True)
            m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
            rss = f", peak RSS {int(m.group(1)) / 1024:.1f} MiB" if m else ""
        print(f"{label}: median {statistics.median(times) * 1e3:.1f} ms, slowest {max(times) * 1e3:.1f} ms "
              f"over {args.runs} runs{rss}")


if __name__ == "__main__":
    main()
