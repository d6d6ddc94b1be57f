"""The target in the module: the rows, measured points and sigma(Ex) budget
the same as tamsor-calc's --target runs bit for bit, the vertex round trip
over arrays, and the refusals of bad tables as ValueErrors with their
messages. The physics itself is checked against an energy loss of its own
in tests/calc/target_runs.py; here it is the module's side."""
import csv
import io
import os
import subprocess

import numpy as np
import pytest

import tamsor
from conftest import SOURCE, TABLE_2012

REACTION = "2H(30Mg,p)31Mg"


@pytest.fixture(scope="module")
def tables():
    """The real SRIM tables of d(30Mg,p)31Mg in CD2 beside the clone (or where
    TAMSOR_STOPPING_TABLES says); a test needing them fails without them."""
    if os.environ.get("TAMSOR_STOPPING_TABLES_ABSENT"):
        pytest.skip("the real stopping tables are not beside the clone (CI requires them)")
    folder = os.environ.get("TAMSOR_STOPPING_TABLES") or os.path.join(SOURCE, "..", "shared", "data", "stopping")
    names = dict(a="srim2013_30Mg_in_CD2.txt", c="srim2013_1H_in_CD2.txt", d="srim2013_31Mg_in_CD2.txt",
                 si="srim2013_1H_in_Si.txt", he="srim2013_4He_in_Al.txt")
    paths = {k: os.path.join(folder, v) for k, v in names.items()}
    missing = [p for p in paths.values() if not os.path.exists(p)]
    if missing:
        pytest.fail(f"the stopping tables are not there: {missing}")
    return paths


@pytest.fixture(scope="module")
def target(tables):
    return tamsor.Target("CD2", "0.5mg/cm2", stopping_a=tamsor.StoppingTable(tables["a"]),
                         stopping_c=tamsor.StoppingTable(tables["c"]), stopping_d=tables["d"],
                         tilt=10, depth=0.4,
                         layers_c=[tamsor.Layer("Si", "0.5um", tamsor.StoppingTable(tables["si"]))])


def calc_csv(calc, tables, *extra):
    args = [calc, REACTION, "--energy", "300", "--table", TABLE_2012, "--target", "CD2:0.5mg/cm2",
            "--stopping-a", tables["a"], "--stopping-c", tables["c"], "--stopping-d", tables["d"],
            "--tilt", "10", "--depth", "0.4", "--layer", f"Si:0.5um:{tables['si']}", "--csv", "-", *extra]
    p = subprocess.run(args, capture_output=True, text=True, check=True)
    return list(csv.DictReader(io.StringIO(p.stdout)))


def test_rows_and_budget_are_tamsor_calc_s(calc, tables, target):
    r = tamsor.Reaction(REACTION, table=TABLE_2012)
    widths = dict(beam_spread="0.1%", divergence=0.2, angle_resolution=0.5, energy_resolution=0.03)
    got = r.resolution(300, np.arange(95, 176, 20.0), target, level=[0, 0.221], **widths)
    want = calc_csv(calc, tables, "--lab", "95:175:20", "--level", "0,0.221", "--resolution", "--beam-spread",
                    "0.1%", "--divergence", "0.2", "--angle-resolution", "0.5", "--energy-resolution", "0.03")
    assert got.rows == len(want) == 10
    for key in ("energy_at_reaction", "kinetic_c", "kinetic_c_detector", "loss_c", "straggling_c",
                "kinetic_d_detector", "sigma_thickness", "sigma_ex", "fwhm_ex"):
        csv_name = tamsor._core.columns[key][0]
        assert list(got[key]) == [float(w[csv_name]) for w in want], key
    assert list(got.straggling_by_c) == [w["straggling of C by"] for w in want]
    assert set(got.straggling_by_c) == {"Bohr"}  # the default, in both
    assert got.units["fwhm_ex"] == "MeV" and got.energy[0] == 300
    plain = r.kinematics(300, lab=[95.0], target=target)
    assert "sigma_ex" not in plain.columns and plain.kinetic_c_detector[0] == got.kinetic_c_detector[0]


