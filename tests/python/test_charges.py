"""Several charge states of C and D and the beam's own rigidity in
Reaction.kinematics: the columns and numbers of tamsor-calc --json bit for
bit, each state's column at its own state, and tamsor-calc's refusals."""
import re

import numpy as np
import pytest

import tamsor
from tamsor import Result
from test_kinematics import assert_rows_match, calc_json, calc_message

# 299.792458 MeV/c per T m and e: B rho = p / (c |q|).
C_MEV = 299.792458


def calc_args(**kw):
    args = []
    for name in ("charge_c", "charge_d"):
        if name in kw:
            states = np.atleast_1d(kw[name]).tolist()
            args += ["--" + name.replace("_", "-"), ",".join(str(q) for q in states)]
    if "charge_a" in kw:  # last: without a value it is the beam fully stripped
        args += ["--charge-a"] + ([] if kw["charge_a"] == "full" else [str(kw["charge_a"])])
    return args


@pytest.mark.parametrize("notation,energies,kind,angles,levels,charges,columns", [
    # Inverse kinematics: two solutions inside the cone of C, none outside.
    ("1H(132Sn,132Sn)1H", [1320.0], "lab", [0.0, 0.2, 0.5], [0.0],
     dict(charge_c=np.arange(48, 51), charge_a=30), ["brho_d", "brho_a", "brho_c_q48", "brho_c_q49", "brho_c_q50"]),
    # A neutral C takes none; D's states in the order given; the beam fully stripped.
    ("7Li(p,n)7Be", [1.9, 3.0], "lab", [0.0, 10.0, 60.0], [0.0],
     dict(charge_d=[4, 2, 3], charge_a="full"), ["brho_a", "brho_d_q4", "brho_d_q2", "brho_d_q3"]),
    # A list of one state is the one column; with a list of D's and two levels.
    ("12C(d,p)13C", [10.0], "cm", [0.0, 45.0, 180.0], [0.0, 3.089],
     dict(charge_c=[1], charge_d=(6, 5)), ["brho_c", "brho_d_q6", "brho_d_q5"]),
    # Negative particles: their states are below 0.
    ("p(antiproton,pi+)pi-", [3000.0], "lab_d", [10.0], [0.0],
     dict(charge_d=[-1], charge_a=-1), ["brho_c", "brho_d", "brho_a"]),
])
def test_charge_states_give_tamsor_calcs_columns(calc, notation, energies, kind, angles, levels, charges,
                                                 columns):
    r = tamsor.Reaction(notation)
    rows = r.kinematics(energies, **{kind: angles}, level=levels, **charges)
    out = calc_json(calc, [notation, "--energy", ",".join(map(str, energies)),
                           "--" + kind.replace("_", "-"), ",".join(map(str, angles)),
                           "--level", ",".join(map(str, levels)), *calc_args(**charges)])
    assert [c for c in rows.columns if c.startswith("brho")] == columns
    assert all(rows.units[c] == "T m" for c in columns)
    # The beam's rigidity is the block's in each of its rows with a solution
    # (NaN without one, as every value); the rest are the rows' keys.
    blocks = [b for b in out["blocks"] for _ in b["rows"]]
    reached = rows.branch_c != ""
    if notation.startswith("1H(132Sn"):
        assert not reached.all()  # 0.5 deg is outside the cone of 132Sn
    if "brho_a" in columns:
        assert rows.brho_a[reached].tolist() == [b["brho_a"] for b, hit in zip(blocks, reached) if hit]
        assert np.isnan(rows.brho_a[~reached]).all()
    assert_rows_match(Result({k: v for k, v in rows.items() if k != "brho_a"}, rows.units), out)
    # Each state's column at its own state, from the momenta: p / (c q).
    for c in columns:
        q = re.fullmatch(r"brho_([acd])(?:_q(-?\d+))?", c)
        particle, state = q.group(1), q.group(2)
        if state is None:
            continue
        p = rows["momentum_" + particle]
        np.testing.assert_allclose(rows[c], p / (C_MEV * abs(int(state))), rtol=1e-15)
    # The beam's from the lab momentum of A at its state (Z of 132Sn, 7Li's p, pbar).
    if "brho_a" in columns:
        z = {"full": abs(r.nuclides[0][0])}.get(charges["charge_a"], charges["charge_a"])
        momentum = np.array([b["momentum"] for b in blocks])[reached]
        np.testing.assert_allclose(rows.brho_a[reached], momentum / (C_MEV * abs(z)), rtol=1e-15)


@pytest.mark.parametrize("notation,charges,words", [
    ("1H(132Sn,132Sn)1H", dict(charge_c=[48, 51]), "has no charge state 51; its charge states are 1 to 50"),
    ("1H(132Sn,132Sn)1H", dict(charge_c=[48, 49, 48]), "the charge state 48 is listed twice"),
    ("12C(d,p)13C", dict(charge_d=[6, 0]), "a charge state of 0 bends nothing"),
    ("7Li(p,n)7Be", dict(charge_c=[1, 1]), "n is neutral: it has no charge state"),
    ("7Li(p,n)7Be", dict(charge_a=0), "a charge state of 0 bends nothing; its only charge state is 1"),
    ("7Li(p,n)7Be", dict(charge_a=-1), "has no charge state -1"),
    ("1H(g,pi+)n", dict(charge_a="full"), "g is neutral: it has no charge state"),
    ("1H(g,pi+)n", dict(charge_a=1), "g is neutral: it has no charge state"),
    ("p(antiproton,pi+)pi-", dict(charge_a=1), "its only charge state is -1"),
])
def test_refused_charge_states_say_what_tamsor_calc_says(calc, notation, charges, words):
    with pytest.raises(ValueError) as refused:
        tamsor.Reaction(notation).kinematics(10.0, lab=10.0, **charges)
    theirs = calc_message(calc, [notation, "--energy", "10", "--lab", "10", *calc_args(**charges)])
    assert words in theirs
    assert str(refused.value) == re.sub(r"^--([a-z-]+)", lambda m: m.group(1).replace("-", "_"), theirs)


@pytest.mark.parametrize("charges,error,words", [
    (dict(charge_c=[]), ValueError, "charge_c: an empty list names no charge state"),
    (dict(charge_d=[3, 2.5]), TypeError, "charge_d: a charge state (a whole number of e) or a list of them, not float"),
    (dict(charge_c="1"), TypeError, "charge_c: a charge state (a whole number of e) or a list of them, not str"),
    (dict(charge_a="half"), ValueError, "charge_a: a charge state (a whole number of e) or \"full\", not 'half'"),
    (dict(charge_a=True), TypeError, "charge_a: a charge state (a whole number of e) or \"full\", not bool"),
    (dict(charge_a=1, target=object()), ValueError, "with a target: lab= or lab_d=, level= and level_c= only"),
])
def test_charge_arguments_of_the_wrong_kind(charges, error, words):
    with pytest.raises(error) as refused:
        tamsor.Reaction("7Li(p,n)7Be").kinematics(3.0, lab=10.0, **charges)
    assert type(refused.value) is error and str(refused.value) == words
