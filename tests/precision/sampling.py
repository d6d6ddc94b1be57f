"""Random requests for tamsor-calc: reactions of the shipped tables and their energies, angles
and measured points, each task drawn from its own seeded generator so that a task's requests
are the same in every run and for every build.

Reactions: light ions on any nucleus, inverse kinematics (a heavy beam on 1H, 2H, 3H, 4He),
radiative capture (C a photon), equal masses (p+p, alpha+alpha, 12C+12C elastic) and the
recoil of the target in elastic scattering (C = B, the hemisphere: 1H(132Sn,p)132Sn), elastic
and inelastic scattering, and gamma + p -> J/psi + p from a particle file. Energies are
log-uniform from 1 eV to 1 GeV above the threshold (above zero without one); angles uniform,
within 1e-12 relative of a cone edge, and within 1e-5 deg of 90 deg in a hemisphere.
"""

import json
import pathlib
import random
import subprocess

from mpmath import mpf

import reference as ref

REPO = pathlib.Path(__file__).resolve().parents[2]
TABLES = {"2012": REPO / "data" / "mass12.dat", "2020": REPO / "data" / "mass_1.mas20.txt"}
JPSI_FILE = REPO / "tests" / "sessions" / "reference_gamma_p_jpsi_photoproduction" / "start" / "Igpjpsi.par"

SYMBOLS = ("n H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn "
           "Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce "
           "Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn "
           "Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr Rf Db Sg Bh Hs Mt Ds Rg Cn Nh Fl "
           "Mc Lv Ts Og").split()
LIGHT = [(1, 1), (0, 1), (1, 2), (1, 3), (2, 3), (2, 4), (3, 6), (3, 7), (6, 12), (8, 16)]
EJECTILES = [(0, 1), (1, 1), (1, 2), (1, 3), (2, 3), (2, 4)]
GAMMA = (0, 0)


def name(n):
    z, a = n
    if n == GAMMA:
        return "g"
    if n == (0, 1):
        return "n"
    return f"{a}{SYMBOLS[z]}"


def nuclides(path, header):
    """(Z, A) of the nuclides with a measured mass excess."""
    out = []
    with open(path, encoding="latin-1") as f:
        for n, line in enumerate(f, 1):
            if n <= header:
                continue
            try:
                z, a = int(line[9:14]), int(line[14:19])
            except ValueError:
                continue
            field = line[28:42]
            if "#" in field or "*" in field or not field.strip():
                continue
            out.append((z, a))
    return out


_TABLE_CACHE = {}


def table(year):
    if year not in _TABLE_CACHE:
        keys = nuclides(TABLES[year], 39 if year == "2012" else 36)
        _TABLE_CACHE[year] = (keys, set(keys))
    return _TABLE_CACHE[year]


def random_reaction(rng):
    """(category, text, mass options) of a reaction whose four particles the table has."""
    if rng.random() < 0.07:
        return "photoproduction", "p(g,J/psi)p", ["--particle-file", str(JPSI_FILE)]
    year = "2020" if rng.random() < 0.3 else "2012"
    keys, have = table(year)
    opts = ["--ame2020"] if year == "2020" else []
    for _ in range(1000):
        u = rng.random()
        if u < 0.32:
            cat = "light ion"
            a, b = rng.choice(LIGHT), rng.choice(keys)
            c = rng.choice(EJECTILES + [a])
        elif u < 0.54:
            cat = "inverse kinematics"
            a, b = rng.choice(keys), rng.choice([(1, 1), (1, 2), (1, 3), (2, 4)])
            c = rng.choice(EJECTILES)
        elif u < 0.65:
            cat = "radiative capture"
            a, b, c = rng.choice(LIGHT[:6] + [rng.choice(keys)]), rng.choice(keys), GAMMA
        elif u < 0.76:
            cat = "equal masses"
            a = rng.choice([(1, 1), (2, 4), (6, 12), (1, 2), (8, 16)])
            b, c = a, a
        elif u < 0.88:
            cat = "target recoil"  # C = B: the hemisphere
            a, b = rng.choice(keys), rng.choice([(1, 1), (1, 2), (2, 4), rng.choice(keys)])
            c = b
        else:
            cat = "scattering"
            a, b = rng.choice(LIGHT + [rng.choice(keys)]), rng.choice(keys)
            c = a
        if a[1] < 1 or b[1] < 1:
            continue
        d = (a[0] + b[0] - c[0], a[1] + b[1] - c[1])
        if d[0] < 0 or d[1] < 1 or d[0] > d[1] or any(n not in have for n in (a, b, d)):
            continue
        if c != GAMMA and c not in have:
            continue
        return cat, f"{name(b)}({name(a)},{name(c)}){name(d)}", opts
    raise RuntimeError("no reaction found")


