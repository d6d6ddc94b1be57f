#!/usr/bin/env python3
"""tamsor-calc with particles by name, an excited projectile or target, and
several charge states, checked against values worked out here.

The particle table is read here on its own (a regular expression on each
line of data/particles.txt, not the program's reader); every name and alias
is run through the command, whose rest energies must be the file's numbers
exactly. Rows are recomputed from the masses by the independent kinematics of
command_runs.py (four-vectors boosted to and from the c.m. system), with the
levels of A and B added to their masses by hand; thresholds and Q-values come
from their definitions. Errors: status 2, the message, nothing on standard
output.

  named_particles.py --calc build/src/calc/tamsor-calc --data data --case NAME
"""

import argparse
import csv
import io
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import command_runs as cr  # noqa: E402  (the independent kinematics)

LINE = re.compile(r"^(\S+)\s+(?:(\S+)\s+)?([+-]?\d+)\s+([+-]?\d+)\s+(\d+(?:\.\d+)?)\s*$")


def read_particles(path):
    """name -> (aliases, charge, baryon, mass text), by a regular expression
    on every line that is no comment; the head's comment lines."""
    particles, head = {}, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#"):
                if not particles:
                    head.append(line)
                continue
            if not line.strip():
                continue
            m = LINE.match(line)
            assert m, f"a line of {path} that does not read: {line!r}"
            aliases = m.group(2).split(",") if m.group(2) else []
            particles[m.group(1)] = (aliases, int(m.group(3)), int(m.group(4)), m.group(5))
    return particles, head


def masses_of(table, names, particles):
    """Rest energies (MeV) of the four names: a nucleus from the mass table
    (nuclear masses as command_runs.py makes them), a particle of the table at
    its mass."""
    out = []
    for n in names:
        if n in particles:
            out.append(float(particles[n][3]))
        else:
            out.append(cr.rest_energy(table, cr.nuclide(n)))
    return out


# ------------------------------------------------------------------ cases

def case_table_values(calc, data, table, chk):
    """The table's source and edition in its head and in the README; every
    name and alias through the command: the particle it stands for, its
    charge and baryon number, its rest energy the file's number exactly."""
    particles, head = read_particles(os.path.join(data, "particles.txt"))
    source = "Particle Data Group, Review of Particle Physics (2024)"
    chk.same("the head names the source and edition", any(source in h for h in head), True)
    with open(os.path.join(data, "..", "README.md"), encoding="utf-8") as f:
        readme = f.read()
    chk.same("the README names the source and edition", source in readme and "particles.txt" in readme, True)
    chk.same("particles in the file", len(particles), 31)
    for name, (aliases, charge, baryon, mass) in particles.items():
        for typed in [name] + aliases + [name.upper()]:
            # Scattering on a proton conserves everything for any particle.
            st, out, err = cr.run(calc, [f"1H({typed},{typed})1H", "--energy", "10", "--json"])
            chk.same(f"{typed}: status", (st, err), (0, ""))
            if st:
                continue
            a = json.loads(out)["particles"]["A"]
            # The photon by any name is the photon of the notation's letters g and gamma.
            photon = (charge, baryon, float(mass)) == (0, 0, 0.0)
            want_name = a["name"] if photon and a["name"] in ("g", "gamma") else name
            chk.same(f"{typed}: the particle", (a["name"], a["Z"], a["A"]), (want_name, charge, baryon))
            chk.same(f"{typed}: rest energy exactly {mass} MeV", a["rest_energy_mev"], float(mass))


PHOTOPRODUCTION = [
    # reaction, the names of A, B, C, D, energies
    ("1H(g,pi+)n", ("g", "1H", "pi+", "n"), "140,151.5,160,200,300,1000"),
    ("1H(g,pi0)1H", ("g", "1H", "pi0", "1H"), "144.68,145,200,500"),
    ("1H(g,J/psi)1H", ("g", "1H", "J/psi", "1H"), "8207.8,8300,9000,12000"),
    ("1H(pi-,g)n", ("pi-", "1H", "g", "n"), "0,1,50"),
    ("1H(K-,pi0)Lambda", ("K-", "1H", "pi0", "Lambda"), "0,100,500"),
    ("p(pbar,pi+)pi-", ("pbar", "1H", "pi+", "pi-"), "0,100"),
    ("12C(pi+,pi+)12C", ("pi+", "12C", "pi+", "12C"), "50,165"),
    ("1H(e-,e-)1H", ("e-", "1H", "e-", "1H"), "0.5,100"),
]


