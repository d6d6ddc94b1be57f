#!/usr/bin/python3
"""How close is every number of tamsor-calc to the value its double inputs define?

Each value v of the JSON of tamsor-calc is measured against the 50-digit closed form (reference.py)
evaluated on the same doubles (the four rest energies as the JSON writes them, the level, the
energy, the angle, the measured kinetic energy), in units of what double arithmetic can promise:

    norm = |v - ref| / (u (sum_i |df/dx_i x_i| + f0)),   u = 2^-53,

the derivatives by central differences of the reference (at 80 digits, step 1e-45 relative), and
f0 the size of the largest intermediate: 180 deg for angles; max(beam momentum, c.m. momentum of
C and D) for momenta; m_A + m_B for Q and the threshold, W for the c.m. energies, s for s, the
lab total energy of the particle for its kinetic energy and the momentum scale over that energy
for its lab velocity; the value itself for the c.m. velocities and Lorentz factors; for a
Jacobian the closed form (gamma p* q^2 + P p*^2 c*) / N^3 with both terms taken positive (so the
cancellation at a cone edge is allowed for, not the divergence at rest); for the missing mass
m_D for Ex, the total energy for M_D, and for dEx/dT_C its terms taken positive.

Full runs (at most 6 processes; 10^5 points take about four minutes for the study and one for a
differential without changes, with python3-gmpy2 as mpmath's backend, several times longer
without it):

    /usr/bin/python3 tests/precision/precision_study.py study \\
        --calc /work/baseline/build/src/calc/tamsor-calc --points 100000 --jobs 6
    /usr/bin/python3 tests/precision/precision_study.py differential \\
        --before /work/baseline/build/src/calc/tamsor-calc --after build/src/calc/tamsor-calc \\
        --points 100000 --jobs 6

`study` prints the largest norm per quantity with where it occurs (for angles also against the
angle's own size, the entries "(f0 = |value|)"; they have no target), the largest norms by energy
above the threshold and by kind of reaction, and the disagreements in kind
(a row reached on one side only, a cone of another kind, a value that one side leaves empty).
`differential` runs the same requests through both builds and lists every changed value by
quantity: how many, the largest old and new norm, whether every change moved towards the
reference, and the worst counter-examples; values present on one side only are counted by kind.
It closes with the changes by category (at rest, exact angles, below ground, hemisphere,
scattering, other; see change_category): how many, how many moved away from the reference beyond
rounding level (rounding_level), and the largest new norm with where it is.
`one --calc PATH -- REACTION ARGS...` prints the norm of every value of a single request.
`smoke` (the CTest test) runs both on a few hundred points: the norms against the table TARGETS
below, and the build against itself (no change allowed). --report FILE writes the study as JSON.

TARGETS: the norm each quantity must stay within in the smoke run; None for a quantity that
exceeds the target of 20 today. Tighten an entry to 20 when the engine reaches it.
"""

import argparse
import itertools
import json
import math
import multiprocessing
import re
import sys

from mpmath import mp, mpf

import reference as ref
import sampling

U = 2.0 ** -53
TARGET = 20

# Every quantity is within 20 on the study of 10^5 points, seed 1 (the "(f0 = |value|)" entries have no target).
TARGETS = {
    "q_value": 20, "threshold": 20, "momentum": 20,
    "cm.total_energy": 20, "cm.beta": 20, "cm.gamma": 20, "cm.s": 20,
    "cm.a_energy": 20, "cm.b_energy": 20, "cm.ab_momentum": 20,
    "cm.c_energy": 20, "cm.d_energy": 20, "cm.cd_momentum": 20,
    "cm.c_beta": 20, "cm.c_gamma": 20, "cm.c_beta_gamma": 20,
    "cm.d_beta": 20, "cm.d_gamma": 20, "cm.d_beta_gamma": 20,
    "cone_c.half_angle": 20, "cone_c.edge_cm_angle": 20,
    "cone_d.half_angle": 20, "cone_d.edge_cm_angle": 20,
    "cm_angle_c": 20, "lab_angle_c": 20, "kinetic_c": 20, "momentum_c": 20, "beta_c": 20,
    "jacobian_c": 20,
    "cm_angle_d": 20, "lab_angle_d": 20, "kinetic_d": 20, "momentum_d": 20, "beta_d": 20,
    "jacobian_d": 20,
    "mm.excitation_d": 20, "mm.invariant_mass_d": 20, "mm.cm_angle_c": 20,
    "mm.dex_dt_c": 20, "mm.dex_dtheta_c": 20,
}

