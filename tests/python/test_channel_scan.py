"""tamsor.scan_channels against tamsor-calc --scan --json: the same channels,
Q-values, thresholds, barriers and lines, every number bit for bit; and its
refusals."""
import json
import math
import re
import subprocess

import numpy as np
import pytest

import tamsor
from conftest import TABLE_2012, TABLE_2020

SCANS = [
    # (scan, calc's options, the module's keywords)
    ("208Pb(a,*)", ["--energy", "30,15.1", "--lab", "30", "--level", "2.6"],
     dict(energy=[30, 15.1], lab=30, levels=[2.6])),
    ("208Pb(a,*)", ["--energy", "30", "--lab", "30", "--all-ejectiles", "--sort", "energy"],
     dict(energy=30, lab=30, ejectiles="all", sort="energy")),
    ("1H(12C,*)", ["--energy", "60", "--lab", "5,20", "--ejectiles", "p,a,12C,11C,g", "--table", TABLE_2020,
                   "--atomic"],
     dict(energy=60, lab=[5, 20], ejectiles=["p", "a", "12C", "11C", "g"], table=TABLE_2020, atomic=True)),
    ("7Li(p,*)", ["--energy", "1.8807,3"], dict(energy=[1.8807, 3])),
]


def same(x, y):
    """Bit for bit, NaN standing for JSON's null."""
    if y is None:
        return isinstance(x, float) and math.isnan(x)
    return float(x) == float(y)


@pytest.mark.parametrize("entrance,options,keywords", SCANS)
def test_the_numbers_of_tamsor_calc_scan(calc, entrance, options, keywords):
    done = subprocess.run([calc, "--scan", entrance, "--json", *options], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    want = json.loads(done.stdout)
    got = tamsor.scan_channels(entrance, **keywords)
    assert [tuple(x) for x in got.left_out] == [(x["reaction"], x["reason"]) for x in want["left_out"]]
    ch = got.channels
    assert list(ch.reaction) == [c["reaction"] for c in want["channels"]]
    for key in ("q_ground", "threshold_ground", "barrier_exit_cm"):
        assert all(same(x, c[key]) for x, c in zip(ch[key], want["channels"])), key
    assert all(same(x, want["coulomb_barrier"]["cm_mev"]) for x in ch.barrier_entrance_cm)
    assert all(same(x, want["coulomb_barrier"]["lab_mev"]) for x in ch.barrier_entrance_lab)
    lines = got.lines
    assert lines.rows == len(want["lines"])
    assert list(lines.channel) == [ln["channel"] for ln in want["lines"]]
    assert list(lines.open) == [ln["open"] for ln in want["lines"]]
    assert list(lines.branch_c) == [ln.get("branch_c", "") for ln in want["lines"]]
    assert list(lines.note) == [ln.get("note", "") for ln in want["lines"]]
    for key in ("energy", "level_d", "q_value", "threshold", "lab_angle_c", "cm_angle_c", "kinetic_c"):
        assert all(same(x, ln.get(key)) for x, ln in zip(lines[key], want["lines"])), key


def test_projectile_and_target_name_the_same_scan():
    a = tamsor.scan_channels("208Pb(a,*)", 30, lab=30)
    b = tamsor.scan_channels(projectile="alpha", target="208Pb", energy=30, lab=30)
    assert np.array_equal(a.lines.kinetic_c, b.lines.kinetic_c)
    assert a.lines.units["kinetic_c"] == "MeV" and a.channels.units["q_ground"] == "MeV"


@pytest.mark.parametrize("call,kind,message", [
    (dict(notation="208Pb(a,p)", energy=30), ValueError, "is not written B(A,*)"),
    (dict(notation="208Pb(a,*)"), ValueError, "energy"),
    (dict(notation="208Pb(a,*)", energy=-1), ValueError, "must not be negative"),
    (dict(notation="208Pb(a,*)", energy=30, lab=190), ValueError, "between 0 and 180"),
    (dict(notation="208Pb(a,*)", energy=30, sort="energy"), ValueError, "give lab="),
    (dict(notation="208Pb(a,*)", energy=30, ejectiles=["pi+"]), ValueError, "not in a mass table"),
    (dict(notation="300Pb(a,*)", energy=30), LookupError, "has no 300Pb"),
    (dict(notation="208Pb(a,*)", energy=30, table="/nonexistent/mass.dat"), OSError, "/nonexistent/mass.dat"),
    (dict(projectile="a", energy=30), ValueError, "projectile= and target="),
])
def test_refusals(call, kind, message):
    with pytest.raises(kind, match=re.escape(message)):
        tamsor.scan_channels(**call)
