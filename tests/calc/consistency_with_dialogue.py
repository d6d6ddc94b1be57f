#!/usr/bin/env python3
"""tamsor-calc against the dialogue: the same reactions, energies and angles.

Random reactions from the shipped mass table (light-ion reactions, inverse
kinematics with heavy projectiles, elastic and inelastic scattering, capture
with a photon as D, excited levels of D, nuclear and atomic masses, laboratory
and c.m. angles) are computed by tamsor-calc (--json, full precision) and typed
into the dialogue, tamsor, as one answer deck. Every number the dialogue
prints in tamsout.txt (the head of each result block and every row) and in the
threshold, cone and cone-range reports of response.log is compared with
tamsor-calc's value rounded the way that field prints: they must agree within
one unit of the last printed digit. The threshold search of the dialogue stops
when the c.m. energy is within 1e-7 MeV of m_C + m_D, which is up to
1e-7 W / m_B MeV in the laboratory energy: its threshold may differ by that
much more; its cone-range end lies 2.1e-6 MeV inside the range.

Energies within 1e-4 (relative) of a threshold and laboratory angles within
0.02 degrees of a cone's edge are not typed: there the dialogue's searches and
the closed forms may, within their tolerances, put an angle on different sides
of the edge. Nor are energies at which the dialogue's c.m. momentum of C and D,
sqrt(E*^2 - m_C^2), loses more than 1e-7 of itself to cancellation (radiative
capture into a heavy nucleus just above its threshold): tamsor-calc takes it from
the Kallen function instead. Where the dialogue subtracts a rest energy from a
total energy (the kinetic energies, the momentum of D from E_D^2 - m_D^2 in its
Jacobian), its value carries that rounding, and the allowance grows by it.

  consistency_with_dialogue.py --tamsor T --calc C --table mass12.dat
                               [--reactions 2000] [--seed 1] [--ame2020 --table-tool X]
Exit status 0 when no number differs beyond its printed digits.
"""

import argparse
import concurrent.futures
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

SYMBOLS = ("n H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn "
           "Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce "
           "Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn "
           "Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr Rf Db Sg Bh Hs Mt Ds Rg Cn Nh Fl "
           "Mc Lv Ts Og").split()

EPS = 2.0 ** -52

LIGHT = [(1, 1), (0, 1), (1, 2), (1, 3), (2, 3), (2, 4), (3, 6), (3, 7), (6, 12), (8, 16)]
EJECTILES = [(0, 1), (1, 1), (1, 2), (1, 3), (2, 3), (2, 4)]


def name(z, a):
    if z == 0 and a == 0:
        return "g"
    return f"{a}{SYMBOLS[z]}"


def read_table(path):
    """(Z, A) -> mass excess in keV of the nuclides with experimental masses."""
    table = {}
    with open(path, encoding="latin-1") as f:
        for n, line in enumerate(f, 1):
            if n < 40:
                continue
            try:
                z, a = int(line[9:14]), int(line[14:19])
            except ValueError:
                continue
            field = line[28:41]
            if "#" in field or "*" in field:
                continue
            try:
                table[(z, a)] = float(field)
            except ValueError:
                pass
    return table


# ------------------------------------------------------------------ reactions

def random_reaction(rng, table):
    """Z, A of projectile, target, ejectile and residual, all in the table."""
    keys = list(table)
    for _ in range(1000):
        kind = rng.random()
        if kind < 0.55:  # light ion on any nucleus
            a = rng.choice(LIGHT)
            b = rng.choice(keys)
            c = rng.choice(EJECTILES + [a])
        elif kind < 0.75:  # inverse kinematics: a heavy beam on a light target
            a = rng.choice(keys)
            b = rng.choice([(1, 1), (1, 2), (1, 3), (2, 4)])
            c = rng.choice(EJECTILES)
        elif kind < 0.9:  # elastic or inelastic scattering
            a = rng.choice(LIGHT + [rng.choice(keys)])
            b = rng.choice(keys)
            c = a
        else:  # capture: C the compound nucleus, D a photon
            a = rng.choice(LIGHT[:6])
            b = rng.choice(keys)
            c = (a[0] + b[0], a[1] + b[1])
        d = (a[0] + b[0] - c[0], a[1] + b[1] - c[1])
        if b[1] < 1 or a[1] < 1:
            continue
        if d != (0, 0) and d not in table:
            continue
        if c not in table or a not in table or b not in table:
            continue
        return a, b, c, d
    raise RuntimeError("no reaction found")


