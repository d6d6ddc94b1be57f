#!/usr/bin/env python3
"""Independent check of the physics and the layouts of a session's expected files.

    check_physics.py [--table FILE] CASE_DIR ...
    check_physics.py tests/sessions      (every branch_*, damaged_*, durability_*, reference_* case)

For every result block of CASE_DIR/tamsout.txt (layout: docs/ARCHITECTURE.md,
"The results file"):
  * every record is parsed by its fixed columns, and every literal must stand in
    its columns (so a shifted or widened field is a failure);
  * the rest masses in MeV agree with the masses in u and the unit of the block,
    and the Q-value with the four rest energies;
  * with a mass table (--table, or the case's start/mass12-table, the invented
    table of the unit tests for a case marked uses-fixture-table, or for cases
    marked uses-mass-table MASS_TABLE, by default the 2012 table shipped in
    data/mass12.dat) the four masses are recomputed from the
    tabulated atomic mass excesses of the nuclides named in the title, less Z
    electron masses plus their binding energy for nuclear masses;
  * the incident momentum and every c.m. parameter are recomputed in closed
    form from the invariant S = (mA + mB)^2 + 2 mB T (no bisection, no boost of
    the program's own values);
  * every row is recomputed from its printed c.m. angle: laboratory angles and
    kinetic energies of C and D by the Lorentz boost of the c.m. momenta, the
    Jacobian factors by numerical differentiation of cos(lab angle) against
    cos(c.m. angle); the row must also conserve energy (T_C + T_D = T + Q) and
    momentum along and across the beam with its printed values.

On the screen (CASE_DIR/screen.txt), with the masses of the reaction taken from
its result blocks (or the table):
  * every threshold report against T_thr = ((mC + mD)^2 - (mA + mB)^2) / (2 mB);
  * every two-valued report against the energy at which C emitted backwards in
    the c.m. system stands still in the laboratory,
    T = (mD^2 - (mA + mB - mC)^2) / (2 (mB - mC)), less 2.1e-6 MeV;
  * every cone report against tan(phi) = 1 / (gamma sqrt(g^2 - 1)), g = beta/beta_C*;
  * every below-threshold report: the energy lies below the closed-form threshold.

Exit status 0 when every check passes, 1 otherwise (also when a case needs the
full table and there is none).
"""

import math
import os
import re
import sys

MEV_PER_U = 931.494061
# The unit against which the 2020 evaluation gives its mass excesses.
MEV_PER_U_2020 = 931.49410242
failures = []
counts = {"blocks": 0, "rows": 0, "table": 0, "threshold": 0, "cone": 0, "two-valued": 0,
          "below": 0}


def fail(where, what):
    failures.append(f"{where}: {what}")


def num(text):
    t = text.strip()
    if "*" in t or t == "":
        raise ValueError(f"no number in {text!r}")
    if re.fullmatch(r"-?\d?\.\d+[+-]\d{3}", t):  # three-digit exponent, no letter
        t = t[:-4] + "E" + t[-4:]
    return float(t)


def decimals(text):
    t = text.strip()
    m = re.fullmatch(r"-?\d*\.(\d+)", t)
    if m:
        return 10.0 ** -len(m.group(1))
    m = re.fullmatch(r"-?(\d)\.(\d+)(?:E)?([+-]\d+)", t)
    if m:
        return 10.0 ** (int(m.group(3)) - len(m.group(2)))
    return 0.0


def fixed_form(field, d):
    """Whether a fixed w.d field is in one of its forms: d decimals; fewer, at
    least one, filling the field when d do not fit; or, when no decimals fit,
    the exponent form with w - 7 decimals."""
    w, t = len(field), field.strip()
    if re.fullmatch(r"-?\d*\.\d{%d}" % d, t):
        return True
    if d >= 2 and field[0] != " " and re.fullmatch(r"-?\d+\.\d{1,%d}" % (d - 1), t):
        return True
    return w >= 8 and re.fullmatch(r"-?\d\.\d{%d}(E[+-]\d\d|[+-]\d{3})" % (w - 7), t) is not None