def run(calc, args):
    """The JSON of one tamsor-calc run, or None when it refuses."""
    p = subprocess.run([calc] + args + ["--json"], capture_output=True, text=True, timeout=600)
    if p.returncode != 0:
        return None
    return json.loads(p.stdout)


def masses(doc):
    return [mpf(doc["particles"][s]["rest_energy_mev"]) for s in "ABCD"]


def fmt(x):
    return repr(float(x))


def near_edge(rng, edge, rel=1e-12):
    return float(edge) * (1 + rng.choice((-1, -1, 1)) * rng.random() * rel)


def angles_for(rng, f, v, mode):
    """Lab angles of C or D (or c.m. angles of C) for one energy."""
    out = [rng.uniform(0, 180) for _ in range(4)]
    if rng.random() < 0.3:
        out.append(rng.choice((0.0, 180.0, 90.0)))
    x = "d" if mode == "lab_d" else "c"
    kind = v.get(f"cone_{x}.kind")
    if mode == "cm":
        if kind == "forward":
            out += [near_edge(rng, v["cone_c.edge_cm_angle"]) for _ in range(3)]
        out += [rng.uniform(0, 1e-3), 180 - rng.uniform(0, 1e-3)]
    elif kind == "forward":
        out += [near_edge(rng, v[f"cone_{x}.half_angle"]) for _ in range(5)]
        out += [rng.uniform(0, float(v[f"cone_{x}.half_angle"])) for _ in range(2)]
    elif kind == "hemisphere":
        out += [90 - rng.random() * 1e-5 * rng.choice((1, 1, 1, -1)) for _ in range(5)]
    seen, uniq = set(), []
    for a in out:
        if a not in seen and 0 <= a <= 180:
            seen.add(a)
            uniq.append(a)
    return uniq


def measured_points(rng, m, level_c, t, f):
    """(angle, kinetic energy of C) pairs around real solutions for random levels of D."""
    pts = []
    m_a, m_b, m_c, m_d = m
    for _ in range(6):
        ex = mpf(0) if rng.random() < 0.3 else mpf(rng.uniform(0, 10))
        g, _ = ref.frame(m_a, m_b, m_c, m_d + ex, t)
        if not g["open"]:
            continue
        theta = rng.uniform(0, 180)
        kind, x = g.get("cone_c"), "c"
        if kind == "forward":
            theta = rng.uniform(0, 1) * float(ref.deg(ref.asin(g["p_star"] * g["w"] / (m_c * g["p_a"]))))
        sols = ref.lab_solutions(g, x, mpf(theta))
        if not sols:
            continue
        p = rng.choice(list(sols.values()))
        tc = p * p / (ref.sqrt(p * p + m_c * m_c) + m_c)
        tc = float(tc) * (1 + rng.uniform(-1e-4, 1e-4) * rng.choice((0, 1, 1)))
        if tc > 0:
            pts.append((theta, tc))
    return pts


def task(calc, seed, k):
    """The requests of task k: [(mode, energy above the threshold, args)], mode lab_c, cm, lab_d
    or missing."""
    rng = random.Random(seed * 1_000_003 + k)
    cat, text, opts = random_reaction(rng)
    level = 0.0 if rng.random() < 0.5 else rng.uniform(0, 12)
    head = run(calc, [text, "--energy", "1", "--level", fmt(level)] + opts)
    if head is None:
        return cat, []
    m = masses(head)
    level_d = mpf(head["blocks"][0]["level_d"])
    m_a, m_b, m_c, m_d = m
    q = m_a + m_b - m_c - (m_d + level_d)
    thr = 0.0 if q >= 0 else float(((m_c + m_d + level_d) ** 2 - (m_a + m_b) ** 2) / (2 * m_b))
    reqs = []
    for _ in range(4):
        t = thr + 10 ** rng.uniform(-6, 3)
        tm = mpf(t)
        f, v = ref.frame(m_a, m_b, m_c, m_d + level_d, tm)
        base = [text, "--energy", fmt(t)] + opts
        u = rng.random()
        if u < 0.1 and m_c > 0 and f["open"]:
            pts = measured_points(rng, m, 0, tm, f)
            if pts:
                reqs.append(("missing", t - thr, base + ["--missing-mass",
                                                "--angle", ",".join(fmt(a) for a, _ in pts),
                                                "--kinetic", ",".join(fmt(b) for _, b in pts)]))
            continue
        mode = "lab_c" if u < 0.6 else "cm" if u < 0.8 else "lab_d"
        flag = {"lab_c": "--lab", "cm": "--cm", "lab_d": "--lab-d"}[mode]
        angles = angles_for(rng, f, v, mode) if f["open"] else [rng.uniform(0, 180)]
        reqs.append((mode, t - thr, base + ["--level", fmt(level), flag, ",".join(fmt(a) for a in angles)]))
    return cat, reqs
