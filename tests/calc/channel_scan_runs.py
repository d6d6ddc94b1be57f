#!/usr/bin/env python3
"""tamsor-calc --scan against tamsor-calc run channel by channel, and against
physics computed here.

Every channel of a scan is run again as a reaction of its own, with the same
energies, levels of D, lab angle and table: its Q-value, threshold, open or
closed, and each line's branch, c.m. angle and kinetic energy of C must be the
very numbers (the shortest text that reads back as the same double) that
tamsor-calc prints for it. The entrance barrier must be --rutherford's. Then,
anew: the exit barrier from its definition, and the kinetic energy of C at the
lab angle from the invariants (E_tot E_C - p_A p_C cos(theta) = (s + m_C^2 -
m_D^2) / 2, solved for p_C, 40 digits), both roots inside a cone. Refusals end
with status 2, a message and nothing on the standard output.

  channel_scan_runs.py --calc build/src/calc/tamsor-calc --data data --case NAME
"""

import argparse
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

import mpmath

mpmath.mp.dps = 40

E2 = mpmath.mpf("1.43996")
R0 = mpmath.mpf("1.2")


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True)


def csv_rows(text):
    return list(csv.DictReader(io.StringIO(text)))


class Check:
    def __init__(self):
        self.failures = 0
        self.checks = 0

    def equal(self, got, want, what):
        self.checks += 1
        if got != want:
            self.failures += 1
            if self.failures <= 30:
                print(f"FAIL {what}: scan {got!r}, alone {want!r}")

    def near(self, got, want, rel, what):
        self.checks += 1
        got, want = mpmath.mpf(got), mpmath.mpf(want)
        if abs(got - want) > rel * max(abs(want), mpmath.mpf(1)):
            self.failures += 1
            if self.failures <= 30:
                print(f"FAIL {what}: {got} against {want}")


def kinetic_energies(m_a, m_b, m_c, m_d, t_a, theta_deg):
    """T_C at lab angle theta from the invariants: every root p_C >= 0."""
    m_a, m_b, m_c, m_d, t_a = (mpmath.mpf(x) for x in (m_a, m_b, m_c, m_d, t_a))
    e_tot = t_a + m_a + m_b
    p = mpmath.sqrt(t_a * (t_a + 2 * m_a))
    s = e_tot ** 2 - p ** 2
    a = (s + m_c ** 2 - m_d ** 2) / 2
    c = mpmath.cos(mpmath.radians(mpmath.mpf(theta_deg)))
    den = e_tot ** 2 - (p * c) ** 2
    disc = a ** 2 - m_c ** 2 * den
    if disc < 0:
        return []
    roots = {(a * p * c + sgn * e_tot * mpmath.sqrt(disc)) / den for sgn in (1, -1)}
    # A root must give E_C on the right side: E_tot E_C = a + p p_C cos(theta).
    out = []
    for pc in sorted(roots, reverse=True):
        if pc < 0:
            continue
        e_c = mpmath.sqrt(pc ** 2 + m_c ** 2)
        if abs(e_tot * e_c - p * pc * c - a) > mpmath.mpf(10) ** -25 * e_tot * e_c:
            continue
        out.append(e_c - m_c)
    return out


