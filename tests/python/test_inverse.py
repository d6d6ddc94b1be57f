"""The questions asked backwards in the module: the beam energies from measured
points of C against 50 digits on random reactions of the shipped table, and
back through the module's own forward rows; the compound nucleus's level and
the c.m. energy against the invariant; the light-partner convention against
tamsor-calc --json; the refusals."""
import json
import math
import random
import subprocess

import numpy as np
import pytest
from mpmath import findroot, mp, mpf, sqrt

import tamsor
from conftest import TABLE_2012
from test_against_calc import nuclides_of

mp.dps = 40
EJECTILES = ["p", "n", "d", "t", "3He", "a", "g"]


def exact_beam_energy(m, level, level_c, angle, kinetic, start):
    """The root near `start` of M_D^2 = (E_tot - E_C)^2 - |p_A - p_C|^2, at 40 digits, on the
    doubles the solver is given (each converted exactly): the rest energies, the energy of C and the cosine of the angle
    as double precision makes it from degrees (cos(deg * pi/180)), whose rounding moves a slow C's
    beam energy by more than 1e-12 near some angles."""
    # The channel's rest energies as the engine forms them: the levels added in double precision.
    ma, mb, mc, md = mpf(m.a), mpf(m.b), mpf(m.c + level_c), mpf(m.d + level)
    tc, cos_t = mpf(kinetic), mpf(math.cos(angle * (math.pi / 180)))
    ec, pc = tc + mc, sqrt(tc * (tc + 2 * mc))

    def f(t):
        pa = sqrt(t * t + 2 * t * ma)
        return (t + ma + mb - ec) ** 2 - (pa * pa + pc * pc - 2 * pa * pc * cos_t) - md * md

    return findroot(f, mpf(start))


def light_target(notation):
    return {"p": "1H", "d": "2H", "t": "3H", "3He": "3He", "a": "4He"}.get(notation, notation)


@pytest.mark.parametrize("seed", [1, 2])
def test_beam_energies_round_trip_and_match_fifty_digits(seed):
    rng = random.Random(seed)
    targets = [x for x in nuclides_of(TABLE_2012) if x[1] >= 6]
    checked = 0
    while checked < 150:
        z, a, symbol = rng.choice(targets)
        light, c = rng.choice(["p", "d", "t", "3He", "a"]), rng.choice(EJECTILES)
        notation = f"{light_target(light)}({a}{symbol},{c})" if rng.random() < 0.5 else f"{a}{symbol}({light},{c})"
        try:
            r = tamsor.Reaction(notation)
        except (ValueError, LookupError):
            continue
        level = rng.choice([0.0, round(rng.uniform(0, 4), 3)])
        energy = float(r.threshold(level)) + rng.uniform(0.05, 50) * max(1, r.nuclides[0][1])
        angle = rng.uniform(0, 180)
        rows = r.kinematics(energy, lab=angle, level=level)
        for tc in rows.kinetic_c[~np.isnan(rows.kinetic_c)]:
            if not tc > 0:
                continue
            back = r.beam_energy_from(angle, tc, level=level)
            assert back.rows >= 1 and not np.isnan(back.energy).any(), (notation, energy, angle, tc)
            assert np.all(back.energy >= r.threshold(level))
            for t in back.energy:
                cone = r.cone(t, level=level)
                if cone.kind_c == "forward" and cone.half_angle_c - angle < 0.1:
                    continue  # the cone's edge has its own test
                ref = exact_beam_energy(r.masses, level, 0.0, angle, tc, t)
                assert abs(mpf(t) - ref) <= 1e-12 * abs(ref), (notation, level, angle, tc, t, ref)
            checked += 1


def test_beam_energy_from_an_elastic_peak_and_inside_a_cone_as_tamsor_calc(calc):
    r = tamsor.Reaction("12C(p,p)")
    peak = r.kinematics(10.0, lab=30.0).kinetic_c[0]
    got = r.beam_energy_from(30.0, peak)
    assert got.rows == 1 and abs(got.energy[0] - 10) < 1e-12 and got.branch_c[0] == "single"
    r = tamsor.Reaction("1H(12C,12C)")
    got = r.beam_energy_from([3.0, 30.0], [50.0, 50.0])
    assert list(got.solution) == [1, 2, 0] and list(got.point) == [0, 0, 1]
    assert set(got.branch_c[:2]) == {"forward", "backward"}
    assert got.reason[2] == "no beam energy sends C there with that energy" and np.isnan(got.energy[2])
    out = json.loads(subprocess.run(
        [calc, "1H(12C,12C)", "--beam-from-c", "--angle", "3", "--kinetic", "50", "--json"],
        capture_output=True, text=True, check=True).stdout)
    assert [b["energy"] for b in out["blocks"]] == list(got.energy[:2])


