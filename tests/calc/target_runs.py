#!/usr/bin/env python3
"""Whole runs of tamsor-calc with a target, checked against the energy loss,
straggling and kinematics computed here anew (stopping_by_hand.py), on the
real SRIM tables of d(30Mg,p)31Mg in CD2; and each refusal of a bad table or
target with its status, its message and nothing on standard output.

  target_runs.py --calc build/src/calc/tamsor-calc --table data/mass12.dat \
      --stopping ../shared/data/stopping --case NAME
"""

import argparse
import csv
import io
import math
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stopping_by_hand as hand  # noqa: E402
from command_runs import Checker, rest_energy, table_masses  # noqa: E402

MEV_PER_U = 931.494061
REACTION = "2H(30Mg,p)31Mg"
BEAM = 300.0  # MeV, 10 MeV/u
TARGET = 0.5  # mg/cm2 of CD2
SI_UM = 0.5  # the silicon dead layer in front of the proton detector


def run(calc, args, stdin=""):
    p = subprocess.run([calc] + args, input=stdin.encode(), capture_output=True, timeout=300)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def rows_of(out):
    return list(csv.DictReader(io.StringIO(out)))


class Setup:
    """The reaction's masses and the three tables, with the ions they serve."""

    def __init__(self, table_path, stopping):
        excess = table_masses(table_path)
        self.m = [rest_energy(excess, zn) for zn in ((12, 30), (1, 2), (1, 1), (12, 31))]
        self.dir = stopping
        self.files = {k: os.path.join(stopping, f) for k, f in (
            ("a", "srim2013_30Mg_in_CD2.txt"), ("c", "srim2013_1H_in_CD2.txt"),
            ("d", "srim2013_31Mg_in_CD2.txt"), ("si", "srim2013_1H_in_Si.txt"))}
        t = {k: hand.SrimTable(f) for k, f in self.files.items()}
        self.beam = hand.Ion(t["a"], self.m[0] / MEV_PER_U, 12)
        self.proton = hand.Ion(t["c"], self.m[2] / MEV_PER_U, 1)
        self.recoil = hand.Ion(t["d"], self.m[3] / MEV_PER_U, 12)
        self.proton_si = hand.Ion(t["si"], self.m[2] / MEV_PER_U, 1)
        self.n_e = t["a"].electrons_per_mg()
        self.n_e_si = t["si"].electrons_per_mg()
        self.si = SI_UM * 1e-4 * t["si"].density * 1000  # mg/cm2

    def args(self, extra=(), c_table=None):
        return [REACTION, "--energy", str(BEAM), "--target", f"CD2:{TARGET}mg/cm2",
                "--stopping-a", self.files["a"], "--stopping-c", c_table or self.files["c"], *extra]

    def layer(self):
        return ["--layer", f"Si:{SI_UM}um:{self.files['si']}"]

    # The event, computed here: beam to depth x, C out at theta (tilt in deg).
    def beam_at(self, x, tilt=0.0, energy=BEAM):
        path = x * TARGET / math.cos(math.radians(tilt))
        return self.beam.energy_out(energy, path), path

    def c_out(self, t_vertex, theta, x, tilt=0.0, layer=True):
        c = math.cos(math.radians(theta - tilt))
        rest = ((1 - x) if c > 0 else x) * TARGET / abs(c)
        t = self.proton.energy_out(t_vertex, rest)
        if layer and t is not None:
            t = self.proton_si.energy_out(t, self.si)
        return t, rest

    def c_back(self, t_det, theta, x, tilt=0.0, layer=True):
        c = math.cos(math.radians(theta - tilt))
        rest = ((1 - x) if c > 0 else x) * TARGET / abs(c)
        t = self.proton_si.energy_in(t_det, self.si) if layer else t_det
        return self.proton.energy_in(t, rest)

    def ex_measured(self, theta, t_det, x=0.5, energy=BEAM):
        e_r, _ = self.beam_at(x, energy=energy)
        return hand.excitation(self.m, e_r, theta, self.c_back(t_det, theta, x))