def scan_against_channels(calc, chk, scan_args, table_args, energies, levels, angle, physics=True):
    """The scan's CSV line by line against tamsor-calc run on each channel."""
    cmd = [calc, "--scan", *scan_args, "--energy", ",".join(energies), "--lab", angle, "--csv", "-", *table_args]
    if levels:
        cmd += ["--level", ",".join(levels)]
    done = run(cmd)
    if done.returncode != 0:
        chk.equal(done.returncode, 0, f"{cmd}: {done.stderr}")
        return
    lines = csv_rows(done.stdout)
    by_channel = {}
    for ln in lines:
        by_channel.setdefault(ln["reaction"], []).append(ln)
    solved = 0
    for reaction, mine in by_channel.items():
        alone_cmd = [calc, reaction, "--energy", ",".join(energies), "--level", ",".join(["0"] + levels),
                     "--lab", angle, "--csv", "-", *table_args]
        alone = run(alone_cmd)
        chk.equal(alone.returncode, 0, f"{reaction} alone: {alone.stderr}")
        rows = csv_rows(alone.stdout)
        key = lambda r: (float(r["incident lab energy (MeV)"]), float(r["level energy of D (MeV)"]), r["branch_C"])
        theirs = {key(r): r for r in rows}
        chk.equal(len(theirs), len(rows), f"{reaction}: two rows of one key")
        ground = [r for r in rows if float(r["level energy of D (MeV)"]) == 0][0]
        for ln in mine:
            chk.equal(ln["Q-value of the ground states (MeV)"], ground["Q-value (MeV)"], f"{reaction} Q")
            chk.equal(ln["threshold of the ground states (MeV)"], ground["threshold (MeV)"], f"{reaction} threshold")
            k = key(ln)
            r = theirs.get(k)
            if r is None:
                chk.equal(k, "a row of tamsor-calc", reaction)
                continue
            what = f"{reaction} at {k}"
            chk.equal(ln["Q-value (MeV)"], r["Q-value (MeV)"], what + " Q")
            chk.equal(ln["threshold (MeV)"], r["threshold (MeV)"], what + " threshold")
            chk.equal(ln["open"] == "open", r["note"] != "below the threshold", what + " open")
            for col in ("lab angle of C (deg)", "c.m. angle of C (deg)", "kinetic energy of C (MeV)"):
                chk.equal(ln[col], r[col], f"{what} {col}")
            if ln["branch_C"] == "" and ln["open"] == "open":
                chk.equal(ln["note"], r["note"], what + " note")
            if ln["branch_C"]:
                solved += 1
        chk.equal(sum(1 for r in rows if r["branch_C"]), sum(1 for ln in mine if ln["branch_C"]),
                  f"{reaction}: solutions")
    if not physics:
        return solved
    # Anew, for the channels of the first energy: barriers and kinetic energies.
    js = run([calc, "--scan", *scan_args, "--energy", ",".join(energies), "--lab", angle, "--json", *table_args]
             + (["--level", ",".join(levels)] if levels else []))
    data = json.loads(js.stdout)
    a_z, a_a = data["projectile"]["Z"], data["projectile"]["A"]
    b_z, b_a = data["target"]["Z"], data["target"]["A"]
    rut = json.loads(run([calc, f"{data['target']['name']}({data['projectile']['name']},{data['projectile']['name']})",
                          "--energy", energies[0], "--json", "--rutherford", *table_args]).stdout)
    barrier = rut["blocks"][0]["coulomb_barrier"]
    chk.equal(data["coulomb_barrier"], barrier, "entrance barrier against --rutherford")
    masses = {}
    for ch in data["channels"]:
        alone = json.loads(run([calc, ch["reaction"], "--energy", energies[0], "--json", *table_args]).stdout)
        parts = alone["particles"]
        masses[ch["channel"]] = [parts[s]["rest_energy_mev"] for s in "ABCD"]
        c, d = parts["C"], parts["D"]
        want = c["Z"] * d["Z"] * E2 / (R0 * (mpmath.cbrt(c["A"]) + mpmath.cbrt(d["A"]))) if c["A"] else 0
        chk.near(ch["barrier_exit_cm"], want, mpmath.mpf("1e-14"), ch["reaction"] + " exit barrier")
    for ln in data["lines"]:
        if "kinetic_c" not in ln:
            continue
        m = list(masses[ln["channel"]])
        m[3] = m[3] + ln["level_d"]
        roots = kinetic_energies(*m, ln["energy"], ln["lab_angle_c"])
        want = roots[1] if ln["branch_c"] == "backward" else roots[0] if roots else None
        if want is None:
            chk.equal(ln["kinetic_c"], "no root", ln["reaction"])
            continue
        chk.near(ln["kinetic_c"], want, mpmath.mpf("1e-9"), f"{ln['reaction']} T_C at {ln['energy']} MeV")
    return solved


def case_default_ejectiles(calc, data, chk):
    # alpha + 208Pb at 30 MeV, the lines at 30 deg for the ground state and 2.6 MeV.
    solved = scan_against_channels(calc, chk, ["208Pb(a,*)"], ["--table", f"{data}/mass12.dat"],
                                   ["30", "15.1"], ["2.6"], "30")
    chk.equal(solved > 10, True, "lines solved")


def case_all_ejectiles(calc, data, chk):
    solved = scan_against_channels(calc, chk, ["208Pb(a,*)", "--all-ejectiles"], ["--table", f"{data}/mass12.dat"],
                                   ["30"], [], "30", physics=False)
    chk.equal(solved > 700, True, f"lines solved ({solved})")


def case_inverse_kinematics(calc, data, chk):
    # 12C on hydrogen: every heavy ejectile in a forward cone, two solutions each.
    scan_against_channels(calc, chk, ["1H(12C,*)", "--all-ejectiles"], ["--table", f"{data}/mass12.dat"],
                          ["60", "20"], ["4.44"], "5")


def case_ame2020_atomic(calc, data, chk):
    scan_against_channels(calc, chk, ["7Li(p,*)", "--ejectiles", "n,p,a,g,d,3He,7Be"],
                          ["--table", f"{data}/mass_1.mas20.txt", "--atomic"], ["1.8807", "1.9", "5"], ["0.429"], "150")


