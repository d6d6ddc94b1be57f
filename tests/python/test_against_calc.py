"""The module against tamsor-calc --json on random reactions of the shipped
tables: the same engine and look-up, so the same masses, Q-values and
thresholds bit for bit, and the same refusals with the same messages."""
import json
import random
import subprocess

import numpy as np
import pytest

import tamsor
from conftest import TABLE_2012, TABLE_2020

LIGHT = ["p", "n", "d", "t", "3He", "a", "g", "6Li", "12C"]


def nuclides_of(table):
    """(Z, A, symbol) of every line of the 2012 table, read by its columns."""
    found = []
    with open(table, encoding="latin-1") as f:
        for number, line in enumerate(f, 1):
            if number >= 40 and len(line) > 23:
                z, a, symbol = int(line[9:14]), int(line[14:19]), line[20:23].strip()
                if z >= 1:
                    found.append((z, a, symbol))
    return found


def random_reactions(count, seed):
    rng = random.Random(seed)
    targets = nuclides_of(TABLE_2012)
    cases = []
    for _ in range(count):
        z, a, symbol = rng.choice(targets)
        notation = f"{a}{symbol}({rng.choice(LIGHT)},{rng.choice(LIGHT)})"
        levels = [0.0] + sorted(round(rng.uniform(0, 20), 3) for _ in range(2))
        cases.append((notation, levels, rng.random() < 0.3, rng.random() < 0.3))
    return cases


# Beside the random ones, reactions that the notation reader refuses, a meson
# and a nuclide the table does not have.
REFUSED = [(n, [0.0], False, False) for n in
           ("7Li(p,a)5He", "7Li(p,x)", "250Og(p,n)", "2H(p,6Li)", "7Li(p,pi+)", "1H(p,g)")]
CASES = random_reactions(40, 20261230) + REFUSED


def run_calc(calc, notation, levels, table, atomic):
    cmd = [calc, notation, "--energy", "50", "--json", "--table", table,
           "--level", ",".join(repr(x) for x in levels)]
    if atomic:
        cmd.append("--atomic")
    return subprocess.run(cmd, capture_output=True, text=True)


@pytest.mark.parametrize("notation,levels,ame2020,atomic", CASES)
def test_same_numbers_or_same_refusal_as_tamsor_calc(calc, notation, levels, ame2020, atomic):
    table = TABLE_2020 if ame2020 else TABLE_2012
    done = run_calc(calc, notation, levels, table, atomic)
    if done.returncode != 0:
        # Refused by both, with the same words: a notation or a reaction that
        # cannot exist (ValueError), a particle the table has no mass of
        # (LookupError).
        message = done.stderr.strip().removeprefix("tamsor-calc: ")
        with pytest.raises((ValueError, LookupError)) as refused:
            tamsor.Reaction(notation, table=table, atomic=atomic)
        assert str(refused.value) == message
        of_masses = "mass table" in message or message.startswith("the masses of")
        expected = LookupError if of_masses else ValueError
        assert type(refused.value) is expected
        return
    out = json.loads(done.stdout)
    r = tamsor.Reaction(notation, table=table, atomic=atomic)
    assert r.notation == out["reaction"]
    assert r.atomic == out["atomic_masses"] == atomic
    assert r.mev_per_u == out["mev_per_u"]
    slots = [out["particles"][s] for s in "ABCD"]
    assert r.particles == tuple(p["name"] for p in slots)
    assert r.nuclides == tuple((p["Z"], p["A"]) for p in slots)
    assert r.mass_u == tuple(p["mass_u"] for p in slots)
    assert tuple(r.masses) == tuple(p["rest_energy_mev"] for p in slots)
    blocks = out["blocks"]
    assert [b["level_d"] for b in blocks] == levels
    for b in blocks:
        assert r.q_value(b["level_d"]) == b["q_value"]
        threshold = b["threshold"] if b["threshold"] is not None else 0.0
        assert r.threshold(b["level_d"]) == threshold
    # The array path gives the same bits as one level at a time.
    assert r.q_value(np.array(levels)).tolist() == [b["q_value"] for b in blocks]
    assert r.threshold(levels).tolist() == [b["threshold"] or 0.0 for b in blocks]


def test_random_reactions_reach_both_outcomes():
    """The cases hold reactions computed and both kinds of refusal."""
    outcomes = set()
    for notation, _, ame2020, atomic in CASES:
        try:
            tamsor.Reaction(notation, table=TABLE_2020 if ame2020 else TABLE_2012, atomic=atomic)
            outcomes.add("computed")
        except (ValueError, LookupError) as e:
            outcomes.add(type(e).__name__)
    assert outcomes == {"computed", "ValueError", "LookupError"}


@pytest.mark.parametrize("notation", ["7Li(p,n)7Be", "208Pb(p,t)", "12C(a,g)"])
def test_shipped_tables_are_the_source_trees(calc, notation):
    """Without a table the module takes the 2012 table it ships, with
    ame2020=True the 2020 one: the numbers of tamsor-calc on the tables of the
    source tree."""
    for ame2020, table in ((False, TABLE_2012), (True, TABLE_2020)):
        out = json.loads(run_calc(calc, notation, [0.0], table, False).stdout)
        r = tamsor.Reaction(notation, ame2020=ame2020)
        assert r.q_value() == out["blocks"][0]["q_value"]
        assert r.mass_u == tuple(out["particles"][s]["mass_u"] for s in "ABCD")
        assert r.mass_source.endswith(table.rsplit("/", 1)[1] + (" (2020 layout, converted)" if ame2020 else ""))