def rough_threshold(table, a, b, c, d):
    """-Q (A_A + A_B) / A_B from the mass excesses: enough to choose energies."""
    ex = lambda n: 0.0 if n == (0, 0) else table[n] / 1000
    q = ex(a) + ex(b) - ex(c) - ex(d)
    return max(0.0, -q * (a[1] + b[1]) / b[1]), q


def number_text(x, digits=6):
    """At most 12 characters, as a numeric answer of the dialogue takes it."""
    for p in range(digits, 0, -1):
        t = f"{x:.{p}g}"
        if len(t) <= 12 and "e" not in t:
            return t
    return f"{x:.1f}"[:12]


def plan_reaction(rng, table):
    a, b, c, d = random_reaction(rng, table)
    thr, q = rough_threshold(table, a, b, c, d)
    plan = {"particles": (a, b, c, d), "atomic": rng.random() < 0.15}
    plan["notation"] = f"{name(*b)}({name(*a)},{name(*c)}){name(*d) if d != (0, 0) else 'g'}"
    # Levels of D: the ground state, or a small table (not for a photon).
    if d != (0, 0) and rng.random() < 0.2:
        plan["levels"] = [0.0] + sorted(round(rng.uniform(0.1, 6), 3) for _ in range(rng.randint(1, 2)))
    else:
        plan["levels"] = [0.0]
    top_level = max(plan["levels"])
    thr_top = thr + top_level * (a[1] + b[1]) / b[1]
    # Energies: above the threshold of the highest level mostly, a few below.
    per_u = a[1] if a[1] > 20 else 1
    energies = []
    wanted = rng.randint(1, 3)
    while len(energies) < wanted:
        r = rng.random()
        if thr_top > 0 and r < 0.1:
            e = thr_top * rng.uniform(0.3, 0.95)
        elif thr_top > 0 and r < 0.6:
            e = thr_top * (1 + 10 ** rng.uniform(-3, 0.5))
        else:
            e = max(thr_top * 1.01, per_u * 10 ** rng.uniform(-0.5, 2.3))
        if rng.random() < 0.03:
            e = 10000 + rng.uniform(0, 9000)  # printed in exponent form
        if e >= 0.001:
            energies.append(float(number_text(e)))
    plan["energies"] = sorted(set(energies))
    plan["cm"] = rng.random() < 0.25
    n = rng.randint(2, 7)
    if plan["cm"]:
        angles = [rng.uniform(0, 180) for _ in range(n)]
    else:
        angles = [rng.uniform(0, 179.5) if rng.random() < 0.6 else rng.uniform(0, 45) for _ in range(n)]
        if rng.random() < 0.3:
            angles[0] = 0.0
    plan["angles"] = sorted(set(float(f"{x:.4f}") for x in angles))
    return plan


def calc_args(plan, ame2020):
    args = [plan["notation"], "--json", "--energy", ",".join(repr(e) for e in plan["energies"])]
    args += ["--level", ",".join(repr(x) for x in plan["levels"])]
    args += ["--cm" if plan["cm"] else "--lab", ",".join(repr(x) for x in plan["angles"])]
    if plan["atomic"]:
        args.append("--atomic")
    if ame2020:
        args.append("--ame2020")
    return args


def run_calc(calc, plan, ame2020):
    p = subprocess.run([calc] + calc_args(plan, ame2020), capture_output=True, text=True, timeout=60)
    if p.returncode != 0:
        raise RuntimeError(f"tamsor-calc {calc_args(plan, ame2020)}: status {p.returncode}: {p.stderr}")
    return json.loads(p.stdout)


