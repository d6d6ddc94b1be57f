#!/usr/bin/env python3
"""tamsor-calc and tamsor-export under the shared I/O-fault shim (failio.c).

The shim lies in shared/tools/faults/ beside the repository (../shared from the
checkout, or --shared DIR); it is an independent check of the rules of the
commands' output files, next to the project's own shim sweep. For every
scenario a clean run with FAILIO_TRACE=1 counts the calls of each family
(open, read, write, close, fsync, rename) in each process; then each call of
each family is failed in turn, once (FAILIO_TIMES=1) and for good
(FAILIO_TIMES=0, a device that stays broken), writes with EIO, ENOSPC and
SHORT (half the bytes written, the rest of a stays-broken device ENOSPC), the
other families with the shim's default error. Every run is one of

  PASS complete     status 0, standard output and every output file as the
                    clean run left them
  PASS reported     status != 0, a message of its own on the standard error,
                    every older output file intact byte for byte, no temporary
                    left, nothing on the standard output of tamsor-calc unless
                    the failure was of the standard output itself
  FAIL silent       status 0 but an output differs from the clean run's or is
                    missing
  FAIL corruption   an older output file changed or lost, a cut or foreign file
                    under an output's name, or an input changed
  FAIL temporary    a file the run should not leave (a temporary)
  FAIL unreported   status != 0 and no message
  FAIL stdout-on-failure  tamsor-calc failed and still wrote to the standard
                    output, which was not where the failure was
  FAIL crash/hang   killed by a signal, a sanitizer's report, or no end within
                    the time bound

A rename that stays broken (FAILIO_TIMES=0) is the limit of renames: the
first exchange of a commit succeeds, the next fails, and putting the first
back fails too, so that name keeps the new file. Such a run is "reported", not
corruption, only when it ends with status 1, its message says that the name
could not be put back and names the temporary that keeps its older file, the
name holds the clean run's new file, and the older file's bytes are whole
under that temporary, which is then the one file the run may leave.

The standard error itself is never failed: it is where the failure is told.
A table of counts per command x family x class is printed; the status is 1
when any run fails, 0 otherwise, and 0 with a message when the shared folder
is absent.

  companion_fault_campaign.py --calc build/src/calc/tamsor-calc \\
      --export build/src/export/tamsor-export [--shared ../shared] [--max-n 40]
"""

import argparse
import collections
import concurrent.futures
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
FAMILIES = ("open", "read", "write", "close", "fsync", "rename")
# Errors per family, each failed once and for good; None is the shim's default
# (open EACCES, rename EXDEV, the others EIO).
ERRORS = {"write": ("EIO", "ENOSPC", "SHORT")}
TIMES = ("1", "0")
# Every path but the standard error, which tells the failure.
MATCH = "[!<]*|<stdin>|<stdout>"
CLASSES = ("PASS complete", "PASS reported", "FAIL silent", "FAIL corruption",
           "FAIL temporary", "FAIL unreported", "FAIL stdout-on-failure", "FAIL crash/hang")
SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:")
OLDER = "an older {}\n"
# A commit's message for a name whose older file could not be put back.
NOT_PUT_BACK = re.compile(r"'([^']+)' could not be put back \([^)]*\): "
                          r"its older file is kept as '([^']+)'")


class Scenario:
    """One command line: the files laid into its folder first (older outputs and
    copies of inputs), the outputs it writes, and its standard input."""

    def __init__(self, name, command, argv, outputs, inputs=(), stdin=None):
        self.name, self.command, self.argv = name, command, argv
        self.outputs, self.inputs, self.stdin = outputs, inputs, stdin

    def lay(self, folder):
        folder.mkdir(parents=True)
        for out in self.outputs:
            (folder / out).write_text(OLDER.format(out))
        for name, source in self.inputs:
            shutil.copyfile(source, folder / name)