def case_detector_energies(calc, s, chk):
    """Beam to the reaction depth, the protons and the recoils out at their
    angles, through a tilted target too, and the layer in front of the
    protons' detector; Bohr's straggling by its formula."""
    for tilt, depth, x in ((0, "middle", 0.5), (30, "0.25", 0.25), (0, "back", 1.0)):
        st, out, err = run(calc, s.args(["--lab", "95:175:10", "--tilt", str(tilt), "--depth", depth,
                                         "--stopping-d", s.files["d"], "--straggling", "bohr", "--csv", "-",
                                         *s.layer()]))
        chk.same(f"tilt {tilt}: status", (st, err), (0, ""))
        e_r, beam_path = s.beam_at(x, tilt)
        for r in rows_of(out):
            theta = float(r["lab angle of C (deg)"])
            w = f"tilt {tilt}, depth {depth}, {theta} deg"
            chk.near(f"{w}: beam energy at the reaction", float(r["beam energy at the reaction (MeV)"]), e_r, 1e-9)
            chk.near(f"{w}: entrance energy", float(r["incident lab energy (MeV)"]), BEAM, 0)
            t_c = hand.kinetic_c(s.m, e_r, theta)
            chk.near(f"{w}: T_C at the reaction energy", float(r["kinetic energy of C (MeV)"]), t_c, 1e-9)
            t_det, rest = s.c_out(t_c, theta, x, tilt)
            chk.near(f"{w}: T_C at the detector", float(r["kinetic energy of C at the detector (MeV)"]), t_det, 1e-8)
            chk.near(f"{w}: loss of C", float(r["energy loss of C (MeV)"]), t_c - t_det, 1e-7)
            bohr = math.sqrt(hand.bohr_sigma(1, s.n_e, rest) ** 2 + hand.bohr_sigma(1, s.n_e_si, s.si) ** 2)
            chk.near(f"{w}: Bohr straggling of C", float(r["energy straggling of C (MeV)"]), bohr, 1e-6)
            chk.same(f"{w}: straggling by", r["straggling of C by"], "Bohr")
            # D leaves on the other side of the beam: through the tilted target at theta + tilt.
            theta_d = float(r["lab angle of D (deg)"])
            cd = math.cos(math.radians(theta_d + tilt))
            rest_d = ((1 - x) if cd > 0 else x) * TARGET / abs(cd)
            t_d = s.recoil.energy_out(float(r["kinetic energy of D (MeV)"]), rest_d)
            chk.near(f"{w}: T_D at the detector", float(r["kinetic energy of D at the detector (MeV)"]), t_d, 1e-8)
        chk.same(f"tilt {tilt}: rows", len(rows_of(out)), 9)
    # The c.m. angles measured from the light partner (the target's direction,
    # the projectile being heavier) name the same events: 30 from it is 150
    # from the beam, with the same passages.
    light = rows_of(run(calc, s.args(["--cm", "30", "--cm-convention", "light-partner", "--csv", "-"]))[1])
    beam = rows_of(run(calc, s.args(["--cm", "150", "--csv", "-"]))[1])
    for key in ("lab angle of C (deg)", "beam energy at the reaction (MeV)",
                "kinetic energy of C at the detector (MeV)", "energy straggling of C (MeV)"):
        chk.same(f"light-partner convention: {key}", [r[key] for r in light], [r[key] for r in beam])
    # Bohr's by default; SRIM's own straggling on request, or with auto where
    # the table has the column; each named.
    for asked, named in (([], "Bohr"), (["--straggling", "auto"], "SRIM"), (["--straggling", "srim"], "SRIM")):
        st, out, err = run(calc, s.args(["--lab", "120", "--csv", "-", *asked]))
        chk.same(f"straggling {asked or 'by default'}", [r["straggling of C by"] for r in rows_of(out)], [named])