ANGLES = {"cone_c.half_angle", "cone_c.edge_cm_angle", "cone_d.half_angle", "cone_d.edge_cm_angle",
          "cm_angle_c", "lab_angle_c", "cm_angle_d", "lab_angle_d", "mm.cm_angle_c"}
MOMENTA = {"momentum", "cm.ab_momentum", "cm.cd_momentum", "momentum_c", "momentum_d"}
CM_ENERGIES = {"cm.total_energy", "cm.a_energy", "cm.b_energy", "cm.c_energy", "cm.d_energy"}
ROW_FIELDS = ("cm_angle_c", "lab_angle_c", "kinetic_c", "momentum_c", "beta_c", "jacobian_c",
              "cm_angle_d", "lab_angle_d", "kinetic_d", "momentum_d", "beta_d", "jacobian_d")
POINT_FIELDS = ("excitation_d", "invariant_mass_d", "cm_angle_c", "dex_dt_c", "dex_dtheta_c")
STEP = mpf(10) ** -45
REL = " (f0 = |value|)"


# ------------------------------------------------------------------ reference with its scales

def with_conditions(fn, xs):
    """fn(xs) at 50 digits and, per key, sum_i |d fn / d x_i * x_i| by central differences.

    The differences run at 80 digits with a step of 1e-45 relative, so that a step in any input
    (a mass moves a cone edge by up to 1e10 times as much near a threshold) stays far inside the
    distance of a double angle from the edge, and the derivative keeps some 35 digits."""
    base = fn(xs)
    cond = {k: mpf(0) for k, v in base.items() if isinstance(v, mpf)}
    with mp.workdps(80):
        for i, x in enumerate(xs):
            if x == 0:
                continue
            h = abs(x) * STEP
            up = fn(xs[:i] + [x + h] + xs[i + 1:])
            down = fn(xs[:i] + [x - h] + xs[i + 1:])
            for k in cond:
                a, b = up.get(k), down.get(k)
                if isinstance(a, mpf) and isinstance(b, mpf):
                    cond[k] += abs((a - b) / (2 * h) * x)
    return base, cond


def norm_of(v, r, unit):
    d = float(abs(mpf(v) - r))
    return d / unit if unit > 0 else 0.0 if d == 0 else math.inf


def size_of(q, value, f, lab_total=None, extra=None):
    if q in ANGLES:
        return mpf(180)
    if q in MOMENTA:
        return max(f["p_a"], f.get("p_star", mpf(0)))
    if q in ("q_value", "threshold"):
        return f["m_a"] + f["m_b"]
    if q in CM_ENERGIES:
        return f["w"]
    if q == "cm.s":
        return f["s"]
    if q in ("kinetic_c", "kinetic_d"):
        return lab_total
    if q in ("beta_c", "beta_d"):
        return max(f["p_a"], f.get("p_star", mpf(0))) / lab_total
    if q in ("jacobian_c", "jacobian_d"):
        return extra
    return abs(value)


class Expected:
    """path -> (quantity, reference, unit): the unit is u (conditions + f0), so that
    |v - reference| / unit is the norm."""

    def __init__(self):
        self.values = {}
        self.where = {}
        self.kinds = {}  # (block, c or d) -> the reference's kind of cone

    def put(self, path, q, r, unit, where, cond=None):
        self.values[path] = (q, r, unit)
        self.where[path] = where
        # (Not for an angle that is zero by symmetry, where no relative error exists.)
        if q in ANGLES and cond is not None and abs(r) > 1e-20:
            # The same angle against its own size: 180 deg hides the relative error of a small
            # angle (a narrow cone, a heavy recoil), which this second entry shows.
            self.values[path + REL] = (q + REL, r, U * float(cond + abs(r)))
            self.where[path + REL] = where


def v_kind(exp, n, x):
    return exp.kinds.get((n, x))


def block_inputs(doc, b):
    m = sampling.masses(doc)
    return m[:3] + [m[3], mpf(b["level_d"]) + 0, mpf(b["energy"])]


def frame_of(xs):
    return ref.frame(xs[0], xs[1], xs[2], xs[3] + xs[4], xs[5])


def row_label_key(mode):
    return "branch_d" if mode == "lab_d" else "branch_c"


def group_rows(rows, mode):
    """{(requested, label, occurrence): row}, and {requested: [labels]} (None: not reached)."""
    out, reached = {}, {}
    key = row_label_key(mode)
    for r in rows:
        a = r["requested"]
        labels = reached.setdefault(a, [])
        if key not in r:
            labels.append(None)
            continue
        n = sum(1 for x in labels if x == r[key])
        labels.append(r[key])
        out[(a, r[key], n)] = r
    return out, reached


