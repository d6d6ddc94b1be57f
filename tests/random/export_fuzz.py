#!/usr/bin/env python3
"""Random runs of tamsor-export: random command lines on random results files.

Each run lays a fresh temporary folder: a results file, a sub-folder, an older
CSV and picture under names the outputs may take, a symbolic and a hard link to
the results file. The results file is a real one, made by running tamsor on a
random deck of random_decks.py (or on a deck of examples/, or taken from the
export's test fixtures), and in most runs damaged: cut at a random byte, a
number field replaced by letters, asterisks, NaN, Infinity or a huge exponent,
lines dropped, doubled or made very long, CRLF line ends, binary junk, or
nothing at all. The command line is a random set of --csv, --plot, --reaction,
--help, unknown options and results-file names, whose values include option
names, empty and huge names, folders, missing folders, paths through a regular
file, files the system will not let anyone write (/proc), /dev/null, /dev/full,
"-", and the results file itself under other spellings and through the links.
Sometimes the standard output is /dev/full.

Every run ends within --timeout seconds or is stopped, and is classified:

  crash               a signal, or "runtime error" / "Sanitizer" on stderr
  hang                stopped at the time bound
  memory              stopped when it held more than --max-mb resident
  bad-status          an exit status other than 0, 1 and 2
  success-on-failure  status 0 although the CSV went to /dev/full (or to a full
                      standard output), or a --csv file that is not there
  nonfinite-csv       status 0 and a CSV cell that reads as NaN or an infinity
                      where the input did not carry that text (below)
  nonfinite-plot      status 0 and a NaN or infinity among the numbers of a
                      gnuplot data file (such values are to be left out)
  stdout-on-failure   status 1 or 2 with bytes on the standard output
  input-changed       the results file read (the one named, through its link,
                      or tamsout.txt) differs after the run or is gone
  file-cut            an output left under its name but cut: a PNG not ending
                      in its IEND chunk, an SVG without its closing tag, a PDF
                      without %%EOF, a CSV file empty or its last line without
                      its CR LF
  temp-left           a file in the folder (or in the run's TMPDIR) that was
                      not there before and is none of the outputs named
  whole-input-failed  a plain command line (plain names that can be written)
                      on an undamaged results file did not end with status 0
                      (status 2 allowed with --reaction, which may lie beyond
                      the file's reactions; status 1 with --plot when no result
                      row, read here by its columns, has a finite lab angle
                      and kinetic energy of C or D: nothing to plot)

The rule for non-finite CSV cells: tamsor-export passes numbers on as tamsor
printed them, NaN and infinities included, and adds only the letter E to a
three-digit exponent. So a cell that reads as non-finite is allowed when its
text (or that text with the E of its exponent taken out) occurs in the
results file as given; the two cone half angles are worked out by the export
itself and must never be non-finite.

Endless devices as the results file (--endless): tamsor-export must refuse
them or end within its bounds; "--endless none" leaves them out (the short
run of the test suite, while a test of their own shows that fault apart).

Prints the counts per class and, for every failing run, its number and the
reasons; exits 1 when any run failed. The same --seed gives the same runs
whatever --jobs; one run again: --seed S --first K --count 1.

  export_fuzz.py --count 2000 --jobs 4 --tamsor build/tamsor \\
      --export build/src/export/tamsor-export --seed 1 --keep fuzz-failures
"""

import argparse
import csv
import hashlib
import io
import math
import multiprocessing
import os
import random
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import random_decks  # noqa: E402  (the deck maker)

FAILURES = ["crash", "hang", "memory", "bad-status", "success-on-failure", "nonfinite-csv",
            "nonfinite-plot", "stdout-on-failure", "input-changed", "file-cut", "temp-left",
            "whole-input-failed"]

# CSV columns the export works out itself rather than passes on.
CONE_COLUMNS = (8, 9)
# Columns that hold words, not numbers: block, reaction, branch_C, branch_D.
TEXT_COLUMNS = (0, 1, 10, 15)