def close(where, name, printed, value, tol=None):
    """printed is the field text; value the independent figure."""
    try:
        p = num(printed)
    except ValueError as e:
        fail(where, f"{name}: {e}")
        return
    unit = decimals(printed)
    limit = (tol if tol is not None else 0.0) + 0.5 * unit * 1.000001 + 1e-12 * abs(value)
    if not (abs(p - value) <= limit):
        fail(where, f"{name}: printed {printed.strip()} but independent value {value:.10g}"
                    f" (allowed {limit:.3g})")


def expect(line, col, literal, where):
    got = line[col - 1:col - 1 + len(literal)]
    if got != literal:
        fail(where, f"expected {literal!r} at column {col}, got {got!r} in {line!r}")


def field(line, first, width):
    return line[first - 1:first - 1 + width]


# ---------------------------------------------------------------- mass table
def read_table(path, header_lines=39, excess_width=13):
    """The 2012 layout by default; the 2020 layout has 36 header lines and its
    mass excess in columns 29-42."""
    table = {}
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    for line in lines[header_lines:]:
        try:
            z = int(field(line, 10, 5))
            a = int(field(line, 15, 5))
        except ValueError:
            continue
        text = field(line, 29, excess_width).strip()
        sym = field(line.ljust(22), 21, 2)
        if re.fullmatch(r"[+-]?\d+\.\d*|[+-]?\.\d+", text):
            kev = float(text)
        elif re.fullmatch(r"[+-]?\d+", text):
            kev = int(text) / 1e5
        else:
            kev = None
        table.setdefault((a, sym), (z, kev))
    return table


def table_masses(table, title, unit):
    """Rest energies (MeV) of A, B, C, D named by a table title, or None."""
    slots = {1: (8, 11), 2: (2, 5), 3: (14, 17), 4: (20, 23)}
    atomic = title[34:41] == "atomic "
    if title[33:55].strip() not in ("nuclear masses,", "atomic  masses,"):
        return None
    out = {}
    for s, (pa, ps) in slots.items():
        try:
            a = int(title[pa - 1:pa + 2])
        except ValueError:
            return None
        sym = title[ps - 1:ps + 1]
        if (a, sym) not in table or table[(a, sym)][1] is None:
            return None
        z, kev = table[(a, sym)]
        d = kev / unit
        c = 0.0
        if not atomic and z != 0:
            c = z * 0.548579911 - z ** (7.0 / 3.0) * 15.73 * 0.001 / unit
        out[s] = unit * ((d - c) * 0.001 + a)
    return out


# ---------------------------------------------------------------- closed forms
def cm_system(ma, mb, mc, md, t):
    s = (ma + mb) ** 2 + 2.0 * mb * t
    w = math.sqrt(s)
    p = math.sqrt(t * t + 2.0 * t * ma)
    elab = t + ma + mb
    r = {"S": s, "W": w, "p": p, "beta": p / elab, "gamma": elab / w}
    r["EA"] = (s + ma * ma - mb * mb) / (2 * w)
    r["EB"] = (s + mb * mb - ma * ma) / (2 * w)
    r["pAB"] = mb * p / w
    r["EC"] = (s + mc * mc - md * md) / (2 * w)
    r["ED"] = (s + md * md - mc * mc) / (2 * w)
    x = r["EC"] ** 2 - mc * mc
    r["pstar"] = math.sqrt(x) if x > 0 else 0.0
    return r


def lab_of(cm, m, e_star, theta, sign):
    """Lab angle (deg), kinetic energy, cos(lab angle) of a particle of c.m.
    energy e_star moving at c.m. angle theta (sign -1 for D, opposite to C)."""
    ps, b, g = cm["pstar"], cm["beta"], cm["gamma"]
    par = g * (sign * ps * math.cos(theta) + b * e_star)
    perp = ps * abs(math.sin(theta))
    e = g * (e_star + b * sign * ps * math.cos(theta))
    plab = math.hypot(par, perp)
    ang = math.degrees(math.atan2(perp, par))
    return ang, e - m, (par / plab if plab > 0 else 1.0), plab