def case_sort_and_formats(calc, data, chk):
    base = [calc, "--scan", "208Pb(a,*)", "--energy", "30", "--lab", "30", "--level", "2.6",
            "--table", f"{data}/mass12.dat"]
    by_q = csv_rows(run(base + ["--csv", "-"]).stdout)
    q = [float(r["Q-value of the ground states (MeV)"]) for r in by_q]
    chk.equal(q, sorted(q, reverse=True), "lines by Q")
    by_e = csv_rows(run(base + ["--csv", "-", "--sort", "energy"]).stdout)
    t = [float(r["kinetic energy of C (MeV)"]) for r in by_e if r["kinetic energy of C (MeV)"]]
    chk.equal(t, sorted(t, reverse=True), "lines by the energy of C")
    chk.equal(sorted(map(str, by_e)), sorted(map(str, by_q)), "the same lines in both orders")
    js = json.loads(run(base + ["--json"]).stdout)
    chk.equal([ln["kinetic_c"] for ln in js["lines"]], [float(r["kinetic energy of C (MeV)"]) for r in by_q],
              "JSON and CSV lines")
    chk.equal([c["open"] for c in js["channels"]], [[True]] * 7, "every default channel open at 30 MeV")
    # MeV per nucleon, and a CSV file written whole (never over the table read).
    per_u = run([calc, "--scan", "208Pb(a,*)", "--energy", "7.5", "--energy-per-u", "--lab", "30", "--level", "2.6",
                 "--table", f"{data}/mass12.dat", "--csv", "-"])
    chk.equal(per_u.stdout, run(base + ["--csv", "-"]).stdout, "--energy-per-u")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "scan.csv")
        done = run(base + ["--csv", path, "--json"])
        chk.equal(done.returncode, 0, f"--csv FILE --json: {done.stderr}")
        with open(path) as f:  # as the standard output was read: CR LF as LF
            chk.equal(f.read(), run(base + ["--csv", "-"]).stdout, "--csv FILE")
        chk.equal(json.loads(done.stdout)["scan"], "208Pb(a,*)", "--json beside --csv FILE")
    over = run(base + ["--csv", f"{data}/mass12.dat"])
    chk.equal((over.returncode, over.stdout), (2, ""), f"--csv over the table: {over.stderr}")
    table = run(base)
    chk.equal(table.returncode, 0, "table")
    chk.equal("208Pb(a,n)211Po" in table.stdout and "none left out" in table.stdout, True, "table text")
    helped = run([calc, "--help"]).stdout
    for word in ("--scan", "--ejectiles", "--all-ejectiles", "--sort", "Columns of --scan",
                 "exit Coulomb barrier c.m. (MeV)"):
        chk.equal(word in helped, True, f"--help names {word}")


def case_refusals(calc, data, chk):
    table = ["--table", f"{data}/mass12.dat"]
    scan = ["--scan", "208Pb(a,*)", "--energy", "30"]
    cases = [
        (["--scan", "208Pb(a,p)", "--energy", "30"], "is not written B(A,*)"),
        (["--scan", "208Pbx(a,*)", "--energy", "30"], "unknown particle '208Pbx'"),
        (["--scan", "208Pb(a,*)"], "no energy"),
        (["208Pb(a,p)", *scan], "leave out the reaction"),
        ([*scan, "--cm", "30"], "--cm (the lines are at lab angles of C: --lab) has no meaning with --scan"),
        ([*scan, "--rutherford"], "--rutherford has no meaning with --scan"),
        ([*scan, "--level-c", "1"], "--level-c has no meaning with --scan"),
        ([*scan, "--sort", "z"], "--sort: 'z'"),
        ([*scan, "--sort", "energy"], "give the angle with --lab"),
        ([*scan, "--ejectiles", "pi+"], "pi+ is not in a mass table"),
        ([*scan, "--ejectiles", "n,xq"], "unknown particle 'xq'"),
        ([*scan, "--ejectiles", "n", "--all-ejectiles"], "excludes"),
        (["208Pb(a,p)", "--energy", "30", "--ejectiles", "n"], "--ejectiles chooses the channels of --scan"),
        (["208Pb(a,p)", "--energy", "30", "--sort", "q"], "--sort orders the lines of --scan"),
        (["--scan", "300Pb(a,*)", "--energy", "30"], "has no 300Pb"),
        ([*scan, "--all-ejectiles", "--level", "0:100:0.01", "--lab", "30"], "more than the limit"),
        ([*scan, "--energy", "-1"], "must not be negative"),
    ]
    for args, message in cases:
        done = run([calc, *args, *table])
        chk.equal(done.returncode, 2, f"{args}: status ({done.stderr.strip()})")
        chk.equal(done.stdout, "", f"{args}: standard output")
        chk.equal(message in done.stderr, True, f"{args}: message {done.stderr.strip()!r} says {message!r}")


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--calc", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--case", required=True, choices=sorted(CASES))
    args = ap.parse_args()
    chk = Check()
    CASES[args.case](args.calc, args.data, chk)
    print(f"{args.case}: {chk.checks} checks, {chk.failures} failures")
    if chk.checks == 0 or chk.failures:
        sys.exit(1)


if __name__ == "__main__":
    main()
