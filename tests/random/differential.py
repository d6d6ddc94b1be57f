#!/usr/bin/env python3
"""Differential random-deck campaign: the same seeded decks through two builds.

Every deck of random_decks.py is made once; its starting files (mass table,
disclaimer, element list, hand-made particle files) are laid into two fresh
folders, and the two programs run there with the same standard input, time
bound and environment. A deck is identical when the exit status, the standard
output, the standard error and every file left in the folder (names and bytes)
are the same for both; otherwise it is a difference, kept in the --keep folder
(the deck, its starting files, both runs' outputs and a short unified diff of
the first item that differs). A run that reaches the time bound is stopped; two
such runs with the same partial outputs count as identical, and as timeouts.
Decks run in parallel on --jobs processes; the same seeds give the same decks.

  differential.py --against build-before/tamsor --tamsor build/tamsor \\
      --campaign 100000 --first 0 --keep differences

Prints the decks run, identical, different and timeouts and the seed range;
exits with status 1 when any deck differed.
"""

import argparse
import difflib
import multiprocessing
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import random_decks  # noqa: E402  (the deck maker)

SKIP = random_decks.SKIP

# Set in each worker by start_worker.
config = {}


def start_worker(settings, kept):
    config.update(settings)
    config["kept"] = kept  # a shared count of the decks kept so far
    with open(settings["mass_table"], "rb") as f:
        config["mass bytes"] = f.read()


def lay_files(work, files):
    with open(os.path.join(work, "mass12.dat"), "wb") as f:
        f.write(config["mass bytes"])
    for name, content in files.items():
        dest = os.path.join(work, name)
        if isinstance(content, bytes):
            with open(dest, "wb") as f:
                f.write(content)
        else:
            shutil.copyfile(content, dest)


def run_side(program, deck, files, folder):
    """Runs `program` on `deck` (through a pipe) in folder/work; stdout and
    stderr go to files beside work. Returns the exit status, or "timeout"."""
    work = os.path.join(folder, "work")
    os.makedirs(work)
    lay_files(work, files)
    with open(os.path.join(folder, "stdout"), "wb") as out, \
            open(os.path.join(folder, "stderr"), "wb") as err:
        p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=out, stderr=err, cwd=work,
                             env=config["env"])
    return feed_and_wait(p, deck, config["timeout"])


def feed_and_wait(p, deck, timeout):
    """Writes `deck` to the standard input of `p`, waits for its end and
    returns its status; stops it and returns "timeout" after `timeout` s.
    (Popen.communicate with a timeout waits in steps of up to 50 ms, which
    would cost more than a run of the program.)"""
    deadline = time.monotonic() + timeout
    pidfd = os.pidfd_open(p.pid)
    try:
        poller = select.poll()
        poller.register(pidfd, select.POLLIN)
        fd = p.stdin.fileno()
        os.set_blocking(fd, False)
        poller.register(fd, select.POLLOUT)
        data, pos = memoryview(deck), 0

        def close_input():
            poller.unregister(fd)
            try:
                p.stdin.close()
            except BrokenPipeError:
                pass

        if not data:
            close_input()
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                p.kill()
                p.wait()
                if not p.stdin.closed:
                    p.stdin.close()
                return "timeout"
            for ready, event in poller.poll(remaining * 1000):
                if ready == pidfd:
                    if not p.stdin.closed:
                        close_input()
                    return p.wait()
                if event & (select.POLLERR | select.POLLHUP):
                    close_input()  # the program closed its input
                    continue
                try:
                    pos += os.write(fd, data[pos:pos + 65536])
                except BlockingIOError:
                    continue
                except BrokenPipeError:
                    close_input()
                    continue
                if pos == len(data):
                    close_input()
    finally:
        os.close(pidfd)


def outputs(folder):
    """The standard output, standard error and every file left in the working
    folder (sub-folders included), as {name: bytes}; files under "work/"."""
    found = {}
    for name in ("stdout", "stderr"):
        with open(os.path.join(folder, name), "rb") as f:
            found[name] = f.read()
    work = os.path.join(folder, "work")
    for top, dirs, names in os.walk(work):
        dirs.sort()
        rel = os.path.relpath(top, work)
        for name in names:
            path = os.path.join(top, name)
            key = "work/" + (name if rel == "." else os.path.join(rel, name))
            if os.path.islink(path) or not os.path.isfile(path):
                found[key] = b"<not a regular file>"
            else:
                with open(path, "rb") as f:
                    found[key] = f.read()
        for name in dirs:
            found["work/" + (name if rel == "." else os.path.join(rel, name)) + "/"] = b""
    return found


def shown(name):
    """A file name as printed: bytes that are not printable ASCII escaped."""
    raw = os.fsencode(name)
    return name if raw.isascii() and name.isprintable() else repr(raw)[1:]