def jacobian(cm, m, e_star, theta, sign):
    h = 1e-6
    t1, t2 = theta - h, theta + h
    if t1 < 0:
        t1, t2 = 0.0, 2 * h
    if t2 > math.pi:
        t1, t2 = math.pi - 2 * h, math.pi
    c1 = lab_of(cm, m, e_star, t1, sign)[2]
    c2 = lab_of(cm, m, e_star, t2, sign)[2]
    # D leaves at pi - theta in the c.m. system: its own c.m. cosine is -cos(theta).
    return (c2 - c1) / (sign * (math.cos(t2) - math.cos(t1)))


def threshold(ma, mb, mc, md):
    return ((mc + md) ** 2 - (ma + mb) ** 2) / (2 * mb)


def bisection_tol(ma, mb):
    # The threshold search stops when W is within 1e-7 MeV of mC + mD; near the
    # threshold dT/dW = W/mB, so T may be off by up to 1e-7 (mA + mB)/mB.
    return 1e-7 * (ma + mb) / mb + 1e-9


def cone_end(ma, mb, mc, md):
    if mb - mc <= 0:
        return None
    return (md * md - (ma + mb - mc) ** 2) / (2 * (mb - mc))


def cone_half_angle(ma, mb, mc, md, t):
    cm = cm_system(ma, mb, mc, md, t)
    bc = cm["pstar"] / cm["EC"]
    g = cm["beta"] / bc
    if abs(g - 1) < 1e-9:
        return 90.0  # C as fast in the c.m. system as the c.m. system: the lab angle tends to 90
    if g <= 1:
        return None
    return math.degrees(math.atan(1.0 / (cm["gamma"] * math.sqrt(g * g - 1))))