def expected_for(doc, mode, text, wanted=None):
    """The reference of every number of the document (only of the paths in wanted, if given),
    and the disagreements of kind found on the way: [(kind, where)]."""
    exp = Expected()
    issues = []
    table = doc.get("mass_source", "").rsplit("/", 1)[-1]
    need = (lambda p: True) if wanted is None else (lambda p: p in wanted)
    if mode == "missing":
        m = sampling.masses(doc)
        for i, p in enumerate(doc.get("points", [])):
            paths = [f"p{i}/{k}" for k in POINT_FIELDS]
            if not any(need(x) for x in paths):
                continue
            xs = m + [mpf(p["level_c"]), mpf(p["energy"]), mpf(p["lab_angle_c"]), mpf(p["kinetic_c"])]

            def fn(x):
                r, s = ref.missing_mass(x[0], x[1], x[2] + x[4], x[3], x[5], x[6], x[7])
                return r or {}

            base, cond = with_conditions(fn, xs)
            _, sizes = ref.missing_mass(xs[0], xs[1], xs[2] + xs[4], xs[3], xs[5], xs[6], xs[7])
            where = f"{text} [{table}] E {p['energy']!r} MeV, lab {p['lab_angle_c']!r} deg, T_C {p['kinetic_c']!r} MeV"
            below = bool(base) and base["excitation_d"] < 0
            if (p.get("excitation_d") is None) != (not base) and not (below and p.get("excitation_d") is None):
                issues.append(("missing mass: " + ("calc empty, reference has Ex" if base else
                               "calc has Ex, reference has none"), where, None))
            if not base or (below and p.get("excitation_d") is None):
                continue
            e_tot = xs[5] + xs[0] + xs[1]
            for k in POINT_FIELDS:
                r = base.get(k)
                if r is None:
                    continue
                f0 = {"excitation_d": xs[3], "invariant_mass_d": e_tot, "cm_angle_c": mpf(180),
                      "dex_dt_c": (sizes or {}).get("dex_dt_c", abs(r))}.get(k, abs(r))
                exp.put(f"p{i}/{k}", "mm." + k, r, U * float(cond.get(k, 0) + f0), where, cond.get(k, 0))
        return exp, issues

    for b in doc["blocks"]:
        if b.get("below_threshold") or "cm" not in b:
            continue
        n = b["block"]
        xs = block_inputs(doc, b)
        head = f"{text} [{table}] level {b['level_d']!r} MeV, E {b['energy']!r} MeV"
        block_paths = [f"b{n}/{k}" for k in ("q_value", "threshold", "momentum")] + \
            [f"b{n}/cm.{k}" for k in b["cm"]] + \
            [f"b{n}/cone_{x}.{k}" for x in "cd" for k in ("kind", "half_angle", "edge_cm_angle")]
        if any(need(p) for p in block_paths):
            base, cond = with_conditions(lambda x: frame_of(x)[1], xs)
            f = frame_of(xs)[0]
            for k, r in base.items():
                path = f"b{n}/{k}"
                if isinstance(r, str):
                    calc_kind = b.get(k.split(".")[0], {}).get("kind")
                    exp.kinds[(n, k.split(".")[0][-1])] = r
                    if calc_kind != r:
                        issues.append((f"{k}: reference {r}, calc {calc_kind}", head, None))
                    continue
                if r is None:
                    continue
                exp.put(path, k, r, U * float(cond[k] + size_of(k, r, f)), head, cond[k])
        f = frame_of(xs)[0]
        calc_rows, reached = group_rows(b["rows"], mode)
        for angle, labels in reached.items():
            where = f"{head}, {mode} {angle!r} deg"
            a = mpf(angle)
            sols = ref.rows(f, mode, a)
            got = [x for x in labels if x is not None]
            if not got or not sols:
                if bool(got) != bool(sols):
                    # How far from the reference's cone edge, in units of the edge's own norm.
                    x = "d" if mode == "lab_d" else "c"
                    edge = exp.values.get(f"b{n}/cone_{x}.half_angle")
                    if v_kind(exp, n, x) == "hemisphere":
                        edge = (None, mpf(90), U * 180)
                    dist = float(abs(a - edge[1])) / edge[2] if edge and mode != "cm" else None
                    issues.append(("row reached by " + ("calc only" if got else "the reference only"), where, dist))
                continue
            # Reference labels onto calc's: one solution matches the one row whatever its name.
            if len(sols) == 1 and len(got) == 1:
                pairs = {got[0]: next(iter(sols))}
            elif sorted(sols) == sorted(got):
                pairs = {x: x for x in got}
            else:
                issues.append((f"solutions: reference {sorted(sols)}, calc {sorted(got)}", where, None))
                continue
            for label, rlabel in pairs.items():
                paths = [f"b{n}/{angle!r}/{label}#0/{k}" for k in ROW_FIELDS]
                if not any(need(p) for p in paths):
                    continue

                def fn(x, rlabel=rlabel):
                    fr = frame_of(x[:6])[0]
                    out = ref.rows(fr, mode, x[6]).get(rlabel)
                    return out[0] if out else {}

                base, cond = with_conditions(fn, xs + [a])
                sizes = sols[rlabel][1]
                row = calc_rows[(angle, label, 0)]
                for k in ROW_FIELDS:
                    r = base.get(k)
                    if r is None:
                        if row.get(k) is not None:
                            issues.append((f"{k}: calc has a value, the reference none", f"{where} {label}", None))
                        continue
                    x = k[-1]
                    lab_total = base[f"kinetic_{x}"] + f["m_" + x]
                    exp.put(paths[ROW_FIELDS.index(k)], k, r,
                            U * float(cond.get(k, 0) + size_of(k, r, f, lab_total, sizes.get(k))),
                            f"{where} {label}", cond.get(k, 0))
    return exp, issues