def test_compound_beam_energy_of_a_capture_resonance(calc):
    r = tamsor.Reaction("12C(p,g)13N")
    t = r.compound_beam_energy(2.3649)
    ma, mb, _, m13 = (mpf(x) for x in r.masses)
    w = m13 + mpf(2.3649)
    assert abs(mpf(t) - (w * w - (ma + mb) ** 2) / (2 * mb)) < 1e-12 * t
    out = json.loads(subprocess.run([calc, "12C(p,g)13N", "--compound-ex", "2.3649", "--json"],
                                    capture_output=True, text=True, check=True).stdout)
    assert out["blocks"][0]["energy"] == t
    # The resonance in elastic scattering: the same compound, found in the table or named.
    assert tamsor.Reaction("12C(p,p)").compound_beam_energy(2.3649) == t
    assert tamsor.Reaction("12C(p,p)").compound_beam_energy(2.3649, compound="13N") == t
    with pytest.raises(ValueError):
        tamsor.Reaction("12C(p,p)").compound_beam_energy(2.3649, compound="14N")
    with pytest.raises(ValueError, match="below A \\+ B at rest"):
        r.compound_beam_energy(1.0)
    many = r.compound_beam_energy(np.array([1.0, 2.3649]))
    assert np.isnan(many[0]) and many[1] == t


def test_lab_and_cm_energy_both_ways():
    r = tamsor.Reaction("7Li(p,n)")
    t = np.geomspace(1e-9, 1e5, 200)
    assert np.all(np.abs(r.lab_energy(r.cm_energy(t)) - t) <= 1e-12 * t)
    ma, mb = mpf(r.masses.a), mpf(r.masses.b)
    for e in (1e-6, 1.0, 1e4):
        ref = sqrt((ma + mb) ** 2 + 2 * mb * mpf(e)) - ma - mb
        assert abs(mpf(r.cm_energy(e)) - ref) <= 1e-12 * ref
    assert r.lab_energy(0.0) == 0.0
    with pytest.raises(ValueError):
        r.lab_energy(-1.0)
    assert np.isnan(r.cm_energy(np.array([-1.0, 1.0]))[0])


def test_cm_convention_of_inverse_kinematics_as_tamsor_calc(calc):
    r = tamsor.Reaction("2H(132Sn,p)133Sn")
    rows = r.kinematics(1320.0, cm=[0.0, 10.0, 20.0, 40.0], cm_convention="light-partner")
    assert "cm_angle_c" not in rows and list(rows.cm_angle_c_light_partner) == [0, 10, 20, 40]
    beam = r.kinematics(1320.0, cm=[180.0, 170.0, 160.0, 140.0])
    assert np.allclose(rows.kinetic_c, beam.kinetic_c, rtol=1e-13, atol=0)
    assert np.all(np.diff(rows.momentum_c) > 0)  # the momentum transfer grows with the quoted angle
    out = json.loads(subprocess.run([calc, "2H(132Sn,p)133Sn", "--energy", "1320", "--cm", "10",
                                     "--cm-convention", "light-partner", "--json"],
                                    capture_output=True, text=True, check=True).stdout)
    row = out["blocks"][0]["rows"][0]
    assert row["cm_angle_c_light_partner"] == rows.cm_angle_c_light_partner[1]
    assert abs(row["kinetic_c"] - rows.kinetic_c[1]) <= 1e-13 * row["kinetic_c"]
    lab = r.kinematics(1320.0, lab=150.0, cm_convention="light-partner")
    assert np.allclose(lab.cm_angle_c_light_partner + r.kinematics(1320.0, lab=150.0).cm_angle_c, 180)
    # In normal kinematics the light partner is the projectile: the beam's angles.
    normal = tamsor.Reaction("12C(d,p)")
    assert np.array_equal(normal.kinematics(10.0, lab=30.0, cm_convention="light-partner").cm_angle_c_light_partner,
                          normal.kinematics(10.0, lab=30.0).cm_angle_c)
    with pytest.raises(ValueError, match="cm_convention"):
        normal.kinematics(10.0, lab=30.0, cm_convention="target")
