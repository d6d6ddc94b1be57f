"""The module's rows, frames, cones and missing masses against tamsor-calc
--json on random reactions of the shipped tables: the same engine behind
both, so every number the same double, every null a NaN (with the same note),
every branch and note the same words."""
import json
import math
import os
import random
import re
import subprocess

import numpy as np
import pytest

import tamsor
from conftest import SOURCE, TABLE_2012, TABLE_2020
from test_against_calc import random_reactions

KINDS = {"lab": "--lab", "cm": "--cm", "lab_d": "--lab-d"}
INDEX = ("energy", "level_d", "level_c", "requested", "point", "branch_c", "branch_d", "note")


def calc_json(calc, args):
    done = subprocess.run([calc, *args, "--json"], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    # Whole numbers as doubles, so that "-0" keeps its sign.
    return json.loads(done.stdout, parse_int=float)


def listed(values):
    return ",".join(repr(float(v)) for v in values)


def json_rows(out):
    """The JSON's rows in order, each with its block."""
    return [(b, row) for b in out["blocks"] for row in b["rows"]]


def same_double(ours, theirs):
    """ours (float64) is the JSON's number bit for bit, or NaN/inf where it is null."""
    if theirs is None:
        return not math.isfinite(ours)
    return math.isfinite(ours) and float(ours) == theirs and math.copysign(1, ours) == math.copysign(1, theirs)


def assert_rows_match(result, out):
    rows = json_rows(out)
    assert result.rows == len(rows)
    numbers = [c for c in result.columns if c not in INDEX]
    for i, (b, row) in enumerate(rows):
        where = f"row {i} {row}"
        assert result["energy"][i] == b["energy"], where
        assert result["level_d"][i] == b["level_d"] and result["level_c"][i] == b["level_c"], where
        assert same_double(result["requested"][i], row["requested"]), where
        assert result["note"][i] == row.get("note", ""), where
        reached = "branch_c" in row
        assert result["branch_c"][i] == row.get("branch_c", "") and result["branch_d"][i] == row.get("branch_d", "")
        if reached:
            assert set(numbers) == set(row) - {"requested", "note", "branch_c", "branch_d"}, where
        for key in numbers:
            assert same_double(result[key][i], row.get(key)), f"{where}: {key} = {result[key][i]!r}"


def grid_case(rng, r):
    """Random energies (some below the threshold), angles and levels for r."""
    top = r.threshold() + rng.choice([0.5, 5, 50, 500])
    energies = sorted({round(rng.uniform(0, top), 4) for _ in range(3)} | {round(top, 3)})
    kind = rng.choice(list(KINDS))
    angles = sorted({0.0, 180.0, 90.0} | {round(rng.uniform(0, 180), 3) for _ in range(5)})
    levels = [0.0] + [round(rng.uniform(0, 5), 3)] * (rng.random() < 0.5)
    return energies, kind, angles, levels


REACTIONS = [c for c in random_reactions(60, 20261231)][:40]


@pytest.mark.parametrize("notation,_levels,ame2020,atomic", REACTIONS)
def test_rows_frames_and_cones_are_tamsor_calcs(calc, notation, _levels, ame2020, atomic):
    table = TABLE_2020 if ame2020 else TABLE_2012
    try:
        r = tamsor.Reaction(notation, table=table, atomic=atomic)
    except (ValueError, LookupError):
        return  # refused alike: test_against_calc checks the refusals
    rng = random.Random(notation)
    energies, kind, angles, levels = grid_case(rng, r)
    args = [notation, "--table", table, "--energy", listed(energies), KINDS[kind], listed(angles),
            "--level", listed(levels)] + ["--atomic"] * atomic
    extra = {}
    if rng.random() < 0.5:
        extra["flight_path"] = round(rng.uniform(0.1, 10), 2)
        args += ["--flight-path", repr(extra["flight_path"])]
    c_charge = r.nuclides[2][0]
    if c_charge > 0 and rng.random() < 0.5:
        extra["charge_c"] = rng.randint(1, c_charge)
        args += ["--charge-c", str(extra["charge_c"])]
    out = calc_json(calc, args)
    result = r.kinematics(np.array(energies), level=levels, **{kind: angles}, **extra)
    assert_rows_match(result, out)
    # The block heads: frames, cones and cone ranges per level and energy.
    for level in levels:
        blocks = [b for b in out["blocks"] if b["level_d"] == level]
        frame, cone = r.frame(energies, level=level), r.cone(energies, level=level)
        assert [(e["from"], e["to"]) for e in blocks[0]["cone_ranges_c"]] == r.cone_energy_ranges(level)
        for i, b in enumerate(blocks):
            assert frame["momentum"][i] == b["momentum"]
            assert (frame["reason"][i] == "below the threshold") == b["below_threshold"]
            if b["below_threshold"]:
                assert np.isnan(frame["beta"][i]) and cone["kind_c"][i] == cone["kind_d"][i] == ""
                continue
            for key, value in b["cm"].items():
                assert same_double(frame[key][i], value), key
            for x in "cd":
                theirs = b[f"cone_{x}"]
                assert cone[f"kind_{x}"][i] == theirs["kind"]
                for key in ("half_angle", "edge_cm_angle"):
                    assert same_double(cone[f"{key}_{x}"][i], theirs.get(key)), (x, key)


@pytest.mark.parametrize("notation,energy", [
    ("208Pb(a,a)", 20.0), ("12C(p,p)", 5.0), ("1H(16O,16O)", 64.0), ("4He(12C,12C)", 30.0)])
def test_rutherford_rows_and_barrier_are_tamsor_calcs(calc, notation, energy):
    """Elastic scattering with the cross sections, C's and D's angles, in
    normal and inverse kinematics (two solutions of D's angle, or of C's)."""
    r = tamsor.Reaction(notation)
    for kind in ("lab", "lab_d", "cm"):
        angles = [0.0, 5.0, 30.0, 89.5, 90.0, 120.0, 180.0]
        out = calc_json(calc, [notation, "--energy", repr(energy), KINDS[kind], listed(angles), "--rutherford"])
        result = r.kinematics(energy, rutherford=True, **{kind: angles})
        assert_rows_match(result, out)
        assert {"rutherford_cm", "rutherford_lab_c", "rutherford_lab_d"} <= set(result.columns)
    barrier = out["blocks"][0]["coulomb_barrier"]
    assert tamsor.coulomb_barrier(r) == (barrier["radius_fm"], barrier["cm_mev"], barrier["lab_mev"])


def test_photon_meson_and_particle_file_rows(calc):
    """C a photon (every angle) and a J/psi from a particle file (a forward cone)."""
    out = calc_json(calc, ["12C(p,g)13N", "--energy", "2,20", "--cm", "0:180:15", "--level", "0,2.365"])
    assert_rows_match(tamsor.Reaction("12C(p,g)13N").kinematics([2.0, 20.0], cm=np.arange(0, 181, 15.0),
                                                                 level=[0.0, 2.365]), out)
    par = os.path.join(SOURCE, "tests", "calc", "fixtures", "gpjpsi.par")
    out = calc_json(calc, ["p(g,J/psi)p", "--particle-file", par, "--energy", "8500", "--lab", "0,2,3"])
    r = tamsor.Reaction("p(g,J/psi)p", particle_file=par)
    assert r.mass_source == par
    result = r.kinematics(8500, lab=[0, 2, 3])
    assert_rows_match(result, out)
    assert list(result.branch_c) == ["forward", "backward", "forward", "backward", ""]


def test_every_energy_with_every_angle_in_c_order():
    """Inputs of any shape are taken flat; `point` names the (level, energy,
    angle) of each row, whose two solutions share it; scalars and one-element
    lists give the same rows."""
    r = tamsor.Reaction("7Li(p,n)7Be")
    energies = np.array([[1.85, 1.9, 1.91], [2.5, 3.0, 10.0]])
    angles = np.array([0.0, 5.0, 30.0, 170.0])
    result = r.kinematics(energies, lab=angles, level=[0.0, 0.429])
    points = np.arange(2 * 6 * 4)
    assert set(result.point) == set(points)
    assert np.all(np.diff(result.point) >= 0)
    first = np.searchsorted(result.point, points)
    assert (result.energy[first] == np.tile(np.repeat(energies.ravel(), 4), 2)).all()
    assert (result.requested[first] == np.tile(angles, 12)).all()
    assert (result.level_d[first] == np.repeat([0.0, 0.429], 24)).all()
    twice = np.bincount(result.point) == 2
    assert twice.any() and (result.branch_c[np.isin(result.point, points[twice])] != "single").all()
    one = r.kinematics(2.5, lab=30.0)
    listed_ = r.kinematics([2.5], lab=[30.0])
    assert one.columns == listed_.columns
    for key in one.columns:
        assert np.array_equal(one[key], listed_[key]) if one[key].dtype.kind != "f" else \
            np.array_equal(one[key], listed_[key], equal_nan=True)
    # Frames and cones keep the energies' shape; missing masses broadcast.
    assert r.frame(energies)["beta"].shape == (2, 3) and r.cone(energies)["kind_c"].shape == (2, 3)
    assert isinstance(r.frame(3.0)["beta"], float) and isinstance(r.cone(3.0)["kind_d"], str)
    mm = r.missing_mass(np.array([[2.0], [3.0], [4.0]]), [0.0, 10.0, 20.0, 30.0], 0.3)
    assert mm["excitation_d"].shape == (3, 4) and mm["reason"].shape == (3, 4)


def test_bad_values_inside_arrays_give_their_rows_a_note():
    r = tamsor.Reaction("7Li(p,n)7Be")
    result = r.kinematics([3.0, -1.0, np.nan], lab=[10.0, 200.0, np.nan, -0.5])
    good = r.kinematics(3.0, lab=10.0)
    notes = list(result.note)
    assert notes[0] == "" and result.kinetic_c[0] == good.kinetic_c[0]
    assert notes[1:4] == [f"an angle must lie between 0 and 180 degrees ({x})" for x in ("200", "nan", "-0.5")]
    assert notes[4:8] == ["the projectile energy must not be negative (-1)"] * 4
    assert notes[8:] == ["the projectile energy must be a finite number (nan)"] * 4
    numbers = [c for c in result.columns if c not in INDEX]
    assert all(np.isnan(result[c][1:]).all() for c in numbers)
    assert (result.branch_c[1:] == "").all()
    assert np.isnan(result.requested[2]) and result.requested[1] == 200.0
    frame = r.frame([3.0, -2.0])
    assert frame["reason"][1] == "the projectile energy must not be negative (-2)" and np.isnan(frame["beta"][1])
    mm = r.missing_mass([3.0, np.inf], 10.0, [0.5, 0.5])
    assert mm["reason"][1] == "the projectile energy must be a finite number (inf)"


def calc_message(calc, args):
    done = subprocess.run([calc, *args], capture_output=True, text=True)
    assert done.returncode != 0
    return done.stderr.strip().removeprefix("tamsor-calc: ")


@pytest.mark.parametrize("kwargs,option,words", [
    (dict(energy=-1.0, lab=10), ["--energy", "-1", "--lab", "10"], "energy: "),
    (dict(energy=3.0, lab=200.0), ["--energy", "3", "--lab", "200"], "lab: "),
    (dict(energy=3.0, lab_d=-1.0), ["--energy", "3", "--lab-d=-1"], "lab_d: "),
    (dict(energy=3.0, lab=10, charge_c=1), ["--energy", "3", "--lab", "10", "--charge-c", "1"], "charge_c: "),
    (dict(energy=3.0, lab=10, charge_d=5), ["--energy", "3", "--lab", "10", "--charge-d", "5"], "charge_d: "),
    (dict(energy=3.0, lab=10, flight_path=0.0), ["--energy", "3", "--lab", "10", "--flight-path", "0"],
     "flight_path: "),
    (dict(energy=3.0, lab=10, rutherford=True), ["--energy", "3", "--lab", "10", "--rutherford"], "rutherford"),
])
def test_refused_arguments_say_what_tamsor_calc_says(calc, kwargs, option, words):
    """The same words as the command's, the option named as the argument."""
    with pytest.raises(ValueError) as refused:
        tamsor.Reaction("7Li(p,n)7Be").kinematics(**kwargs)
    theirs = calc_message(calc, ["7Li(p,n)7Be", *option])
    assert theirs.startswith("--" + words.removesuffix(": ").replace("_", "-"))
    assert str(refused.value) == re.sub(r"^--([a-z-]+)", lambda m: m.group(1).replace("-", "_"), theirs)


@pytest.mark.parametrize("call,error,words", [
    (lambda r: r.kinematics(3.0), ValueError, "give the angles (deg) with one of lab=, cm= or lab_d="),
    (lambda r: r.kinematics(3.0, lab=1, cm=2), ValueError, "one of lab=, cm= or lab_d="),
    (lambda r: r.kinematics(np.nan, cm=10), ValueError, "energy: the projectile energy must be a finite number (nan)"),
    (lambda r: r.kinematics(3.0, lab=10, level=[0, -2]), ValueError,
     "level at flat index 1: an excitation energy must not be negative (-2)"),
    (lambda r: r.kinematics(["x"], lab=10), ValueError, "energy: the values do not make an array of numbers"),
    (lambda r: r.kinematics("3", lab=10), TypeError, "energy: a number or an array of numbers, not str"),
    (lambda r: r.kinematics(3.0, lab=10, charge_c=1.5), TypeError, "charge_c: a charge state"),
    (lambda r: r.frame(3.0, level=-1), ValueError, "level: an excitation energy must not be negative (-1)"),
    (lambda r: r.missing_mass(-3.0, 10, 1), ValueError, "energy: the projectile energy must not be negative (-3)"),
    (lambda r: r.missing_mass([1, 2], [1, 2, 3], 1), ValueError, "do not broadcast together"),
    (lambda r: r.cone_energy_ranges(particle="E"), ValueError, "particle: 'C' or 'D'"),
    (lambda r: tamsor.magnetic_rigidity(10.0, 0), ValueError, "charge: a charge state other than 0"),
    (lambda r: tamsor.time_of_flight(-1, 0.5), ValueError, "flight_path: the flight path must be above 0 m"),
])
def test_refusals_of_the_array_calls(call, error, words):
    with pytest.raises(error) as refused:
        call(tamsor.Reaction("7Li(p,n)7Be"))
    assert type(refused.value) is error and words in str(refused.value)


def test_particle_file_refusals(tmp_path):
    with pytest.raises(OSError, match="cannot read"):
        tamsor.Reaction("p(g,J/psi)p", particle_file=tmp_path / "none.par")
    bad = tmp_path / "bad.par"
    bad.write_text("not a particle file\n")
    with pytest.raises(ValueError, match="does not read as one"):
        tamsor.Reaction("p(g,J/psi)p", particle_file=bad)


@pytest.mark.parametrize("notation,levels,angles", [
    ("7Li(p,n)7Be", [0.0, 0.429], [0.0, 3.0, 8.0]),
    ("12C(d,p)13C", [0.0, 3.089, 3.685], [0.0, 10.0, 45.0, 90.0, 150.0, 180.0]),
    ("1H(132Sn,p)132Sn", [0.0, 4.041], [20.0, 60.0, 85.0]),
    ("2H(132Sn,p)133Sn", [0.0, 1.561, 2.005], [95.0, 120.0, 150.0, 170.0]),
])
def test_missing_mass_gives_back_the_level(calc, notation, levels, angles):
    """Kinematics to T_C at a lab angle of C, and missing_mass of (E, angle,
    T_C) back to the level of D: on arrays, in normal and inverse
    kinematics, both solutions; and each point as tamsor-calc computes it."""
    r = tamsor.Reaction(notation)
    energies = r.threshold(levels[-1]) + np.array([0.2, 3.0, 40.0]) * (r.masses.a / 938.0)
    rows = r.kinematics(energies, lab=angles, level=levels)
    ok = rows.branch_c != ""
    assert ok.sum() >= len(angles)
    mm = r.missing_mass(rows.energy[ok], rows.lab_angle_c[ok], rows.kinetic_c[ok])
    assert np.allclose(mm["excitation_d"], rows.level_d[ok], rtol=0, atol=1e-6)
    assert np.allclose(mm["cm_angle_c"], rows.cm_angle_c[ok], rtol=0, atol=1e-5)
    assert list(mm["reason"]).count("") + sum("below the ground state" in x for x in mm["reason"]) == ok.sum()
    # The same bits as the command's measured points.
    e = float(energies[1])
    pick = ok & (rows.energy == e)
    out = calc_json(calc, [notation, "--energy", repr(e), "--missing-mass", "--angle",
                           listed(rows.lab_angle_c[pick]), "--kinetic", listed(rows.kinetic_c[pick])])
    mm = r.missing_mass(e, rows.lab_angle_c[pick], rows.kinetic_c[pick])
    for i, p in enumerate(out["points"]):
        for key in ("excitation_d", "invariant_mass_d", "cm_angle_c", "dex_dt_c", "dex_dtheta_c"):
            assert same_double(mm[key][i], p.get(key)), key
        assert mm["reason"][i] == p.get("reason", "")


def test_unreachable_points_say_why(calc):
    r = tamsor.Reaction("12C(d,p)13C")
    angles, kinetic = [10.0, 200.0, 10.0, 10.0, 10.0], [5.0, 5.0, 0.0, 5e4, 19.0]
    # The command refuses a point outside 0 to 180 degrees as a whole request;
    # inside an array it is that point's reason, in the command's words.
    kept = [0, 2, 3, 4]
    out = calc_json(calc, ["12C(d,p)13C", "--energy", "10", "--missing-mass",
                           "--angle", listed([angles[i] for i in kept]),
                           "--kinetic", listed([kinetic[i] for i in kept])])
    mm = r.missing_mass(10.0, angles, kinetic)
    assert [mm["reason"][i] for i in kept] == [p.get("reason", "") for p in out["points"]]
    assert "between 0 and 180 degrees" in mm["reason"][1]
    assert all(mm["reason"][1:4]) and np.isnan(mm["excitation_d"][1:4]).all()
    assert mm["excitation_d"][4] < 0 and "below the ground state" in mm["reason"][4]


def test_helpers_are_the_rows_columns():
    """B rho and times of flight of the rows from the helpers, bit for bit;
    the Rutherford c.m. cross section as its closed form."""
    r = tamsor.Reaction("12C(d,p)13C")
    rows = r.kinematics([5.0, 10.0], lab=[0.0, 30.0, 90.0], charge_d=3, flight_path=2.5)
    assert np.array_equal(tamsor.magnetic_rigidity(rows.momentum_c, 1), rows.brho_c)
    assert np.array_equal(tamsor.magnetic_rigidity(rows.momentum_d, 3), rows.brho_d)
    assert tamsor.magnetic_rigidity(float(rows.momentum_d[0]), -3) == rows.brho_d[0]
    assert np.array_equal(tamsor.time_of_flight(2.5, rows.beta_c), rows.tof_c)
    assert tamsor.time_of_flight(2.5, 0.0) is None and np.isnan(tamsor.time_of_flight(2.5, [0.0]))[0]
    theta = np.array([10.0, 60.0, 179.0])
    expected = 10 * (6 * 82 * 1.43996 / (2 * 50.0 * 0.1)) ** 2 / np.sin(np.radians(theta) / 2) ** 4
    assert np.allclose(tamsor.rutherford_cm(6, 82, 50.0, 0.1, theta), expected, rtol=1e-13, atol=0)
    assert tamsor.sommerfeld_parameter(2, 82, 0.1) == pytest.approx(2 * 82 * 1.43996 / (197.3269804 * 0.1))


def test_result_units_and_mapping():
    r = tamsor.Reaction("7Li(p,n)7Be")
    rows = r.kinematics(2.0, lab=[0.0, 10.0], flight_path=1.0)
    assert rows.units["kinetic_c"] == "MeV" and rows.units["tof_c"] == "ns" and rows.units["requested"] == "deg"
    assert rows.units["jacobian_c"] == tamsor._core.columns["jacobian_c"][1]
    assert list(dict(rows)) == list(rows.columns) and rows["note"].dtype == object
    assert rows.branch_c.dtype.kind == "U" and all(rows[c].dtype == np.float64 for c in rows.columns
                                                    if c not in INDEX)
    with pytest.raises(AttributeError, match="no column"):
        rows.nothing
    try:
        import pandas  # noqa: F401
    except ImportError:
        with pytest.raises(ImportError, match="to_pandas needs pandas"):
            rows.to_pandas()
    else:
        frame = rows.to_pandas()
        assert list(frame.columns) == list(rows.columns) and frame.attrs["units"] == rows.units
    assert tamsor.__version__ == tamsor._core.__version__ and tamsor.__version__.count(".") >= 1


@pytest.mark.parametrize("kind", ["lab", "lab_d", "cm"])
def test_threads_share_a_grid_into_the_same_rows(kind):
    """A grid large enough to be shared out gives the rows of one thread, in
    order, with the notes of bad values and of angles beyond the cone (whose
    rows each thread counts before it writes them: two inside a forward cone
    of C or of D)."""
    r = tamsor.Reaction("7Li(p,n)7Be")
    energies = np.concatenate([[1.0, -1.0], np.linspace(1.881, 1.95, 60)])
    angles = np.concatenate([np.linspace(0, 180, 1800), [np.nan]])
    one = r.kinematics(energies, **{kind: angles}, flight_path=1.5, threads=1)
    for threads in (2, 3, 7):
        shared = r.kinematics(energies, **{kind: angles}, flight_path=1.5, threads=threads)
        more = one.rows > energies.size * angles.size
        assert shared.columns == one.columns and shared.rows == one.rows and more == (kind != "cm")
        for key in one.columns:
            a, b = one[key], shared[key]
            assert np.array_equal(a, b, equal_nan=True) if a.dtype.kind == "f" else (a == b).all(), key
    assert len(set(one.note)) > (4 if kind != "cm" else 3)


def test_empty_grids_and_the_package_examples():
    r = tamsor.Reaction("7Li(p,n)7Be")
    for result in (r.kinematics([], lab=10.0), r.kinematics(2.0, cm=np.array([]))):
        assert result.rows == 0 and result.columns[-1] == "note"
    import doctest
    assert doctest.testmod(tamsor).failed == 0
