#!/usr/bin/env python3
"""tamsor-calc writing a million rows to CSV, against the dialogue per row.

tamsor-calc: 12C(d,p)13C, 100 deuteron energies from 10 MeV in steps of
0.1 MeV, 10,000 laboratory angles of the proton from 0 to 179.982 degrees
(no cone: one row each), --csv to a file: 10^6 rows. The dialogue, tamsor,
computes the same reaction and energies with angle sets of 200 angles (its
largest), spaced over 0 to 179 degrees, several sets in one session; its
results file is counted for rows. Both run in a fresh temporary folder; the
fastest of --runs runs is reported, with the time per row of each and their
ratio. Python 3 standard library only.

  bench/calc_rows.py [--build build] [--runs 3] [--angle-sets 5]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def timed(cmd, cwd, stdin=None, runs=3):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        with open(stdin) if stdin else open(os.devnull) as f:
            subprocess.run(cmd, cwd=cwd, stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(REPO, "build"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--angle-sets", type=int, default=5)
    args = ap.parse_args()
    calc = os.path.join(args.build, "src", "calc", "tamsor-calc")
    tamsor = os.path.join(args.build, "tamsor")
    work = tempfile.mkdtemp(prefix="calc-bench-")
    try:
        shutil.copy(os.path.join(REPO, "data", "mass12.dat"), work)
        csv_path = os.path.join(work, "rows.csv")
        cmd = [calc, "12C(d,p)13C", "--energy", "10:0.1:100", "--lab", "0:179.982:0.018", "--csv", csv_path]
        t_calc = timed(cmd, work, runs=args.runs)
        with open(csv_path, "rb") as f:
            calc_rows = sum(1 for _ in f) - 1
        size = os.path.getsize(csv_path)

        deck = ["1 2 6 12 1 1", "n", "n", "n", "n", "10", "0.1,100"]
        for k in range(args.angle_sets):
            deck += ["200", "", "", "0,179", "y" if k + 1 < args.angle_sets else "n"]
        deck += ["n", "n"]
        with open(os.path.join(work, "deck.txt"), "w") as f:
            f.write("\n".join(deck) + "\n")
        t_dialogue = timed([tamsor], work, stdin=os.path.join(work, "deck.txt"), runs=args.runs)
        with open(os.path.join(work, "tamsout.txt")) as f:
            lines = f.read().split("\n")
        # Result rows: the lines after each block's three column heads, to the empty line.
        dialogue_rows = 0
        for i, line in enumerate(lines):
            if line.startswith("  angle   angle"):
                j = i + 1
                while j < len(lines) and lines[j].strip():
                    dialogue_rows += 1
                    j += 1
        per_calc = t_calc / calc_rows
        per_dialogue = t_dialogue / dialogue_rows
        print(f"tamsor-calc: {calc_rows} rows to CSV ({size / 1e6:.1f} MB) in {t_calc:.3f} s: "
              f"{per_calc * 1e9:.0f} ns per row")
        print(f"tamsor (dialogue): {dialogue_rows} rows ({args.angle_sets} angle sets of 200 angles x 100 energies) "
              f"in {t_dialogue:.3f} s: {per_dialogue * 1e9:.0f} ns per row")
        print(f"per row tamsor-calc takes {per_calc / per_dialogue:.2f} times the dialogue's time "
              f"(full precision, 26 columns, against 7 fields of 6 to 11 characters)")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
