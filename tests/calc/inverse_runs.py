#!/usr/bin/python3
"""Whole runs of tamsor-calc asking backwards, every number checked by independent physics.

The beam energy from a measured point of C must satisfy the invariant
M_D^2 = (E_tot - E_C)^2 - |p_A - p_C|^2 at 50 digits on the masses the JSON gives; the beam
energy of a compound's level must give s = (M + Ex)^2; a c.m. energy must give back
W - m_A - m_B; c.m. angles from the light partner must be the beam's 180 deg less, and in
inverse kinematics grow with the momentum transfer. The refusals: status 2, a message, nothing
on the standard output.

  inverse_runs.py --calc build/src/calc/tamsor-calc --case NAME
"""

import argparse
import json
import subprocess
import sys

from mpmath import mp, mpf, sqrt, cos, pi

mp.dps = 50


def run(calc, *args):
    return subprocess.run([calc, *args], capture_output=True, text=True)


def as_json(calc, *args):
    r = run(calc, *args, "--json")
    assert r.returncode == 0, (args, r.stderr)
    return json.loads(r.stdout)


def masses(doc):
    p = doc["particles"]
    return [mpf(p[s]["rest_energy_mev"]) for s in "ABCD"]


def relative(x, ref):
    return abs(mpf(x) - ref) / abs(ref)


def invariant_residual(doc, block, angle, kinetic):
    """M_D^2 from the beam energy of the block and the measured point, against M_D^2 (relative)."""
    ma, mb, mc, md = masses(doc)
    # The rest energies as the engine forms them: the levels added in double precision.
    md = mpf(float(md) + block["level_d"])
    mc = mpf(float(mc) + block["level_c"])
    t, tc = mpf(block["energy"]), mpf(kinetic)
    th = mpf(angle) * pi / 180
    pa, pc = sqrt(t * t + 2 * t * ma), sqrt(tc * (tc + 2 * mc))
    e_d = t + ma + mb - tc - mc
    m2 = e_d * e_d - (pa * pa + pc * pc - 2 * pa * pc * cos(th))
    # The beam energy is good to 1e-12 of itself: the residual that moves M_D^2 by.
    dm2 = 2 * (e_d - pa * (t + ma) / pa + pc * cos(th) * (t + ma) / pa) * t
    return abs(m2 - md * md) / abs(dm2)


def case_beam_from_c(calc):
    # The elastic peak of 10 MeV protons on 12C at 30 deg, forward and back.
    fwd = as_json(calc, "12C(p,p)", "--energy", "10", "--lab", "30")
    tc = fwd["blocks"][0]["rows"][0]["kinetic_c"]
    doc = as_json(calc, "12C(p,p)", "--beam-from-c", "--angle", "30", "--kinetic", repr(tc))
    (b,) = doc["blocks"]
    assert relative(b["energy"], mpf(10)) < 1e-12, b["energy"]
    assert b["measured_c"] == {"lab_angle": 30, "kinetic": tc, "beam_solution": "1 of 1"}, b["measured_c"]
    row = b["rows"][0]
    assert row["lab_angle_c"] == 30 and relative(row["kinetic_c"], mpf(tc)) < 1e-12, row
    assert invariant_residual(doc, b, 30, tc) < 1e-12
    # Inside the cone of 12C on hydrogen: two beam energies, one per branch; several points and levels.
    doc = as_json(calc, "1H(12C,12C)", "--beam-from-c", "--angle", "1,2", "--kinetic", "100,120", "--level-c", "0,4.4389")
    blocks = doc["blocks"]
    assert len(blocks) == 8, len(blocks)
    for b in blocks:
        m = b["measured_c"]
        assert invariant_residual(doc, b, m["lab_angle"], m["kinetic"]) < 1e-12, b
        assert relative(b["rows"][0]["kinetic_c"], mpf(m["kinetic"])) < 1e-12
    assert [b["measured_c"]["beam_solution"] for b in blocks[:2]] == ["1 of 2", "2 of 2"]
    assert {b["rows"][0]["branch_c"] for b in blocks[:2]} == {"forward", "backward"}
    # The CSV names the columns of the point.
    csv = run(calc, "1H(12C,12C)", "--beam-from-c", "--angle", "3", "--kinetic", "50", "--csv", "-").stdout
    head = csv.splitlines()[0]
    for name in ("c.m. kinetic energy (MeV)", "measured kinetic energy of C (MeV)", "beam solution"):
        assert name in head, head


def case_compound(calc):
    # 12C(p,g)13N at the 2.3649 MeV level of 13N: the 457 keV resonance.
    for reaction, named in (("12C(p,g)13N", []), ("12C(p,p)", []), ("12C(p,a)", ["--compound", "13N"])):
        doc = as_json(calc, reaction, "--compound-ex", "2.3649,3.502", *named)
        cap = as_json(calc, "12C(p,g)13N", "--energy", "1")
        ma, mb, _, m13 = masses(cap)
        for b, ex in zip(doc["blocks"], ("2.3649", "3.502")):
            w = m13 + mpf(float(ex))
            t = (w * w - (ma + mb) ** 2) / (2 * mb)
            assert relative(b["energy"], t) < 1e-12, (reaction, b["energy"], t)
            assert relative(b["cm_kinetic_energy"], w - ma - mb) < 1e-12
            assert b["compound_ex"] == float(ex)
    assert abs(doc["blocks"][0]["energy"] - 0.4573) < 1e-3