# ---------------------------------------------------------------- result blocks
def check_row(where, line, m, cm, t, q, exponent_form):
    ma, mb, mc, md = m
    if len(line) not in (54, 64):
        fail(where, f"row of {len(line)} characters: {line!r}")
        return
    expect(line, 1, " ", where)
    expect(line, 8, "  ", where)
    expect(line, 37, "  ", where)
    f_cm, f_lc, f_tc, f_jc = field(line, 2, 6), field(line, 10, 6), field(line, 16, 10), field(line, 26, 11)
    f_ld, f_td, f_jd = field(line, 39, 6), field(line, 45, 10), field(line, 55, 10)
    try:
        th = num(f_cm)
    except ValueError:
        fail(where, f"c.m. angle {f_cm!r}")
        return
    # Field forms of the kinetic energies.
    tc_text = f_tc.strip()
    if exponent_form or not (num(f_tc) > 1):
        if not re.fullmatch(r"-?\d\.\d{3}E[+-]\d\d", tc_text):
            fail(where, f"kinetic energy of C {f_tc!r} should be in exponent form")
    elif not fixed_form(f_tc, 5):
        fail(where, f"kinetic energy of C {f_tc!r} should be fixed 10.5")
    if not (re.fullmatch(r"-?\d\.\d{3}E[+-]\d\d", f_td.strip()) if exponent_form
            else fixed_form(f_td, 3)):
        fail(where, f"kinetic energy of D {f_td!r} in the wrong form")
    if not re.fullmatch(r"-?\d\.\d{4}E[+-]\d\d", f_jc.strip()):
        fail(where, f"Jacobian of C {f_jc!r} not exponent 11.4")

    def spread(fn):
        vals = [fn(math.radians(min(180.0, max(0.0, th + d)))) for d in (-0.005, -0.0025, 0, 0.0025, 0.005)]
        return vals[2], (max(vals) - min(vals)) / 2 + abs(vals[2] - (max(vals) + min(vals)) / 2)

    lc, dlc = spread(lambda x: lab_of(cm, mc, cm["EC"], x, 1)[0])
    tc, dtc = spread(lambda x: lab_of(cm, mc, cm["EC"], x, 1)[1])
    ld, dld = spread(lambda x: lab_of(cm, md, cm["ED"], x, -1)[0])
    td, dtd = spread(lambda x: lab_of(cm, md, cm["ED"], x, -1)[1])
    close(where, "lab angle of C", f_lc, lc, dlc)
    # The backward branch near a threshold: its slow particles move by parts in
    # 1e-6 with the last digits of the masses, recomputed here on their own.
    close(where, "kinetic energy of C", f_tc, tc, dtc + 1e-5 * abs(tc))
    # At c.m. angle 0 or 180, D moves along the beam; its printed angle then
    # comes from a transverse sliver and is not a physical figure.
    if 0.0 < th < 180.0:
        close(where, "lab angle of D", f_ld, ld, dld)
    close(where, "kinetic energy of D", f_td, td, dtd + 1e-9 * md)
    # Near a threshold a Jacobian moves by parts in 1e-6 with the last digits of
    # the masses, which this check recomputes from the table on its own: 1e-5.
    if 0.01 < th < 179.99:
        jc, djc = spread(lambda x: jacobian(cm, mc, cm["EC"], x, 1))
        if abs(jc) <= 1e12:
            close(where, "Jacobian of C", f_jc, jc, djc + 1e-5 * abs(jc))
        if len(line) == 64:
            jd, djd = spread(lambda x: jacobian(cm, md, cm["ED"], x, -1))
            if abs(jd) <= 1e12:
                close(where, "Jacobian of D", f_jd, jd, djd + 1e-5 * abs(jd))
    # D at rest (elastic scattering at c.m. angle 0): no Jacobian factor of D, however
    # large the rounding residue of its momentum from its energy.
    if th == 0.0 and lab_of(cm, md, cm["ED"], 0.0, -1)[3] < 1e-7 and len(line) != 54:
        fail(where, f"Jacobian of D {f_jd!r} printed for D at rest")
    # Conservation with the printed values.
    e_c, e_d = num(f_tc), num(f_td)
    unit_e = 0.5 * (decimals(f_tc) + decimals(f_td))
    if abs(e_c + e_d - (t + q)) > unit_e + 1e-9 * (t + ma):
        fail(where, f"energy not conserved: T_C + T_D = {e_c + e_d:.6g}, T + Q = {t + q:.6g}")
    if e_c >= 0 and e_d >= 0:
        pc = math.sqrt(e_c * e_c + 2 * e_c * mc)
        pd = math.sqrt(e_d * e_d + 2 * e_d * md)
        a_c, a_d = math.radians(num(f_lc)), math.radians(num(f_ld))
        dpc = (mc + e_c) / pc * 0.5 * decimals(f_tc) if pc > 0 else 0
        dpd = (md + e_d) / pd * 0.5 * decimals(f_td) if pd > 0 else math.sqrt(md * decimals(f_td))
        da = math.radians(0.005)
        tol = dpc + dpd + (pc + pd) * da + 1e-9 * cm["p"]
        if abs(pc * math.cos(a_c) + pd * math.cos(a_d) - cm["p"]) > tol:
            fail(where, "momentum along the beam not conserved")
        if abs(pc * math.sin(a_c) - pd * math.sin(a_d)) > tol:
            fail(where, "momentum across the beam not conserved")
    counts["rows"] += 1