# ------------------------------------------------------------------ the documents as paths

def flatten(doc):
    """path -> value of every number, text and empty value of a calc document."""
    out = {}

    def put(prefix, obj):
        if isinstance(obj, dict):
            for k, v in obj.items():
                put(f"{prefix}.{k}" if prefix else k, v)
        elif isinstance(obj, list):
            for i, v in enumerate(obj):
                put(f"{prefix}[{i}]", v)
        else:
            out[prefix] = obj

    for k, v in doc.items():
        if k == "mass_source":
            v = str(v).rsplit("/", 1)[-1]  # the table, not the folder of the build
        if k not in ("blocks", "points"):
            put(k, v)
    for i, p in enumerate(doc.get("points", [])):
        for k, v in p.items():
            out[f"p{i}/{k}"] = v
    mode_keys = {"lab D": "branch_d"}
    key = mode_keys.get(doc.get("angles_of"), "branch_c")
    for b in doc.get("blocks", []):
        n = b["block"]
        for k, v in b.items():
            if k != "rows":
                put(f"b{n}/{k}", v)
        seen = {}
        for r in b["rows"]:
            label = r.get(key, "unreached")
            occ = seen.get((r["requested"], label), 0)
            seen[(r["requested"], label)] = occ + 1
            for k, v in r.items():
                out[f"b{n}/{r['requested']!r}/{label}#{occ}/{k}"] = v
    return out


# ------------------------------------------------------------------ workers

def study_task(args):
    calc, seed, k = args
    cat, reqs = sampling.task(calc, seed, k)
    worst, count, issues, points, by = {}, {}, [], 0, {}
    for mode, excess, a in reqs:
        band = band_of(excess)
        doc = sampling.run(calc, a)
        if doc is None:
            issues.append(("calc refused the request", " ".join(a), None))
            continue
        points += len(doc["points"]) if mode == "missing" else sum(len(b["rows"]) for b in doc["blocks"])
        exp, iss = expected_for(doc, mode, a[0])
        issues += [(kind, f"{w} ({cat})", d) for kind, w, d in iss]
        flat = flatten(doc)
        for path, (q, r, unit) in exp.values.items():
            v = flat.get(path.removesuffix(REL))
            if v is None and path.endswith(REL):
                continue
            if v is None:
                issues.append((f"{q}: calc empty, reference has a value",
                               exp.where[path] + f" ({cat}), reference {float(r)!r}", None))
                continue
            norm = norm_of(v, r, unit)
            count[q] = count.get(q, 0) + 1
            if q not in worst or norm > worst[q][0]:
                worst[q] = (norm, exp.where[path] + f" ({cat})", v, float(r))
            for key in ((q, cat), (q, band)):
                if norm > by.get(key, -1.0):
                    by[key] = norm
    return points, worst, count, issues, by


BANDS = ("1 eV-1 keV", "1 keV-1 MeV", "1 MeV-1 GeV")
CATEGORIES = ("light ion", "inverse kinematics", "radiative capture", "equal masses", "target recoil",
              "scattering", "photoproduction")