def keep_typed(plan, result):
    """Drops the energies near a threshold and the angles near a cone edge."""
    blocks = result["blocks"]
    near_thr = set()
    bad_angles = set()
    for b in blocks:
        if b["threshold"] is not None:
            t = b["threshold"]
            if abs(b["energy"] - t) < max(1e-4 * t, 1e-3):
                near_thr.add(b["energy"])
        if b["below_threshold"]:
            continue
        # The dialogue's c.m. momentum sqrt(E*^2 - m_C^2) keeps a relative error of
        # about eps E*^2 / p*^2: where that passes 1e-7 its digits are not its own.
        cm = b["cm"]
        if cm["cd_momentum"] == 0 or EPS * (cm["c_energy"] / cm["cd_momentum"]) ** 2 > 1e-7:
            near_thr.add(b["energy"])
        if plan["cm"]:
            continue
        cone = b["cone_c"]
        if cone["kind"] == "forward":
            if cone["half_angle"] > 89.9:
                near_thr.add(b["energy"])  # the dialogue takes a cone this wide as the hemisphere
            for a in plan["angles"]:
                if abs(a - cone["half_angle"]) < 0.02:
                    bad_angles.add(a)
        elif cone["kind"] == "hemisphere":
            for a in plan["angles"]:
                if abs(a - 90) < 0.02:
                    bad_angles.add(a)
    # C with the target's mass in an elastic channel moves as the target does
    # (g = 1, the hemisphere); the dialogue knows that only when C is no heavier
    # than D, and otherwise searches for a cone there is none of.
    parts = result["particles"]
    if (blocks and abs(blocks[0]["q_value"]) <= 1e-7 and plan["levels"] == [0.0]
            and abs(parts["C"]["rest_energy_mev"] - parts["B"]["rest_energy_mev"]) <= 1e-7
            and parts["C"]["rest_energy_mev"] > parts["D"]["rest_energy_mev"]):
        return False
    plan["energies"] = [e for e in plan["energies"] if e not in near_thr]
    plan["angles"] = [a for a in plan["angles"] if a not in bad_angles]
    return bool(plan["energies"]) and bool(plan["angles"])


# ------------------------------------------------------------------ the deck

def deck_lines(plan, last):
    a, b, c, d = plan["particles"]
    lines = [f"{a[0]} {a[1]} {b[0]} {b[1]} {c[0]} {c[1]}", "n", "y" if plan["atomic"] else "n"]
    levels = plan["levels"]
    if len(levels) > 1:
        lines += ["y", str(len(levels))] + [number_text(x) for x in levels]
    else:
        lines.append("n")
    lines.append("n")  # no particle file
    if len(levels) > 1:
        lines.append(f"{len(levels)},1")
    n = len(plan["angles"])
    for i, e in enumerate(plan["energies"]):
        lines += [number_text(e, 12), ""]
        lines.append(str(-n if plan["cm"] else n))
        lines += [f"{x:.4f}" for x in plan["angles"]]
        lines.append("n")  # no further angles
        if i + 1 < len(plan["energies"]):
            lines += ["y", "n"]  # the same reaction, the same levels
    lines += ["n", "n" if last else "y"]
    return lines


# ------------------------------------------------------------------ reading

def read_number(text):
    """A fixed or exponent field; '1.000-120' has lost its letter."""
    t = text.strip()
    if not t or "*" in t:
        return None
    m = re.fullmatch(r"([-+]?\d*\.\d*)([-+]\d{3})", t)
    if m:
        return float(m.group(1) + "E" + m.group(2))
    return float(t)


def field_unit(text):
    """One unit of the last printed digit of a field."""
    t = text.strip()
    m = re.fullmatch(r"[-+]?\d*\.(\d*)(?:E([-+]\d+)|([-+]\d{3}))?", t)
    decimals = len(m.group(1))
    exp = m.group(2) or m.group(3)
    return 10.0 ** ((int(exp) if exp else 0) - decimals)


def is_expo(text):
    return re.fullmatch(r"\s*[-+]?\d*\.\d*(E[-+]\d+|[-+]\d{3})", text) is not None


def fixed(x, w, d):
    return f"{x:{w}.{d}f}"


def expo(x, w, d):
    return f"{x:{w}.{d}E}"