def check_blocks(case, table):
    path = os.path.join(case, "tamsout.txt")
    if not os.path.exists(path):
        return {}
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    head = [" Units of output data:", " Energy (MeV)", " Angle (degree)", " Mass (MeV and/or amu)"]
    if lines[:4] != [" " + h for h in head]:
        fail(path, "the four header records are not there")
    masses_by_title = {}
    i = 4
    block = 0
    while i < len(lines):
        block += 1
        where = f"{path} block {block} (line {i + 1})"
        if lines[i] != "":
            fail(where, f"block does not start with an empty record: {lines[i]!r}")
            return masses_by_title
        i += 1
        l2 = lines[i]
        title = l2[1:51]
        expect(l2, 52, "  uses ", where)
        expect(l2, 68, " MeV/amu", where)
        if len(l2) != 75:
            fail(where, f"title record of {len(l2)} characters")
        unit = num(field(l2, 59, 9))
        if abs(unit - MEV_PER_U) < 0.5e-5:
            unit = MEV_PER_U  # the standard unit, shown to 5 decimals
        elif abs(unit - MEV_PER_U_2020) < 0.5e-5 and title[29:33] == "2020":
            unit = MEV_PER_U_2020  # the 2020 table's own unit, shown to 5 decimals
        unit_tol = 0.5e-5 if unit not in (MEV_PER_U, MEV_PER_U_2020) else 0.0
        heads = [" rest masses  incident", "                target", "          (outgoing) C",
                 "          (residual) D"]
        mev, u = [], []
        for k in range(4):
            l = lines[i + 1 + k]
            expect(l, 1, heads[k], where)
            expect(l, 38, "(", where)
            expect(l, 52, ")", where)
            mev.append(field(l, 23, 15))
            u.append(field(l, 39, 13))
            if k == 0:
                expect(l, 52, ") calculated Q=", where)
                q_text = field(l, 67, 12)
                if len(l) != 78:
                    fail(where, "Q record length")
            elif len(l) != 52:
                fail(where, f"mass record {k + 1} length {len(l)}")
        m = [num(x) for x in mev]
        q = num(q_text)
        i += 5
        ex = 0.0
        if lines[i].startswith(" particle D is in excited state of energy"):
            if len(lines[i]) != 51:
                fail(where, "excited-state record length")
            ex = num(field(lines[i], 42, 10))
            i += 1
        l8 = lines[i]
        expect(l8, 1, " incident lab energy", where)
        expect(l8, 31, "    incident lab momentum", where)
        if len(l8) != 67:
            fail(where, "incident record length")
        t = num(field(l8, 21, 10))
        exponent_form = "E" in field(l8, 21, 10)
        if exponent_form != (t > 9999.9999):
            fail(where, "incident energy in the wrong form for its value")
        i += 1
        # Masses: u against MeV, Q against the rest energies.
        for k in range(4):
            mu = num(u[k])
            close(where, f"mass {k + 1} in u", u[k], m[k] / unit,
                  0.5e-7 / unit + m[k] / unit * unit_tol / unit + 1e-12)
        close(where, "Q-value", q_text, m[0] + m[1] - m[2] - m[3], 2e-7)
        if abs(num(q_text)) > 0 and abs(m[0] + m[1] - m[2] - m[3]) < 1e-12:
            fail(where, "a Q-value below 1e-12 is not printed as 0")
        if table is not None:
            tm = table_masses(table, title, unit)
            if tm is not None:
                for k in range(4):
                    extra = ex if k == 3 else 0.0
                    close(where, f"rest energy {k + 1} from the table", mev[k], tm[k + 1] + extra,
                          1e-12 * tm[k + 1])
                counts["table"] += 1
        key = title
        if key not in masses_by_title:
            masses_by_title[key] = (m[0], m[1], m[2], m[3] - ex)
        cm = cm_system(m[0], m[1], m[2], m[3], t)
        close(where, "incident momentum", field(l8, 56, 12), cm["p"], 1e-9 * cm["p"])
        expect(lines[i], 1, " " * 20 + " CENTER-OF-MASS PARAMETERS:", where)
        i += 1
        l12 = lines[i]
        for col, lit in ((1, " total energy"), (25, " beta(c.m.)"), (42, " gamma(c.m.)"), (61, " S=")):
            expect(l12, col, lit, where)
        close(where, "W", field(l12, 14, 11), cm["W"], 1e-10 * cm["W"])
        close(where, "beta", field(l12, 36, 6), cm["beta"])
        close(where, "gamma", field(l12, 54, 7), cm["gamma"])
        close(where, "S", field(l12, 64, 14), cm["S"])
        if not re.fullmatch(r"\d\.\d{6}E[+-]\d\d", field(l12, 64, 14).strip()):
            fail(where, "S not in exponent 14.6 form")
        mc, md = m[2], m[3]
        parts = [("A", cm["EA"], cm["pAB"], None), ("B", cm["EB"], cm["pAB"], None),
                 ("C", cm["EC"], cm["pstar"], mc), ("D", cm["ED"], cm["pstar"], md)]
        for k, (name, e, p, mass) in enumerate(parts):
            l = lines[i + 1 + k]
            expect(l, 1, f" part {name}:tot en", where)
            expect(l, 26, " mom", where)
            close(where, f"E{name}*", field(l, 15, 11), e, 1e-10 * e)
            close(where, f"p{name}*", field(l, 30, 11), p, 1e-9 * (e + p))
            if mass is not None:
                expect(l, 41, " beta", where)
                expect(l, 54, " gam", where)
                expect(l, 65, " MQ", where)
                close(where, f"beta{name}*", field(l, 46, 8), p / e)
                if mass == 0:  # a photon: gamma and p/m are infinite
                    if field(l, 58, 7) != "    Inf" or field(l, 68, 9) != " Infinity":
                        fail(where, f"photon {name}: gamma and MQ should be Inf and Infinity")
                else:
                    close(where, f"gamma{name}*", field(l, 58, 7), e / mass)
                    close(where, f"MQ{name}", field(l, 68, 9), p / mass)
        i += 5
        fixed_heads = ["", "                   particle C            particle D",
                       "     cm     lab   kinetic   Jacobian     lab   kinetic  Jacobian",
                       "  angle   angle    energy     factor   angle    energy    factor"]
        for k, h in enumerate(fixed_heads):
            if lines[i + k] != h:
                fail(where, f"column head {k + 1}: {lines[i + k]!r}")
        i += 4
        while i < len(lines) and lines[i] != "":
            check_row(f"{where} row line {i + 1}", lines[i], m, cm, t, q, exponent_form)
            i += 1
        counts["blocks"] += 1
    return masses_by_title