def case_named_reactions(calc, data, table, chk):
    """Reactions of mesons, photons, leptons and antiprotons: Q, threshold,
    cones and every row against the independent kinematics, B rho of the
    charged ones at their charge (a negative one's rigidity is positive)."""
    particles, _ = read_particles(os.path.join(data, "particles.txt"))
    for text, names, energies in PHOTOPRODUCTION:
        m = masses_of(table, names, particles)
        charge_c = {"pi+": 1, "pi-": -1, "e-": -1, "1H": 1}.get(names[2])
        args = [text, "--energy", energies, "--lab", "5:175:10", "--csv", "-"]
        if charge_c:
            args += ["--charge-c", str(charge_c)]
        st, out, err = cr.run(calc, args)
        chk.same(f"{text}: status", (st, err), (0, ""))
        sub = cr.Checker(text)
        cr.check_rows(sub, out, m, charges=(abs(charge_c) if charge_c else None, None))
        chk.checked += sub.checked
        chk.faults += [f"{text}: {f}" for f in sub.faults]
    # The threshold of pion photoproduction on the proton by hand, in decimals.
    from decimal import Decimal
    mp, mn = (Decimal(cr.rest_energy(table, z)) for z in ((1, 1), (0, 1)))
    mpi = Decimal(particles["pi+"][3])
    want = ((mpi + mn) ** 2 - mp ** 2) / (2 * mp)
    st, out, err = cr.run(calc, ["1H(g,pi+)n", "--energy", "200", "--json"])
    block = json.loads(out)["blocks"][0]
    chk.near("pi+ photoproduction threshold", block["threshold"], float(want), 1e-13)
    chk.near("pi+ photoproduction Q", block["q_value"], float(mp - mpi - mn), 1e-13)


ERRORS = [
    # arguments, the whole message after "tamsor-calc: "
    (["1H(g,pi-)n", "--energy", "200"],
     "1H(g,pi-)n does not conserve the charge (Z of a nucleus, in e): 0 + 1 = 1 before, -1 + 0 = -1 after"),
    (["1H(g,Lambda)1H", "--energy", "2000"],
     "1H(g,Lambda)1H does not conserve the baryon number (A of a nucleus): 0 + 1 = 1 before, 1 + 1 = 2 after"),
    (["1H(pbar,pi+)n", "--energy", "10"],
     "1H(pbar,pi+)n does not conserve the charge (Z of a nucleus, in e): -1 + 1 = 0 before, 1 + 0 = 1 after"),
    (["p(pbar,pi+)", "--energy", "10"],
     "no residual nucleus for p(pbar,pi+): it would have Z = -1 and A = 0 (charge -1, baryon number 0); "
     "a residual that is no nucleus has to be named"),
    (["Lambda(p,p)Lambda", "--energy", "10"], "the target of Lambda(p,p)Lambda must be a nucleus at rest"),
    (["1H(g,psi(3S))1H", "--energy", "10"],
     "the reaction '1H(g,psi(3S))1H' is not written B(A,C)D (for example 7Li(p,n)7Be)"),
    (["1H(g,pie+)n", "--energy", "200"], "unknown particle 'pie+' in 1H(g,pie+)n; did you mean pi+?"),
    (["1H(g,pi+)n", "--energy", "200", "--atomic"],
     "atomic masses do not balance the electrons: the outgoing particle pi+ carries charge outside a "
     "nucleus; take nuclear masses"),
    (["12C(pi+,pi+)12C", "--energy", "50", "--rutherford"],
     "--rutherford is for elastic scattering, C = A in the ground state (12C(pi+,pi+)12C)"),
    (["1H(pbar,pbar)1H", "--energy", "10", "--energy-per-u"], "--energy-per-u needs a projectile with nucleons"),
    (["1H(g,p)g", "--energy", "10", "--level-a", "1"], "--level-a: g is no nucleus with excited levels"),
    (["1H(26Al,p)26Al", "--energy", "10", "--level-a", "0.2,0.4"],
     "--level-a takes one excitation energy (2 given): run once per level"),
    (["1H(26Al,p)26Al", "--energy", "10", "--level-b", "-1"],
     "--level-b: an excitation energy must not be negative (-1)"),
    (["208Pb(a,a)", "--energy", "30", "--rutherford", "--level-b", "2.6"],
     "--rutherford is for elastic scattering, A and B in their ground states (208Pb(a,a)208Pb)"),
    (["1H(120Sn,p)120Sn", "--energy", "600", "--charge-c", "1,1"], "--charge-c: the charge state 1 is listed twice"),
    (["1H(120Sn,p)120Sn", "--energy", "600", "--charge-d", "48,51"],
     "--charge-d: 120Sn (Z = 50) has no charge state 51; its charge states are 1 to 50"),
    (["1H(n,p)n", "--energy", "10", "--charge-a"], "--charge-a: n is neutral: it has no charge state"),
    (["1H(120Sn,p)120Sn", "--energy", "600", "--charge-a", "x"],
     "--charge-a: 'x' is not a charge state (a whole number)"),
]