def case_stopped(calc, s, chk):
    """A proton that cannot get out is reported stopped, with its depth, never
    with a negative or zero energy at the detector."""
    # 100 um of silicon stops the protons of 178 degrees (about 1.7 MeV).
    st, out, err = run(calc, s.args(["--lab", "178", "--csv", "-", "--layer", f"Si:100um:{s.files['si']}"]))
    r = rows_of(out)[0]
    chk.same("stopped: status", (st, err), (0, ""))
    chk.same("stopped: no energy at the detector", r["kinetic energy of C at the detector (MeV)"], "")
    m = re.fullmatch(r"Si at ([\d.e+-]+) mg/cm2", r["C stopped in"])
    chk.same(f"stopped: where, {r['C stopped in']!r}", m is not None, True)
    if m:
        t_c = float(r["kinetic energy of C (MeV)"])
        t_si, _ = s.c_out(t_c, 178, 0.5, layer=False)
        si = s.proton_si
        e0 = si.t.energy[0] / si.scale
        # The program follows the proton to rest below the table's first row (2 E0 / S(E0)).
        rng = si.path(e0, t_si) + 2 * e0 / si.stopping(e0)
        chk.near("stopped: depth along the path is the range", float(m.group(1)), rng, 1e-6)
        chk.near("stopped: all of its energy lost", float(r["energy loss of C (MeV)"]), t_c, 0)
    # Along the faces of a target tilted by 30 degrees (C at 120): the proton
    # never gets out and rests in the target at its range from the vertex.
    st, out, err = run(calc, s.args(["--lab", "120", "--tilt", "30", "--csv", "-"]))
    chk.same("along the target: status", (st, err), (0, ""))
    r = rows_of(out)[0]
    m = re.fullmatch(r"target at ([\d.e+-]+) mg/cm2", r["C stopped in"])
    chk.same(f"along the target: where, {r['C stopped in']!r}", m is not None, True)
    if m:
        p = s.proton
        e0 = p.t.energy[0] / p.scale
        rng = p.path(e0, float(r["kinetic energy of C (MeV)"])) + 2 * e0 / p.stopping(e0)
        chk.near("along the target: depth is the range", float(m.group(1)), rng, 1e-6)


def case_vertex_round_trip(calc, s, chk):
    """Energies at the detector taken back to the vertex: the levels come
    back, and Ex and its sensitivities are those computed here."""
    levels = [0.0, 0.221, 1.1]
    st, out, err = run(calc, s.args(["--lab", "92:178:2", "--level", ",".join(map(str, levels)), "--csv", "-",
                                     *s.layer()]))
    points = [(float(r["lab angle of C (deg)"]), float(r["kinetic energy of C at the detector (MeV)"]),
               float(r["level energy of D (MeV)"])) for r in rows_of(out)]
    pairs = "".join(f"{a!r},{t!r}\n" for a, t, _ in points)
    st, out, err = run(calc, s.args(["--missing-mass", "--csv", "-", *s.layer()]), stdin=pairs)
    chk.same("round trip: status", (st, err), (0, ""))
    rows = rows_of(out)
    chk.same("round trip: points", len(rows), len(points))
    for (theta, t_det, level), r in zip(points, rows):
        w = f"{theta} deg, level {level}"
        chk.near(f"{w}: Ex back", float(r["excitation energy of D (MeV)"]), level, 0, 1e-9)
        ex = s.ex_measured(theta, t_det)
        chk.near(f"{w}: Ex computed here", float(r["excitation energy of D (MeV)"]), ex, 0, 2e-8)
        h = 1e-4
        dt = (s.ex_measured(theta, t_det + h) - s.ex_measured(theta, t_det - h)) / (2 * h)
        chk.near(f"{w}: dEx/dT of the measured energy", float(r["dEx/dT_C (MeV/MeV)"]), dt, 1e-5)
        dth = (s.ex_measured(theta + h, t_det) - s.ex_measured(theta - h, t_det)) / (2 * h)
        chk.near(f"{w}: dEx/dtheta of the measured angle", float(r["dEx/dtheta_C (MeV/deg)"]), dth, 1e-5, 1e-7)
        e_r, _ = s.beam_at(0.5)
        t_v = s.c_back(t_det, theta, 0.5)
        chk.near(f"{w}: T_C at the vertex", float(r["kinetic energy of C at the vertex (MeV)"]), t_v, 1e-8)
        db = (hand.excitation(s.m, e_r + h, theta, t_v) - hand.excitation(s.m, e_r - h, theta, t_v)) / (2 * h)
        chk.near(f"{w}: dEx/dE_beam", float(r["dEx/dE_beam (MeV/MeV)"]), db, 1e-5)