def scenarios(calc, export, table, results, particles, points):
    calc_reaction = [calc, "7Li(p,n)7Be", "--energy", "1.9,2,25.5", "--lab", "0:180:5",
                     "--table", str(table)]
    export_input = [("r.txt", results)]
    return [
        Scenario("calc --csv FILE", "tamsor-calc", calc_reaction + ["--csv", "o.csv"], ["o.csv"]),
        Scenario("calc --json", "tamsor-calc", calc_reaction + ["--json"], []),
        Scenario("calc table", "tamsor-calc", calc_reaction, []),
        Scenario("calc --missing-mass stdin --csv FILE", "tamsor-calc",
                 [calc, "2H(132Sn,p)133Sn", "--energy-per-u", "--energy", "10", "--missing-mass",
                  "--table", str(table), "--csv", "mm.csv"], ["mm.csv"],
                 [("points.txt", points)], stdin="points.txt"),
        Scenario("calc --particle-file", "tamsor-calc",
                 [calc, "p(g,J/psi)p", "--particle-file", "p.par", "--energy", "8500,9000",
                  "--lab", "0:10:2"], [], [("p.par", particles)]),
        Scenario("export --csv FILE", "tamsor-export", [export, "--csv", "o.csv", "r.txt"],
                 ["o.csv"], export_input),
        Scenario("export --csv FILE --plot PNG", "tamsor-export",
                 [export, "--csv", "o.csv", "--plot", "p.png", "r.txt"],
                 ["o.csv", "p-1.png", "p-2.png", "p.gp", "p.dat"], export_input),
        Scenario("export --csv FILE --plot SVG", "tamsor-export",
                 [export, "--csv", "o.csv", "--plot", "p.svg", "r.txt"],
                 ["o.csv", "p-1.svg", "p-2.svg", "p.gp", "p.dat"], export_input),
        Scenario("export --csv -", "tamsor-export", [export, "--csv", "-", "r.txt"], [],
                 export_input),
    ]


class Outcome:
    def __init__(self, status, stdout, stderr, files, log, timed_out, pid):
        self.status, self.stdout, self.stderr = status, stdout, stderr
        self.files, self.log, self.timed_out, self.pid = files, log, timed_out, pid


