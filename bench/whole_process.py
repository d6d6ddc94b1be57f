#!/usr/bin/env python3
"""Whole-process benchmark of tamsor: cost per result row, start-up, memory.

Generates answer decks for 7Li(p,n)7Be just above its threshold, where the
neutrons are confined to a forward cone and every laboratory angle gives two
rows (the forward and the backward solution): 30 typed levels of 7Be close to
the ground state, a series of projectile energies inside the cone range of
every level, and 200 angles spaced over 0 to 180 degrees (laboratory angles, or
c.m. angles in a second deck). Each deck is piped into the built program in a
fresh temporary folder holding the full mass table, several times; the script
reports the median wall time, the time per result row, rows per second, the
bytes written and the peak resident memory, next to two floors measured in the
same run:

  compute floor  the same program and deck built without the result tables
                 (bench/compute_floor_output.cc): all kinematics, no formatting
  write floor    the same number of bytes written in lines of the same mean
                 length through std::ofstream (bench/write_floor.cc), and by dd

It then runs the laboratory deck at 10, 30 and 100 energies over the same
energy range (the time per row should stay flat), and times the start-up to
the first prompt, and the start-up plus one mass look-up in the full table.
With --alloc it counts heap allocations under valgrind at 10 and 100 energies.
With --before DIR the tamsor of an earlier build runs the heavy decks in the
same run, beside the current one (and must write the same results file); with
--callgrind both count their instructions per row on the 10-energy decks.

Python 3 standard library only. Usage:

  bench/whole_process.py [--build DIR] [--before DIR] [--runs N] [--callgrind]
                         [--alloc] [--json FILE]

The mass table comes from $MASS_TABLE (default data/mass12.dat, the 2012 table
shipped with the program).
"""

import argparse
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The figures are wall times: other work on the machine shows in them. The
# fastest run of each measurement is printed beside the median for that reason.

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

# Targets of the benchmark (medians on this machine).
TARGET_US_PER_ROW = 2.0
TARGET_LAB_US_PER_ROW = 1.2  # exact and fast: the same bytes at a fraction of the cost
TARGET_CM_US_PER_ROW = 0.4
TARGET_FLOOR_RATIO = 3.0
TARGET_STARTUP_MS = 10.0
TARGET_RSS_KB = 8 * 1024

LEVELS = [0.0002 * i for i in range(30)]  # MeV; thresholds 1.8808 .. 1.8874 MeV
FIRST_ENERGY = 1.888  # MeV, above every level's threshold
ENERGY_SPAN = 0.0297  # MeV, ends below every level's upper cone energy (>= 1.9205)


def energy_answer(count):
    """The step answer 'step,count' (at most 12 characters) for `count`
    energies over the same span."""
    if count <= 1:
        return ",1"
    step = round(ENERGY_SPAN / (count - 1), 6)
    text = f"{step:.6f}".rstrip("0") + f",{count}"
    assert len(text) <= 12, text
    return text


def heavy_deck(energies, cm):
    """7Li(p,n)7Be, 30 typed levels all selected, `energies` energies, 200
    angles spaced over the full range (c.m. angles when `cm`)."""
    lines = ["1 1 3 7 0 1",  # Z, A of projectile, target, outgoing particle
             "n",            # own mass file?
             "n",            # atomic masses?
             "y",            # excited states of the residual nucleus?
             str(len(LEVELS))]
    lines += [f"{e:.4f}" for e in LEVELS]
    lines += ["n",           # individual mass file?
              str(len(LEVELS)),  # levels selected, from the first
              f"{FIRST_ENERGY}",
              energy_answer(energies),
              "-200" if cm else "200",
              "",            # other options
              "",            # constant spacing in degrees
              "",            # full range
              "n",           # additional angles?
              "n",           # same reaction?
              "n"]           # other reaction?
    return "\n".join(lines) + "\n"


STARTUP_DECK = ""  # the run ends at the first prompt
LOOKUP_DECK = "\n".join(["1 1 3 7 0 1", "n", "n", "n", "n", "", "n", "n"]) + "\n"