class Comparison:
    def __init__(self):
        self.numbers = 0
        self.equal = 0
        self.one_unit = 0
        self.own_rounding = 0  # beyond one unit, within the dialogue's own rounding or search tolerance
        self.beyond = []
        self.skipped = 0
        self.skipped_where = []
        self.dialogue_faults = []

    def check(self, where, printed, value, fmt, extra=0.0):
        """printed: the dialogue's field text; value: tamsor-calc's; fmt(value) its rounding."""
        if value is None and printed.strip() in ("Inf", "Infinity", "-Inf", "-Infinity"):
            self.numbers += 1  # both without a finite value (the Lorentz factor of a photon)
            self.equal += 1
            return
        try:
            p = read_number(printed)
        except ValueError:
            p = None
        if p is None or value is None:
            # asterisks, or no finite number (the velocity factors of a photon)
            if p is None:
                self.skipped += 1
                self.skipped_where.append(f"{where}: {printed.strip()!r}")
            else:
                self.beyond.append(f"{where}: dialogue {printed.strip()!r}, tamsor-calc no finite number")
            return
        self.numbers += 1
        mine = fmt(value)
        r = read_number(mine)
        unit = max(field_unit(printed), field_unit(mine))
        diff = abs(p - r)
        if mine.strip() == printed.strip():
            self.equal += 1
        elif diff <= unit * (1 + 1e-9):
            self.one_unit += 1
        elif diff <= unit * (1 + 1e-9) + extra:
            self.own_rounding += 1
        else:
            self.beyond.append(f"{where}: dialogue {printed.strip()!r}, tamsor-calc {value!r} "
                               f"(rounded {mine.strip()!r})")


def parse_results(path):
    """The result blocks of tamsout.txt: head fields and row fields as text."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    blocks = []
    i = 4
    while i < len(lines):
        if not lines[i].startswith(" rest masses  incident"):
            i += 1
            continue
        b = {"lines": lines[i:i + 4]}
        i += 4
        b["level"] = None
        if lines[i].startswith(" particle D is in excited state of energy"):
            b["level"] = lines[i][41:51]
            i += 1
        b["incident"] = lines[i]
        b["cm"] = lines[i + 2:i + 7]
        i += 11
        rows = []
        while i < len(lines) and lines[i].strip():
            rows.append(lines[i])
            i += 1
        b["rows"] = rows
        blocks.append(b)
    return blocks


NUM = r"(\S+)"


def parse_log(path):
    """The reports of response.log as events, in order, with their numbers as printed."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    events = []
    i = 0
    while i < len(lines):
        s = lines[i]
        if s.strip() == "Input from 2012 Atomic Mass Tables":
            events.append(("reaction",))
        elif m := re.match(r" Threshold for +(\S+) MeV level is +(\S+) MeV", s):
            events.append(("threshold", m.group(1), m.group(2)))
        elif m := re.match(r" Projectile energy of +(\S+) MeV", s):
            m2 = re.match(r" is below threshold of *(\S+) MeV", lines[i + 1])
            events.append(("below", m.group(1), m2.group(1)))
            i += 1
        elif m := re.match(r" At E= *(\S+) MeV all", s):
            events.append(("outside", m.group(1)))
        elif m := re.match(r" At +(\S+) MeV half opening angle of cone is *(\S+) degrees", s):
            events.append(("cone", m.group(1), m.group(2)))
        elif s.startswith(" For the 0 MeV level the half angle"):
            events.append(("hemisphere",))
        elif m := re.match(r" For the +(\S+) MeV level the outgoing particles are in a forward cone with no high", s):
            events.append(("range", m.group(1), None))
        elif m := re.match(r" For the +(\S+) MeV level and projectile energies bet", s):
            m2 = re.match(r" *(\S+) MeV the outgoing", lines[i + 1])
            events.append(("range", m.group(1), m2.group(1)))
            i += 1
        elif m := re.match(r" incident lab ENERGY: +(\S+)", s):
            events.append(("block", m.group(1)))
        i += 1
    return events


# ------------------------------------------------------------------ comparing