# The README's worked example: its command, and the budget it shows.
README_WIDTHS = ["--resolution", "--beam-spread", "0.1%", "--divergence", "0.2", "--angle-resolution", "0.5",
                 "--energy-resolution", "0.03"]


def case_resolution_budget(calc, s, chk):
    """Each part of sigma(Ex) of the README's example recomputed by simulating
    the event here: the beam's spread and straggling, its divergence, the
    detector's angle and energy, the straggling of the beam and the protons
    (Bohr's by default, from the electrons of CD2 and Si; SRIM's from the
    tables' columns on request), and the reaction depth spread over the
    target."""
    for model in ("bohr", "srim"):
        budget_by(calc, s, chk, model)


def budget_by(calc, s, chk, model):
    asked = [] if model == "bohr" else ["--straggling", model]
    st, out, err = run(calc, s.args(["--lab", "100:160:30", "--csv", "-", *README_WIDTHS, *s.layer(), *asked]))
    chk.same(f"budget, {model}: status", (st, err), (0, ""))
    e_r, beam_path = s.beam_at(0.5)
    h = 1e-4
    for r in rows_of(out):
        theta = float(r["lab angle of C (deg)"])
        w = f"budget by {model} at {theta} deg"

        def detector(e_vertex=e_r, scatter=theta, depth=0.5, energy=BEAM):
            if energy != BEAM or depth != 0.5:
                e_vertex, _ = s.beam_at(depth, energy=energy)
            return s.c_out(hand.kinetic_c(s.m, e_vertex, scatter), theta, depth)[0]

        def slope(f):
            return abs(f(h) - f(-h)) / (2 * h)

        t_det = detector()
        rec = s.ex_measured
        t_v = hand.kinetic_c(s.m, e_r, theta)
        t_mid, rest = s.c_out(t_v, theta, 0.5, layer=False)
        if model == "bohr":
            sigma_beam = hand.bohr_sigma(12, s.n_e, beam_path)
            sigma_c = math.hypot(hand.bohr_sigma(1, s.n_e, rest), hand.bohr_sigma(1, s.n_e_si, s.si))
        else:
            sigma_beam = hand.srim_sigma(s.beam, BEAM, e_r)
            sigma_c = math.hypot(hand.srim_sigma(s.proton, t_v, t_mid), hand.srim_sigma(s.proton_si, t_mid, t_det))
        parts = {
            "beam spread": slope(lambda d: rec(theta, detector(energy=BEAM + d))) * 0.001 * BEAM,
            "divergence": slope(lambda d: rec(theta, detector(scatter=theta - d))) * 0.2,
            "angle resolution": slope(lambda d: rec(theta + d, t_det)) * 0.5,
            "energy resolution": slope(lambda d: rec(theta, t_det + d)) * 0.03,
            "beam straggling": slope(lambda d: rec(theta, detector(e_vertex=e_r + d)))
            * sigma_beam,
            "straggling of C": slope(lambda d: rec(theta, t_det + d)) * sigma_c,
        }
        n = 128
        exs = [rec(theta, detector(depth=(k + 0.5) / n)) for k in range(n)]
        mean = sum(exs) / n
        parts["target thickness"] = math.sqrt(sum((e - mean) ** 2 for e in exs) / n)
        names = {"beam spread": "sigma Ex beam spread (MeV)", "divergence": "sigma Ex divergence (MeV)",
                 "angle resolution": "sigma Ex angle resolution (MeV)",
                 "energy resolution": "sigma Ex energy resolution (MeV)",
                 "beam straggling": "sigma Ex beam straggling (MeV)",
                 "straggling of C": "sigma Ex straggling of C (MeV)",
                 "target thickness": "sigma Ex target thickness (MeV)"}
        for part, column in names.items():
            tolerance = 2e-3 if part == "target thickness" else 1e-5
            chk.near(f"{w}: {part}", float(r[column]), parts[part], tolerance, 1e-9)
        total = math.sqrt(sum(v * v for v in parts.values()))
        chk.near(f"{w}: sigma", float(r["sigma Ex (MeV)"]), total, 1e-3)
        chk.near(f"{w}: FWHM", float(r["FWHM Ex (MeV)"]), 2 * math.sqrt(2 * math.log(2)) * total, 1e-3)
        print(f"  {model}, {theta:5.1f} deg, keV: " + ", ".join(f"{k} {v * 1000:.1f}" for k, v in parts.items()) +
              f"; sigma {total * 1000:.1f}, FWHM {2 * math.sqrt(2 * math.log(2)) * total * 1000:.1f}")


