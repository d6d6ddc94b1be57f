#!/usr/bin/python3
"""Random command lines of tamsor-calc, each run classified by what went wrong.

Every run gets a random set of options with values drawn from ordinary ones
and from the edges: huge and tiny numbers, NaN-like words, empty values,
option names where a value belongs, ranges that overflow, measured points on
the standard input (some of them garbage). A run is a fault when

  crash              it ended by a signal, or a sanitizer reported an error
  non-finite         it ended with status 0 and a number of its output
                     (standard output or the CSV file) is inf or nan
  output-on-failure  it ended with a status other than 0 and wrote on the
                     standard output, or left a CSV file (or its .part) behind
  silent-failure     it ended with a status other than 0 without a message
  bad-status         it ended with a status other than 0, 1 and 2
  hang               it did not end within the time bound

  calc_fuzz.py --count N --tamsor-calc PATH [--jobs 4] [--seed S] [--timeout T]

The counts of every class are printed, with the first command lines of each
fault; the status is 1 when there is any fault.
"""

import argparse
import concurrent.futures
import os
import random
import re
import shlex
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PARTICLE_FILE = os.path.join(HERE, "..", "calc", "fixtures", "gpjpsi.par")

REACTIONS = [
    "7Li(p,n)7Be", "12C(d,p)13C", "12C(d,p)", "197Au(a,a)", "208Pb(p,t)", "1H(208Pb,t)206Pb",
    "2H(132Sn,p)133Sn", "12C(p,g)13N", "p(p,p)p", "1H(12C,12C)1H", "12C(d,d)12C", "4He(a,a)",
    "p(g,J/psi)p", "1H(p,pi+)2H", "7Lx(p,n)7Be", "7Li(p,0n)", "0n(p,n)", "300Pb(p,n)", "7Li(p,n)7Li",
    "", "()", "(,)", "7Li(p,n", "--json", "-", "12C(6Li,7Li)11C", "238U(n,g)239U", "n(p,p)n",
]

OPTION_NAMES = ["--json", "--csv", "--energy", "--lab", "--cm", "--atomic", "-", "--", "--help", "-h"]

NUMBERS = [
    "0", "1", "1.9", "2", "10", "20", "45", "90", "150", "180", "179.999", "0.5", "-1", "-0", "+3",
    "1e-7", "1e-300", "5e-324", "2.2e-308", "1e99", "1e100", "1.0000001e100", "1.34e154", "1.35e154",
    "1e200", "1.7976931348623157e308", "1e308", "1e999", "-1e308", "nan", "NaN", "inf", "-inf",
    "infinity", "", " ", "1O", "0x10", "1,2", "3.", ".5", "1e", "--json", "0.1", "0.30000000000000004",
]


def number(rng):
    return rng.choice(NUMBERS) if rng.random() < 0.12 else repr(round(rng.uniform(0, 180), rng.randint(0, 4)))


def value_list(rng, energies):
    """A list option's value: numbers, ranges, both, with the edges mixed in."""
    items = []
    for _ in range(rng.choice([1, 1, 1, 2, 3])):
        r = rng.random()
        if r < 0.7:
            items.append(number(rng))
        elif energies:
            count = rng.choice(["1", "2", "3", "10", "0", "-1", "1.5", "10000001", "1e300", "nan"] +
                               [str(rng.randint(1, 5))] * 30)
            items.append(f"{number(rng)}:{number(rng)}:{count}")
        else:
            a = rng.choice(["0", "10", "0.5", "179", "-10", "1e-300", "0", "0", "5"])
            b = rng.choice(["180", "90", "10", "0", "1e308", "190", "60", "180"])
            # Steps that make a request of a few thousand rows at most, or
            # one beyond the limit: a legitimate run of millions of rows is
            # slow, not wrong, and would crowd out the edges.
            s = rng.choice(["10", "1", "0.5", "45", "30", "5", "0", "-5", "1e-300", "1e308", "5e-324", "nan"])
            items.append(f"{a}:{b}:{s}")
    return ",".join(items)