def test_measured_energies_back_to_the_vertex_over_arrays(target):
    r = tamsor.Reaction(REACTION, table=TABLE_2012)
    rng = np.random.default_rng(7)
    angles = rng.uniform(92, 178, 20000)
    level = 0.221
    rows = r.kinematics(300, lab=angles, level=level, target=target)
    # Near 100 degrees the protons graze the target tilted by 10 and stop in it.
    out = np.isfinite(rows.kinetic_c_detector)
    assert np.all(rows.stopped_c[~out] != "") and np.all(np.abs(rows.lab_angle_c[~out] - 100) < 1)
    assert out.sum() > 19000
    back = r.missing_mass(300, rows.lab_angle_c[out], rows.kinetic_c_detector[out], target=target)
    np.testing.assert_allclose(back.excitation_d, level, rtol=1e-9, atol=0)
    np.testing.assert_allclose(back.kinetic_c_vertex, rows.kinetic_c[out], rtol=1e-9)
    assert np.all(back.energy_at_reaction == rows.energy_at_reaction[out])
    assert np.all(np.isfinite(back.dex_dbeam)) and np.all(back.dex_dt_c < 0)


def test_the_table_as_numpy_rows(tables):
    t = tamsor.StoppingTable(tables["c"])
    assert (t.format, t.ion_z, t.density_g_cm3) == ("SRIM", 1, 0.9)
    assert t.energy.shape == t.electronic.shape == t.longitudinal_straggling.shape
    assert np.all(np.diff(t.energy) > 0) and t.energy[0] == pytest.approx(0.01)


def test_bad_tables_and_targets_are_refused_with_their_messages(tables, tmp_path):
    cut = tmp_path / "cut.txt"
    cut.write_bytes(open(tables["c"], "rb").read()[:3000] + b"  5.00 MeV   6.574E-02  3.2")
    with pytest.raises(ValueError, match=rf"{cut}:\d+: "):
        tamsor.StoppingTable(cut)
    r = tamsor.Reaction(REACTION, table=TABLE_2012)
    another_z = tamsor.Target("CD2", 0.5, stopping_a=tables["a"], stopping_c=tables["he"])
    with pytest.raises(ValueError, match=r"is a table for Z = 2, not for p \(Z = 1\)"):
        r.kinematics(300, lab=100, target=another_z)
    beyond = tamsor.Target("CD2", 0.5, stopping_a=tables["a"], stopping_c=tables["c"])
    with pytest.raises(ValueError, match=r"the beam: .*outside the table"):
        r.kinematics(2e5, lab=100, target=beyond)
    with pytest.raises(ValueError, match=r"has no unit"):
        tamsor.Target("CD2", "0.5", stopping_a=tables["a"])
    with pytest.raises(TypeError, match=r"tamsor.Layer"):
        tamsor.Target("CD2", 0.5, stopping_a=tables["a"], layers_c=["Si:1um"])


def test_what_a_target_cannot_be_asked_with(target):
    # The command's refusals: an excited entrance pair, c.m. angles, a scan.
    r = tamsor.Reaction(REACTION, table=TABLE_2012)
    for extra in (dict(level_a=0.5), dict(level_b=0.5), dict(cm_convention="light-partner")):
        with pytest.raises(ValueError, match=r"with a target: lab= or lab_d=, level= and level_c= only"):
            r.kinematics(300, lab=[120.0], target=target, **extra)
    with pytest.raises(ValueError, match=r"with a target: level_c= only"):
        r.missing_mass(300, [120.0], [3.0], level_a=0.5, target=target)
    with pytest.raises(ValueError, match=r"follows no particle through a target"):
        tamsor.scan_channels(projectile="30Mg", target=target, energy=300)