def case_ecm(calc):
    doc = as_json(calc, "7Li(p,n)", "--ecm", "0:1:3", "--lab", "0")
    ma, mb, _, _ = masses(doc)
    for b, tcm in zip(doc["blocks"], ("0", "1", "2")):
        t = mpf(b["energy"])
        w = sqrt((ma + mb) ** 2 + 2 * mb * t)
        assert b["cm_kinetic_energy"] == float(tcm)
        if tcm != "0":
            assert relative(w - ma - mb, mpf(float(tcm))) < 1e-12, (b["energy"], tcm)
    # Below the threshold (T* = -Q = 1.644 MeV) the block says so, as with --energy.
    assert doc["blocks"][1]["below_threshold"] and not doc["blocks"][2]["below_threshold"]


def case_cm_convention(calc):
    reaction, energy = "2H(132Sn,p)133Sn", ["--energy-per-u", "--energy", "10"]
    lp = as_json(calc, reaction, *energy, "--cm", "0:90:10", "--cm-convention", "light-partner")
    beam = as_json(calc, reaction, *energy, "--cm", "90:180:10")
    assert lp["cm_convention"] == "light-partner" and lp["cm_angles_from"] == "target"
    assert "cm_convention" not in beam
    rows_lp, rows_beam = lp["blocks"][0]["rows"], beam["blocks"][0]["rows"][::-1]
    for a, b in zip(rows_lp, rows_beam):
        assert a["cm_angle_c_light_partner"] + b["cm_angle_c"] == 180, (a, b)
        assert relative(a["kinetic_c"], mpf(b["kinetic_c"])) < 1e-12
    # The momentum transferred to 132Sn is |p_A - p_D| = |p_C - p_B| = p_C (B at rest): it grows with
    # the angle quoted from the deuteron's direction, and falls with the one from the beam.
    q = [r["momentum_c"] for r in rows_lp]
    assert q == sorted(q) and q[0] < q[-1], q
    # In normal kinematics the light partner is the projectile: the beam's angles, under the name.
    normal = as_json(calc, "12C(d,p)13C", "--energy", "10", "--cm", "30", "--cm-convention", "light-partner")
    assert normal["cm_angles_from"] == "beam"
    assert normal["blocks"][0]["rows"][0]["cm_angle_c_light_partner"] == 30
    # The header names the convention in every form.
    csv = run(calc, reaction, *energy, "--cm", "10", "--cm-convention", "light-partner", "--csv", "-").stdout
    assert "c.m. angle of C from the light partner (deg)" in csv.splitlines()[0]
    table = run(calc, reaction, *energy, "--cm", "10", "--cm-convention", "light-partner").stdout
    assert "c.m. angles from the light partner's direction: the target's" in table and "cm C lt.p." in table
    # Measured points quote their c.m. angle the same way.
    mm = as_json(calc, reaction, *energy, "--missing-mass", "--angle", "100", "--kinetic", "7.11",
                 "--cm-convention", "light-partner")
    mb = as_json(calc, reaction, *energy, "--missing-mass", "--angle", "100", "--kinetic", "7.11")
    assert abs(mm["points"][0]["cm_angle_c_light_partner"] + mb["points"][0]["cm_angle_c"] - 180) < 1e-12


def case_refusals(calc):
    cases = [
        (["1H(12C,12C)", "--beam-from-c", "--angle", "30", "--kinetic", "50"], "no beam energy sends C there"),
        (["12C(p,g)", "--compound-ex", "1"], "lies below p + 12C at rest"),
        (["12C(p,p)", "--beam-from-c", "--angle", "30"], "--beam-from-c needs its measured points"),
        (["12C(p,p)", "--beam-from-c", "--angle", "30", "--kinetic", "5", "--lab", "10"], "no meaning with --beam-from-c"),
        (["12C(p,p)", "--ecm", "1", "--energy", "2"], "each give the projectile energy"),
        (["12C(p,p)", "--ecm", "1", "--energy-per-u"], "--energy-per-u is for --energy only"),
        (["12C(p,p)", "--energy", "1", "--cm", "10", "--cm-convention", "target"], "is not a convention"),
        (["12C(p,p)", "--ecm", "-1"], "must not be negative"),
        (["12C(p,p)", "--compound-ex", "2.3649", "--compound", "14N"], "does not conserve the mass number"),
        (["12C(p,p)", "--energy", "1", "--compound", "13N"], "--compound names the compound nucleus"),
    ]
    for args, message in cases:
        r = run(calc, *args)
        assert r.returncode == 2, (args, r.returncode, r.stderr)
        assert r.stdout == "", (args, r.stdout)
        assert message in r.stderr, (args, r.stderr)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--calc", required=True)
    ap.add_argument("--case", required=True)
    a = ap.parse_args()
    globals()["case_" + a.case](a.calc)
    print("ok", a.case)


if __name__ == "__main__":
    sys.exit(main())