def case_errors(calc, data, table, chk):
    for args, message in ERRORS:
        st, out, err = cr.run(calc, args)
        chk.same(f"{args}: status, standard output, message", (st, out, err),
                 (2, "", "tamsor-calc: " + message + "\n"))


def case_entrance_levels(calc, data, table, chk):
    """--level-a and --level-b: the rows against the kinematics with the
    levels added to the masses; Q and threshold by their definitions; in
    scattering Q = level_a + level_b - level_c - level_d exactly."""
    cases = [
        # reaction, names, level A, level B, extra arguments
        ("2H(26Al,p)27Al", ("26Al", "2H", "p", "27Al"), 0.228305, 0, []),
        ("1H(26Al,n)26Si", ("26Al", "1H", "n", "26Si"), 0.228305, 0, []),
        ("178Hf(d,p)179Hf", ("d", "178Hf", "p", "179Hf"), 0, 2.446, []),
        ("12C(12C,a)20Ne", ("12C", "12C", "a", "20Ne"), 4.43982, 4.43982, ["--level", "0,1.634"]),
    ]
    for text, names, la, lb, extra in cases:
        m = masses_of(table, names, {})
        m = [m[0] + la, m[1] + lb, m[2], m[3]]
        args = [text, "--energy", "0.5,5,30,200", "--lab", "5:175:10", "--csv", "-"] + extra
        args += (["--level-a", str(la)] if la else []) + (["--level-b", str(lb)] if lb else [])
        st, out, err = cr.run(calc, args)
        chk.same(f"{text}: status", (st, err), (0, ""))
        sub = cr.Checker(text)
        rows = cr.check_rows(sub, out, m)
        chk.checked += sub.checked
        chk.faults += [f"{text}: {f}" for f in sub.faults]
        for col, level in (("level energy of A (MeV)", la), ("level energy of B (MeV)", lb)):
            chk.same(f"{text}: column {col}", {float(r[col]) for r in rows} if level else col in rows[0],
                     {level} if level else False)
    # Scattering of an isomeric beam: Q is the levels' difference, exactly.
    for args, q in [(["1H(26Al,p)26Al", "--level-a", "0.228305"], 0.228305),
                    (["1H(26Al,p)26Al", "--level-a", "0.228305", "--level", "0.228305"], 0.0),
                    (["178Hf(p,p)178Hf", "--level-b", "2.446", "--level", "1.147"], 2.446 - 1.147),
                    (["178Hf(p,p)178Hf", "--level-b", "2.446", "--level-c", "0", "--level", "3"],
                     2.446 - 3)]:
        st, out, err = cr.run(calc, args + ["--energy", "10", "--json"])
        block = json.loads(out)["blocks"][0]
        chk.same(f"{args}: Q exactly", block["q_value"], q)
    # The missing mass of a measured proton from an isomeric beam, from the four-vectors.
    m = masses_of(table, ("26Al", "2H", "p", "27Al"), {})
    ma = m[0] + 0.228305
    t, theta, t_c = 150.0, 20.0, 40.0
    st, out, err = cr.run(calc, ["2H(26Al,p)27Al", "--energy", str(t), "--level-a", "0.228305", "--missing-mass",
                                 "--angle", str(theta), "--kinetic", str(t_c), "--json"])
    doc = json.loads(out)
    p_a, e_c = (t * (t + 2 * ma)) ** 0.5, t_c + m[2]
    p_c = (t_c * (t_c + 2 * m[2])) ** 0.5
    c = math.cos(math.radians(theta))
    mass_d = ((t + ma + m[1] - e_c) ** 2 - (p_a * p_a + p_c * p_c - 2 * p_a * p_c * c)) ** 0.5
    chk.near("missing mass with an isomeric beam", doc["points"][0]["excitation_d"], mass_d - m[3], 1e-9, 1e-9)
    chk.same("the JSON of the points names the level", doc["level_a"], 0.228305)
    # The table's head says the levels.
    st, out, err = cr.run(calc, ["2H(26Al,p)27Al", "--energy", "5", "--level-a", "0.228305"])
    chk.same("table head with A's level", ", A at 0.228305 MeV: Q = " in out, True)