config = {}  # set in each worker by start_worker


def start_worker(settings):
    config.update(settings)
    with open(settings["mass_table"], "rb") as f:
        config["mass bytes"] = f.read()


# ------------------------------------------------------------- results files

def run_tamsor(deck, files):
    """The results file tamsor leaves for `deck`, or None (no block, or a run
    that failed or took too long)."""
    work = tempfile.mkdtemp(prefix="export-fuzz-deck-", dir=config["base"])
    try:
        with open(os.path.join(work, "mass12.dat"), "wb") as f:
            f.write(config["mass bytes"])
        for name, content in files.items():
            dest = os.path.join(work, name)
            if isinstance(content, bytes):
                with open(dest, "wb") as f:
                    f.write(content)
            else:
                shutil.copyfile(content, dest)
        try:
            subprocess.run([config["tamsor"]], input=deck, cwd=work, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=config["timeout"])
        except subprocess.TimeoutExpired:
            return None
        try:
            with open(os.path.join(work, "tamsout.txt"), "rb") as f:
                data = f.read()
        except OSError:
            return None
        return data if b" rest masses  incident" in data else None
    finally:
        shutil.rmtree(work, ignore_errors=True)


def data_files():
    return {"disclaimer.txt": os.path.join(config["data_dir"], "disclaimer.txt"),
            "elements.txt": os.path.join(config["data_dir"], "elements.txt")}


def real_results(rng):
    """(kind, bytes) of an undamaged results file."""
    pick = rng.random()
    if pick < 0.15 and config["fixtures"]:
        name = rng.choice(config["fixtures"])
        with open(name, "rb") as f:
            damaged = os.path.basename(name) in DAMAGED_FIXTURES
            return "damaged fixture" if damaged else "fixture", f.read()
    if pick < 0.3 and config["examples"]:
        with open(rng.choice(config["examples"]), "rb") as f:
            data = run_tamsor(f.read(), data_files())
        if data:
            return "example", data
    for _ in range(12):  # most random decks end before their first block
        deck, files = random_decks.make_deck(rng, config["data_dir"])
        data = run_tamsor(deck, files)
        if data:
            return "deck", data
    with open(os.path.join(ROOT, "tests", "export", "fixtures", "several_blocks.txt"), "rb") as f:
        return "fixture", f.read()


# Devices whose reading never ends.
ENDLESS = ["/dev/full", "/dev/zero", "/dev/urandom"]
# Fixtures of the export's tests that are damaged on purpose.
DAMAGED_FIXTURES = ("truncated_block.txt", "letters_in_number.txt")
NUMBER = re.compile(rb"[-+]?(?:\d+\.\d*|\.\d+|\d+)(?:[EeDd][-+]?\d+|[-+]\d{3})?")
REPLACEMENTS = [b"NaN", b"nan", b"-NaN", b"Infinity", b"-Infinity", b"inf", b"-Inf", b"INF",
                b"1.0E+999", b"-1.0E+999", b"9.999+999", b"1.000-999", b"1E+308", b"1e-320",
                b"-0.000", b"0x1p4", b"1.5.5", b"--1", b"+", b"."]


