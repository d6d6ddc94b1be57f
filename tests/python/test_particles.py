"""Particles by name from the shipped particle table, and an excited
projectile or target, in the module: the masses of the table exactly, and
the numbers of tamsor-calc --json bit for bit."""
import json
import subprocess

import numpy as np
import pytest

import tamsor


def calc_json(calc, *args):
    done = subprocess.run([calc, *args, "--json"], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


@pytest.mark.parametrize("notation,names,nuclides,rest_c", [
    ("1H(g,pi+)n", ("g", "1H", "pi+", "n"), ((0, 0), (1, 1), (1, 0), (0, 1)), 139.57039),
    ("1H(g,J/psi)1H", ("g", "1H", "J/psi", "1H"), ((0, 0), (1, 1), (0, 0), (1, 1)), 3096.9),
    ("p(antiproton,pi+)pi-", ("pbar", "p", "pi+", "pi-"), ((-1, -1), (1, 1), (1, 0), (-1, 0)), 139.57039),
    ("1H(K-,K+)Xi-", ("K-", "1H", "K+", "Xi-"), ((-1, 0), (1, 1), (1, 0), (-1, 1)), 493.677),
])
def test_named_particles_carry_the_tables_numbers(calc, notation, names, nuclides, rest_c):
    r = tamsor.Reaction(notation)
    assert r.particles == names
    assert r.nuclides == nuclides
    assert r.masses.c == rest_c  # exactly: 493.677 / u * u would be 493.6770000000001
    out = calc_json(calc, notation, "--energy", "3000")
    assert tuple(r.masses) == tuple(out["particles"][s]["rest_energy_mev"] for s in "ABCD")
    assert r.q_value() == out["blocks"][0]["q_value"]
    assert r.threshold() == (out["blocks"][0]["threshold"] or 0.0)


def test_refusals_of_named_particles():
    with pytest.raises(ValueError, match=r"does not conserve the charge \(Z of a nucleus, in e\): 0 \+ 1 = 1 before"):
        tamsor.Reaction("1H(g,pi-)n")
    with pytest.raises(ValueError, match="did you mean pi\\+"):
        tamsor.Reaction("1H(g,pie+)n")
    with pytest.raises(ValueError, match="atomic masses do not balance the electrons"):
        tamsor.Reaction("1H(g,pi+)n", atomic=True)
    with pytest.raises(ValueError, match="the Coulomb barrier is of two nuclei: pi- is no nucleus"):
        tamsor.coulomb_barrier(tamsor.Reaction("1H(pi-,g)n"))


def test_an_isomeric_beam_gives_tamsor_calcs_rows(calc):
    """level_a in kinematics, frame, cone and missing_mass: tamsor-calc
    --level-a, bit for bit."""
    r = tamsor.Reaction("2H(26Al,p)27Al")
    out = calc_json(calc, "2H(26Al,p)27Al", "--energy", "30,60", "--lab", "10,40", "--level-a", "0.228305")
    rows = r.kinematics([30.0, 60.0], lab=[10.0, 40.0], level_a=0.228305)
    want = [row for b in out["blocks"] for row in b["rows"]]
    assert len(rows.kinetic_c) == len(want)
    assert rows.kinetic_c.tolist() == [w["kinetic_c"] for w in want]
    assert rows.jacobian_d.tolist() == [w["jacobian_d"] for w in want]
    assert set(rows.level_a.tolist()) == {0.228305}
    frame = r.frame(np.array([30.0, 60.0]), level_a=0.228305)
    assert frame.total_energy.tolist() == [b["cm"]["total_energy"] for b in out["blocks"]]
    cone = r.cone(60.0, level_a=0.228305)
    assert cone.kind_c == out["blocks"][1]["cone_c"]["kind"]
    # Without the level the numbers differ: the level is in them.
    assert r.frame(30.0).total_energy != frame.total_energy[0]
    mm = calc_json(calc, "2H(26Al,p)27Al", "--energy", "60", "--level-a", "0.228305", "--missing-mass",
                   "--angle", "20", "--kinetic", "40")
    got = r.missing_mass(60.0, 20.0, 40.0, level_a=0.228305)
    assert got.excitation_d == mm["points"][0]["excitation_d"]


def test_an_excited_target_in_scattering_has_q_of_its_levels():
    r = tamsor.Reaction("178Hf(p,p)178Hf")
    rows = r.kinematics(10.0, cm=90.0, level=1.147, level_b=2.446)
    f = r.frame(10.0, level=1.147, level_b=2.446)
    # Energy conserved in the c.m. system with the level's Q = 2.446 - 1.147.
    assert abs(f.c_energy + f.d_energy - f.total_energy) < 1e-12 * f.total_energy
    assert rows.level_b.tolist() == [2.446]


@pytest.mark.parametrize("call,message", [
    (lambda: tamsor.Reaction("1H(g,p)g").kinematics(10.0, lab=10, level_a=1.0),
     "level_a: g is no nucleus with excited levels"),
    (lambda: tamsor.Reaction("12C(p,p)12C").frame(10.0, level_b=-1.0),
     r"level_b: an excitation energy must not be negative \(-1\)"),
    (lambda: tamsor.Reaction("208Pb(a,a)").kinematics(30.0, lab=30, rutherford=True, level_b=2.6),
     "rutherford is for elastic scattering, A and B in their ground states"),
])
def test_bad_entrance_levels_are_value_errors(call, message):
    with pytest.raises(ValueError, match=message):
        call()