def band_of(excess):
    """The decade band of the energy above the threshold."""
    return BANDS[0] if excess < 1e-3 else BANDS[1] if excess < 1 else BANDS[2]


CHANGE_CATEGORIES = ("at rest", "exact angles", "below ground", "hemisphere", "scattering",
                     "near threshold", "other")
NEAR_THRESHOLD_OF_W = 1e-6  # the engine's tolerance::near_threshold_of_w


def is_scattering(doc):
    """C is A and D is B, or C is B and D is A (the same nuclide, the same mass)."""
    ps = doc.get("particles", {})

    def same(x, y):
        a, b = ps.get(x, {}), ps.get(y, {})
        return (a.get("Z"), a.get("A"), a.get("mass_u")) == (b.get("Z"), b.get("A"), b.get("mass_u"))

    return (same("C", "A") and same("D", "B")) or (same("C", "B") and same("D", "A"))


def change_category(path, docs, flats):
    """Where a changed value belongs, the first that applies of CHANGE_CATEGORIES:
    at rest: a row in which C or D is at rest in the laboratory on either side (momentum 0, or
      no direction); exact angles: a requested angle that is a whole multiple of 90 deg, or a row
      at the c.m. angle 0 or 180; below ground: a missing-mass point whose excitation is empty,
      0 or negative on either side; hemisphere: a value of C or D in a row where that particle's
      cone is a hemisphere; scattering: C = A and D = B, or swapped; near threshold: a block
      whose W - m_C - m_D is below NEAR_THRESHOLD_OF_W of W (where the c.m. momentum is taken
      from (W - m_A - m_B) + Q); other: the rest."""
    parts = path.split("/")
    if parts[0].startswith("p"):
        base = parts[0]
        for f in flats:
            ex = f.get(base + "/excitation_d", "absent")
            if ex in ("absent", None) or (isinstance(ex, (int, float)) and ex <= 0):
                return "below ground"
    elif len(parts) == 4:
        row = "/".join(parts[:3]) + "/"
        for f in flats:
            for x in "cd":
                if f.get(row + "momentum_" + x, "absent") == 0 or f.get(row + "lab_angle_" + x, 0) is None:
                    return "at rest"
        try:
            if float(parts[1]) % 90 == 0:
                return "exact angles"
        except ValueError:
            pass
        for f in flats:
            if f.get(row + "cm_angle_c") in (0, 180):
                return "exact angles"
        x = parts[3][-1]
        if parts[3].rsplit("_", 1)[-1] in ("c", "d") and \
                any(f.get(f"{parts[0]}/cone_{x}.kind") == "hemisphere" for f in flats):
            return "hemisphere"
    if any(is_scattering(d) for d in docs):
        return "scattering"
    if parts[0].startswith("b") and parts[0][1:].isdigit():
        n = int(parts[0][1:])
        for d in docs:
            ms = [d.get("particles", {}).get(x, {}).get("rest_energy_mev") for x in "CD"]
            for b in d.get("blocks", []):
                w = b.get("cm", {}).get("total_energy")
                if b.get("block") == n and w is not None and None not in ms and \
                        w - (ms[0] + b.get("level_c", 0)) - (ms[1] + b.get("level_d", 0)) < NEAR_THRESHOLD_OF_W * w:
                    return "near threshold"
    return "other"


def rounding_level(old, new):
    """A changed value is in order when it moved towards the reference or stays within one unit
    of the norm (rounding level)."""
    return new <= old or new <= 1.0


def differential_task(args):
    before, after, seed, k = args
    cat, reqs = sampling.task(before, seed, k)
    changes, points = [], 0
    for mode, _, a in reqs:
        old, new = sampling.run(before, a), sampling.run(after, a)
        if old is None or new is None:
            if (old is None) != (new is None):
                changes.append(("request", "refused by " + ("before" if old is None else "after"),
                                " ".join(a), None, None, None, "other"))
            continue
        points += len(old["points"]) if mode == "missing" else sum(len(b["rows"]) for b in old["blocks"])
        fo, fn = flatten(old), flatten(new)
        changed = [p for p in dict.fromkeys(list(fo) + list(fn)) if fo.get(p, "absent") != fn.get(p, "absent")
                   or type(fo.get(p)) is not type(fn.get(p))]
        if not changed:
            continue
        exp, _ = expected_for(old, mode, a[0], set(changed))
        for p in changed:
            x, y = fo.get(p, "absent"), fn.get(p, "absent")
            q = exp.values[p][0] if p in exp.values else p.split("/")[-1]
            where = exp.where.get(p, f"{a[0]} E {a[2]} MeV: {p}") + f" ({cat})"
            group = change_category(p, (old, new), (fo, fn))
            numeric = all(isinstance(z, (int, float)) and not isinstance(z, bool) for z in (x, y))
            if numeric and p in exp.values:
                _, r, unit = exp.values[p]
                changes.append((q, "value", where, norm_of(x, r, unit), norm_of(y, r, unit), (x, y), group))
            elif numeric:
                changes.append((q, "value (no reference)", where, None, None, (x, y), group))
            else:
                def kind(z):
                    return "absent" if z == "absent" else "empty" if z is None else \
                        "value" if isinstance(z, (int, float)) and not isinstance(z, bool) else repr(z)
                changes.append((q, f"{kind(x)} -> {kind(y)}", where, None, None, (x, y), group))
    return points, changes


