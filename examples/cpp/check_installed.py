#!/usr/bin/env python3
"""Installs a build of tamsor into a temporary prefix, builds the example of
this folder against it with find_package(tamsor), runs it on 7Li(p,n) and
checks its Q-value and threshold against the values computed here, in exact
rational arithmetic, from the atomic masses of the shipped table.

  check_installed.py --build BUILD --source SOURCE [--generator G] [--cxx CXX] [--flags F]
"""
import argparse
import os
import subprocess
import sys
import tempfile
from fractions import Fraction

MEV_PER_U = Fraction("931.494061")  # the 2012 evaluation's unit, the engine's standard


def atomic_masses_u(table, wanted):
    """The ATOMIC MASS column (micro-u) of the 2012 table for (Z, A) pairs, as
    decimal texts in u."""
    found = {}
    with open(table, encoding="latin-1") as f:
        for number, line in enumerate(f, 1):
            if number < 40 or len(line) < 110:
                continue
            z, a = int(line[9:14]), int(line[14:19])
            if (z, a) in wanted:
                whole, micro = line[95:99].strip(), line[99:112].strip()
                assert "#" not in micro, line
                found[(z, a)] = f"{whole}.{micro.replace('.', '')}"
    return [found[k] for k in wanted]


def run(cmd, **kw):
    print("+", " ".join(cmd), flush=True)
    return subprocess.run(cmd, check=True, **kw)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--generator", default="")
    ap.add_argument("--cxx", default="")
    ap.add_argument("--flags", default="")
    args = ap.parse_args()

    # A (p), B (7Li), C (n), D (7Be).
    nuclides = [(1, 1), (3, 7), (0, 1), (4, 7)]
    texts = atomic_masses_u(os.path.join(args.source, "data", "mass12.dat"), nuclides)
    m = [Fraction(t) * MEV_PER_U for t in texts]
    q = (m[1] + m[0]) - (m[3] + m[2])
    threshold = -q * (m[0] + m[1] + m[2] + m[3]) / (2 * m[1])

    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "prefix")
        run(["cmake", "--install", args.build, "--prefix", prefix], stdout=subprocess.DEVNULL)
        configure = ["cmake", "-S", os.path.join(args.source, "examples", "cpp"),
                     "-B", os.path.join(tmp, "build"), f"-DCMAKE_PREFIX_PATH={prefix}"]
        if args.generator:
            configure += ["-G", args.generator]
        if args.cxx:
            configure.append(f"-DCMAKE_CXX_COMPILER={args.cxx}")
        if args.flags:
            configure += [f"-DCMAKE_CXX_FLAGS={args.flags}", f"-DCMAKE_EXE_LINKER_FLAGS={args.flags}"]
        # Every installed header stands alone on the installed include paths:
        # none leans on a header of the source tree that is not installed.
        include = os.path.join(prefix, "include")
        for folder, _, files in os.walk(os.path.join(include, "tamsor")):
            for name in sorted(files):
                header = os.path.relpath(os.path.join(folder, name), include)
                run([args.cxx or "c++", "-std=c++20", "-fsyntax-only", "-I", include,
                     "-I", os.path.join(include, "tamsor"), "-x", "c++", "-"],
                    input=f"#include <{header}>\n", text=True)
        run(configure, stdout=subprocess.DEVNULL)
        run(["cmake", "--build", os.path.join(tmp, "build")], stdout=subprocess.DEVNULL)
        exe = os.path.join(tmp, "build", "q_and_threshold")
        out = run([exe, "7Li(p,n)"] + texts, stdout=subprocess.PIPE, text=True).stdout
    print(out, end="")
    lines = out.splitlines()
    expected_particles = ["A p Z=1 A=1", "B 7Li Z=3 A=7", "C n Z=0 A=1", "D 7Be Z=4 A=7"]
    failures = []
    if lines[:4] != expected_particles:
        failures.append(f"particles {lines[:4]} instead of {expected_particles}")
    values = dict(line.split() for line in lines[4:])
    for name, exact in (("Q", q), ("threshold", threshold)):
        got = Fraction(values[name])
        # Four rest energies near 7 GeV in doubles: a few 1e-12 MeV of rounding.
        if abs(got - exact) > Fraction(1, 10**10):
            failures.append(f"{name} = {values[name]} MeV, computed {float(exact)!r} MeV")
    # And the values themselves, as the tables give them: Q = -1.64424 MeV.
    if not -1.6443 < float(q) < -1.6442:
        failures.append(f"the test's own Q {float(q)} is not that of 7Li(p,n)7Be")
    for f in failures:
        print("FAILED:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