def compare_reaction(cmp, k, plan, result, blocks, events):
    """Walks the dialogue's blocks and log events of reaction k against tamsor-calc."""
    tag = f"reaction {k} {plan['notation']}"
    parts = result["particles"]
    mev_per_u = result["mev_per_u"]
    by_key = {(b["level_d"], b["energy"]): b for b in result["blocks"]}
    rows_compared = 0

    def expect(kind):
        if not events or events[0][0] != kind:
            raise AssertionError(f"{tag}: expected a {kind} report in response.log, found "
                                 f"{events[0] if events else 'the end'}")
        return events.pop(0)

    def threshold_allowance(b):
        w = (parts["C"]["rest_energy_mev"] + parts["D"]["rest_energy_mev"] + b["level_d"])
        return 1e-7 * w / parts["B"]["rest_energy_mev"]

    expect("reaction")
    levels = plan["levels"]
    first = [by_key[(lv, plan["energies"][0])] for lv in levels]
    # The cone-range report of the level choice: when some level can have a cone.
    def possible(b):
        q, ma, mb, mc = b["q_value"], parts["A"]["rest_energy_mev"], parts["B"]["rest_energy_mev"], parts["C"]["rest_energy_mev"]
        return q < -1e-7 or (-1e-7 <= q <= 0 and ma >= mb) or (q > 0 and mc >= mb and ma >= mb)
    if any(possible(b) for b in first):
        for b in first:
            if b["q_value"] < -1e-7:
                ev = expect("threshold")
                cmp.check(f"{tag}: threshold report, level", ev[1], b["level_d"], lambda x: fixed(x, 9, 5))
                cmp.check(f"{tag}: threshold report", ev[2], b["threshold"], lambda x: fixed(x, 9, 5),
                          threshold_allowance(b))
            elastic_equal = abs(b["q_value"]) <= 1e-7 and abs(parts["A"]["rest_energy_mev"] - parts["D"]["rest_energy_mev"] - b["level_d"]) < 1e-7
            searched = not (elastic_equal or b["q_value"] > 1e-7)
            if searched and not b["cone_ranges_c"]:
                if events and events[0][0] == "range":
                    ev = events.pop(0)
                    if ev[2] is not None and read_number(ev[2]) < 1e-4 and b["threshold"] is None:
                        # The search runs down to T = 0, where p* is all rounding and
                        # the sign it decides on is noise: a range from 0 to 0.
                        cmp.dialogue_faults.append(f"{tag}: the dialogue's cone-range search ends at {ev[2].strip()} MeV in an elastic channel without a cone")
                    else:
                        cmp.beyond.append(f"{tag}: the dialogue reports a cone range, tamsor-calc finds none")
            elif searched:
                ev = expect("range")
                cmp.check(f"{tag}: cone range report, level", ev[1], b["level_d"], lambda x: fixed(x, 7, 4))
                ranges = b["cone_ranges_c"]
                end = ranges[0]["to"] if ranges else None
                if ev[2] is None:
                    if end is not None and end < 9999.9999 + b["threshold"]:
                        cmp.beyond.append(f"{tag}: the dialogue's cone range has no end, tamsor-calc's ends at {end}")
                    else:
                        cmp.numbers += 1
                        cmp.equal += 1
                elif end is None:
                    cmp.beyond.append(f"{tag}: the dialogue's cone range ends at {ev[2]}, tamsor-calc's has no end")
                else:
                    cmp.check(f"{tag}: cone range end", ev[2], end, lambda x: fixed(x, 11, 4), 2.2e-6)
    for e in plan["energies"]:
        # run_energy_series: per level the threshold, then each energy of the series.
        for lv in levels:
            b = by_key[(lv, e)]
            if b["q_value"] < 0:
                ev = expect("threshold")
                cmp.check(f"{tag}: threshold, level {lv}", ev[2], b["threshold"],
                          lambda x: fixed(x, 9, 5), threshold_allowance(b))
            if b["below_threshold"]:
                ev = expect("below")
                cmp.check(f"{tag}: below-threshold report, energy", ev[1], e, lambda x: fixed(x, 9, 6))
                cmp.check(f"{tag}: below-threshold report, threshold", ev[2], b["threshold"],
                          lambda x: fixed(x, 10, 6), threshold_allowance(b))
                continue
            typed = set(plan["angles"])
            rows = [r for r in b["rows"] if r["requested"] in typed]
            if not plan["cm"]:
                kind = b["cone_c"]["kind"]
                if kind == "hemisphere" and events and events[0][0] == "hemisphere":
                    expect("hemisphere")
                if kind in ("forward", "hemisphere"):
                    ev = expect("cone")
                    cmp.check(f"{tag}: cone report, energy", ev[1], e, lambda x: fixed(x, 9, 3))
                    cmp.check(f"{tag}: cone half angle at {e} MeV", ev[2], b["cone_c"]["half_angle"],
                              lambda x: fixed(x, 9, 3))
                reached = [r for r in rows if "branch_c" in r]
                if not reached:
                    expect("outside")
                    continue
                if kind == "forward":
                    rows = ([r for r in reached if r["branch_c"] == "forward"] +
                            [r for r in reached if r["branch_c"] == "backward"])
                else:
                    rows = reached
            expect("block")
            if not blocks:
                raise AssertionError(f"{tag}: tamsout.txt ends before the block of {e} MeV")
            db = blocks.pop(0)
            rows_compared += compare_block(cmp, f"{tag}, level {lv}, {e} MeV", result, b, db, rows, mev_per_u)
    return rows_compared