def run(scenario, folder, env, timeout):
    """Runs the scenario in a fresh folder; what it left, read back."""
    scenario.lay(folder)
    log = folder.parent / (folder.name + ".log")
    env = dict(env, FAILIO_LOG=str(log), FAILIO_MATCH=MATCH)
    stdin = open(folder / scenario.stdin, "rb") if scenario.stdin else subprocess.DEVNULL
    timed_out = False
    p = subprocess.Popen(scenario.argv, cwd=folder, env=env, stdin=stdin,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
    try:
        stdout, stderr = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        timed_out = True
        os.killpg(p.pid, signal.SIGKILL)  # the run's own group: the command and its gnuplot
        stdout, stderr = p.communicate()
    finally:
        if scenario.stdin:
            stdin.close()
    status, stderr = p.returncode, stderr.decode("utf-8", "replace")
    files = {f.name: f.read_bytes() for f in folder.iterdir() if f.is_file() or f.is_symlink()}
    files.update({f.name + "/": b"" for f in folder.iterdir() if f.is_dir()})
    lines = log.read_text(errors="replace").splitlines() if log.exists() else []
    return Outcome(status, stdout, stderr, files, [dict(
        kv.split("=", 1) for kv in line.split("\t")[1:] if "=" in kv) | {"kind": line[:1]}
        for line in lines], timed_out, str(p.pid))


def call_counts(clean):
    """The calls of each family that FAILIO_MATCH lets count: in the command
    itself, and the most of any process (the export's gnuplot counts its own)."""
    per = collections.defaultdict(int)
    for rec in clean.log:
        if rec["kind"] == "T" and int(rec.get("match", 0)) > 0:
            key = (rec["family"], rec["pid"])
            per[key] = max(per[key], int(rec["match"]))
    own = {f: per.get((f, clean.pid), 0) for f in FAMILIES}
    most = {f: max([n for (fam, _), n in per.items() if fam == f], default=0) for f in FAMILIES}
    return own, most


def spread(first, last, k):
    """k calls evenly spaced from first to last, both ends included."""
    if k <= 0 or last < first:
        return set()
    if k == 1 or last == first:
        return {last}
    return {first + (i * (last - first)) // (k - 1) for i in range(k)}


def chosen(own, most, max_n):
    """The calls to fail, at most max_n: every call of the command itself first
    (of many, the first and last quarter and evenly spaced ones between, so that
    the commit at the end is always hit), then calls that only a child makes,
    evenly spaced, with what is left."""
    if most <= max_n:
        return list(range(1, most + 1))
    if own >= max_n:
        q = max(1, max_n // 4)
        picks = set(range(1, q + 1)) | set(range(own - q + 1, own + 1))
        picks |= spread(q + 1, own - q, max_n - len(picks))
        return sorted(picks)
    picks = set(range(1, own + 1))
    return sorted(picks | spread(own + 1, most, max_n - own))


def classify(scenario, clean, got, older_inputs):
    """The class of one faulted run and, for a failure, what was wrong."""
    if got.timed_out:
        return "FAIL crash/hang", "no end within the time bound"
    if got.status < 0:
        return "FAIL crash/hang", f"killed by signal {-got.status}"
    if SANITIZER.search(got.stderr):
        return "FAIL crash/hang", "sanitizer: " + SANITIZER.search(got.stderr).group(0)
    expected_names = set(scenario.outputs) | {name for name, _ in scenario.inputs}
    for name, content in older_inputs.items():
        if got.files.get(name) != content:
            return "FAIL corruption", f"the input {name} changed"
    # Names the message says could not be put back: the temporary it names.
    not_put_back = {} if got.status != 1 else {
        os.path.basename(name): os.path.basename(kept)
        for name, kept in NOT_PUT_BACK.findall(got.stderr)}
    for out in scenario.outputs:
        now, older, new = got.files.get(out), OLDER.format(out).encode(), clean.files[out]
        if now is None:
            return "FAIL corruption", f"the older {out} is gone"
        if now == older:
            continue
        kept = not_put_back.get(out)
        if now == new and kept is not None and got.files.get(kept) == older:
            expected_names.add(kept)  # the limit of renames, told, the older file whole
            continue
        if got.status != 0:
            kept = [n for n, c in got.files.items() if c == older and n != out]
            return "FAIL corruption", (f"{out} replaced by a run that failed ("
                                       + ("the new file" if now == new else f"{len(now)} bytes")
                                       + (f"; the older file kept as {kept[0]}" if kept else
                                          "; the older file is lost") + ")")
        if now != new and (new.startswith(now) or older.startswith(now)):
            return "FAIL corruption", f"{out} cut short under its name ({len(now)} bytes)"
    extra = sorted(set(got.files) - expected_names)
    if extra:
        return "FAIL temporary", "left: " + " ".join(extra)
    if got.status == 0:
        for out in scenario.outputs:
            if got.files[out] == OLDER.format(out).encode():
                return "FAIL silent", f"status 0, {out} is still the older file"
            if got.files[out] != clean.files[out]:
                return "FAIL silent", (f"status 0, {out} differs from the clean run's "
                                       f"({len(got.files[out])} bytes, clean {len(clean.files[out])})")
        if got.stdout != clean.stdout:
            return "FAIL silent", (f"status 0, standard output {len(got.stdout)} bytes, "
                                   f"the clean run's {len(clean.stdout)}")
        return "PASS complete", ""
    hit_stdout = any(r["kind"] == "I" and r.get("path") == "<stdout>" for r in got.log)
    if scenario.command == "tamsor-calc" and got.stdout and not hit_stdout:
        return "FAIL stdout-on-failure", f"status {got.status}, {len(got.stdout)} bytes on stdout"
    own = set(got.stderr.splitlines()) - set(clean.stderr.splitlines())
    if not any(line.strip() for line in own):
        return "FAIL unreported", f"status {got.status}, nothing on the standard error"
    return "PASS reported", ""


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--calc", required=True, type=Path)
    ap.add_argument("--export", required=True, type=Path)
    ap.add_argument("--shared", type=Path, default=REPO.parent / "shared",
                    help="the shared folder (default ../shared beside the repository)")
    ap.add_argument("--max-n", type=int, default=40, help="calls failed per family at most")
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    ap.add_argument("--timeout", type=float, default=60, help="seconds per run")
    ap.add_argument("--only", help="run only the scenarios whose name holds this text")
    ap.add_argument("--keep", type=Path, help="copy the folders of failing runs here")
    ap.add_argument("--failures", type=Path, help="write every failing run to this file")
    a = ap.parse_args()

    faults = a.shared / "tools" / "faults"
    if not a.shared.is_dir():
        print(f"companion fault campaign skipped: the shared folder {a.shared} is absent "
              "(the repository and shared/ side by side, or --shared DIR)")
        return 0
    source = faults / "failio.c"
    if not source.is_file():
        print(f"the shared folder {a.shared} has no tools/faults/failio.c")
        return 1
    work = Path(tempfile.mkdtemp(prefix="tamsor-companion-faults."))
    try:
        return campaign(a, source, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def campaign(a, source, work):
    shim = work / "failio.so"
    cc = subprocess.run(["gcc", "-shared", "-fPIC", "-O2", "-o", str(shim), str(source), "-ldl"],
                        capture_output=True, text=True)
    if cc.returncode != 0:
        print("the shim does not compile:\n" + cc.stderr)
        return 1
    preload = [str(shim)]
    ldd = subprocess.run(["ldd", str(a.calc)], capture_output=True, text=True).stdout
    asan = re.search(r"libasan\S*\s+=>\s+(\S+)", ldd)
    if asan:  # the sanitizer's runtime must come first
        preload.insert(0, asan.group(1))
    env = dict(os.environ, LD_PRELOAD=":".join(preload), LC_ALL="C",
               ASAN_OPTIONS="detect_leaks=0:verify_asan_link_order=0",
               UBSAN_OPTIONS="print_stacktrace=1")

    points = work / "points.txt"
    points.write_text("angle,kinetic\n# measured protons\n100,7.11\n100,6.42\n30,9.5\n")
    all_scenarios = scenarios(str(a.calc.resolve()), str(a.export.resolve()),
                              REPO / "data" / "mass12.dat",
                              REPO / "tests" / "export" / "fixtures" / "several_blocks.txt",
                              REPO / "tests" / "calc" / "fixtures" / "gpjpsi.par", points)
    if a.only:
        all_scenarios = [s for s in all_scenarios if a.only in s.name]

    counts = collections.Counter()  # (command, family, class)
    failures = []
    statuses = collections.Counter()
    bad = 0
    for si, sc in enumerate(all_scenarios):
        base = work / f"s{si}"
        base.mkdir()
        clean = run(sc, base / "clean", dict(env, FAILIO_TRACE="1"), a.timeout)
        if clean.status != 0 or SANITIZER.search(clean.stderr):
            print(f"{sc.name}: the clean run ends with status {clean.status}: {clean.stderr[:400]}")
            bad += 1
            continue
        missing = [o for o in sc.outputs if clean.files.get(o, OLDER.format(o).encode())
                   == OLDER.format(o).encode()]
        if missing:
            print(f"{sc.name}: the clean run did not write {' '.join(missing)}")
            bad += 1
            continue
        older_inputs = {name: Path(src).read_bytes() for name, src in sc.inputs}
        own, most = call_counts(clean)
        jobs = []
        for fam in FAMILIES:
            for n in chosen(own[fam], most[fam], a.max_n):
                for err in ERRORS.get(fam, (None,)):
                    for times in TIMES:
                        jobs.append((fam, n, err, times))
        print(f"{sc.name}: calls " + ", ".join(
            f"{f} {own[f]}" + (f" ({most[f]} in gnuplot)" if most[f] > own[f] else "")
            for f in FAMILIES)
              + f"; {len(jobs)} runs", flush=True)

        def one(k_job):
            k, (fam, n, err, times) = k_job
            fenv = dict(env, FAILIO_FAMILY=fam, FAILIO_NTH=str(n), FAILIO_TIMES=times)
            if err:
                fenv["FAILIO_ERR"] = err
            folder = base / f"r{k}"
            got = run(sc, folder, fenv, a.timeout)
            cls, why = classify(sc, clean, got, older_inputs)
            if cls.startswith("FAIL") and a.keep:
                shutil.copytree(folder, a.keep / f"s{si}-r{k}", dirs_exist_ok=True)
            shutil.rmtree(folder, ignore_errors=True)
            return fam, n, err, times, cls, why, got

        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            for fam, n, err, times, cls, why, got in pool.map(one, enumerate(jobs)):
                injected = [r for r in got.log if r["kind"] == "I"]
                # A fault that hit only gnuplot (it inherits the shim and counts
                # its own calls) is told apart from one in the command itself.
                who = sc.command
                in_child = any(r.get("pid") != got.pid for r in injected)
                if in_child:
                    in_own = any(r.get("pid") == got.pid for r in injected)
                    who += " and its gnuplot" if in_own else " (only its gnuplot)"
                counts[(who, fam, cls)] += 1
                if cls == "PASS reported":
                    statuses[(sc.command, got.status)] += 1
                if cls.startswith("FAIL"):
                    mine = sorted({f"{r.get('fn')} {r.get('path')}" for r in injected
                                   if r.get("pid") == got.pid})
                    others = sorted({f"{r.get('fn')} {r.get('path')}" for r in injected
                                     if r.get("pid") != got.pid})
                    where = ", ".join(mine[:4]) + (f" (+{len(mine) - 4})" if len(mine) > 4 else "")
                    if others:
                        where += (f"; in its child: " + ", ".join(others[:3])
                                  + (f" (+{len(others) - 3})" if len(others) > 3 else ""))
                    msg = got.stderr.strip().splitlines()
                    failures.append(f"{sc.name} | {fam} N={n} err={err or 'default'} "
                                    f"times={times} | {cls}: {why} | injected: {where} | "
                                    f"stderr: {msg[-1][:200] if msg else ''}")
        shutil.rmtree(base, ignore_errors=True)

    print()
    print("| command | family | " + " | ".join(CLASSES) + " |")
    print("|---|---|" + "---|" * len(CLASSES))
    for command in ("tamsor-calc", "tamsor-export", "tamsor-export and its gnuplot",
                    "tamsor-export (only its gnuplot)"):
        for fam in FAMILIES:
            row = [counts[(command, fam, c)] for c in CLASSES]
            if any(row):
                print(f"| {command} | {fam} | " + " | ".join(str(x) for x in row) + " |")
    total = collections.Counter()
    for (_, _, c), k in counts.items():
        total[c] += k
    print("| all | all | " + " | ".join(str(total[c]) for c in CLASSES) + " |")
    print()
    print("statuses of the reported runs: " + ", ".join(
        f"{cmd} {st}: {k}" for (cmd, st), k in sorted(statuses.items())))
    nfail = sum(k for c, k in total.items() if c.startswith("FAIL"))
    if a.failures:
        a.failures.write_text("".join(line + "\n" for line in failures))
    for line in failures[:60]:
        print("FAILED: " + line)
    if len(failures) > 60:
        print(f"... and {len(failures) - 60} more")
    if nfail or bad:
        print(f"{nfail} failing runs of {sum(total.values())}" + (f", {bad} clean runs failed" if bad else ""))
        return 1
    print(f"passed: {sum(total.values())} runs, {total['PASS reported']} reported, "
          f"{total['PASS complete']} complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