def tasks_until(pool, fn, make, points_wanted):
    """Results of tasks 0, 1, ... in order until they hold points_wanted points."""
    total = 0
    for res in pool.imap(fn, (make(k) for k in itertools.count()), chunksize=2):
        total += res[0]
        yield res
        if total >= points_wanted:
            return


def run_study(calc, points, seed, jobs, quiet=False):
    worst, count, issues, total, ntasks, by = {}, {}, {}, 0, 0, {}
    with multiprocessing.Pool(jobs) as pool:
        for p, w, c, iss, b in tasks_until(pool, study_task, lambda k: (calc, seed, k), points):
            total += p
            ntasks += 1
            for key, v in b.items():
                by[key] = max(by.get(key, -1.0), v)
            for q, v in w.items():
                if q not in worst or v[0] > worst[q][0]:
                    worst[q] = v
            for q, n in c.items():
                count[q] = count.get(q, 0) + n
            for kind, where, dist in iss:
                e = issues.setdefault(kind, [0, [], None])
                e[0] += 1
                if dist is not None and (e[2] is None or dist > e[2][0]):
                    e[2] = (dist, where)
                if len(e[1]) < 3:
                    e[1].append(where)
        pool.terminate()
    return {"points": total, "tasks": ntasks, "worst": worst, "count": count, "issues": issues,
            "by": by}


def print_study(res, out=sys.stdout):
    print(f"{res['points']} points (rows and measured points) in {res['tasks']} tasks", file=out)
    print(f"{'quantity':40} {'values':>8} {'max norm':>10}  where (value / 50-digit reference)", file=out)
    order = sorted(res["worst"], key=lambda q: -res["worst"][q][0])
    for q in order:
        norm, where, v, r = res["worst"][q]
        flag = " >20" if norm > TARGET else ""
        print(f"{q:40} {res['count'][q]:8d} {norm:10.3g}{flag:4}  {where}  ({v!r} / {r!r})", file=out)
    for title, cols in (("energy above the threshold", BANDS), ("reaction", CATEGORIES)):
        print(f"\nlargest norm by {title}:", file=out)
        print(f"{'quantity':40}" + "".join(f"{c[:12]:>13}" for c in cols), file=out)
        for q in order:
            cells = [res["by"].get((q, c)) for c in cols]
            print(f"{q:40}" + "".join(f"{'-' if x is None else format(x, '.3g'):>13}" for x in cells),
                  file=out)
    if res["issues"]:
        print("\ndisagreements of kind (count, first cases):", file=out)
        for kind, (n, ex, far) in sorted(res["issues"].items(), key=lambda x: -x[1][0]):
            print(f"  {n:7d}  {kind}", file=out)
            if far:
                print(f"             farthest from the reference's edge: {far[0]:.3g} units of its norm, {far[1]}",
                      file=out)
            for w in ex:
                print(f"             {w}", file=out)