def differences(status_a, out_a, status_b, out_b):
    """What differs between the two runs: [(description, item name or None)],
    the exit status first, then stdout, stderr and the files by name."""
    found = []
    if status_a != status_b:
        found.append(("exit status %s and %s" % (status_a, status_b), None))
    for name in ["stdout", "stderr"] + sorted((set(out_a) | set(out_b)) - {"stdout", "stderr"}):
        if name not in out_b:
            found.append(("%s only in the first" % shown(name), name))
        elif name not in out_a:
            found.append(("%s only in the other" % shown(name), name))
        elif out_a[name] != out_b[name]:
            found.append(("%s differs" % shown(name), name))
    return found


def short_diff(name, a, b, context=3, limit=60):
    """A unified diff of two byte strings read as Latin-1, from a few lines
    before the first differing line, at most `limit` lines."""
    la = a.decode("latin-1").splitlines(keepends=True)
    lb = b.decode("latin-1").splitlines(keepends=True)
    start = 0
    while start < min(len(la), len(lb)) and la[start] == lb[start]:
        start += 1
    start = max(0, start - context)
    out = []
    diff = difflib.unified_diff(la[start:start + 2000], lb[start:start + 2000],
                                "first/" + shown(name), "other/" + shown(name), n=context)
    for k, line in enumerate(diff):
        if k >= limit:
            out.append("... (cut)\n")
            break
        hunk = re.match(r"@@ -(\d+)(.*) \+(\d+)(.*) @@$", line.rstrip("\n"))
        if hunk:  # line numbers of the whole file, not of the window diffed
            line = "@@ -%d%s +%d%s @@\n" % (int(hunk[1]) + start, hunk[2],
                                            int(hunk[3]) + start, hunk[4])
        out.append(line if line.endswith("\n") else line + "\n\\ No newline at end of file\n")
    return "".join(out)


def keep_difference(label, deck, files, side_a, side_b, status_a, status_b, out_a, out_b,
                    what, item):
    dest = os.path.join(config["keep"], label)
    shutil.rmtree(dest, ignore_errors=True)
    os.makedirs(os.path.join(dest, "start"))
    with open(os.path.join(dest, "deck"), "wb") as f:
        f.write(deck)
    for name, content in files.items():
        target = os.path.join(dest, "start", name)
        if isinstance(content, bytes):
            with open(target, "wb") as f:
                f.write(content)
        else:
            shutil.copyfile(content, target)
    for side, folder, status in (("first", side_a, status_a), ("other", side_b, status_b)):
        left = os.path.join(folder, "work", "mass12.dat")
        if os.path.isfile(left) and out_a.get("work/mass12.dat") == config["mass bytes"] \
                == out_b.get("work/mass12.dat"):
            os.remove(left)  # left unchanged by both: not kept
        shutil.move(folder, os.path.join(dest, side))
        with open(os.path.join(dest, side, "status"), "w") as f:
            f.write("%s\n" % status)
    with open(os.path.join(dest, "diff.txt"), "w", encoding="latin-1",
              errors="backslashreplace") as f:
        f.write("%s\nfirst: %s\nother: %s\n%s\n" % (label, config["first"], config["other"], what))
        f.write("start/ holds the starting files but mass12.dat, a copy of %s;\n"
                "first/work and other/work hold it only when a run changed it\n"
                % config["mass_table"])
        if item is not None:
            f.write(short_diff(item, out_a.get(item, b""), out_b.get(item, b"")))


def run_seed(task):
    """Runs the first `count` decks of `seed` through both programs; returns
    [(deck number, what differs or None, whether a run timed out)]."""
    seed, count = task
    results = []
    for k, (deck, files) in enumerate(random_decks.decks_of_seed(seed, count,
                                                                 config["data_dir"])):
        label = "seed%d-deck%d" % (seed, k)
        root = tempfile.mkdtemp(prefix="tamsor-diff-%s-" % label, dir=config["tmp"])
        try:
            side_a, side_b = os.path.join(root, "a"), os.path.join(root, "b")
            status_a = run_side(config["first"], deck, files, side_a)
            status_b = run_side(config["other"], deck, files, side_b)
            out_a, out_b = outputs(side_a), outputs(side_b)
            found = differences(status_a, out_a, status_b, out_b)
            what = None
            if found:
                what = found[0][0]
                if len(found) > 1:
                    what += " (also %s)" % ", ".join(shown(item) if item else "status"
                                                for _, item in found[1:])
                item = next((item for _, item in found if item is not None), None)
                with config["kept"].get_lock():
                    keep = config["keep"] and config["kept"].value < config["keep_max"]
                    config["kept"].value += bool(keep)
                if keep:
                    keep_difference(label, deck, files, side_a, side_b, status_a, status_b,
                                    out_a, out_b, what, item)
            results.append((k, what, "timeout" in (status_a, status_b)))
        finally:
            shutil.rmtree(root, ignore_errors=True)
    return seed, results