def damage(rng, data):
    """A damaged copy of a results file and the name of the damage."""
    what = rng.choice(["cut", "field", "field", "field", "fields", "crlf", "junk", "lines",
                       "long line", "empty", "two files"])
    if what == "empty":
        return b"", what
    if what == "cut":
        return data[:rng.randrange(len(data) + 1)], what
    if what in ("field", "fields"):
        spans = [m.span() for m in NUMBER.finditer(data)]
        if not spans:
            return data, what
        out = bytearray(data)
        for _ in range(1 if what == "field" else rng.randint(2, 20)):
            a, b = rng.choice(spans)
            width = b - a
            style = rng.random()
            if style < 0.2:
                new = bytes(rng.choice(b"abcdefxyzEl") for _ in range(width))
            elif style < 0.4:
                new = b"*" * width
            else:
                new = rng.choice(REPLACEMENTS)
            if rng.random() < 0.7:  # keep the field's width, as a printed field would
                new = new[:width].rjust(width)
            out[a:b] = new
            spans = [m.span() for m in NUMBER.finditer(out)] if len(new) != width else spans
        return bytes(out), what
    if what == "crlf":
        if rng.random() < 0.5:
            return data.replace(b"\n", b"\r\n"), what
        lines = data.split(b"\n")
        return b"\n".join(l + b"\r" if rng.random() < 0.3 else l for l in lines), what
    if what == "junk":
        at = rng.randrange(len(data) + 1)
        junk = bytes(rng.randrange(256) for _ in range(rng.randint(1, 64)))
        if rng.random() < 0.5:
            return data[:at] + junk + data[at:], what
        return data[:at] + junk + data[at + len(junk):], what
    if what == "lines":
        lines = data.split(b"\n")
        for _ in range(rng.randint(1, 5)):
            i = rng.randrange(len(lines))
            op = rng.random()
            if op < 0.4:
                del lines[i]
            elif op < 0.8:
                lines.insert(i, lines[i])
            else:
                j = rng.randrange(len(lines))
                lines[i], lines[j] = lines[j], lines[i]
            if not lines:
                break
        return b"\n".join(lines), what
    if what == "long line":
        lines = data.split(b"\n")
        i = rng.randrange(len(lines))
        lines[i] = lines[i] + b" " * rng.choice([1, 10, 1000, 100000]) + b"1.0"
        return b"\n".join(lines), what
    # "two files": a results file with a second one's blocks, or its header, after it
    other = real_results(rng)[1]
    return data + (other[other.find(b"\n\n") + 1:] if rng.random() < 0.7 else other), what


# ---------------------------------------------------------------- command lines

OPTION_NAMES = ["--csv", "--plot", "--reaction", "--help", "--", "-", "--csv=", "--plot=",
                "--reaction="]


def input_name(rng, hostile):
    """The name of the results file laid; in hostile runs also names that read
    as an option or that the plot's script and data or the CSV may take."""
    plain = ["tamsout.txt"] * 6 + ["results.txt", "in put,\"q\".txt", "é.txt"]
    return rng.choice(plain + (["p.dat", "out.gp", "out.csv", "-in.txt"] if hostile else []))


def output_value(rng, kind, inp, hostile):
    """A value for --csv or --plot (kind "csv" or "plot"): a plain name, or in a
    hostile run any of the names below."""
    if kind == "plot":
        ext = rng.choice([".png", ".png", ".svg", ".pdf"])
        if not hostile:
            return rng.choice(["out", "out", "sub/out", "old", "p"]) + ext
        ext = rng.choice([ext, ext, ext, ".PNG", ".gif", "", ".png.txt"])
    else:
        if not hostile:
            return rng.choice(["out.csv", "out.csv", "sub/out.csv", "-", "/dev/null", "old.csv"])
        ext = rng.choice([".csv", ".csv", ".txt", ""])
    stem_of_input = os.path.splitext(inp)[0]
    choices = [
        lambda: "out" + ext, lambda: "p" + ext, lambda: "sub/out" + ext,
        lambda: "missing/out" + ext, lambda: "sub", lambda: ".", lambda: "/dev/null",
        lambda: "/dev/full", lambda: "/dev/full", lambda: "-", lambda: "",
        lambda: rng.choice(OPTION_NAMES), lambda: "x" * rng.choice([251, 300, 5000]) + ext,
        lambda: inp, lambda: "./" + inp, lambda: "sub/../" + inp, lambda: "sub//..//" + inp,
        lambda: "link.txt", lambda: "hard.txt", lambda: inp + "/out" + ext,
        lambda: "/proc/version", lambda: "/proc/out" + ext, lambda: stem_of_input + ext,
        lambda: "old" + ext, lambda: "old.csv", lambda: "a b,c\"d" + ext, lambda: "sub/" + ext,
        lambda: "new\nline" + ext,
    ]
    return rng.choice(choices)()


