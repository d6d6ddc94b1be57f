#!/usr/bin/env python3
"""Peak resident memory of tamsor-calc against the number of rows it writes.

A command that computes and writes its rows in bounded pieces holds the same
memory for 10^4 rows as for 10^7; one that gathers its output first grows with
it. This measures the peak resident set (/usr/bin/time -f %M, Debian package
`time`) of one run per size and output kind:

  energies:      12C(d,p)13C, 10,000 lab angles of the proton (0 to 179.982
                 degrees in steps of 0.018, no cone: one row each) times 1,
                 10, 100, 1000 deuteron energies from 10 MeV in steps of
                 0.1 MeV: 10^4 .. 10^7 rows in blocks of 10^4;
  angles:        the same reaction at 10 MeV for 10^4 .. 10^7 lab angles
                 spaced evenly from 0 up to 180 degrees: one block of
                 10^4 .. 10^7 rows;
  missing mass:  12C(d,p)13C at 10 MeV, --missing-mass, 10^4 .. 10^7 measured
                 points 'angle,kinetic' on standard input (through a pipe, made
                 while the command reads them);

each written as the aligned table (the default), `--csv -`, `--csv FILE` (a
file in a temporary folder, removed after the run) and `--json`. The standard
output goes through a pipe to this script, which counts the rows that arrive
and drops them. The table gives the peak in MB, the wall time, the bytes and
the rows written (against the rows asked for), and the growth from the
smallest size to the largest.

A run is stopped when it holds more than --stop-mb (default 4000 MB) resident,
so that a command whose memory grows with its rows cannot take the memory of
the machine; its row shows the stop. With --max-mb M the script exits with
status 1 when any run's peak exceeds M MB (a stopped run always does).

  bench/calc_memory.py [--calc build/src/calc/tamsor-calc] [--sizes 4,5,6,7]
      [--kinds table,csv-stdout,csv-file,json] [--only energies|angles|missing-mass]
      [--table MASS_TABLE] [--max-mb M] [--stop-mb 4000]

Python 3 standard library only. The 10^7 sizes write about 3.6 GB of CSV
through the pipe or to the temporary file; the whole table takes 10 to 20
minutes.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KINDS = ["table", "csv-stdout", "csv-file", "json"]
MODES = ["energies", "angles", "missing-mass"]
ANGLES = 10000  # lab angles per energy
REACTION = "12C(d,p)13C"


def output_options(kind, csv_path):
    return {"table": [], "csv-stdout": ["--csv", "-"], "csv-file": ["--csv", csv_path],
            "json": ["--json"]}[kind]


def row_marker(mode, kind):
    """The bytes that begin each row of an output (after its line break), so
    that the rows can be counted as they pass."""
    if kind == "json":
        return b'{"energy"' if mode == "missing-mass" else b'{"requested"'
    if kind == "table":
        return b"\n 10 " if mode == "missing-mass" else b"\nsingle "
    return b"\n"  # CSV: every line, less the header


class Counter:
    """Counts the occurrences of a marker in a stream read in chunks."""

    def __init__(self, marker):
        self.marker, self.count, self.bytes, self.tail = marker, 0, 0, b""

    def feed(self, chunk):
        data = self.tail + chunk
        self.count += data.count(self.marker)
        keep = len(self.marker) - 1
        self.tail = data[-keep:] if keep else b""
        # A marker wholly inside the kept tail was counted already: drop it.
        self.count -= self.tail.count(self.marker)
        self.bytes += len(chunk)


def rows_of(counter, kind):
    return counter.count - 1 if kind.startswith("csv") else counter.count


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(x) for x in f.read().split()]
    except OSError:
        return []


def resident_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def points_block():
    """10^4 measured points 'angle,kinetic' of protons from 12C(d,p) at 10 MeV,
    angles 5 to 174.9 degrees, energies 5.5 to 12.5 MeV (some beyond what the
    reaction gives, which the command names as such)."""
    lines = []
    for i in range(10000):
        lines.append("%.1f,%.4f\n" % (5 + (i % 1700) * 0.1, 12.5 - (i % 7001) * 0.001))
    return "".join(lines).encode()


def measure(args, mode, kind, size, work):
    """One run: (peak MB or None, stopped, seconds, bytes, rows counted)."""
    csv_path = os.path.join(work, "rows.csv")
    if mode == "energies":
        cmd = [REACTION, "--energy", "10:0.1:%d" % (size // ANGLES), "--lab",
               "0:179.982:0.018"]
    elif mode == "angles":
        decimals = len(str(size)) - 2  # 10^4 angles: steps of 0.018 degrees
        step = 180 / size
        cmd = [REACTION, "--energy", "10", "--lab",
               "0:%.*f:%.*f" % (decimals, 180 - step, decimals, step)]
    else:
        cmd = [REACTION, "--energy", "10", "--missing-mass"]
    if args.table:
        cmd += ["--table", args.table]
    cmd += output_options(kind, csv_path)
    time_file = os.path.join(work, "time.txt")
    start = time.perf_counter()
    p = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", time_file, args.calc] + cmd,
                         stdin=subprocess.PIPE if mode == "missing-mass" else subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=work,
                         start_new_session=True)
    counter = Counter(row_marker(mode, kind))

    def read():
        while True:
            chunk = p.stdout.read(1 << 20)
            if not chunk:
                break
            counter.feed(chunk)

    def write():
        block = points_block()
        try:
            for _ in range(size // 10000):
                p.stdin.write(block)
            p.stdin.close()
        except (BrokenPipeError, ValueError):
            pass

    threads = [threading.Thread(target=read)]
    if mode == "missing-mass":
        threads.append(threading.Thread(target=write))
    for t in threads:
        t.start()
    stopped = False
    while p.poll() is None:
        if any(resident_mb(c) > args.stop_mb for c in children(p.pid)):
            stopped = True
            os.killpg(p.pid, signal.SIGKILL)
            break
        time.sleep(0.05)
    p.wait()
    for t in threads:
        t.join()
    took = time.perf_counter() - start
    peak = None
    try:
        with open(time_file) as f:
            last = f.read().split()
            peak = int(last[-1]) / 1024 if last and last[-1].isdigit() else None
    except OSError:
        pass
    if kind == "csv-file" and os.path.isfile(csv_path):
        counter = Counter(b"\n")
        with open(csv_path, "rb") as f:
            for chunk in iter(lambda: f.read(1 << 22), b""):
                counter.feed(chunk)
        os.unlink(csv_path)
    return peak, stopped, took, counter.bytes, rows_of(counter, kind), p.returncode


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--calc", default=os.path.join(REPO, "build", "src", "calc", "tamsor-calc"))
    ap.add_argument("--sizes", default="4,5,6,7", help="powers of ten of the rows (default 4,5,6,7)")
    ap.add_argument("--kinds", default=",".join(KINDS))
    ap.add_argument("--only", choices=MODES)
    ap.add_argument("--table", help="mass table FILE for tamsor-calc (default: its own)")
    ap.add_argument("--max-mb", type=float, help="exit 1 when a run's peak exceeds this")
    ap.add_argument("--stop-mb", type=float, default=4000.0,
                    help="stop a run holding more than this resident (default 4000)")
    args = ap.parse_args()
    if not os.access(args.calc, os.X_OK):
        print("no tamsor-calc at %s (--calc)" % args.calc)
        return 2
    if not os.access("/usr/bin/time", os.X_OK):
        print("no /usr/bin/time (Debian package time)")
        return 2
    args.calc = os.path.abspath(args.calc)
    sizes = [10 ** int(s) for s in args.sizes.split(",")]
    if any(s < 10 ** 4 for s in sizes):
        ap.error("sizes from 4 (10^4) on: the rows come in energies of 10^4 angles")
    kinds = args.kinds.split(",")
    modes = [args.only] if args.only else MODES
    print("tamsor-calc %s, %s; peak resident memory (/usr/bin/time %%M)" % (args.calc, REACTION))
    print("%-13s %-11s %9s %10s %9s %10s %10s  %s" % ("input", "output", "rows", "peak MB",
                                                     "seconds", "MB out", "rows out", "status"))
    over = []
    work = tempfile.mkdtemp(prefix="calc-memory-")
    try:
        for mode in modes:
            for kind in kinds:
                peaks = []
                for size in sizes:
                    peak, stopped, took, written, rows, status = measure(args, mode, kind, size,
                                                                         work)
                    note = "stopped above %g MB" % args.stop_mb if stopped else (
                        "status %d" % status)
                    if rows != size and not stopped:
                        note += ", rows differ"
                    shown = (">%.0f" % args.stop_mb) if stopped else (
                        "%.1f" % peak if peak is not None else "?")
                    print("%-13s %-11s %9d %10s %9.2f %10.1f %10d  %s" % (
                        mode, kind, size, shown, took, written / 1e6, rows, note), flush=True)
                    peaks.append(args.stop_mb if stopped else (peak or 0.0))
                    if args.max_mb is not None and (stopped or (peak or 0) > args.max_mb):
                        over.append("%s %s %d rows: %s MB" % (mode, kind, size, shown))
                if len(peaks) > 1 and peaks[0]:
                    print("%-13s %-11s growth %d -> %d rows: x%.1f" % (
                        mode, kind, sizes[0], sizes[-1], peaks[-1] / peaks[0]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if args.max_mb is not None:
        if over:
            print("over %g MB: %s" % (args.max_mb, "; ".join(over)))
            return 1
        print("every run within %g MB" % args.max_mb)
    return 0


if __name__ == "__main__":
    sys.exit(main())