def compare_block(cmp, where, result, b, db, rows, mev_per_u):
    parts = result["particles"]
    exponent_form = b["energy"] > 9999.9999
    l = db["lines"]
    c = cmp.check
    m = {s: parts[s]["rest_energy_mev"] for s in "ABCD"}
    mu = {s: parts[s]["mass_u"] for s in "ABCD"}
    md = m["D"] + b["level_d"]
    c(f"{where}: rest energy of A", l[0][22:37], m["A"], lambda x: fixed(x, 15, 7))
    c(f"{where}: mass of A in u", l[0][38:51], mu["A"], lambda x: fixed(x, 13, 9))
    c(f"{where}: Q-value", l[0][66:78], b["q_value"], lambda x: fixed(x, 12, 7))
    for k, s in ((1, "B"), (2, "C")):
        c(f"{where}: rest energy of {s}", l[k][22:37], m[s], lambda x: fixed(x, 15, 7))
        c(f"{where}: mass of {s} in u", l[k][38:51], mu[s], lambda x: fixed(x, 13, 9))
    c(f"{where}: rest energy of D", l[3][22:37], md, lambda x: fixed(x, 15, 7))
    c(f"{where}: mass of D in u", l[3][38:51], md / mev_per_u, lambda x: fixed(x, 13, 9))
    if db["level"] is not None:
        c(f"{where}: level of D", db["level"], b["level_d"], lambda x: fixed(x, 10, 5))
    inc = db["incident"]
    if exponent_form:
        c(f"{where}: incident energy", inc[20:30], b["energy"], lambda x: expo(x, 10, 3))
        c(f"{where}: incident momentum", inc[55:67], b["momentum"], lambda x: expo(x, 12, 4))
    else:
        c(f"{where}: incident energy", inc[20:30], b["energy"], lambda x: fixed(x, 10, 4))
        c(f"{where}: incident momentum", inc[55:67], b["momentum"], lambda x: fixed(x, 12, 4))
    cm = b["cm"]
    h = db["cm"]
    c(f"{where}: c.m. total energy", h[0][13:24], cm["total_energy"], lambda x: fixed(x, 11, 4))
    c(f"{where}: c.m. beta", h[0][35:41], cm["beta"], lambda x: fixed(x, 6, 4))
    c(f"{where}: c.m. gamma", h[0][53:60], cm["gamma"], lambda x: fixed(x, 7, 4))
    c(f"{where}: s", h[0][63:77], cm["s"], lambda x: expo(x, 14, 6))
    c(f"{where}: c.m. energy of A", h[1][14:25], cm["a_energy"], lambda x: fixed(x, 11, 4))
    c(f"{where}: c.m. momentum of A", h[1][29:40], cm["ab_momentum"], lambda x: fixed(x, 11, 4))
    c(f"{where}: c.m. energy of B", h[2][14:25], cm["b_energy"], lambda x: fixed(x, 11, 4))
    c(f"{where}: c.m. momentum of B", h[2][29:40], cm["ab_momentum"], lambda x: fixed(x, 11, 4))
    for k, s in ((3, "c"), (4, "d")):
        S = s.upper()
        c(f"{where}: c.m. energy of {S}", h[k][14:25], cm[f"{s}_energy"], lambda x: fixed(x, 11, 4))
        c(f"{where}: c.m. momentum of {S}", h[k][29:40], cm["cd_momentum"], lambda x: fixed(x, 11, 4))
        c(f"{where}: c.m. beta of {S}", h[k][45:53], cm[f"{s}_beta"], lambda x: fixed(x, 8, 4))
        c(f"{where}: c.m. gamma of {S}", h[k][57:64], cm[f"{s}_gamma"], lambda x: fixed(x, 7, 4))
        c(f"{where}: c.m. beta gamma of {S}", h[k][67:76], cm[f"{s}_beta_gamma"], lambda x: fixed(x, 9, 4))
    if len(db["rows"]) != len(rows):
        cmp.beyond.append(f"{where}: the dialogue has {len(db['rows'])} rows, tamsor-calc {len(rows)}")
        return 0
    j = lambda x: 0.0 if abs(x) > 1e12 else x
    for n, (line, r) in enumerate(zip(db["rows"], rows), 1):
        w = f"{where}, row {n}"
        c(f"{w}: c.m. angle of C", line[1:7], r["cm_angle_c"], lambda x: fixed(x, 6, 2))
        c(f"{w}: lab angle of C", line[9:15], r["lab_angle_c"], lambda x: fixed(x, 6, 2))
        t_c = r["kinetic_c"]
        printed = line[15:25]
        c(f"{w}: kinetic energy of C", printed, t_c,
          (lambda x: expo(x, 10, 3)) if is_expo(printed) else (lambda x: fixed(x, 10, 5)),
          4 * EPS * (t_c + m["C"]))
        # The dialogue's p* = sqrt(E*^2 - m_C^2) keeps a relative error of about
        # eps (E*/p*)^2; in J = (gamma p*/p)(1 - beta E cos/p) it moves J by that
        # much of its terms, which cancel where J is small.
        cm = b["cm"]
        pstar_error = EPS * (cm["c_energy"] / cm["cd_momentum"]) ** 2 + 4 * EPS
        terms_c = cm["gamma"] * cm["cd_momentum"] / r["momentum_c"] * (1 + cm["beta"] * (t_c + m["C"]) / r["momentum_c"])
        c(f"{w}: Jacobian of C", line[25:36], j(r["jacobian_c"]), lambda x: expo(x, 11, 4),
          4 * pstar_error * terms_c)
        if r["lab_angle_d"] is None:
            cmp.skipped += 1  # D at rest: no direction (the dialogue prints 90 degrees)
        elif abs(math.sin(math.radians(r["cm_angle_c"]))) < 1e-7:
            # C along the beam: the dialogue sets D 1.75e-7 p* off the axis, so
            # that its angle comes out near 0 or 180 degrees, not on the axis.
            cmp.skipped += 1
        else:
            c(f"{w}: lab angle of D", line[38:44], r["lab_angle_d"], lambda x: fixed(x, 6, 2))
        # The dialogue's kinetic energy of D is E_lab - E_C - m_D, with the rounding
        # of the total energies in it.
        e_d = r["kinetic_d"] + md
        e_lab = b["energy"] + m["A"] + m["B"]
        c(f"{w}: kinetic energy of D", line[44:54], r["kinetic_d"],
          (lambda x: expo(x, 10, 3)) if exponent_form else (lambda x: fixed(x, 10, 3)),
          8 * EPS * (e_lab + t_c + m["C"]))
        if len(line) > 54:
            if r["jacobian_d"] is None:
                cmp.beyond.append(f"{w}: the dialogue prints a Jacobian of D, tamsor-calc has D at rest")
            else:
                # The dialogue's momentum of D is sqrt(E_D^2 - m_D^2) with E_D = E_lab - E_C:
                # relative error eps E_D E_lab / p_D^2, and the Jacobian goes as 1 / p_D^2.
                # J = (gamma p*/p)(1 - beta E cos/p): its terms, not J, set the size of
                # what that error moves (J may be near 0, at the edge of D's cone).
                jd = r["jacobian_d"]
                p_d = r["momentum_d"]
                slow = e_d * e_lab / p_d ** 2
                terms = b["cm"]["gamma"] * b["cm"]["cd_momentum"] / p_d * (1 + b["cm"]["beta"] * e_d / p_d)
                c(f"{w}: Jacobian of D", line[54:64], j(jd), lambda x: expo(x, 10, 3),
                  8 * EPS * slow * (abs(jd) + terms) + 4 * pstar_error * terms)
        elif r["jacobian_d"] is not None and r["momentum_d"] ** 2 > 8 * EPS * e_d * e_lab:
            # (below that the dialogue's E_D^2 - m_D^2 is rounding alone, and D at rest)
            cmp.beyond.append(f"{w}: the dialogue prints no Jacobian of D, tamsor-calc has {r['jacobian_d']}")
    return len(rows)