def tasks(first, total, per_seed):
    seed, left = first, total
    while left > 0:
        yield seed, min(per_seed, left)
        left -= per_seed
        seed += 1


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tamsor", required=True, help="the first program (the build after)")
    ap.add_argument("--against", required=True, help="the other program (the build before)")
    ap.add_argument("--campaign", type=int, required=True, metavar="N", help="decks to run")
    ap.add_argument("--first", type=int, default=0, help="first seed (default 0)")
    ap.add_argument("--decks", type=int, default=4, help="decks per seed (default 4)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                    help="parallel processes (default: the number of cores)")
    ap.add_argument("--timeout", type=float, default=20.0, help="time bound of each run (s)")
    ap.add_argument("--keep", help="folder for the decks that differ")
    ap.add_argument("--keep-max", type=int, default=200,
                    help="keep the folders of at most this many decks that differ (default "
                         "200); all are listed in KEEP/differences.txt")
    shm = "/dev/shm"
    ap.add_argument("--tmp", default=shm if os.path.isdir(shm) and os.access(shm, os.W_OK)
                    else None,
                    help="folder for the run folders (default: /dev/shm where there is one, "
                         "a third faster than a disk; else the temporary folder)")
    ap.add_argument("--data-dir", default=os.path.join(root, "data"))
    ap.add_argument("--fixture", default=os.path.join(root, "tests", "fixtures",
                                                       "mass_fixture.dat"))
    args = ap.parse_args()
    if args.campaign < 1 or args.decks < 1 or args.jobs < 1:
        ap.error("--campaign, --decks and --jobs must be at least 1")

    mass_table, source = random_decks.resolve_mass_table(args)
    if mass_table is None:
        msg = "no mass table: MASS_TABLE unset or not a file, and no test table %s" % args.fixture
        print(("FAIL: " if os.environ.get("CI") == "true" else "SKIP: ") + msg)
        return 1 if os.environ.get("CI") == "true" else SKIP
    programs = [os.path.abspath(p) for p in (args.tamsor, args.against)]
    for p in programs:
        if not os.access(p, os.X_OK) or not os.path.isfile(p):
            print("FAIL: no program to run: %s" % p)
            return 2
    if args.keep:
        args.keep = os.path.abspath(args.keep)
        os.makedirs(args.keep, exist_ok=True)
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    tmp = tempfile.mkdtemp(prefix="tamsor-diff-", dir=args.tmp)
    settings = {"first": programs[0], "other": programs[1], "mass_table": mass_table,
                "data_dir": args.data_dir, "timeout": args.timeout, "keep": args.keep,
                "env": env, "tmp": tmp, "keep_max": args.keep_max}
    listing = open(os.path.join(args.keep, "differences.txt"), "w") if args.keep else None

    last_seed = args.first + (args.campaign - 1) // args.decks
    print("first: %s\nother: %s\nmass table: %s (%s)\n%d decks, seeds %d to %d, %d jobs"
          % (programs[0], programs[1], mass_table, source, args.campaign, args.first,
             last_seed, args.jobs), flush=True)
    run = identical = different = timeouts = identical_timeouts = 0
    start = time.monotonic()
    step = max(1000, args.campaign // 10)
    seeds = last_seed - args.first + 1
    chunk = max(1, min(4, seeds // (4 * args.jobs)))  # seeds a worker takes at a time
    try:
        kept = multiprocessing.Value("i", 0)
        with multiprocessing.Pool(args.jobs, start_worker, (settings, kept)) as pool:
            for seed, results in pool.imap(run_seed, tasks(args.first, args.campaign,
                                                          args.decks), chunksize=chunk):
                for k, what, timed_out in results:
                    run += 1
                    timeouts += timed_out
                    if what is None:
                        identical += 1
                        identical_timeouts += timed_out
                    else:
                        different += 1
                        if listing:
                            listing.write("seed %d deck %d: %s\n" % (seed, k, what))
                        if different <= 50:
                            print("seed %d deck %d: %s" % (seed, k, what), flush=True)
                    if run % step == 0 and run < args.campaign:
                        print("... %d decks, %d different, %.0f s" % (
                            run, different, time.monotonic() - start), flush=True)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
        if listing:
            listing.close()
    elapsed = time.monotonic() - start
    if different > 50:
        print("(%d more differences not listed)" % (different - 50))
    print("decks run: %d, identical: %d, different: %d, timeouts: %d (%d of them identical)"
          % (run, identical, different, timeouts, identical_timeouts))
    print("seeds %d to %d (%d decks a seed), %.1f s, %.0f decks/s"
          % (args.first, last_seed, args.decks, elapsed, run / elapsed if elapsed else 0))
    if different and args.keep:
        print("differences listed in %s, %d of them kept there"
              % (os.path.join(args.keep, "differences.txt"), kept.value))
    return 1 if different else 0


if __name__ == "__main__":
    sys.exit(main())