def command_line(rng, inp, hostile):
    """The arguments of one run: a list of strings, names relative to the run
    folder. A plain run has a well-formed command line with plain names that
    can be written; a hostile one gives hostile values and misuse."""
    args = []
    if rng.random() < 0.75:
        v = output_value(rng, "csv", inp, hostile)
        args += ["--csv=" + v] if rng.random() < 0.2 else ["--csv", v]
    if rng.random() < 0.5:
        v = output_value(rng, "plot", inp, hostile)
        args += ["--plot=" + v] if rng.random() < 0.2 else ["--plot", v]
    if rng.random() < 0.3:
        values = ["1", "1", "2", "3"]
        if hostile:
            values += ["0", "-1", "999999", "1000000", "99999999999999999999", "1.5", "x", "",
                       " 1", "+1", "01", "--csv", "--help"]
        args += ["--reaction", rng.choice(values)]
    if not hostile:
        if rng.random() < 0.85:
            args.append(inp)
        return args
    r = rng.random()
    if r < 0.6:
        args.append(inp)
    elif r < 0.7:
        args.append(rng.choice(["missing.txt", "sub", "/dev/null", rng.choice(ENDLESS), "", "-", "link.txt",
                                "hard.txt", "/proc/self/status", "x" * 5000]))
    elif r < 0.75:
        args += [inp, inp]
    elif r < 0.8:
        args += ["--", inp]
    # else: no results file named, so tamsout.txt is read
    if rng.random() < 0.04:
        args.append("--help")
    if rng.random() < 0.08:
        args.append(rng.choice(["--bogus", "-c", "--csvx", "--plots", "--reaction1", "-",
                                "--CSV"]))
    if rng.random() < 0.1:  # an option given twice, or an option without its value at the end
        args.append(rng.choice(["--csv", "--plot", "--reaction"]))
        if rng.random() < 0.5:
            args.append(output_value(rng, "csv", inp, hostile))
    if rng.random() < 0.3:
        rng.shuffle(args)
    return args


# ---------------------------------------------------------------- a run

def tree(folder):
    """{relative path: (kind, sha256 or None, inode)} of everything under folder."""
    found = {}
    for top, dirs, names in os.walk(folder):
        for name in names + dirs:
            path = os.path.join(top, name)
            rel = os.path.relpath(path, folder)
            st = os.lstat(path)
            if stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    found[rel] = ("file", hashlib.sha256(f.read()).hexdigest(), st.st_ino)
            elif stat.S_ISLNK(st.st_mode):
                found[rel] = ("link", os.readlink(path), st.st_ino)
            else:
                found[rel] = ("dir" if stat.S_ISDIR(st.st_mode) else "other", None, st.st_ino)
    return found


def nonfinite(text):
    t = text.strip()
    if not t:
        return False
    try:
        v = float(t)
    except ValueError:
        return bool(re.fullmatch(r"[-+]?(nan|inf|infinity)", t, re.I))
    return math.isnan(v) or math.isinf(v)


def carried(cell, source):
    """Whether the results file as given holds the cell's text as printed."""
    t = cell.strip().encode("latin-1", "replace")
    if t in source:
        return True
    m = re.fullmatch(rb"(.*\d)E([-+]\d{3})", t)
    return bool(m and m[1] + m[2] in source)


def check_csv(data, source, where):
    """Reasons a successful run's CSV is at fault."""
    reasons = []
    try:
        rows = list(csv.reader(io.StringIO(data.decode("utf-8", "replace"), newline="")))
    except csv.Error as e:
        return ["nonfinite-csv: %s does not read as CSV: %s" % (where, e)]
    for n, row in enumerate(rows[1:], start=2):
        for c, cell in enumerate(row):
            if c in TEXT_COLUMNS or not nonfinite(cell):
                continue
            if c in CONE_COLUMNS or not carried(cell, source):
                reasons.append("nonfinite-csv: %s line %d column %d: %r" % (where, n, c + 1, cell))
                if len(reasons) > 5:
                    return reasons
    return reasons