def run_differential(before, after, points, seed, jobs, groups=None):
    """(points, changes by (quantity, kind)); groups, if given, takes the changes by category:
    {category: {"n", "values", "away", "old", "new", "where", "kinds"}}."""
    by, total = {}, 0
    with multiprocessing.Pool(jobs) as pool:
        for p, changes in tasks_until(pool, differential_task, lambda k: (before, after, seed, k), points):
            total += p
            for q, kind, where, old, new, vals, group in changes:
                e = by.setdefault((q, kind), {"n": 0, "old": 0.0, "new": 0.0, "worse": [], "n_worse": 0})
                e["n"] += 1
                if groups is not None:
                    g = groups.setdefault(group, {"n": 0, "values": 0, "away": 0, "old": 0.0, "new": 0.0,
                                                  "where": None, "kinds": {}, "quantities": {}})
                    g["n"] += 1
                    g["quantities"][q] = g["quantities"].get(q, 0) + 1
                    if old is not None:
                        g["values"] += 1
                        g["old"] = max(g["old"], float(old))
                        if not rounding_level(old, new):
                            g["away"] += 1
                        if g["where"] is None or float(new) > g["new"]:
                            g["new"] = float(new)
                            g["where"] = (q, where, vals)
                    else:
                        k = f"{q}: " + re.sub(r"\d[\d.e+-]*", "#", kind)
                        g["kinds"][k] = g["kinds"].get(k, 0) + 1
                if old is not None:
                    e["old"] = max(e["old"], float(old))
                    e["new"] = max(e["new"], float(new))
                    if new > old:
                        e["n_worse"] += 1
                        e["worse"].append((float(new - old), float(old), float(new), where, vals))
                        e["worse"] = sorted(e["worse"], reverse=True)[:5]
                elif len(e["worse"]) < 3:
                    e["worse"].append((0.0, None, None, where, vals))
        pool.terminate()
    return total, by


def print_categories(groups, out=sys.stdout):
    """The changed values by category (change_category), with the rule of rounding_level."""
    print("changed values by category (away: moved from the reference and beyond norm 1):", file=out)
    print(f"  {'category':14} {'changed':>8} {'numeric':>8} {'away':>6} {'max old':>10} {'max new':>10}  "
          "largest new norm at", file=out)
    for c in CHANGE_CATEGORIES:
        g = groups.get(c)
        if not g:
            print(f"  {c:14} {0:8d}", file=out)
            continue
        at = f"{g['where'][0]}: {g['where'][1]}  {g['where'][2][0]!r} -> {g['where'][2][1]!r}" if g["where"] else ""
        print(f"  {c:14} {g['n']:8d} {g['values']:8d} {g['away']:6d} {g['old']:10.3g} {g['new']:10.3g}  {at}",
              file=out)
        top = sorted(g["quantities"].items(), key=lambda x: -x[1])
        print(f"  {'':14} by quantity: " + ", ".join(f"{q} {n}" for q, n in top), file=out)
        for kind, n in sorted(g["kinds"].items(), key=lambda x: -x[1]):
            print(f"  {'':14} {n:8d}  {kind}", file=out)


def print_differential(total, by, out=sys.stdout):
    n = sum(e["n"] for e in by.values())
    print(f"{total} points compared: {n} changed values", file=out)
    for (q, kind), e in sorted(by.items()):
        if kind == "value":
            toward = "all towards the reference" if not e["n_worse"] else \
                f"{e['n_worse']} away from the reference"
            print(f"  {q:24} {e['n']:8d} changed, largest old norm {e['old']:.3g}, "
                  f"largest new norm {e['new']:.3g}, {toward}", file=out)
            for d, o, nw, where, vals in e["worse"]:
                print(f"      worse: {o:.3g} -> {nw:.3g}  {where}  {vals[0]!r} -> {vals[1]!r}", file=out)
        else:
            print(f"  {q:24} {e['n']:8d} {kind}", file=out)
            for _, _, _, where, vals in e["worse"]:
                print(f"      {where}  {vals[0]!r} -> {vals[1]!r}", file=out)


def run_one(calc, args):
    """The norm of every value of one request (the arguments of tamsor-calc, without --json)."""
    mode = "missing" if "--missing-mass" in args else "cm" if "--cm" in args else \
        "lab_d" if "--lab-d" in args else "lab_c"
    doc = sampling.run(calc, args)
    if doc is None:
        print("tamsor-calc refused the request")
        return 1
    exp, issues = expected_for(doc, mode, args[0])
    flat = flatten(doc)
    for path, (q, r, unit) in exp.values.items():
        v = flat.get(path.removesuffix(REL))
        norm = "empty" if v is None else f"{norm_of(v, r, unit):10.3g}"
        print(f"{path:48} {norm:>10}  {v!r} / {float(r)!r}")
    for kind, where, dist in issues:
        print(f"{kind}: {where}" + (f" ({dist:.3g} units from the edge)" if dist is not None else ""))
    return 0


