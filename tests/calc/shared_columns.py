#!/usr/bin/env python3
"""The columns tamsor-calc and tamsor-export share, compared by name, value by value.

Each case runs one answer deck through tamsor and its results file through
tamsor-export, and the same reaction, energies and angles through tamsor-calc
--csv. Every column whose name stands in both headers must hold the same
quantity in both: a number within one unit of the last digit the export hands
on, a word (the branches) equal, and the reaction the same four particles. A
row of the export with no row of calc at its c.m. angle, a calc row with a
solution the export does not have, or a shared column that disagrees is a
fault: calc would claim a column the export writes differently.

  shared_columns.py --tamsor T --export E --calc C --data DIR
"""

import argparse
import csv
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")

# name, the deck (a file of examples/ or its lines), tamsor-calc's arguments
CASES = [
    ("threshold reaction in its cone", "li7pn.txt",
     ["7Li(p,n)7Be", "--energy", "1.9:0.01:3", "--lab", "0,20,40,60"]),
    ("elastic scattering with a recoil", "au197_alpha_elastic.txt",
     ["197Au(a,a)197Au", "--energy", "20", "--lab", "30:180:30"]),
    ("excited levels of D", "c12_pp_levels.txt",
     ["12C(p,p)12C", "--energy", "12", "--level", "0,4.439,7.654", "--lab", "30,60,90"]),
    ("c.m. angles", "c12_dp_cm_angles.txt",
     ["12C(d,p)13C", "--energy", "10", "--cm", "0:180:30"]),
    ("inverse kinematics, the recoil in a cone",
     ["50 132 1 2 1 1", "n", "n", "n", "n", "1320", "", "3", "20", "90", "150", "n", "n", "n"],
     ["2H(132Sn,p)133Sn", "--energy", "1320", "--lab", "20,90,150"]),
]

ALIAS = {"p": "1H", "n": "1n", "d": "2H", "t": "3H", "a": "4He", "alpha": "4He", "g": "0g"}


def particles(reaction):
    """The four particles B, A, C, D of a notation or a title, in one spelling."""
    m = re.match(r"\s*([^(]+)\(([^,]+),([^)]+)\)\s*(\S+)", reaction)
    names = [re.sub(r"\s+", "", x) for x in m.groups()]
    return [ALIAS.get(x, x) for x in names]


def last_digit_unit(text):
    """One unit of the last digit of a printed number."""
    mantissa, _, exponent = text.upper().partition("E")
    decimals = len(mantissa.split(".")[1]) if "." in mantissa else 0
    return 10.0 ** (int(exponent or 0) - decimals)


def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def read_csv(text):
    rows = list(csv.reader(io.StringIO(text, newline="")))
    return rows[0], [dict(zip(rows[0], r)) for r in rows[1:]]


def run_case(args, name, deck, calc_args, faults):
    work = tempfile.mkdtemp(prefix="shared-columns-")
    try:
        for f in ("mass12.dat", "elements.txt", "disclaimer.txt"):
            shutil.copy(os.path.join(args.data, f), work)
        if isinstance(deck, str):
            with open(os.path.join(EXAMPLES, deck)) as f:
                deck_text = f.read()
        else:
            deck_text = "\n".join(deck) + "\n"
        p = subprocess.run([args.tamsor], input=deck_text.encode(), cwd=work, capture_output=True, timeout=60)
        if p.returncode != 0:
            faults.append(f"{name}: tamsor ended with status {p.returncode}")
            return 0
        p = subprocess.run([args.export, os.path.join(work, "tamsout.txt")], capture_output=True, timeout=60)
        if p.returncode != 0:
            faults.append(f"{name}: tamsor-export ended with status {p.returncode}: {p.stderr.decode()}")
            return 0
        export_head, export_rows = read_csv(p.stdout.decode())
        p = subprocess.run([args.calc] + calc_args + ["--table", os.path.join(work, "mass12.dat"), "--csv", "-"],
                           capture_output=True, timeout=60)
        if p.returncode != 0:
            faults.append(f"{name}: tamsor-calc ended with status {p.returncode}: {p.stderr.decode()}")
            return 0
        calc_head, calc_rows = read_csv(p.stdout.decode())
    finally:
        shutil.rmtree(work, ignore_errors=True)

    shared = [c for c in calc_head if c in export_head]
    if len(shared) < 10:
        faults.append(f"{name}: only {len(shared)} columns shared: {shared}")
    compared = 0
    used = set()
    for n, e in enumerate(export_rows, 1):
        where = f"{name}, export row {n}"
        # The calc row of the same block, branch and c.m. angle of C.
        candidates = [(abs(float(c["c.m. angle of C (deg)"]) - float(e["c.m. angle of C (deg)"])), k)
                      for k, c in enumerate(calc_rows)
                      if c["block"] == e["block"] and c["branch_C"] == e["branch_C"]
                      and c["c.m. angle of C (deg)"] != ""]
        if not candidates or min(candidates)[0] > last_digit_unit(e["c.m. angle of C (deg)"]):
            faults.append(f"{where}: no row of tamsor-calc at c.m. angle {e['c.m. angle of C (deg)']}")
            continue
        k = min(candidates)[1]
        used.add(k)
        c = calc_rows[k]
        for col in shared:
            got, want = c[col], e[col]
            compared += 1
            if col == "reaction":
                if particles(got) != particles(want):
                    faults.append(f"{where}: reaction {got!r} against {want!r}")
            elif want == "" or got == "":
                if got != want:
                    faults.append(f"{where}: {col}: tamsor-calc {got!r}, tamsor-export {want!r}")
            elif is_number(want):
                if not is_number(got) or abs(float(got) - float(want)) > 1.000001 * last_digit_unit(want):
                    faults.append(f"{where}: {col}: tamsor-calc {got!r}, tamsor-export {want!r}")
            elif got != want:
                faults.append(f"{where}: {col}: tamsor-calc {got!r}, tamsor-export {want!r}")
    for k, c in enumerate(calc_rows):
        if k not in used and c["note"] == "":
            faults.append(f"{name}: calc row {k + 1} (block {c['block']}, c.m. angle {c['c.m. angle of C (deg)']}) "
                          f"has a solution the export does not")
    print(f"{name}: {len(export_rows)} rows, {len(shared)} shared columns, {compared} cells compared")
    return compared


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tamsor", required=True)
    ap.add_argument("--export", required=True)
    ap.add_argument("--calc", required=True)
    ap.add_argument("--data", required=True, help="the folder of mass12.dat, elements.txt, disclaimer.txt")
    args = ap.parse_args()
    faults = []
    for name, deck, calc_args in CASES:
        run_case(args, name, deck, calc_args, faults)
    for f in faults[:40]:
        print("  " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