def check_plot_data(data, where):
    for n, line in enumerate(data.decode("latin-1").split("\n"), start=1):
        if line.startswith("#"):
            continue
        for token in line.split():
            if nonfinite(token):
                return ["nonfinite-plot: %s line %d: %r" % (where, n, line[:200])]
    return []


def finite_field(text):
    """True when a field of a result row holds a finite number (a three-digit
    exponent may be written without its letter)."""
    t = text.strip()
    t = re.sub(r"(?<=\d)([-+]\d{3})$", r"E\1", t)
    try:
        return math.isfinite(float(t))
    except ValueError:
        return False


def nothing_to_plot(content, reaction):
    """True when no result row of the results file (of its reaction number
    `reaction`, from 1, when given) has a finite lab angle and kinetic energy
    of C, or of D: then there is nothing to plot. Read by the fixed columns of
    a result row, apart from the export's reader."""
    titles, title, in_rows, drawable = [], None, False, set()
    lines = content.decode("latin-1").replace("\r\n", "\n").split("\n")
    for i, line in enumerate(lines):
        if lines[i - 1:i] == [""] and lines[i + 1:i + 2] and lines[i + 1].startswith(" rest masses"):
            title = line.strip()
            if title not in titles:
                titles.append(title)
            in_rows = False
        elif line.startswith("  angle   angle"):
            in_rows = True
        elif not line.strip():
            in_rows = False
        elif in_rows and len(line) >= 54:
            if ((finite_field(line[9:15]) and finite_field(line[15:25])) or
                    (finite_field(line[38:44]) and finite_field(line[44:54]))):
                drawable.add(title)
    if reaction is not None:
        return reaction > len(titles) or titles[reaction - 1] not in drawable
    return not drawable


def picture_cut(name, data):
    low = name.lower()
    if data.startswith(b"\x89PNG") or low.endswith(".png"):
        return not data.endswith(b"IEND\xaeB`\x82")
    if low.endswith(".svg"):
        return b"</svg>" not in data[-64:]
    if data.startswith(b"%PDF") or low.endswith(".pdf"):
        return b"%%EOF" not in data[-1024:]
    return False


def option_values(args):
    """The --csv and --plot values the command line gives (the first of each),
    read as the export reads them: an option name takes the next argument as
    its value, whatever it is."""
    found = {}
    i = 0
    while i < len(args):
        a = args[i]
        if a == "--":
            break
        if a in ("--csv", "--plot", "--reaction"):
            if i + 1 < len(args) and a != "--reaction":
                found.setdefault(a[2:], args[i + 1])
            i += 2
            continue
        for name in ("csv", "plot"):
            if a.startswith("--%s=" % name):
                found.setdefault(name, a[len(name) + 3:])
        i += 1
    return found


def results_argument(args):
    """The results file the command line names (as the export reads its
    arguments: the first that is no option, or anything after --), else the
    default tamsout.txt."""
    i, ended = 0, False
    while i < len(args):
        a = args[i]
        if not ended and a == "--":
            ended = True
        elif not ended and a in ("--csv", "--plot", "--reaction"):
            i += 1
        elif ended or not (a.startswith("-") and len(a) > 1):
            return a
        i += 1
    return "tamsout.txt"


def expected_outputs(values):
    """Patterns of the names the outputs may take, relative to the run folder."""
    patterns = []
    if "csv" in values:
        patterns.append(re.escape(os.path.normpath(values["csv"])) + "$")
    if "plot" in values and values["plot"]:
        p = os.path.normpath(values["plot"])
        stem, ext = os.path.splitext(p)
        patterns.append("%s(-\\d+)?%s$" % (re.escape(stem), re.escape(ext)))
        patterns.append("%s\\.(gp|dat)$" % re.escape(stem))
    return [re.compile(p, re.S) for p in patterns]


