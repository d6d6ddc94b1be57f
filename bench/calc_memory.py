#!/usr/bin/env python3
"""The peak memory of tamsor-calc at the largest request it takes.

A block of 10^7 c.m. angles (7Li(p,n)7Be at 5 MeV, --cm 0:180:0.000018 less the
last, one row each) in each output form, the table, --csv - and --json; and
10^7 measured points on the standard input (2H(132Sn,p)133Sn, --missing-mass
--csv -). The results go to /dev/null; the peak resident memory of each run
(its ru_maxrss) is reported beside the target of 100 MB, with the time. Python
3 standard library only.

  bench/calc_memory.py [--build build] [--count 10000000]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGET_MB = 100


def peak(cmd, stdin_path=None):
    with open(stdin_path or os.devnull) as f, open(os.devnull, "w") as null:
        start = time.perf_counter()
        p = subprocess.Popen(cmd, stdin=f, stdout=null, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(p.pid, 0)
        took = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(cmd)}: {p.stderr.read().decode()}")
    return usage.ru_maxrss / 1024, took


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(REPO, "build"))
    ap.add_argument("--count", type=int, default=10_000_000)
    a = ap.parse_args()
    calc = os.path.join(a.build, "src", "calc", "tamsor-calc")
    step = 180 / a.count
    angles = ",".join(["0:%r:%r" % (180 - step, step)])
    worst = 0
    for form in ([], ["--csv", "-"], ["--json"]):
        mb, took = peak([calc, "7Li(p,n)7Be", "--energy", "5", "--cm", angles] + form)
        worst = max(worst, mb)
        print(f"{a.count} angles, {' '.join(form) or 'table'}: {mb:.1f} MB peak, {took:.1f} s")
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as points:
        for i in range(a.count):
            points.write(f"{100 + (i % 50) * 0.1:.1f},{5 + (i % 70) * 0.03:.2f}\n")
        points.flush()
        mb, took = peak([calc, "2H(132Sn,p)133Sn", "--energy", "1320", "--missing-mass", "--csv", "-"], points.name)
        worst = max(worst, mb)
        print(f"{a.count} measured points, --csv -: {mb:.1f} MB peak, {took:.1f} s")
    print(f"largest {worst:.1f} MB, target {TARGET_MB} MB: {'met' if worst <= TARGET_MB else 'NOT met'}")
    return 0 if worst <= TARGET_MB else 1


if __name__ == "__main__":
    sys.exit(main())