def count_rows(path):
    """Result blocks and rows of a results file; rows per block (layout:
    docs/ARCHITECTURE.md, "The results file")."""
    blocks = 0
    rows = 0
    per_block = []
    in_rows = False
    with open(path, encoding="ascii", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("  angle   angle    energy"):
                in_rows = True
                blocks += 1
                per_block.append(0)
                continue
            if in_rows:
                if line == "":
                    in_rows = False
                    continue
                rows += 1
                per_block[-1] += 1
    return blocks, rows, per_block


class Workdir:
    """A temporary working folder with the mass table and a disclaimer."""

    def __init__(self, mass_table):
        self.path = tempfile.mkdtemp(prefix="tamsor-bench-")
        shutil.copyfile(mass_table, os.path.join(self.path, "mass12.dat"))
        with open(os.path.join(self.path, "disclaimer.txt"), "w") as f:
            f.write("Benchmark run of tamsor.\n")

    def file(self, name):
        return os.path.join(self.path, name)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


LAST_CPU = [0.0]  # user + system seconds of the last run_once


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def run_once(cmd, deck, cwd):
    """Runs cmd with deck on standard input; returns wall seconds, exit code,
    stderr text (the CPU seconds go to LAST_CPU). The screen goes to
    screen.txt in cwd."""
    with open(os.path.join(cwd, "screen.txt"), "wb") as screen:
        c0 = children_cpu()
        t0 = time.perf_counter()
        p = subprocess.run(cmd, input=deck.encode(), stdout=screen, stderr=subprocess.PIPE,
                           cwd=cwd)
        t1 = time.perf_counter()
        LAST_CPU[0] = children_cpu() - c0
    return t1 - t0, p.returncode, p.stderr.decode(errors="replace")


def median_wall(cmd, deck, cwd, runs, cpu=None):
    """Median wall time of `runs` runs and the list of wall times; the CPU
    times are appended to `cpu` when given."""
    times = []
    for _ in range(runs):
        t, rc, err = run_once(cmd, deck, cwd)
        if rc != 0:
            raise SystemExit(f"{cmd[0]} exited with {rc}: {err}")
        times.append(t)
        if cpu is not None:
            cpu.append(LAST_CPU[0])
    return statistics.median(times), times


def peak_rss_kb(cmd, deck, cwd):
    """Maximum resident set size from /usr/bin/time -v, in kB."""
    if not os.path.exists("/usr/bin/time"):
        return None
    _, rc, err = run_once(["/usr/bin/time", "-v"] + cmd, deck, cwd)
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", err)
    return int(m.group(1)) if m else None


def written_bytes(cwd):
    sizes = {}
    for name in ("tamsout.txt", "response.log", "screen.txt"):
        p = os.path.join(cwd, name)
        sizes[name] = os.path.getsize(p) if os.path.exists(p) else 0
    return sizes


def line_count(path):
    with open(path, "rb") as f:
        return sum(1 for _ in f)


def bench_deck(name, deck, args, bins, expect_blocks, expect_rows=None, floors=True):
    """Whole process on one deck, with its compute and write floors."""
    res = {"deck": name}
    wd = Workdir(args.mass_table)
    try:
        # First run: check the output, count rows and bytes.
        t, rc, err = run_once([bins["tamsor"]], deck, wd.path)
        if rc != 0:
            raise SystemExit(f"tamsor exited with {rc} on {name}: {err}")
        blocks, rows, per_block = count_rows(wd.file("tamsout.txt"))
        sizes = written_bytes(wd.path)
        res.update(blocks=blocks, rows=rows, bytes=sizes,
                   bytes_total=sum(sizes.values()),
                   odd_blocks=sum(1 for n in per_block if n % 2),
                   rows_per_block_min=min(per_block) if per_block else 0,
                   rows_per_block_max=max(per_block) if per_block else 0)
        if blocks != expect_blocks:
            print(f"  WARNING {name}: {blocks} result blocks, expected {expect_blocks}")
        if expect_rows is not None and rows != expect_rows:
            print(f"  WARNING {name}: {rows} rows, expected {expect_rows}")
        lines = line_count(wd.file("tamsout.txt"))
        mean_line = max(1, round(sizes["tamsout.txt"] / max(1, lines)))

        cpu = []
        med, times = median_wall([bins["tamsor"]], deck, wd.path, args.runs, cpu)
        res["cpu_us_per_row"] = statistics.median(cpu) / rows * 1e6
        res.update(wall_s=med, walls=times, us_per_row=med / rows * 1e6,
                   rows_per_s=rows / med, min_us_per_row=min(times) / rows * 1e6)
        res["peak_rss_kb"] = peak_rss_kb([bins["tamsor"]], deck, wd.path)
        if not floors:
            return res

        # The earlier build on the same deck, in the same run: its results
        # file must hold the same bytes.
        if bins.get("before"):
            with open(wd.file("tamsout.txt"), "rb") as f:
                after_bytes = f.read()
            _, rc, err = run_once([bins["before"]], deck, wd.path)
            if rc != 0:
                raise SystemExit(f"earlier build exited with {rc} on {name}: {err}")
            with open(wd.file("tamsout.txt"), "rb") as f:
                res["before_identical"] = f.read() == after_bytes
            if not res["before_identical"]:
                print(f"  WARNING {name}: the earlier build wrote a different results file")
            bcpu = []
            bmed, btimes = median_wall([bins["before"]], deck, wd.path, args.runs, bcpu)
            res.update(before_s=bmed, before_us_per_row=bmed / rows * 1e6,
                       min_before_us_per_row=min(btimes) / rows * 1e6,
                       before_cpu_us_per_row=statistics.median(bcpu) / rows * 1e6)

        # Compute floor: same program and deck, no results table.
        _, rc, err = run_once([bins["compute_floor"]], deck, wd.path)
        m = re.search(r"compute floor: (\d+) blocks, (\d+) rows", err)
        floor_rows = int(m.group(2)) if m else None
        if floor_rows != rows:
            print(f"  WARNING {name}: compute floor counted {floor_rows} rows, table has {rows}")
        fcpu = []
        fmed, ftimes = median_wall([bins["compute_floor"]], deck, wd.path, args.runs, fcpu)
        res["compute_floor_cpu_us_per_row"] = statistics.median(fcpu) / rows * 1e6
        res.update(compute_floor_s=fmed, compute_floor_us_per_row=fmed / rows * 1e6,
                   min_compute_floor_us_per_row=min(ftimes) / rows * 1e6,
                   ratio_to_compute_floor=med / fmed)

        # Write floor: the same bytes, lines of the same mean length.
        total = res["bytes_total"]
        out = wd.file("floor.txt")
        wmed, _ = median_wall([bins["write_floor"], out, str(total), str(mean_line)], "",
                              wd.path, args.runs)
        dd_times = []
        blocks_64k = max(1, total // 65536)
        for _ in range(args.runs):
            t0 = time.perf_counter()
            subprocess.run(["dd", "if=/dev/zero", f"of={out}", "bs=64k", f"count={blocks_64k}"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            dd_times.append(time.perf_counter() - t0)
        os.remove(out)
        res.update(write_floor_s=wmed, write_floor_us_per_row=wmed / rows * 1e6,
                   dd_floor_s=statistics.median(dd_times), mean_line_bytes=mean_line,
                   ratio_to_write_floor=med / wmed)
        if "before_s" in res:
            res["before_ratio_to_write_floor"] = res["before_s"] / wmed
        return res
    finally:
        wd.remove()


def bench_startup(args, bins):
    wd = Workdir(args.mass_table)
    try:
        runs = max(20, args.runs * 4)
        spawn, _ = median_wall(["/bin/true"], "", wd.path, runs)
        start, _ = median_wall([bins["tamsor"]], STARTUP_DECK, wd.path, runs)
        look, _ = median_wall([bins["tamsor"]], LOOKUP_DECK, wd.path, runs)
        with open(wd.file("screen.txt")) as f:
            screen = f.read()
        if "7Be" not in screen:
            print("  WARNING start-up deck: the look-up of 7Be did not show")
        rss = peak_rss_kb([bins["tamsor"]], LOOKUP_DECK, wd.path)
        return {"spawn_true_ms": spawn * 1e3, "startup_ms": start * 1e3,
                "startup_lookup_ms": look * 1e3, "lookup_peak_rss_kb": rss}
    finally:
        wd.remove()


def count_allocs(args, bins, energies):
    """Heap allocations of a whole run under valgrind (memcheck's summary)."""
    wd = Workdir(args.mass_table)
    try:
        deck = heavy_deck(energies, cm=False)
        _, rc, err = run_once(["valgrind", "--tool=memcheck", bins["tamsor"]], deck, wd.path)
        m = re.search(r"total heap usage: ([\d,]+) allocs, ([\d,]+) frees, ([\d,]+) bytes", err)
        _, rows, _ = count_rows(wd.file("tamsout.txt"))
        if not m:
            return {"energies": energies, "rows": rows, "allocs": None}
        return {"energies": energies, "rows": rows,
                "allocs": int(m.group(1).replace(",", "")),
                "bytes_allocated": int(m.group(3).replace(",", ""))}
    finally:
        wd.remove()


def instructions_per_row(cmd, deck, args):
    """Instructions per result row of a whole run under callgrind, and rows."""
    wd = Workdir(args.mass_table)
    try:
        _, rc, err = run_once(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
                              + cmd, deck, wd.path)
        # The children that flush the results file report their own counts
        # first; the program's own line is the last, when it ends.
        counts = re.findall(r"Collected : (\d+)", err)
        _, rows, _ = count_rows(wd.file("tamsout.txt"))
        if rc != 0 or not counts or rows == 0:
            return None, rows
        return int(counts[-1]) / rows, rows
    finally:
        wd.remove()


def mark(ok):
    return "ok" if ok else "MISSED"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(REPO, "build-bench"),
                    help="build folder with tamsor and bench/ (default: build-bench)")
    ap.add_argument("--runs", type=int, default=5, help="timed runs per measurement")
    ap.add_argument("--mass-table",
                    default=os.environ.get("MASS_TABLE",
                                           os.path.join(REPO, "data", "mass12.dat")))
    ap.add_argument("--alloc", action="store_true",
                    help="count heap allocations under valgrind at 10 and 100 energies")
    ap.add_argument("--json", help="also write the figures to this file")
    ap.add_argument("--before",
                    help="build folder of an earlier commit: its tamsor runs the heavy decks "
                         "in the same run (same bytes checked)")
    ap.add_argument("--callgrind", action="store_true",
                    help="instructions per row (valgrind callgrind) on the 10-energy decks")
    args = ap.parse_args()
    # Every run starts in a temporary folder: the builds are named from here.
    args.build = os.path.abspath(args.build)
    if args.before:
        args.before = os.path.abspath(args.before)
    args.mass_table = os.path.abspath(args.mass_table)

    bins = {"tamsor": os.path.join(args.build, "tamsor"),
            "compute_floor": os.path.join(args.build, "bench", "tamsor_compute_floor"),
            "write_floor": os.path.join(args.build, "bench", "tamsor_write_floor")}
    if args.before:
        bins["before"] = os.path.join(args.before, "tamsor")
    for b in bins.values():
        if not os.access(b, os.X_OK):
            raise SystemExit(f"missing {b}: build the project with TAMSOR_BENCH=ON first")
    if not os.path.exists(args.mass_table):
        raise SystemExit(f"missing mass table {args.mass_table} (set MASS_TABLE)")
    if not os.path.exists("/usr/bin/time"):
        print("note: /usr/bin/time is missing (Debian package 'time'); no peak RSS figures")

    report = {"runs": args.runs, "levels": len(LEVELS)}
    n_levels = len(LEVELS)

    print(f"tamsor whole-process benchmark, {args.runs} runs per figure, medians")
    heavy = []
    for name, cm in (("lab, 100 energies", False), ("c.m., 100 energies", True)):
        r = bench_deck(name, heavy_deck(100, cm), args, bins, expect_blocks=n_levels * 100,
                       expect_rows=n_levels * 100 * 200 if cm else None)
        heavy.append(r)
        print(f"\n{name}: {r['blocks']} blocks, {r['rows']} rows "
              f"({r['rows_per_block_min']}..{r['rows_per_block_max']} per block, "
              f"{r['odd_blocks']} blocks with an odd row count)")
        print(f"  bytes written     {r['bytes_total']:>12,}  (tamsout.txt "
              f"{r['bytes']['tamsout.txt']:,}, response.log {r['bytes']['response.log']:,}, "
              f"screen {r['bytes']['screen.txt']:,})")
        print(f"  wall time         {r['wall_s'] * 1e3:10.1f} ms   "
              f"{r['us_per_row']:.3f} us/row   {r['rows_per_s'] / 1e6:.3f} M rows/s   "
              f"(fastest run {r['min_us_per_row']:.3f} us/row, CPU {r['cpu_us_per_row']:.3f})")
        print(f"  compute floor     {r['compute_floor_s'] * 1e3:10.1f} ms   "
              f"{r['compute_floor_us_per_row']:.3f} us/row   "
              f"whole / floor = {r['ratio_to_compute_floor']:.2f}   "
              f"(fastest run {r['min_compute_floor_us_per_row']:.3f} us/row, CPU "
              f"{r['compute_floor_cpu_us_per_row']:.3f})")
        print(f"  write floor       {r['write_floor_s'] * 1e3:10.1f} ms   "
              f"{r['write_floor_us_per_row']:.3f} us/row   "
              f"(ofstream, {r['mean_line_bytes']}-byte lines; dd 64k: "
              f"{r['dd_floor_s'] * 1e3:.1f} ms)")
        print(f"  whole / write floor = {r['ratio_to_write_floor']:.2f}")
        if "before_s" in r:
            print(f"  earlier build     {r['before_s'] * 1e3:10.1f} ms   "
                  f"{r['before_us_per_row']:.3f} us/row   "
                  f"(fastest run {r['min_before_us_per_row']:.3f} us/row, CPU "
                  f"{r['before_cpu_us_per_row']:.3f})   whole / write floor = "
                  f"{r['before_ratio_to_write_floor']:.2f}   "
                  f"same bytes: {'yes' if r['before_identical'] else 'NO'}")
            print(f"  earlier / now     {r['before_s'] / r['wall_s']:.2f}")
        rss = r["peak_rss_kb"]
        print(f"  peak RSS          {rss if rss is not None else 'n/a':>10} kB")
    report["heavy"] = heavy

    if args.callgrind:
        if shutil.which("valgrind") is None:
            print("\nno valgrind: instruction counts skipped")
        else:
            print("\ninstructions per row (callgrind, 10 energies):")
            counts = {}
            for name, cm in (("lab", False), ("c.m.", True)):
                deck = heavy_deck(10, cm)
                for which in ("tamsor", "before"):
                    if which not in bins:
                        continue
                    ipr, rows = instructions_per_row([bins[which]], deck, args)
                    counts[f"{name} {which}"] = ipr
                    label = "now" if which == "tamsor" else "earlier build"
                    text = f"{ipr:,.0f}" if ipr is not None else "n/a"
                    print(f"  {name:5} deck, {label:13} {text:>10} per row ({rows} rows)")
            report["instructions_per_row"] = counts

    print("\ngrowth, laboratory angles, same energy range:")
    growth = []
    for energies in (10, 30, 100):
        r = bench_deck(f"lab, {energies} energies", heavy_deck(energies, False), args, bins,
                       expect_blocks=n_levels * energies, floors=False)
        growth.append(r)
        print(f"  {energies:>3} energies: {r['rows']:>7} rows  {r['wall_s'] * 1e3:8.1f} ms  "
              f"{r['us_per_row']:.3f} us/row (fastest {r['min_us_per_row']:.3f}, "
              f"CPU {r['cpu_us_per_row']:.3f})  "
              f"peak RSS {r['peak_rss_kb']} kB")
    per_row = [g["us_per_row"] for g in growth]
    flat = max(per_row) / min(per_row)
    fastest = [g["min_us_per_row"] for g in growth]
    print(f"  largest / smallest time per row: {flat:.3f} (medians), "
          f"{max(fastest) / min(fastest):.3f} (fastest runs)")
    cpu_rows = [g["cpu_us_per_row"] for g in growth]
    print(f"  largest / smallest CPU time per row: {max(cpu_rows) / min(cpu_rows):.3f}")
    report["growth"] = growth
    report["growth_spread"] = flat

    s = bench_startup(args, bins)
    report["startup"] = s
    print(f"\nstart-up to the first prompt:      {s['startup_ms']:.2f} ms")
    print(f"start-up plus one mass look-up:    {s['startup_lookup_ms']:.2f} ms  "
          f"(peak RSS {s['lookup_peak_rss_kb']} kB)")
    print(f"spawning /bin/true for comparison: {s['spawn_true_ms']:.2f} ms")

    if args.alloc:
        if shutil.which("valgrind") is None:
            print("\nno valgrind: allocation counts skipped")
        else:
            a = [count_allocs(args, bins, e) for e in (10, 100)]
            report["allocs"] = a
            print("\nheap allocations (valgrind memcheck):")
            for x in a:
                print(f"  {x['energies']:>3} energies, {x['rows']:>7} rows: {x['allocs']} allocs, "
                      f"{x.get('bytes_allocated')} bytes")
            if a[0]["allocs"] is not None and a[1]["allocs"] is not None:
                extra = a[1]["allocs"] - a[0]["allocs"]
                print(f"  extra allocs for {a[1]['rows'] - a[0]['rows']} extra rows: {extra}")
                report["allocs_growth"] = extra

    lab = heavy[0]
    worst_rss = max([r["peak_rss_kb"] or 0 for r in heavy + growth] +
                    [s["lookup_peak_rss_kb"] or 0])
    print("\ntargets:")
    checks = [
        (f"<= {TARGET_US_PER_ROW} us per row (lab deck)", lab["us_per_row"] <= TARGET_US_PER_ROW),
        (f"<= {TARGET_US_PER_ROW} us per row (c.m. deck)",
         heavy[1]["us_per_row"] <= TARGET_US_PER_ROW),
        (f"<= {TARGET_LAB_US_PER_ROW} us per row (lab deck)",
         lab["us_per_row"] <= TARGET_LAB_US_PER_ROW),
        (f"<= {TARGET_CM_US_PER_ROW} us per row (c.m. deck)",
         heavy[1]["us_per_row"] <= TARGET_CM_US_PER_ROW),
        (f"within {TARGET_FLOOR_RATIO}x of the compute floor (both decks)",
         all(r["ratio_to_compute_floor"] <= TARGET_FLOOR_RATIO for r in heavy)),
        (f"start-up + look-up < {TARGET_STARTUP_MS} ms",
         s["startup_lookup_ms"] < TARGET_STARTUP_MS),
        (f"peak RSS < {TARGET_RSS_KB} kB", worst_rss < TARGET_RSS_KB),
        ("time per row flat (spread < 1.25)", flat < 1.25),
    ]
    if any("before_identical" in r for r in heavy):
        checks.append(("the earlier build writes the same results files",
                       all(r.get("before_identical", False) for r in heavy)))
    if "allocs_growth" in report:
        checks.append(("no allocation growing with rows", report["allocs_growth"] == 0))
    for text, ok in checks:
        print(f"  {mark(ok):6} {text}")
    report["targets"] = {text: ok for text, ok in checks}

    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=1)


if __name__ == "__main__":
    sys.exit(main())