def reference_self_check():
    """The yardstick against itself: every solution of every angle kind conserves energy and
    momentum, the Jacobians are d cos(lab) / d cos(c.m.) by differences, the missing mass of a
    computed row gives back its level. Faults of the reference, not of calc."""
    from mpmath import cos as mcos, sin as msin
    faults = []
    m = [mpf("938.2720483909196"), mpf("6533.8327395920305"), mpf("939.56537814"), mpf("6534.183829800775")]
    for t, level, angles in ((mpf("1.9"), mpf(0), (0, 20, 44, 120)), (mpf(30), mpf("4.57"), (10, 95, 170))):
        f, _ = ref.frame(m[0], m[1], m[2], m[3] + level, t)
        for mode in ("lab_c", "cm", "lab_d"):
            for a in angles:
                for label, (r, _) in ref.rows(f, mode, mpf(a)).items():
                    pc, pd = r["momentum_c"], r["momentum_d"]
                    tc, td = r["lab_angle_c"] * ref.DEG, r["lab_angle_d"] * ref.DEG
                    bal = (abs(pc * mcos(tc) + pd * mcos(td) - f["p_a"]) + abs(pc * msin(tc) - pd * msin(td)) +
                           abs(r["kinetic_c"] + r["kinetic_d"] - t - (m[0] + m[1] - m[2] - m[3] - level)))
                    h = mpf(10) ** -20
                    th = r["cm_angle_c"]
                    if abs(msin(th * ref.DEG)) < mpf(10) ** -10:
                        continue  # the Jacobian along the beam is a limit, not a difference
                    up, down = ref.row_from_cm(f, th + h)[0], ref.row_from_cm(f, th - h)[0]
                    dc = mcos((th + h) * ref.DEG) - mcos((th - h) * ref.DEG)
                    jc = (mcos(up["lab_angle_c"] * ref.DEG) - mcos(down["lab_angle_c"] * ref.DEG)) / dc
                    jd = (mcos(up["lab_angle_d"] * ref.DEG) - mcos(down["lab_angle_d"] * ref.DEG)) / -dc
                    ex, _ = ref.missing_mass(m[0], m[1], m[2], m[3], t, r["lab_angle_c"], r["kinetic_c"])
                    if (bal > mpf(10) ** -35 or abs(jc - r["jacobian_c"]) > mpf(10) ** -15 * abs(jc) or
                            abs(jd - r["jacobian_d"]) > mpf(10) ** -15 * abs(jd) or
                            abs(ex["excitation_d"] - level) > mpf(10) ** -30):
                        faults.append(f"E {t} level {level} {mode} {a} {label}")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = ap.add_subparsers(dest="command", required=True)
    s = sub.add_parser("study")
    s.add_argument("--calc", required=True)
    s.add_argument("--report")
    d = sub.add_parser("differential")
    d.add_argument("--before", required=True)
    d.add_argument("--after", required=True)
    m = sub.add_parser("smoke")
    m.add_argument("--calc", required=True)
    for p in (s, d, m):
        p.add_argument("--points", type=int, default=100000 if p is not m else 300)
        p.add_argument("--seed", type=int, default=1)
        p.add_argument("--jobs", type=int, default=6)
    o = sub.add_parser("one", help="the norms of one request: one --calc PATH -- REACTION ARGS...")
    o.add_argument("--calc", required=True)
    o.add_argument("args", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    if a.command == "one":
        return run_one(a.calc, [x for x in a.args if x != "--"])
    jobs = max(1, min(a.jobs, 6))
    if a.command == "study":
        res = run_study(a.calc, a.points, a.seed, jobs)
        print_study(res)
        if a.report:
            with open(a.report, "w") as f:
                res = dict(res, by={" / ".join(k): v for k, v in res["by"].items()})
                json.dump(res, f, indent=1, default=str)
        return 0
    if a.command == "differential":
        groups = {}
        total, by = run_differential(a.before, a.after, a.points, a.seed, jobs, groups)
        print_differential(total, by)
        print()
        print_categories(groups)
        return 0
    faults = reference_self_check()
    for x in faults:
        print(f"FAILED: the reference does not conserve four-momentum or its Jacobian at {x}")
    res = run_study(a.calc, a.points, a.seed, jobs)
    print_study(res)
    failed = [q for q, (norm, *_rest) in res["worst"].items()
              if TARGETS.get(q) is not None and norm > TARGETS[q]]
    total, by = run_differential(a.calc, a.calc, a.points, a.seed + 1, jobs)
    print()
    print_differential(total, by)
    for q in failed:
        print(f"FAILED: {q} exceeds its target {TARGETS[q]}: {res['worst'][q][0]:.3g} at {res['worst'][q][1]}")
    if by:
        print("FAILED: the build against itself changed values")
    ok = not faults and not failed and not by and res["points"] >= a.points and total >= a.points
    print(("1 passed, 0 failed" if ok else "0 passed, 1 failed"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