# ---------------------------------------------------------------- screen reports
def check_screen(case, masses_by_title, table):
    path = os.path.join(case, "screen.txt")
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    m = None
    loose = False
    level = 0.0
    for n, line in enumerate(lines, 1):
        where = f"{path} line {n}"
        # Title lines: the mass input writes a free-form record (blank, 55-character
        # title, the unit as a free-form real); the particle-file reader writes the
        # 55 characters, two blanks and the unit in 11.7. Their first 50 characters
        # are the title of the result blocks of that reaction.
        reader = re.fullmatch(r".{55}  [ \d]{2}\d\.\d{7}", line) is not None
        if reader or re.fullmatch(r" .{55}\s*\d+\.\d{13}\s*", line):
            title = line[0:50] if reader else line[1:51]
            m = masses_by_title.get(title)
            loose = False
            if m is None and table is not None:
                # No block of this reaction: masses from the table; a particle file
                # rounds its mass excesses to 1e-9 u, about 1e-6 MeV.
                tm = table_masses(table, line[1:51], MEV_PER_U)
                if tm:
                    m = (tm[1], tm[2], tm[3], tm[4])
                    loose = reader
            continue
        if line.startswith(" Threshold for "):
            level = num(field(line, 16, 9))
            if m:
                ma, mb, mc, md = m
                close(where, "threshold", field(line, 39, 9), threshold(ma, mb, mc, md + level),
                      1e-5 if loose else bisection_tol(ma, mb))
                counts["threshold"] += 1
            continue
        mm = re.fullmatch(r" At (.{9}) MeV half opening angle of cone is(.{9}) degrees", line)
        if mm and m:
            t = num(mm.group(1))
            ma, mb, mc, md = m
            phi = cone_half_angle(ma, mb, mc, md + level, t)
            if phi is None:
                fail(where, "cone report where the closed form has no cone")
            else:
                # The decks type energies of at most 3 decimals: T is taken as printed.
                close(where, "cone half angle", mm.group(2), phi, 1e-6)
            counts["cone"] += 1
            continue
        if line.startswith(" For the ") and "level and projectile energies bet" in line:
            lv = num(field(line, 10, 7))
            nxt = lines[n]
            if m:
                ma, mb, mc, md = m
                end = cone_end(ma, mb, mc, md + lv)
                if end is None:
                    fail(where, "two-valued range reported where the closed form has none")
                else:
                    close(f"{path} line {n + 1}", "upper end of the cone range", field(nxt, 1, 11),
                          end - 2.1e-6, 1e-6)
                counts["two-valued"] += 1
            continue
        if line.startswith(" For the ") and "no high energy limit" in line and m:
            lv = num(field(line, 10, 7))
            ma, mb, mc, md = m
            end = cone_end(ma, mb, mc, md + lv)
            if end is not None and end < 9999.9999:
                fail(where, f"no high energy limit reported, closed form ends at {end}")
            counts["two-valued"] += 1
            continue
        if line.startswith(" Projectile energy of ") and m:
            t = num(field(line, 23, 9))
            lv = num(field(line, 63, 9))
            ma, mb, mc, md = m
            thr = threshold(ma, mb, mc, md + lv)
            if not t < thr + 1e-6:
                fail(where, f"energy {t} reported below a threshold of {thr}")
            close(f"{path} line {n + 1}", "threshold in the below-threshold report",
                  field(lines[n], 23, 10), thr, 1e-5 if loose else bisection_tol(ma, mb))
            counts["below"] += 1