def lay_folder(work, inp, content, rng):
    os.makedirs(os.path.join(work, "sub"))
    os.makedirs(os.path.join(work, "tmp"))
    with open(os.path.join(work, inp), "wb") as f:
        f.write(content)
    os.symlink(inp, os.path.join(work, "link.txt"))
    os.link(os.path.join(work, inp), os.path.join(work, "hard.txt"))
    if rng.random() < 0.5:
        with open(os.path.join(work, "old.csv"), "wb") as f:
            f.write(b"an older CSV\r\n")
    picture = os.path.join(ROOT, "docs", "li7pn.png")
    if rng.random() < 0.3 and os.path.isfile(picture):
        shutil.copyfile(picture, os.path.join(work, "old.png"))
    if inp != "tamsout.txt" and rng.random() < 0.3:
        with open(os.path.join(work, "tamsout.txt"), "wb") as f:
            f.write(content)


def resident_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0


def watch(p):
    """Waits for the end of `p` and returns its status; stops it (and its
    gnuplot, in its session) and returns "timeout" at the time bound, or
    "memory" as soon as it holds more than --max-mb resident: reading an
    endless input must not take the machine's memory."""
    deadline = time.monotonic() + config["timeout"]
    while True:
        try:
            return p.wait(timeout=0.02)
        except subprocess.TimeoutExpired:
            pass
        over = "memory" if resident_mb(p.pid) > config["max_mb"] else None
        if over or time.monotonic() > deadline:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            return over or "timeout"