def case_charge_states(calc, data, table, chk):
    """--charge-c and --charge-d lists: a column per state named by it, the
    rigidity p / (299.792458 q); one state keeps its one column; --charge-a
    the beam's rigidity, fully stripped without a value."""
    m = masses_of(table, ("120Sn", "1H", "120Sn", "1H"), {})
    args = ["1H(120Sn,120Sn)1H", "--energy", "600,1200", "--lab", "0,0.1,0.3", "--charge-c", "48,49,50",
            "--charge-d", "1", "--charge-a", "40", "--csv", "-"]
    st, out, err = cr.run(calc, args)
    chk.same("status", (st, err), (0, ""))
    header = next(csv.reader(io.StringIO(out)))
    chk.same("the columns of several states", [h for h in header if h.startswith("B rho")],
             ["B rho of D (T m)", "B rho of A (T m)", "B rho of C at q=48 (T m)", "B rho of C at q=49 (T m)",
              "B rho of C at q=50 (T m)"])
    rows = list(csv.DictReader(io.StringIO(out)))
    for n, r in enumerate(rows, 1):
        p_c = float(r["momentum of C (MeV/c)"])
        for q in (48, 49, 50):
            chk.near(f"row {n}: B rho at q={q}", float(r[f"B rho of C at q={q} (T m)"]), p_c / (299.792458 * q), 1e-12)
        t = float(r["incident lab energy (MeV)"])
        p_a = (t * (t + 2 * m[0])) ** 0.5
        chk.near(f"row {n}: beam B rho", float(r["B rho of A (T m)"]), p_a / (299.792458 * 40), 1e-12)
    st, out, err = cr.run(calc, args[:-2] + ["--json"])
    doc = json.loads(out)
    row = doc["blocks"][0]["rows"][0]
    chk.same("JSON: the states and the keys",
             (doc["charge_states_c"], doc["charge_c"], doc["charge_a"], sorted(k for k in row if k.startswith("brho"))),
             ([48, 49, 50], None, 40, ["brho_c_q48", "brho_c_q49", "brho_c_q50", "brho_d"]))
    chk.near("JSON: beam B rho in the block", doc["blocks"][0]["brho_a"],
             (600 * (600 + 2 * m[0])) ** 0.5 / (299.792458 * 40), 1e-12)
    # One state: today's column; --charge-a alone: fully stripped.
    st, out, err = cr.run(calc, ["1H(120Sn,120Sn)1H", "--energy", "600", "--lab", "0", "--charge-c", "50",
                                 "--csv", "-", "--charge-a"])
    r = next(csv.DictReader(io.StringIO(out)))
    chk.same("one state keeps its column", ("B rho of C (T m)" in r, "B rho of C at q=50 (T m)" in r), (True, False))
    chk.near("--charge-a without a value: q = Z", float(r["B rho of A (T m)"]),
             (600 * (600 + 2 * m[0])) ** 0.5 / (299.792458 * 50), 1e-12)
    st, out, err = cr.run(calc, ["1H(120Sn,120Sn)1H", "--energy", "600", "--lab", "0", "--charge-c", "48,50",
                                 "--charge-a", "40"])
    chk.same("table: the states' heads and the beam's line",
             ("Brho C q=48" in out, "Brho C q=50" in out, "  beam B rho " in out and " T m at charge state 40" in out),
             (True, True, True))


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--calc", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--case")
    args = ap.parse_args()
    table = cr.table_masses(os.path.join(args.data, "mass12.dat"))
    failed = 0
    for name, f in CASES.items():
        if args.case and name != args.case:
            continue
        chk = cr.Checker(name)
        f(os.path.abspath(args.calc), os.path.abspath(args.data), table, chk)
        print(f"{name}: {chk.checked} values checked, {len(chk.faults)} wrong")
        for fault in chk.faults[:30]:
            print("  " + fault)
        failed += bool(chk.faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