def main(argv):
    args = argv[1:]
    forced_table = None
    if len(args) >= 2 and args[0] == "--table":
        forced_table = args[1]
        args = args[2:]
    if not args:
        print(__doc__)
        return 2
    # A folder without a screen.txt stands for its case folders of this suite.
    cases = []
    for a in args:
        if os.path.isdir(a) and not os.path.exists(os.path.join(a, "screen.txt")):
            cases += sorted(os.path.join(a, d) for d in os.listdir(a)
                            if d.startswith(("branch_", "damaged_", "durability_", "reference_"))
                            and os.path.exists(os.path.join(a, d, "screen.txt")))
        else:
            cases.append(a)
    skipped = []
    for case in cases:
        tpath = forced_table
        if tpath is None and os.path.exists(os.path.join(case, "start", "mass12-table")):
            tpath = os.path.join(case, "start", "mass12-table")
        if tpath is None and os.path.exists(os.path.join(case, "uses-fixture-table")):
            tpath = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures",
                                 "mass_fixture.dat")
        if tpath is None and (os.path.exists(os.path.join(case, "uses-mass-table"))
                              or os.path.exists(os.path.join(case, "mass12.dat"))):
            env = os.environ.get("MASS_TABLE", "") or os.path.join(
                os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "mass12.dat")
            if not os.path.isabs(env):
                start = os.environ.get("TAMSOR_START_DIR") or os.environ.get("PWD") or os.getcwd()
                env = os.path.join(start, env)
            if env and os.path.isfile(env):
                tpath = env
            else:
                skipped.append(case)
                continue
        table = read_table(tpath) if tpath and os.path.isfile(tpath) else None
        if tpath is None and os.path.exists(os.path.join(case, "uses-ame2020-table")):
            # The 2020 evaluation as shipped; the session runs on it converted
            # to the 2012 columns, which rounds only 1H and 2H in their sixth decimal.
            table = read_table(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                            "data", "mass_1.mas20.txt"), 36, 14)
        masses = check_blocks(case, table)
        check_screen(case, masses, table)
    for f in failures:
        print("FAILED:", f)
    print("checked: " + ", ".join(f"{v} {k}" for k, v in counts.items()))
    if skipped:
        print("FAILED (no mass table, MASS_TABLE or data/mass12.dat): " + " ".join(skipped))
    if failures or skipped:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