def cut_table(path, lines):
    text = open(path, "rb").read().split(b"\n")
    return b"\n".join(text[:lines]) + b"\n  5.00 MeV   6.574E-02  3.2"


def case_refusals(calc, s, chk):
    """Every refusal of a table or a target: status 2, its message, nothing on standard output."""
    with tempfile.TemporaryDirectory() as d:
        cut = os.path.join(d, "cut.txt")
        open(cut, "wb").write(cut_table(s.files["c"], 60))
        comma = os.path.join(d, "comma.dat")
        open(comma, "w").write("1.0\t0,5\n2,0\t0.4\n4.0\t0.3\n")  # decimal commas among points
        plain = os.path.join(d, "plain.dat")
        open(plain, "w").write("1.0\t0.5\n2.0\t0.4\n4.0\t0.3\n")
        he = os.path.join(s.dir, "srim2013_4He_in_Al.txt")
        cases = [
            ("a cut file", s.args(["--lab", "100"], cut),
             re.escape(cut) + r":\d+: "),
            ("units it does not know", s.args(["--lab", "100"], plain + ",units=furlongs"),
             r"units=furlongs is no stopping unit"),
            ("decimal commas mixed with points", s.args(["--lab", "100"], comma),
             r"--stopping-c: " + re.escape(comma) + r": not a stopping table"),
            ("a table of another Z", s.args(["--lab", "100"], he),
             r"--stopping-c: .*srim2013_4He_in_Al.txt is a table for Z = 2, not for p \(Z = 1\)"),
            ("a beam beyond the table", [REACTION, "--energy", "2e5", "--target", "CD2:0.5mg/cm2",
                                         "--stopping-a", s.files["a"], "--stopping-c", s.files["c"], "--lab", "100"],
             r"the beam: .*200000 MeV .*srim2013_30Mg_in_CD2.txt \(0.00999463 .. 9994.63 MeV.*--extrapolate"),
            ("a proton below the plain table", s.args(["--lab", "100"], plain),
             r"C at 100 deg: .*1 .. 4 MeV"),
            ("a thickness without a unit", [REACTION, "--energy", "300", "--target", "CD2:0.5"],
             r"--target: the thickness '0.5' has no unit"),
            ("a thickness in um of a table with no density",
             [REACTION, "--energy", "300", "--target", "CD2:5um", "--stopping-a", plain + ",ion=30Mg",
              "--stopping-c", s.files["c"], "--lab", "100"], r"--target: .*needs a density"),
            ("a depth outside the target", s.args(["--depth", "1.5"]), r"--depth: '1.5' is no depth"),
            ("target options without a target", [REACTION, "--energy", "300", "--stopping-a", s.files["a"]],
             r"need the target: give --target"),
            ("a target without the beam's table", [REACTION, "--energy", "300", "--target", "CD2:0.5mg/cm2"],
             r"--target needs the stopping table of the beam"),
            ("a layer of D without D's table", s.args(["--layer-d", f"Si:1um:{s.files['si']}"]),
             r"--layer-d with a target needs the stopping table of D"),
            ("a layer without its table", s.args(["--layer", "Si:1um"]),
             r"--layer: 'Si:1um' is not MATERIAL:THICKNESS:TABLE"),
            ("the resolution without --lab", s.args(["--resolution"]), r"--resolution is a table over the lab angle"),
            ("widths without --resolution", s.args(["--lab", "100", "--divergence", "0.2"]),
             r"terms of --resolution"),
            ("a table that is not there", s.args(["--lab", "100"], "/nonexistent.txt"),
             r"--stopping-c: /nonexistent.txt: cannot be read: No such file or directory"),
            ("a folder given as a table", s.args(["--lab", "100"], d),
             r"--stopping-c: " + re.escape(d) + r": is a folder, not a table"),
            ("a measured point of a beam that stops before the depth",
             [REACTION, "--energy", "300", "--target", "CD2:500mg/cm2", "--stopping-a", s.files["a"],
              "--stopping-c", s.files["c"], "--missing-mass", "--angle", "120", "--kinetic", "3"],
             r"^tamsor-calc: the beam: stopped at 32.54\d* mg/cm2 along its path"),
        ]
        # What --energy with a target (the beam's at its entrance) cannot be
        # asked with: energies at the reaction, a scan, an excited entrance pair.
        matter = s.args()[3:]
        cases += [
            ("--ecm", [REACTION, "--ecm", "10", "--lab", "120", *matter], r"--ecm is a c.m. energy at the reaction"),
            ("--compound-ex", [REACTION, "--compound-ex", "20", "--compound", "32Al", "--lab", "120", *matter],
             r"--compound-ex is a resonance at the reaction"),
            ("--beam-from-c", [REACTION, "--beam-from-c", "--angle", "120", "--kinetic", "3", *matter],
             r"--beam-from-c finds the beam's energy at the reaction"),
            ("--scan", ["--scan", "2H(30Mg,*)", "--energy", "300", "--lab", "120", *matter],
             r"--scan lists the exit channels"),
            ("--level-a", s.args(["--lab", "120", "--level-a", "0.5"]), r"--level-a with --target: .*ground states"),
            ("--level-b", s.args(["--lab", "120", "--level-b", "0.5"]), r"--level-b with --target: .*ground states"),
        ]
        for name, args, message in cases:
            st, out, err = run(calc, args)
            chk.same(f"{name}: status", st, 2)
            chk.same(f"{name}: nothing on standard output", out, "")
            chk.same(f"{name}: message {message!r} in {err.strip()!r}", re.search(message, err) is not None, True)
        # Nothing beyond a table is taken unless asked for, and then it is.
        args = [REACTION, "--energy", "2e5", "--target", "CD2:0.5mg/cm2", "--stopping-a", s.files["a"],
                "--stopping-c", s.files["c"], "--lab", "100", "--csv", "-"]
        st, out, err = run(calc, args + ["--extrapolate", "--straggling", "bohr"])
        chk.same("extrapolate: the beam beyond the table is taken", (st, len(rows_of(out))), (0, 1))


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--calc", required=True)
    ap.add_argument("--table", required=True)
    ap.add_argument("--stopping", required=True)
    ap.add_argument("--case")
    args = ap.parse_args()
    s = Setup(args.table, args.stopping)
    failed = 0
    for name, f in CASES.items():
        if args.case and name != args.case:
            continue
        chk = Checker(name)
        f(os.path.abspath(args.calc), s, chk)
        print(f"{name}: {chk.checked} values checked, {len(chk.faults)} wrong")
        for fault in chk.faults[:30]:
            print("  " + fault)
        failed += bool(chk.faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