def command_line(rng, folder):
    """One random command line and its standard input."""
    args = []
    if rng.random() < 0.97:
        args.append(rng.choice(REACTIONS) if rng.random() < 0.3 else rng.choice(REACTIONS[:14]))
    stdin = ""
    missing = rng.random() < 0.2
    if rng.random() < 0.95:
        args += ["--energy", value_list(rng, True)]
    if rng.random() < 0.15:
        args.append("--energy-per-u")
    if missing:
        args.append("--missing-mass")
        if rng.random() < 0.4:
            for _ in range(rng.randint(1, 3)):
                args += ["--angle", number(rng), "--kinetic", number(rng)]
        else:
            lines = []
            if rng.random() < 0.5:
                lines.append("angle,kinetic")
            for _ in range(rng.choice([0, 1, 3, 10, 100, 5000 if rng.random() < 0.1 else 100])):
                lines.append(f"{number(rng)},{number(rng)}" if rng.random() < 0.97 else rng.choice(["#c", "", "x", "1;2;3"]))
            stdin = "\n".join(lines) + rng.choice(["\n", ""])
    else:
        kind = rng.choice(["--lab", "--cm", "--lab-d", None, "--lab"])
        if kind:
            args += [kind, value_list(rng, False)]
        if rng.random() < 0.05:
            args += [rng.choice(["--lab", "--cm"]), value_list(rng, False)]
    for opt, p in (("--level", 0.15), ("--level-c", 0.1)):
        if rng.random() < p:
            args += [opt, value_list(rng, False)]
    for opt in ("--charge-c", "--charge-d"):
        if rng.random() < 0.1:
            args += [opt, rng.choice(["0", "1", "2", "-1", "6", "7", "50", "99999999999", "1.5", "", "--json"])]
    if rng.random() < 0.15:
        args += ["--flight-path", rng.choice(NUMBERS)]
    if rng.random() < 0.15:
        args.append("--rutherford")
    if rng.random() < 0.05:
        args.append("--atomic")
    if rng.random() < 0.05:
        args.append("--ame2020")
    if rng.random() < 0.05:
        args += ["--particle-file", PARTICLE_FILE]
    if rng.random() < 0.03:
        args += ["--table", rng.choice(["no_such.dat", folder, __file__])]
    csv_file = None
    r = rng.random()
    if r < 0.35:
        args += ["--csv", "-"]
    elif r < 0.55:
        csv_file = os.path.join(folder, "out.csv")
        args += ["--csv", rng.choice([csv_file, csv_file, folder, os.path.join(folder, "no", "x.csv")])]
    elif r < 0.6:
        args += ["--csv", rng.choice(OPTION_NAMES)]
    if rng.random() < (0.08 if "-" in args else 0.25):
        args.append("--json")
    if rng.random() < 0.04:
        args.append(rng.choice(OPTION_NAMES + ["--angels", "--version", "--help"]))
    # Options in any order; the reaction first or anywhere.
    if rng.random() < 0.1 and args:
        head = args.pop(0)
        args.insert(rng.randint(0, len(args)), head)
    return args, stdin


NON_FINITE = re.compile(r"(^|[^A-Za-z])-?(inf|nan)([^A-Za-z]|$)", re.IGNORECASE)
SANITIZER = re.compile(r"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:")


def classify(calc, args, stdin, folder, timeout):
    for name in os.listdir(folder):
        p = os.path.join(folder, name)
        if os.path.isfile(p):
            os.remove(p)
    try:
        p = subprocess.run([calc] + args, input=stdin.encode(), capture_output=True, timeout=timeout, cwd=folder)
    except subprocess.TimeoutExpired:
        return "hang"
    out, err = p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
    if p.returncode < 0 or SANITIZER.search(err):
        return "crash"
    files = [n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n))]
    if p.returncode not in (0, 1, 2):
        return "bad-status"
    if p.returncode != 0:
        if out or files:
            return "output-on-failure"
        if not err.strip():
            return "silent-failure"
        return "refused"
    if ".part" in " ".join(files):
        return "output-on-failure"
    # Status 0: no number of the results may be inf or nan (the notes and
    # reasons speak of "infinite" values, which is a word, not a number).
    texts = [out] + [open(os.path.join(folder, n), encoding="latin-1").read() for n in files]
    if any(NON_FINITE.search(t) for t in texts):
        return "non-finite"
    return "ok"


FAULTS = ("crash", "non-finite", "output-on-failure", "silent-failure", "bad-status", "hang")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--tamsor-calc", required=True)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=30)
    ap.add_argument("--show", type=int, default=5, help="command lines shown per fault class")
    a = ap.parse_args()
    calc = os.path.abspath(a.tamsor_calc)
    counts = {}
    examples = {}
    with tempfile.TemporaryDirectory() as top:
        folders = [os.path.join(top, f"job{i}") for i in range(a.jobs)]
        for f in folders:
            os.mkdir(f)
        free = list(folders)

        def one(i):
            folder = free.pop()
            try:
                rng = random.Random(f"{a.seed}:{i}")
                args, stdin = command_line(rng, folder)
                start = time.monotonic()
                kind = classify(calc, args, stdin, folder, a.timeout)
                return args, stdin, kind, time.monotonic() - start
            finally:
                free.append(folder)

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            slowest = []
            for n, (args, stdin, kind, seconds) in enumerate(pool.map(one, range(a.count)), 1):
                slowest = sorted(slowest + [(seconds, args)], key=lambda x: -x[0])[:3]
                counts[kind] = counts.get(kind, 0) + 1
                if n % 10000 == 0:
                    print(f"{n} run: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items())),
                          file=sys.stderr, flush=True)
                if kind in FAULTS and len(examples.setdefault(kind, [])) < a.show:
                    examples[kind].append((args, stdin))
    print(f"{a.count} command lines (seed {a.seed}): " +
          ", ".join(f"{k} {counts.get(k, 0)}" for k in ("ok", "refused") + FAULTS))
    print("slowest: " + "; ".join(f"{t:.2f} s tamsor-calc {shlex.join(args)[:200]}" for t, args in slowest))
    for kind, cases in examples.items():
        for args, stdin in cases:
            lines = stdin.count("\n")
            print(f"  {kind}: tamsor-calc {shlex.join(args)}" + (f"  (standard input: {lines} lines)" if stdin else ""))
    return 1 if any(counts.get(k, 0) for k in FAULTS) else 0


if __name__ == "__main__":
    sys.exit(main())
