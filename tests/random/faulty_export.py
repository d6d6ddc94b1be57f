#!/usr/bin/env python3
"""A stand-in for tamsor-export that commits one fault, named by FAULTY_EXPORT,
so that export_fuzz.py can be shown to tell each fault class (its tests run
the campaign against this and expect the class counted). It reads its
arguments as the export does, roughly, and otherwise writes a one-row CSV."""

import os
import signal
import sys
import time

fault = os.environ["FAULTY_EXPORT"]
args = sys.argv[1:]
csv_name = plot = None
results = "tamsout.txt"
i = 0
while i < len(args):
    a = args[i]
    if a == "--":
        results = args[i + 1] if i + 1 < len(args) else results
        break
    if a in ("--csv", "--plot", "--reaction") and i + 1 < len(args):
        csv_name = args[i + 1] if a == "--csv" else csv_name
        plot = args[i + 1] if a == "--plot" else plot
        i += 2
        continue
    if a.startswith("--csv="):
        csv_name = a[6:]
    elif a.startswith("--plot="):
        plot = a[7:]
    elif not a.startswith("-"):
        results = a
    i += 1


def write(name, data, mode="w"):
    try:
        with open(name, mode) as f:
            f.write(data)
    except OSError:
        sys.exit(1)


table = ("block,reaction,c3,c4,c5,c6,c7,c8,c9,c10,branch_C,c12,c13,c14,c15,branch_D,c17,c18,c19"
         "\r\n1,t,0,1,1,1,1,1,,,single,0,0,%s,1,single,0,1,1\r\n"
         % ("nan" if fault == "nonfinite-csv" else "1"))
if fault == "crash":
    os.kill(os.getpid(), signal.SIGSEGV)
if fault == "sanitizer":
    sys.stderr.write("==1==ERROR: AddressSanitizer: heap-buffer-overflow\n")
    sys.exit(1)
if fault == "hang":
    time.sleep(100)
if fault == "memory":
    hoard = bytearray(600 << 20)
    hoard[::4096] = b"x" * len(hoard[::4096])
    time.sleep(100)
if fault == "bad-status":
    sys.exit(3)
if fault == "stdout-on-failure":
    print("a line")
    sys.exit(1)
if fault == "success-on-failure":
    sys.exit(0)
if fault == "input-changed":
    write(results, "x", "a")
    sys.exit(0)
if fault == "file-cut":
    if csv_name and csv_name != "-":
        write(csv_name, "block,reac")
    if plot:
        write(plot, "\x89PNG\r\n\x1a\n0000")
    sys.exit(1)
if fault == "temp-left":
    write(os.path.join(os.environ["TMPDIR"], "gnuplot-12345"), "")
if fault == "nonfinite-plot" and plot:
    write(os.path.splitext(plot)[0] + ".dat", "# curve\n1 2 inf 1 0\n")
# Without a fault: outputs that are the results file refused, failed writes
# reported by status 1.
outputs = [csv_name] if csv_name and csv_name != "-" else []
if plot:
    outputs += [plot] + [os.path.splitext(plot)[0] + e for e in (".gp", ".dat")]
for name in outputs:
    try:
        if os.path.samefile(name, results):
            sys.exit(2)
    except OSError:
        pass
if csv_name and csv_name != "-":
    write(csv_name, table)
elif not plot or csv_name == "-":
    try:
        sys.stdout.write(table)
        sys.stdout.flush()
    except OSError:
        os._exit(1)