# ------------------------------------------------------------------ main

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tamsor", required=True)
    ap.add_argument("--calc", required=True)
    ap.add_argument("--table", required=True, help="the shipped 2012 table (data/mass12.dat)")
    ap.add_argument("--ame2020", metavar="TABLE", help="the 2020 table, converted for the dialogue")
    ap.add_argument("--table-tool", help="tamsor-table, to convert the 2020 table")
    ap.add_argument("--reactions", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", help="leave the run folder here")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    table = read_table(args.ame2020 or args.table)
    work = tempfile.mkdtemp(prefix="calc-consistency-")
    try:
        if args.ame2020:
            subprocess.run([args.table_tool, "convert", args.ame2020, "-o", os.path.join(work, "mass12.dat")],
                           check=True, capture_output=True)
        else:
            shutil.copy(args.table, os.path.join(work, "mass12.dat"))
        plans = [plan_reaction(rng, table) for _ in range(args.reactions)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            results = list(pool.map(lambda p: run_calc(args.calc, p, bool(args.ame2020)), plans))
        kept = [(p, r) for p, r in zip(plans, results) if keep_typed(p, r)]
        deck = []
        for i, (p, _) in enumerate(kept):
            deck += deck_lines(p, i + 1 == len(kept))
        with open(os.path.join(work, "deck.txt"), "w") as f:
            f.write("\n".join(deck) + "\n")
        with open(os.path.join(work, "deck.txt")) as f:
            run = subprocess.run([os.path.abspath(args.tamsor)], stdin=f, cwd=work, capture_output=True, timeout=1200)
        if run.returncode != 0:
            print(f"tamsor ended with status {run.returncode}", file=sys.stderr)
            return 1
        blocks = parse_results(os.path.join(work, "tamsout.txt"))
        events = parse_log(os.path.join(work, "response.log"))
        cmp = Comparison()
        rows = 0
        for k, (p, r) in enumerate(kept, 1):
            rows += compare_reaction(cmp, k, p, r, blocks, events)
        if blocks:
            cmp.beyond.append(f"tamsout.txt has {len(blocks)} blocks more than tamsor-calc computed")
        table_name = "2020 (converted)" if args.ame2020 else "2012"
        print(f"tamsor-calc against the dialogue, {table_name} table, seed {args.seed}: "
              f"{len(kept)} reactions ({args.reactions - len(kept)} left out), {rows} rows, "
              f"{cmp.numbers} printed numbers: {cmp.equal} equal, {cmp.one_unit} one unit of the "
              f"last digit apart, {cmp.own_rounding} within the dialogue's threshold tolerance or "
              f"rounding, {len(cmp.beyond)} differences beyond the printed digits "
              f"({cmp.skipped} fields of asterisks not compared)")
        if cmp.dialogue_faults:
            print(f"  {len(cmp.dialogue_faults)} faults of the dialogue left aside, e.g.")
        for line in cmp.dialogue_faults[:3]:
            print("  dialogue: " + line)
        for line in cmp.skipped_where[:5]:
            print("  not compared: " + line)
        for line in cmp.beyond[:40]:
            print("  " + line)
        return 0 if not cmp.beyond else 1
    finally:
        if args.keep:
            shutil.rmtree(args.keep, ignore_errors=True)
            shutil.copytree(work, args.keep)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
