#!/usr/bin/env python3
"""The Python module's grid call against tamsor-calc --csv and against the
C++ loop over compute_rows, per (energy, angle) point; and the peak memory
of a 10^6-point call against the size of the arrays it returns.

Run it with a Python that has the module (scripts/test.sh leaves one in
BUILD/python-package/venv), from a build with the benchmarks
(tamsor_compute_rows_loop) and tamsor-calc:

  BUILD/python-package/venv/bin/python bench/python_points.py [--build build] [--runs 3]
      [--points 100,10000,100000,1000000] [--threads N]

Two reactions: 7Li(p,n)7Be from 1.9 MeV in steps of 10 keV, lab angles of
the neutron over 0 to 180 degrees (a forward cone near the threshold: two
rows per angle there), with the rigidity of 7Be and times of flight over 2
m; and 12C(a,a) from 20 MeV with every column (both rigidities, times of
flight, the three Rutherford cross sections). Points = energies x angles,
as square as the count allows. Each figure is the fastest of --runs runs;
the module is measured on one thread (against the one-thread C++ loop) and
with its default threads. Python 3 with numpy and the module only.
"""
import argparse
import math
import os
import subprocess
import sys
import time

import numpy as np

import tamsor

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(REPO, "data", "mass12.dat")
CASES = [
    ("7Li(p,n)7Be", 1.9, 0.01, dict(flight_path=2.0), ["--flight-path", "2"]),
    ("12C(a,a)", 20.0, 0.01, dict(flight_path=2.0, rutherford=True), ["--flight-path", "2", "--rutherford"]),
]


def grid(points):
    ne = max(1, int(math.sqrt(points)))
    return ne, points // ne


def best(runs, f):
    took = []
    for _ in range(runs):
        start = time.perf_counter()
        f()
        took.append(time.perf_counter() - start)
    return min(took)


def module_time(notation, e0, es, ne, na, kwargs, runs, threads):
    r = tamsor.Reaction(notation)
    energies = e0 + es * np.arange(ne)
    angles = (180.0 / na) * np.arange(na)
    return best(runs, lambda: r.kinematics(energies, lab=angles, threads=threads, **kwargs))


def loop_time(build, notation, e0, es, ne, na, args, runs):
    exe = os.path.join(build, "bench", "tamsor_compute_rows_loop")
    out = subprocess.run([exe, TABLE, notation, repr(e0), repr(es), str(ne), "0", repr(180.0 / na), str(na),
                          "--charges", *args, "--repeat", str(runs)], capture_output=True, text=True, check=True)
    return float(out.stdout.split()[2])


def calc_time(build, notation, e0, es, ne, na, args, runs):
    calc = os.path.join(build, "src", "calc", "tamsor-calc")
    step = 180.0 / na
    cmd = [calc, notation, "--table", TABLE, "--energy", f"{e0!r}:{es!r}:{ne}",
           "--lab", f"0:{(na - 1) * step!r}:{step!r}", "--csv", "-", *args]
    return best(runs, lambda: subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True))


# The peak RSS (VmHWM: the kernel's high-water mark, taken with the RSS of
# the moment) grown by the call, in a process of its own.
PEAK = """
import numpy as np, tamsor
def kib(field):
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith(field))
r = tamsor.Reaction({notation!r})
energies = {e0!r} + {es!r} * np.arange({ne})
angles = (180.0 / {na}) * np.arange({na})
before = kib("VmRSS:")
result = r.kinematics(energies, lab=angles, threads={threads!r}, **{kwargs!r})
print(result.rows, (kib("VmHWM:") - before) * 1024, sum(v.nbytes for v in result.values()))
"""


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(REPO, "build"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--points", default="100,10000,100000,1000000")
    ap.add_argument("--threads", type=int, default=None, help="the module's threads (default: its own)")
    a = ap.parse_args()
    sizes = [int(float(x)) for x in a.points.split(",")]
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} CPUs; tamsor {tamsor.__version__}")
    print(f"{'reaction':12} {'points':>8} {'calc csv':>9} {'C++ loop':>9} {'module 1':>9} {'module':>9} "
          f"{'1/loop':>7}   (us per point)")
    for notation, e0, es, kwargs, args in CASES:
        for points in sizes:
            ne, na = grid(points)
            n = ne * na
            calc = calc_time(a.build, notation, e0, es, ne, na, args, a.runs)
            loop = loop_time(a.build, notation, e0, es, ne, na, args, a.runs)
            one = module_time(notation, e0, es, ne, na, kwargs, a.runs, 1)
            many = module_time(notation, e0, es, ne, na, kwargs, a.runs, a.threads)
            us = lambda s: f"{s / n * 1e6:9.3f}"
            print(f"{notation:12} {n:8d} {us(calc)} {us(loop)} {us(one)} {us(many)} {one / loop:7.2f}")
        ne, na = grid(max(sizes))
        code = PEAK.format(notation=notation, e0=e0, es=es, ne=ne, na=na, threads=a.threads, kwargs=kwargs)
        rows, peak, arrays = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                                            check=True).stdout.split()
        print(f"  {notation} {ne * na} points, {rows} rows: peak RSS growth {int(peak) / 2**20:.1f} MiB, "
              f"result arrays {int(arrays) / 2**20:.1f} MiB (ratio {int(peak) / int(arrays):.2f})")


if __name__ == "__main__":
    main()