def one_run(k):
    """Runs number k of the campaign; returns (k, summary, [reasons])."""
    rng = random.Random("export-fuzz-%d-%d" % (config["seed"], k))
    kind, content = real_results(rng)
    damaged = ""
    if rng.random() < 0.65:
        content, damaged = damage(rng, content)
    hostile = rng.random() < 0.5
    inp = input_name(rng, hostile)
    args = command_line(rng, inp, hostile)
    stdout_full = hostile and rng.random() < 0.1
    endless = results_argument(args) in ENDLESS
    if config["endless"] == "none" and endless:
        args = [inp if a in ENDLESS else a for a in args]
    elif config["endless"] == "only":
        args = rng.choice([[], ["--csv", "out.csv"], ["--plot", "out.png"], ["--csv", "-"]]) + [
            rng.choice(ENDLESS)]
    plain = not hostile and (inp == "tamsout.txt" or inp in args) and \
        results_argument(args) not in ENDLESS
    work = tempfile.mkdtemp(prefix="export-fuzz-run-", dir=config["base"])
    reasons = []
    try:
        lay_folder(work, inp, content, rng)
        before = tree(work)
        env = dict(os.environ, TMPDIR=os.path.join(work, "tmp"))
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
        out_path = "/dev/full" if stdout_full else os.path.join(config["base"], "stdout-%d" % k)
        err_path = os.path.join(config["base"], "stderr-%d" % k)
        with open(out_path, "wb") as out, open(err_path, "wb") as err_file:
            p = subprocess.Popen([config["export"]] + args, cwd=work, env=env, stdout=out,
                                 stderr=err_file, stdin=subprocess.DEVNULL,
                                 start_new_session=True)
            status = watch(p)
        with open(err_path, "rb") as f:
            err = f.read()
        os.unlink(err_path)
        stdout = b""
        if not stdout_full:
            with open(out_path, "rb") as f:
                stdout = f.read()
            os.unlink(out_path)
        after = tree(work)
        err_text = err.decode("latin-1")

        if status == "timeout":
            reasons.append("hang: no end within %g s" % config["timeout"])
        elif status == "memory":
            reasons.append("memory: more than %d MB resident, stopped" % config["max_mb"])
        elif status < 0 or "runtime error" in err_text or "Sanitizer" in err_text:
            reasons.append("crash: status %s, stderr: %s" % (status, err_text[-2000:]))
        elif status not in (0, 1, 2):
            reasons.append("bad-status: status %d, stderr: %s" % (status, err_text[-500:]))
        values = option_values(args)
        csv_to_stdout = ("csv" not in values and "plot" not in values) or values.get("csv") == "-"
        if status == 0 and "--help" not in args:
            if (csv_to_stdout and stdout_full) or values.get("csv") == "/dev/full":
                reasons.append("success-on-failure: status 0, the CSV went to a full device")
            csv_name = values.get("csv")
            if csv_name and csv_name not in ("-", "/dev/null", "/dev/full"):
                path = os.path.join(work, csv_name)
                if not os.path.isfile(path):
                    reasons.append("success-on-failure: status 0 and no CSV file %r" % csv_name)
                else:
                    with open(path, "rb") as f:
                        reasons += check_csv(f.read(), content, csv_name)
            if csv_to_stdout and not stdout_full:
                reasons += check_csv(stdout, content, "standard output")
            for rel, (what, _, _) in after.items():
                if what == "file" and rel.endswith(".dat") and before.get(rel) != after[rel]:
                    with open(os.path.join(work, rel), "rb") as f:
                        reasons += check_plot_data(f.read(), rel)
        if status in (1, 2) and stdout:
            reasons.append("stdout-on-failure: status %d, %d bytes: %r"
                           % (status, len(stdout), stdout[:200]))
        read = os.path.normpath(results_argument(args)) if results_argument(args) else ""
        if before.get(read, ("none",))[0] == "link":
            read = os.path.normpath(os.readlink(os.path.join(work, read)))
        if before.get(read, ("none",))[0] == "file" and after.get(read, ())[:2] != before[read][:2]:
            reasons.append("input-changed: %s: %s -> %s" % (read, before[read][:2],
                                                            after.get(read, ("gone",))[:2]))
        # A plain command line gives --reaction a number.
        reaction = args[args.index("--reaction") + 1] if plain and "--reaction" in args else None
        nothing_drawn = (plain and status == 1 and "plot" in values and
                         "nothing to plot" in err_text and
                         nothing_to_plot(content, int(reaction) if reaction else None))
        if plain and not damaged and kind != "damaged fixture" and status != 0 and not (
                status == 2 and "--reaction" in args) and not nothing_drawn:
            reasons.append("whole-input-failed: status %s, stderr: %s" % (status, err_text[-1500:]))
        patterns = expected_outputs(values)
        for rel, entry in sorted(after.items()):
            if entry[0] != "file" or before.get(rel) == entry:
                continue
            path = os.path.join(work, rel)
            with open(path, "rb") as f:
                data = f.read()
            is_csv = "csv" in values and rel == os.path.normpath(values["csv"])
            if picture_cut(rel, data) and not is_csv:
                reasons.append("file-cut: picture %s of %d bytes" % (rel, len(data)))
            if is_csv and not data.endswith(b"\r\n"):
                reasons.append("file-cut: CSV %s of %d bytes ends %r" % (rel, len(data), data[-40:]))
            if rel not in before and not any(pat.match(rel) for pat in patterns):
                reasons.append("temp-left: %s" % rel)
        summary = {"status": status, "input": kind, "damage": damaged or "none"}
        if reasons and config["keep"]:
            keep = os.path.join(config["keep"], "run-%d-%d" % (config["seed"], k))
            shutil.rmtree(keep, ignore_errors=True)
            shutil.copytree(work, os.path.join(keep, "folder"), symlinks=True)
            with open(os.path.join(keep, "input-as-given"), "wb") as f:
                f.write(content)
            with open(os.path.join(keep, "run.txt"), "w") as f:
                f.write("tamsor-export arguments: %r\nstandard output to /dev/full: %s\n"
                        "input: %s\nstatus: %s\n\n%s\n\nstderr:\n%s\n"
                        % (args, stdout_full, summary["input"], status, "\n".join(reasons),
                           err_text))
            with open(os.path.join(keep, "stdout"), "wb") as f:
                f.write(stdout)
        summary["args"] = args
        return k, summary, reasons
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--count", type=int, default=200, help="runs (default 200)")
    ap.add_argument("--first", type=int, default=0, help="number of the first run (default 0)")
    ap.add_argument("--jobs", type=int, default=4, help="runs at a time (default 4)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--tamsor", default=os.path.join(ROOT, "build", "tamsor"))
    ap.add_argument("--export", default=os.path.join(ROOT, "build", "src", "export",
                                                     "tamsor-export"))
    ap.add_argument("--timeout", type=float, default=30.0, help="seconds a run may take")
    ap.add_argument("--max-mb", type=int, default=1000,
                    help="resident memory at which a run is stopped (default 1000 MB)")
    ap.add_argument("--endless", choices=["mix", "none", "only"], default="mix",
                    help="results files that are endless devices (/dev/zero, /dev/full, "
                    "/dev/urandom): among the others (default), never, or in every run")
    ap.add_argument("--keep", help="folder for the failing runs (folder, input, arguments)")
    ap.add_argument("--data-dir", default=os.path.join(ROOT, "data"))
    ap.add_argument("--fixture", default=os.path.join(ROOT, "tests", "fixtures",
                                                       "mass_fixture.dat"))
    args = ap.parse_args()

    mass_table, source = random_decks.resolve_mass_table(args)
    for name, path in (("tamsor", args.tamsor), ("tamsor-export", args.export)):
        if not os.access(path, os.X_OK):
            print("FAIL: no %s to run: %s" % (name, path))
            return 1
    if mass_table is None:
        print("SKIP: no mass table")
        return random_decks.SKIP
    base = tempfile.mkdtemp(prefix="export-fuzz-")
    fixtures = os.path.join(ROOT, "tests", "export", "fixtures")
    examples = os.path.join(ROOT, "examples")
    settings = {
        "seed": args.seed, "timeout": args.timeout, "max_mb": args.max_mb,
        "endless": args.endless, "base": base,
        "tamsor": os.path.abspath(args.tamsor), "export": os.path.abspath(args.export),
        "data_dir": args.data_dir, "mass_table": mass_table,
        "keep": os.path.abspath(args.keep) if args.keep else None,
        "fixtures": sorted(os.path.join(fixtures, n) for n in os.listdir(fixtures)
                           if n.endswith(".txt") and not n.endswith("_deck.txt")),
        "examples": sorted(os.path.join(examples, n) for n in os.listdir(examples)
                           if n.endswith(".txt")),
    }
    counts = {c: 0 for c in FAILURES}
    statuses, inputs, damages = {}, {}, {}
    failed = 0
    try:
        runs = range(args.first, args.first + args.count)
        with multiprocessing.Pool(max(1, args.jobs), start_worker, (settings,)) as pool:
            for k, summary, reasons in pool.imap_unordered(one_run, runs):
                s = str(summary["status"])
                statuses[s] = statuses.get(s, 0) + 1
                inputs[summary["input"]] = inputs.get(summary["input"], 0) + 1
                damages[summary["damage"]] = damages.get(summary["damage"], 0) + 1
                if reasons:
                    failed += 1
                    for c in {r.split(":", 1)[0] for r in reasons}:
                        counts[c] += 1
                    print("run %d (--seed %d --first %d --count 1) %r:" % (k, args.seed, k,
                                                                            summary["args"]))
                    for r in reasons:
                        print("  " + r[:1500])
                    sys.stdout.flush()
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print("runs: %d (seed %d, runs %d..%d), mass table: %s" % (
        args.count, args.seed, args.first, args.first + args.count - 1, source))
    print("exit statuses: " + ", ".join("%s %d" % kv for kv in sorted(statuses.items())))
    print("results files from: " + ", ".join("%s %d" % kv for kv in sorted(inputs.items())))
    print("damage: " + ", ".join("%s %d" % kv for kv in sorted(damages.items())))
    print("failing runs: %d" % failed)
    for c in FAILURES:
        print("  %-20s %d" % (c, counts[c]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
