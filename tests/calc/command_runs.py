#!/usr/bin/env python3
"""Whole runs of tamsor-calc checked against physics computed here, anew.

Each case runs the built command and recomputes every number of its CSV (or
JSON) output from the masses alone, by other means than the program: the
four-vectors of A and B boosted into the c.m. system, C and D built there at
the row's c.m. angle and boosted back; Jacobians as numerical derivatives of
cos(theta_lab) against cos(theta*); the cone's half angle as the largest
laboratory angle over the c.m. angles; the cone range's end by bisection on
beta_cm - beta*_C; the threshold and the Coulomb barrier from their
definitions; the missing mass from M^2 = (P_A + P_B - P_C)^2 and its slopes by
central differences. The masses follow the program's stated convention:
nuclear mass = atomic mass - Z m_e + 15.73 Z^(7/3) eV.

Error cases run the command with bad input and check the exit status, the
message on standard error, and that standard output stayed empty.

  command_runs.py --calc build/src/calc/tamsor-calc --table data/mass12.dat --case NAME
  command_runs.py ... --list
"""

import argparse
import csv
import io
import json
import math
import os
import re
import subprocess
import sys
import tempfile
from decimal import Decimal, getcontext

getcontext().prec = 50
SYMBOLS = ("n H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn "
           "Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce "
           "Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn "
           "Fr Ra Ac Th Pa U").split()
ALIAS = {"p": (1, 1), "n": (0, 1), "d": (1, 2), "t": (1, 3), "a": (2, 4), "g": (0, 0)}
MEV_PER_U = 931.494061


# ------------------------------------------------------------------ masses

def nuclide(name):
    if name in ALIAS:
        return ALIAS[name]
    m = re.fullmatch(r"(\d+)([A-Za-z]+)", name)
    return (SYMBOLS.index(m.group(2)), int(m.group(1)))


def split_reaction(text):
    m = re.fullmatch(r"([^(]+)\(([^,]+),([^)]+)\)(.*)", text)
    b, a, c, d = m.group(1), m.group(2), m.group(3), m.group(4)
    return [nuclide(a), nuclide(b), nuclide(c), nuclide(d)]


def table_masses(path):
    excess = {}
    with open(path, encoding="latin-1") as f:
        for n, line in enumerate(f, 1):
            if n < 40:
                continue
            try:
                excess[(int(line[9:14]), int(line[14:19]))] = float(line[28:41].replace("#", "."))
            except ValueError:
                pass
    return excess


def rest_energy(excess, zn, atomic=False):
    z, a = zn
    if a == 0:
        return 0.0
    electrons = 0.0 if atomic or z == 0 else z * 0.548579911 - z ** (7 / 3) * 15.73e-3 / MEV_PER_U
    return MEV_PER_U * ((excess[(z, a)] / MEV_PER_U - electrons) * 0.001 + a)


# ------------------------------------------------------------------ kinematics, anew

class Kin:
    """Four-vectors of one channel and beam energy."""

    def __init__(self, m, t):
        self.m = m  # rest energies A, B, C, D
        ma, mb, mc, md = m
        self.t = t
        self.e_a = t + ma
        self.p_a = math.sqrt(t * (t + 2 * ma))
        self.e_tot = self.e_a + mb
        self.s = float(Decimal(self.e_tot) ** 2 - Decimal(self.p_a) ** 2)
        self.w = math.sqrt(self.s)
        self.beta = self.p_a / self.e_tot
        self.gamma = self.e_tot / self.w
        s = Decimal(self.s)
        lam = s * s + Decimal(mc) ** 4 + Decimal(md) ** 4 - 2 * s * Decimal(mc) ** 2 \
            - 2 * s * Decimal(md) ** 2 - 2 * Decimal(mc) ** 2 * Decimal(md) ** 2
        self.pstar = float((max(lam, Decimal(0)).sqrt()) / (2 * s.sqrt()))

    def boost(self, e, pz):
        return self.gamma * (e + self.beta * pz), self.gamma * (pz + self.beta * e)

    def c_at(self, th):
        mc = self.m[2]
        e_star = math.hypot(self.pstar, mc)
        e, pz = self.boost(e_star, self.pstar * math.cos(th))
        px = self.pstar * math.sin(th)
        return e, pz, px

    def d_at(self, th):
        md = self.m[3]
        e_star = math.hypot(self.pstar, md)
        e, pz = self.boost(e_star, -self.pstar * math.cos(th))
        px = -self.pstar * math.sin(th)
        return e, pz, px

    def lab_angle(self, which, th):
        e, pz, px = (self.c_at if which == "C" else self.d_at)(th)
        return math.degrees(math.atan2(abs(px), pz))

    def jacobian(self, which, th):
        """dOmega_lab / dOmega_cm of C (or D) at c.m. angle th of C, signed: the
        derivative of cos(theta_lab) by cos(theta*), numerically in cos(theta*)."""
        f = lambda c: math.cos(math.radians(self.lab_angle(which, math.acos(max(-1.0, min(1.0, c))))))
        c, h = math.cos(th), 1e-5
        if c + h > 1:  # one-sided, second order, at the ends
            d = (3 * f(c) - 4 * f(c - h) + f(c - 2 * h)) / (2 * h)
        elif c - h < -1:
            d = -(3 * f(c) - 4 * f(c + h) + f(c + 2 * h)) / (2 * h)
        else:
            d = (f(c + h) - f(c - h)) / (2 * h)
        return -d if which == "D" else d

    def solutions(self, which, lab_deg):
        """Every c.m. angle of C at which `which` leaves at lab_deg, by bisection on a grid."""
        n = 20000
        grid = [math.pi * i / n for i in range(n + 1)]
        vals = [self.lab_angle(which, x) - lab_deg for x in grid]
        out = []
        for i in range(n):
            if vals[i] == 0:
                out.append(grid[i])
            elif vals[i] * vals[i + 1] < 0:
                lo, hi = grid[i], grid[i + 1]
                for _ in range(80):
                    mid = (lo + hi) / 2
                    if (self.lab_angle(which, mid) - lab_deg) * (self.lab_angle(which, lo) - lab_deg) <= 0:
                        hi = mid
                    else:
                        lo = mid
                out.append((lo + hi) / 2)
        if vals[n] == 0:
            out.append(grid[n])
        # Not where the particle is at rest, without a direction of its own.
        at_rest = lambda x: math.hypot(*(self.c_at if which == "C" else self.d_at)(x)[1:]) < 1e-9 * self.pstar
        return [x for x in out if not at_rest(x) and not at_rest(min(x + math.pi / n, math.pi))]

    def largest_angle(self, which):
        n = 4000
        best = max(range(n + 1), key=lambda i: self.lab_angle(which, math.pi * i / n))
        lo, hi = math.pi * max(best - 1, 0) / n, math.pi * min(best + 1, n) / n
        for _ in range(200):  # golden section
            a = hi - (hi - lo) * 0.618033988749895
            b = lo + (hi - lo) * 0.618033988749895
            if self.lab_angle(which, a) < self.lab_angle(which, b):
                lo = a
            else:
                hi = b
        x = (lo + hi) / 2
        # the largest angle, and the particle's own c.m. angle where it is reached
        return self.lab_angle(which, x), math.degrees(x) if which == "C" else 180 - math.degrees(x)

    def cone_exists(self, which):
        m = self.m[2] if which == "C" else self.m[3]
        if m == 0 or self.pstar == 0:
            return self.pstar == 0
        beta_star = self.pstar / math.hypot(self.pstar, m)
        return self.beta > beta_star * (1 + 1e-12)


def kinetic(e, p, m):
    return p * p / (e + m)


# ------------------------------------------------------------------ checking

class Checker:
    def __init__(self, case):
        self.case = case
        self.checked = 0
        self.faults = []

    def near(self, where, got, want, rel=1e-9, abs_=1e-12):
        self.checked += 1
        if got is None or want is None:
            if got is not None or want is not None:
                self.faults.append(f"{where}: tamsor-calc {got!r}, expected {want!r}")
            return
        if not abs(got - want) <= rel * abs(want) + abs_:
            self.faults.append(f"{where}: tamsor-calc {got!r}, expected {want!r}")

    def same(self, where, got, want):
        self.checked += 1
        if got != want:
            self.faults.append(f"{where}: tamsor-calc {got!r}, expected {want!r}")


def num(s):
    return None if s == "" else float(s)


def run(calc, args, stdin="", cwd=None):
    p = subprocess.run([calc] + args, input=stdin.encode(), capture_output=True, timeout=120, cwd=cwd)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def check_rows(chk, out, masses, per_u_a=1, angle_kind="lab", charges=(None, None), path=None,
               rutherford=None, particles=None):
    """Every row of a CSV of rows, recomputed from the masses."""
    rows = list(csv.DictReader(io.StringIO(out)))
    chk.same("lines end in CR LF", out.count("\r\n"), len(rows) + 1)
    blocks = {}
    for n, r in enumerate(rows, 1):
        w = f"row {n}"
        level_c = float(r["level energy of C (MeV)"])
        level_d = float(r["level energy of D (MeV)"])
        ma, mb, mc, md = masses
        m = (ma, mb, mc + level_c, md + level_d)
        t = float(r["incident lab energy (MeV)"])
        k = Kin(m, t)
        key = (level_c, level_d, t)
        if key not in blocks:
            blocks[key] = k
            chk.near(f"{w}: Q-value", float(r["Q-value (MeV)"]), (ma + mb) - (m[2] + m[3]), 0, 1e-9)
            chk.near(f"{w}: incident momentum", float(r["incident lab momentum (MeV/c)"]), k.p_a)
            q = (ma + mb) - (m[2] + m[3])
            thr = ((m[2] + m[3]) ** 2 - (ma + mb) ** 2) / (2 * mb) if q < 0 else None
            chk.near(f"{w}: threshold", num(r["threshold (MeV)"]), thr, 1e-9)
            if thr is not None and t < thr:
                chk.same(f"{w}: below threshold", r["note"], "below the threshold")
                continue
            for which, col in (("C", "cone half angle of C (deg)"), ("D", "cone half angle of D (deg)")):
                if k.cone_exists(which) and not (which == "D" and abs(q) < 1e-7 and abs(m[3] - mb) < 1e-7):
                    largest, _ = k.largest_angle(which)
                    chk.near(f"{w}: cone half angle of {which}", num(r[col]), largest, 1e-8, 1e-9)
        if r["note"] == "below the threshold":
            continue
        if r["note"].startswith("beyond the cone"):
            which = "C" if "of C" in r["note"] else "D"
            asked = float(r["lab angle of C (deg)"] if which == "C" else r["lab angle of D (deg)"])
            largest, _ = k.largest_angle(which)
            chk.same(f"{w}: {asked} deg lies beyond the cone of {which}", asked > largest, True)
            continue
        th = math.radians(float(r["c.m. angle of C (deg)"]))
        e_c, pz_c, px_c = k.c_at(th)
        e_d, pz_d, px_d = k.d_at(th)
        p_c, p_d = math.hypot(pz_c, px_c), math.hypot(pz_d, px_d)
        chk.near(f"{w}: lab angle of C", float(r["lab angle of C (deg)"]), math.degrees(math.atan2(abs(px_c), pz_c)), 1e-9, 1e-9)
        chk.near(f"{w}: kinetic energy of C", float(r["kinetic energy of C (MeV)"]), kinetic(e_c, p_c, m[2]), 1e-9)
        chk.near(f"{w}: momentum of C", float(r["momentum of C (MeV/c)"]), p_c, 1e-9)
        chk.near(f"{w}: velocity of C", float(r["velocity of C (c)"]), p_c / e_c, 1e-9)
        chk.near(f"{w}: Jacobian of C", num(r["Jacobian of C (dOmega_lab/dOmega_cm)"]), k.jacobian("C", th), 1e-5, 1e-9)
        d_moves = p_d >= 1e-7
        chk.near(f"{w}: lab angle of D", num(r["lab angle of D (deg)"]),
                 math.degrees(math.atan2(abs(px_d), pz_d)) if d_moves else None, 1e-9, 1e-9)
        chk.near(f"{w}: kinetic energy of D", float(r["kinetic energy of D (MeV)"]), kinetic(e_d, p_d, m[3]), 1e-9, 1e-12)
        chk.near(f"{w}: momentum of D", float(r["momentum of D (MeV/c)"]), p_d, 1e-9, 1e-9)
        chk.near(f"{w}: velocity of D", float(r["velocity of D (c)"]), p_d / e_d, 1e-9)
        chk.near(f"{w}: Jacobian of D", num(r["Jacobian of D (dOmega_lab/dOmega_cm)"]),
                 k.jacobian("D", th) if d_moves else None, 1e-5, 1e-9)
        # The branch: forward below the c.m. angle of the edge, where the lab angle is largest.
        for which, col in (("C", "branch_C"), ("D", "branch_D")):
            twin = abs((ma + mb) - (m[2] + m[3])) < 1e-7 and abs(m[2 if which == "C" else 3] - mb) < 1e-7
            if k.cone_exists(which) and not twin:
                _, edge = k.largest_angle(which)
                cm = math.degrees(th) if which == "C" else 180 - math.degrees(th)
                if abs(cm - edge) > 1e-3:
                    chk.same(f"{w}: {col}", r[col], "forward" if cm < edge else "backward")
            else:
                chk.same(f"{w}: {col}", r[col], "single")
        if angle_kind == "lab-d":
            chk.near(f"{w}: lab angle of D as asked", num(r["lab angle of D (deg)"]),
                     math.degrees(math.atan2(abs(px_d), pz_d)), 1e-9, 1e-9)
        if charges[0]:
            chk.near(f"{w}: B rho of C", float(r["B rho of C (T m)"]), p_c / (299.792458 * charges[0]), 1e-9)
        if charges[1]:
            chk.near(f"{w}: B rho of D", float(r["B rho of D (T m)"]), p_d / (299.792458 * charges[1]), 1e-9)
        if path:
            chk.near(f"{w}: time of flight of C", float(r["time of flight of C (ns)"]), path / (p_c / e_c * 0.299792458), 1e-9)
            chk.near(f"{w}: time of flight of D", num(r["time of flight of D (ns)"]),
                     path / (p_d / e_d * 0.299792458) if p_d > 0 else None, 1e-9)
        if rutherford:
            za, zb = rutherford
            p_ab = k.p_a * mb / k.w
            beta_a = k.p_a / k.e_a
            sig = lambda x: 10 * (za * zb * 1.43996 / (2 * p_ab * beta_a)) ** 2 / math.sin(x / 2) ** 4
            chk.near(f"{w}: Rutherford c.m.", float(r["Rutherford c.m. (mb/sr)"]), sig(th), 1e-9)
            lab_c = float(r["lab angle of C (deg)"])
            want = sum(sig(x) / abs(k.jacobian("C", x)) for x in k.solutions("C", lab_c))
            chk.near(f"{w}: Rutherford lab of C at {lab_c} deg", float(r["Rutherford lab of C (mb/sr)"]), want, 1e-5)
            lab_d = float(r["lab angle of D (deg)"])
            want = sum(sig(x) / abs(k.jacobian("D", x)) for x in k.solutions("D", lab_d))
            chk.near(f"{w}: Rutherford lab of D at {lab_d} deg", float(r["Rutherford lab of D (mb/sr)"]), want, 1e-5)
    return rows


def cone_range_end(masses, lo, hi):
    """The projectile energy at which beta_cm = beta*_C, by bisection."""
    def outruns(t):
        k = Kin(masses, t)
        return k.beta > k.pstar / math.hypot(k.pstar, masses[2])
    for _ in range(200):
        mid = (lo + hi) / 2
        if outruns(mid):
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


# ------------------------------------------------------------------ cases

def case_spectrometer(calc, table, chk):
    """12C(d,p)13C at 10 MeV: protons 0 to 60 degrees with B rho at charge 1."""
    st, out, err = run(calc, ["12C(d,p)13C", "--energy", "10", "--lab", "0:60:10", "--charge-c", "1", "--csv", "-"])
    chk.same("status", st, 0)
    m = [rest_energy(table, n) for n in split_reaction("12C(d,p)13C")]
    rows = check_rows(chk, out, m, charges=(1, 6))
    chk.same("rows", [r["lab angle of C (deg)"] for r in rows], ["0", "10", "20", "30", "40", "50", "60"])


def case_neutron_tof(calc, table, chk):
    """7Li(p,n)7Be at 1.9 MeV: both neutron groups inside the 44.4 degree cone, 2.5 m flight path."""
    st, out, err = run(calc, ["7Li(p,n)7Be", "--energy", "1.9", "--lab", "0,10,20,30,50", "--flight-path", "2.5", "--csv", "-"])
    chk.same("status", st, 0)
    m = [rest_energy(table, n) for n in split_reaction("7Li(p,n)7Be")]
    rows = check_rows(chk, out, m, charges=(None, 4), path=2.5)
    chk.same("branches", [(r["lab angle of C (deg)"], r["branch_C"]) for r in rows],
             [("0", "forward"), ("0", "backward"), ("10", "forward"), ("10", "backward"), ("20", "forward"),
              ("20", "backward"), ("30", "forward"), ("30", "backward"), ("50", "")])
    # The threshold and the end of the cone range, from their definitions.
    st, out, err = run(calc, ["7Li(p,n)7Be", "--energy", "1.9", "--json"])
    b = json.loads(out)["blocks"][0]
    chk.near("threshold", b["threshold"], ((m[2] + m[3]) ** 2 - (m[0] + m[1]) ** 2) / (2 * m[1]), 1e-9)
    chk.near("end of the cone range", b["cone_ranges_c"][0]["to"], cone_range_end(m, 1.881, 3), 1e-9)


def case_missing_mass(calc, table, chk):
    """2H(132Sn,p)133Sn at 10 MeV/u: excitation energies of measured protons."""
    points = "lab angle,kinetic energy\n# measured\n100,7.0\n100,7.6\n120,3.9\n150,2.2\n150,2.13\n20,0.01\n90,3000\n90,200000\n"
    st, out, err = run(calc, ["2H(132Sn,p)133Sn", "--energy-per-u", "--energy", "10", "--missing-mass", "--csv", "-"], points)
    chk.same("status", st, 0)
    m = [rest_energy(table, n) for n in split_reaction("2H(132Sn,p)133Sn")]
    ma, mb, mc, md = m
    t = 10 * 132
    p_a = math.sqrt(t * (t + 2 * ma))
    e_tot = t + ma + mb

    def ex(angle, tc):
        e_c = tc + mc
        p_c = math.sqrt(tc * (tc + 2 * mc))
        th = math.radians(angle)
        px, pz = -p_c * math.sin(th), p_a - p_c * math.cos(th)
        m2 = float(Decimal(e_tot - e_c) ** 2 - Decimal(px) ** 2 - Decimal(pz) ** 2)
        return (math.sqrt(m2) if m2 > 0 else None), e_tot - e_c

    rows = list(csv.DictReader(io.StringIO(out)))
    chk.same("points", len(rows), 8)
    for r in rows:
        a, tc = float(r["lab angle of C (deg)"]), float(r["kinetic energy of C (MeV)"])
        w = f"point {a} deg, {tc} MeV"
        big_m, e_d = ex(a, tc)
        if big_m is None or e_d <= 0:
            chk.same(f"{w}: no excitation energy", r["excitation energy of D (MeV)"], "")
            chk.same(f"{w}: a reason", r["reason"] != "", True)
            continue
        # Below the ground state of D the excitation energy is negative, with a note.
        chk.same(f"{w}: a note below the ground state", r["reason"].startswith("below the ground state of D"),
                 big_m < md)
        chk.near(f"{w}: excitation energy", float(r["excitation energy of D (MeV)"]), big_m - md, 1e-8, 1e-9)
        h = 1e-4
        ht = 1e-5 * tc
        slope_t = (ex(a, tc + ht)[0] - ex(a, tc - ht)[0]) / (2 * ht)
        slope_a = (ex(a + h, tc)[0] - ex(a - h, tc)[0]) / (2 * h)
        chk.near(f"{w}: dEx/dT", float(r["dEx/dT_C (MeV/MeV)"]), slope_t, 1e-5)
        chk.near(f"{w}: dEx/dtheta", float(r["dEx/dtheta_C (MeV/deg)"]), slope_a, 1e-5)
        k = Kin((ma, mb, mc, big_m), t)
        th = [x for x in k.solutions("C", a)]
        cm = float(r["c.m. angle of C (deg)"])
        chk.same(f"{w}: c.m. angle is one that sends C to {a} deg",
                 any(abs(math.degrees(x) - cm) < 1e-6 for x in th), True)
    reasons = [r["reason"] for r in rows]
    chk.same("a point beyond the energy there is", any("more energy than the reaction has" in x for x in reasons), True)


def case_inverse_threshold_scan(calc, table, chk):
    """1H(208Pb,t)206Pb, 5 to 8 MeV/u: below the threshold, then the recoil's narrow cone."""
    st, out, err = run(calc, ["1H(208Pb,t)206Pb", "--energy-per-u", "--energy", "5:0.5:7", "--lab-d", "0,0.1,0.2",
                              "--charge-d", "50", "--csv", "-"])
    chk.same("status", st, 0)
    m = [rest_energy(table, n) for n in split_reaction("1H(208Pb,t)206Pb")]
    rows = check_rows(chk, out, m, angle_kind="lab-d", charges=(1, 50))
    chk.same("incident energies: 5 + 0.5 k MeV/u, k = 0..6, times 208",
             sorted({float(r["incident lab energy (MeV)"]) for r in rows}),
             [1040.0, 1144.0, 1248.0, 1352.0, 1456.0, 1560.0, 1664.0])
    chk.same("below the threshold at 5 and 5.5 MeV/u",
             sorted({r["incident lab energy (MeV)"] for r in rows if r["note"] == "below the threshold"}), ["1040", "1144"])


def case_rutherford(calc, table, chk):
    """Rutherford scattering: alphas on gold; 12C on protons, two solutions per lab angle."""
    st, out, err = run(calc, ["197Au(a,a)", "--energy", "20", "--lab", "30,60,90,150", "--rutherford", "--csv", "-"])
    chk.same("status", st, 0)
    m = [rest_energy(table, n) for n in split_reaction("197Au(a,a)197Au")]
    check_rows(chk, out, m, rutherford=(2, 79), charges=(2, 79))
    st, out, err = run(calc, ["1H(12C,12C)1H", "--energy", "60", "--lab", "2,4", "--rutherford", "--csv", "-"])
    m = [rest_energy(table, n) for n in split_reaction("1H(12C,12C)1H")]
    rows = check_rows(chk, out, m, rutherford=(6, 1), charges=(6, 1))
    chk.same("two solutions each", len(rows), 4)
    # The barrier: Z_A Z_B e^2 / (1.2 fm (A_A^(1/3) + A_B^(1/3))).
    st, out, err = run(calc, ["197Au(a,a)", "--energy", "20", "--rutherford", "--json"])
    b = json.loads(out)["blocks"][0]
    v = 2 * 79 * 1.43996 / (1.2 * (4 ** (1 / 3) + 197 ** (1 / 3)))
    ma, mb = m[0], m[1]
    m = [rest_energy(table, n) for n in split_reaction("197Au(a,a)197Au")]
    chk.near("Coulomb barrier", b["coulomb_barrier"]["cm_mev"], v, 1e-12)
    lab = ((m[0] + m[1] + v) ** 2 - (m[0] + m[1]) ** 2) / (2 * m[1])
    chk.near("Coulomb barrier as beam energy", b["coulomb_barrier"]["lab_mev"], lab, 1e-9)


def case_capture_cm_angles(calc, table, chk):
    """12C(p,g)13N at 5 MeV, c.m. angles: a photon as C."""
    st, out, err = run(calc, ["12C(p,g)13N", "--energy", "5", "--cm", "0,45,90,180", "--csv", "-"])
    chk.same("status", st, 0)
    m = [rest_energy(table, n) for n in split_reaction("12C(p,g)13N")]
    rows = check_rows(chk, out, m, angle_kind="cm", charges=(None, 7))
    chk.same("rows", len(rows), 4)
    for r in rows:  # a photon's energy is its momentum, at the speed of light
        chk.near("photon energy", float(r["kinetic energy of C (MeV)"]), float(r["momentum of C (MeV/c)"]), 1e-15)
        chk.same("photon velocity", r["velocity of C (c)"], "1")


def case_particle_file(calc, table, chk):
    """gamma + p -> J/psi + p from a particle file, 8500 MeV."""
    par = os.path.join(os.path.dirname(__file__), "fixtures", "gpjpsi.par")
    st, out, err = run(calc, ["p(g,J/psi)p", "--particle-file", par, "--energy", "8500", "--lab", "0,2,3", "--csv", "-"])
    chk.same("status", st, 0)
    lines = open(par).read().split("\n")
    unit = float(lines[1][57:68])
    base = [float(x) for x in lines[2].split()[:4]]
    excess = [float(x) for x in lines[3].split()[:4]]
    m = [unit * (b + 0.001 * e) for b, e in zip(base, excess)]
    rows = check_rows(chk, out, m, charges=(None, 1))
    chk.same("J/psi inside its 2.8 degree cone at 0 and 2 degrees, beyond it at 3",
             [r["branch_C"] or r["note"][:15] for r in rows], ["forward", "backward", "forward", "backward", "beyond the cone"])


def write_particle_file(path, masses_mev, particles, levels):
    """A particle file as tamsor writes it, of the rest energies given (MeV):
    bases the mass numbers, excesses in 1e-3 u to six decimals, the levels."""
    lines = ["C" + " " * 41, " " + "hand-made for the test".ljust(49) + " uses " + "%12.7f" % MEV_PER_U]
    bases = "".join("%12.5f" % a for _, a in particles)
    lines.append(bases + ("%2d" % len(levels) if levels else ""))
    lines.append("".join("%12.6f" % ((m / MEV_PER_U - a) * 1000) for m, (_, a) in zip(masses_mev, particles)))
    for i in range(0, len(levels), 10):
        lines.append("".join("%8.5f" % x for x in levels[i:i + 10]))
    lines += [" ", " "]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    # The masses as the file gives them back.
    return [MEV_PER_U * (a + 0.001 * float("%.6f" % ((m / MEV_PER_U - a) * 1000)))
            for m, (_, a) in zip(masses_mev, particles)]


def case_particle_file_levels(calc, table, chk):
    """12C(d,p)13C from a particle file with the levels 0 and 3.089 of 13C: each a
    block, in the file's order, as the dialogue computes them; --level as well is
    refused."""
    particles = split_reaction("12C(d,p)13C")
    exact = [rest_energy(table, n) for n in particles]
    with tempfile.TemporaryDirectory() as d:
        par = os.path.join(d, "c13.par")
        m = write_particle_file(par, exact, particles, [0.0, 3.089])
        st, out, err = run(calc, ["12C(d,p)13C", "--particle-file", par, "--energy", "10", "--lab", "20", "--csv", "-"])
        chk.same("status", (st, err), (0, ""))
        rows = check_rows(chk, out, m, charges=(1, 6))
        chk.same("a block per level of the file, in its order",
                 [(r["block"], r["level energy of D (MeV)"]) for r in rows], [("1", "0"), ("2", "3.089")])
        st, out, err = run(calc, ["12C(d,p)13C", "--particle-file", par, "--energy", "10", "--level", "1"])
        chk.same("--level and a file with levels: status 2, nothing on standard output", (st, out), (2, ""))
        chk.same(f"--level and a file with levels: message in {err.strip()!r}",
                 re.search(r"--level decides the levels of D, and the particle file .*c13\.par has 2 levels", err)
                 is not None, True)
        # Without levels in the file, --level decides.
        write_particle_file(par, exact, particles, [])
        st, out, err = run(calc, ["12C(d,p)13C", "--particle-file", par, "--energy", "10", "--level", "1", "--json"])
        chk.same("a file without levels and --level", (st, [b["level_d"] for b in json.loads(out)["blocks"]]), (0, [1]))


def case_levels_json(calc, table, chk):
    """12C(6Li,7Li)11C with 7Li in its 0.478 MeV level, two levels of 11C, as JSON."""
    st, out, err = run(calc, ["12C(6Li,7Li)11C", "--level-c", "0.478", "--level", "0,2", "--energy", "30",
                              "--lab", "10,20", "--json"])
    chk.same("status", st, 0)
    d = json.loads(out)
    m = [rest_energy(table, n) for n in split_reaction("12C(6Li,7Li)11C")]
    chk.same("blocks", [(b["level_c"], b["level_d"]) for b in d["blocks"]], [(0.478, 0), (0.478, 2)])
    for b in d["blocks"]:
        mm = (m[0], m[1], m[2] + 0.478, m[3] + b["level_d"])
        k = Kin(mm, 30)
        chk.near("Q-value", b["q_value"], (mm[0] + mm[1]) - (mm[2] + mm[3]), 0, 1e-9)
        chk.near("c.m. energy", b["cm"]["total_energy"], k.w, 1e-12)
        chk.near("c.m. momentum of C and D", b["cm"]["cd_momentum"], k.pstar, 1e-9)
        for r in b["rows"]:
            th = math.radians(r["cm_angle_c"])
            chk.near("lab angle of C", k.lab_angle("C", th), r["lab_angle_c"], 1e-9, 1e-9)
            e, pz, px = k.c_at(th)
            chk.near("kinetic energy of 7Li*", r["kinetic_c"], kinetic(e, math.hypot(pz, px), mm[2]), 1e-9)


TABLE_PATH = None  # the mass table's file, for the cases that copy it


def no_constant(name):
    raise ValueError(f"{name} is no JSON value")


def case_json_utf8(calc, table, chk):
    """JSON is valid UTF-8 whatever the bytes of a path: a mass table in a folder whose name
    is no UTF-8 (and has a quote and a backslash) is named with U+FFFD for each such byte."""
    with tempfile.TemporaryDirectory() as d:
        folder = os.path.join(os.fsencode(d), b"run \xff\xfe \"quoted\" back\\slash \xc3\xa9 \xe2\x82")
        os.mkdir(folder)
        target = os.path.join(folder, b"mass12.dat")
        with open(TABLE_PATH, "rb") as src, open(target, "wb") as dst:
            dst.write(src.read())
        for args in (["7Li(p,n)7Be", "--energy", "1.9", "--lab", "0,50"],
                     ["12C(d,p)13C", "--energy", "10", "--missing-mass", "--angle", "10,170", "--kinetic", "12,12000"],
                     ["208Pb(a,a)", "--energy", "30", "--lab", "0,30", "--rutherford"]):
            p = subprocess.run([os.fsencode(calc)] + [a.encode() for a in args] + [b"--table", target, b"--json"],
                               capture_output=True, timeout=120)
            chk.same(f"{args[0]}: status", p.returncode, 0)
            try:
                # Strict: a byte that is no UTF-8 fails here, and so do NaN and Infinity.
                d_json = json.loads(p.stdout.decode("utf-8"), parse_constant=no_constant)
            except (UnicodeDecodeError, ValueError) as e:
                chk.same(f"{args[0]}: valid JSON in UTF-8", str(e), "")
                continue
            want = os.path.join(d, "run \ufffd\ufffd \"quoted\" back\\slash \u00e9 \ufffd\ufffd", "mass12.dat")
            chk.same(f"{args[0]}: the path with U+FFFD for its stray bytes", d_json["mass_source"], want)
            # No value is inf or NaN: the Rutherford cross sections at 0 deg are null, with the reason.
            for b in d_json.get("blocks", []):
                for r in b["rows"]:
                    if r.get("rutherford_cm", 0) is None:
                        chk.same("a divergent cross section says so", "Rutherford c.m. cross section infinite" in r["note"], True)


def case_table_layout(calc, table, chk):
    """The terminal table: a head per block, units under the column names, aligned columns."""
    st, out, err = run(calc, ["7Li(p,n)7Be", "--energy", "1.9", "--lab", "0,50"])
    chk.same("status", st, 0)
    lines = out.split("\n")
    head = next(i for i, l in enumerate(lines) if l.startswith("branch C"))
    chk.same("units under the names", lines[head + 1].split()[:4], ["deg", "deg", "MeV", "MeV/c"])
    rows = lines[head + 2:head + 5]
    chk.same("the branches spelled out", [r.split()[0] for r in rows[:2]], ["forward", "backward"])
    chk.same("a note for the angle beyond the cone",
             re.search(r"  beyond the cone of C \(half angle 44\.40889968\d* deg\)$", rows[2]) is not None, True)
    ends = {len(l.split("  ")[0]) for l in rows[:2]}
    col = lines[head].index("lab angle C") + len("lab angle C")
    chk.same("numbers right-aligned under their names", all(r[col - 1] != " " for r in rows[:2]), True)


ERRORS = [
    # name, arguments, standard input, status, message on standard error
    ("unknown_nuclide", ["300Pb(p,n)", "--energy", "10"], "", 2,
     "the mass table .*mass12.dat has no 300Pb \\(Z = 82, A = 300\\); it has Pb from A = 178 to 220"),
    ("misspelt_particle", ["7Lx(p,n)7Be", "--energy", "2"], "", 2,
     "unknown particle '7Lx' in 7Lx\\(p,n\\)7Be; did you mean 7Li\\?"),
    ("charge_not_conserved", ["7Li(p,n)7Li", "--energy", "2"], "", 2,
     "7Li\\(p,n\\)7Li does not conserve the charge Z: 1 \\+ 3 = 4 before, 0 \\+ 3 = 3 after"),
    ("mass_number_not_conserved", ["7Li(p,n)8Be", "--energy", "2"], "", 2, "does not conserve the mass number A"),
    ("missing_table", ["7Li(p,n)7Be", "--energy", "2", "--table", "no_such_table.dat"], "", 1,
     "cannot read 'no_such_table.dat': No such file or directory"),
    ("not_a_table", ["7Li(p,n)7Be", "--energy", "2", "--table", __file__], "", 1, "does not read as one: line"),
    ("negative_energy", ["7Li(p,n)7Be", "--energy", "-5"], "", 2, "the projectile energy must not be negative \\(-5\\)"),
    ("angle_beyond_180", ["7Li(p,n)7Be", "--energy", "2", "--lab", "190"], "", 2,
     "--lab: an angle must lie between 0 and 180 degrees \\(190\\)"),
    ("not_a_number", ["7Li(p,n)7Be", "--energy", "2", "--cm", "1O"], "", 2, "--cm: '1O' is not a number"),
    ("no_energy", ["7Li(p,n)7Be"], "", 2, "no energy: give the projectile energy with --energy E"),
    ("empty_standard_input", ["2H(132Sn,p)133Sn", "--energy", "1320", "--missing-mass"], "", 1,
     "no measured points on standard input"),
    ("bad_point", ["2H(132Sn,p)133Sn", "--energy", "1320", "--missing-mass"], "100,7\n100;x\n", 1,
     "standard input, line 2: '100;x' is not a lab angle"),
    ("unpaired_points", ["12C(d,p)", "--energy", "10", "--missing-mass", "--angle", "10,20", "--kinetic", "5"], "", 2,
     "--angle and --kinetic must come in pairs"),
    ("rutherford_not_elastic", ["12C(d,p)13C", "--energy", "10", "--rutherford"], "", 2,
     "--rutherford is for elastic scattering"),
    ("charged_meson_with_atomic_masses", ["1H(g,pi+)n", "--energy", "200", "--atomic"], "", 2,
     "atomic masses do not balance the electrons: the outgoing particle pi\\+ carries charge outside a nucleus"),
    ("two_angle_kinds", ["7Li(p,n)7Be", "--energy", "2", "--lab", "10", "--cm", "20"], "", 2, "excludes"),
    ("unknown_option", ["7Li(p,n)7Be", "--energy", "2", "--angels", "10"], "", 2, "--angels"),
    ("csv_not_writable", ["7Li(p,n)7Be", "--energy", "2", "--csv", "/no/such/folder/x.csv"], "", 1,
     "cannot write '/no/such/folder/x.csv'"),
    ("neutral_with_charge", ["7Li(p,n)7Be", "--energy", "2", "--charge-c", "1"], "", 2, "--charge-c: n is neutral"),
    ("estimated_mass", ["3Li(n,p)3He", "--energy", "10"], "", 2,
     "^tamsor-calc: the mass table .*mass12\\.dat has no 3Li \\(Z = 3, A = 3\\): its mass excess on line 45, "
     "28667#, is an estimate \\('#' for the point\\), which tamsor does not use\n$"),
    ("missing_particle_file", ["7Li(p,n)7Be", "--energy", "2", "--particle-file", "no_such.par"], "", 1,
     "cannot read 'no_such.par': No such file or directory"),
]

# Cases in a folder of their own, with the files they name: name, files,
# arguments, status, the whole standard error.
FOLDER_ERRORS = [
    ("a table the user named, that has 3Li only as an estimate", {"my_table.dat": None},
     ["3Li(n,p)3He", "--energy", "10", "--lab", "10", "--table", "my_table.dat"], 2,
     "tamsor-calc: the mass table my_table.dat has no 3Li (Z = 3, A = 3): its mass excess on line 45, "
     "28667#, is an estimate ('#' for the point), which tamsor does not use\n"),
    ("a table the user named, without the nuclide", {"my_table.dat": None},
     ["300Pb(p,n)", "--energy", "10", "--table", "my_table.dat"], 2,
     "tamsor-calc: the mass table my_table.dat has no 300Pb (Z = 82, A = 300); it has Pb from A = 178 to 220\n"),
    ("a particle file with a letter in a mass excess",
     {"bad.par": "C\n title" + " " * 49 + "931.4940610\n     1.00000     7.00000     1.00000     7.00000\n"
                 "    7.276469   14.3x7909    8.664897   14.734827\n \n \n"},
     ["7Li(p,n)7Be", "--energy", "2", "--particle-file", "bad.par"], 1,
     "tamsor-calc: the particle file bad.par does not read as one: line 4: a mass excess in columns 13-24 "
     "(\"   14.3x7909\") is not a number\n"),
    ("a particle file that ends before its mass excesses",
     {"short.par": "C\n title" + " " * 49 + "931.4940610\n     1.00000     7.00000     1.00000     7.00000\n"},
     ["7Li(p,n)7Be", "--energy", "2", "--particle-file", "short.par"], 1,
     "tamsor-calc: the particle file short.par does not read as one: line 4: the file ends before line 4\n"),
]


def case_errors(calc, table, chk, table_path=None):
    for name, args, stdin, status, message in ERRORS:
        st, out, err = run(calc, args, stdin)
        chk.same(f"{name}: status", st, status)
        chk.same(f"{name}: nothing on standard output", out, "")
        chk.same(f"{name}: message {message!r} in {err.strip()!r}", re.search(message, err) is not None, True)
    for name, files, args, status, message in FOLDER_ERRORS:
        with tempfile.TemporaryDirectory() as d:
            for file, text in files.items():
                with open(os.path.join(d, file), "w", encoding="latin-1") as f:
                    f.write(open(table_path, encoding="latin-1").read() if text is None else text)
            st, out, err = run(calc, args, cwd=d)
        chk.same(f"{name}: status, standard output and standard error", (st, out, err), (status, "", message))
    # A run that fails leaves no CSV behind; a good one writes it whole.
    with tempfile.TemporaryDirectory() as d:
        target = os.path.join(d, "out.csv")
        run(calc, ["7Li(p,n)7Be", "--energy", "-1", "--csv", target])
        chk.same("no CSV after a failed run", os.listdir(d), [])
        st, out, err = run(calc, ["7Li(p,n)7Be", "--energy", "2", "--lab", "10", "--csv", target])
        chk.same("a CSV file and nothing on standard output", (st, out, os.listdir(d)), (0, "", ["out.csv"]))
    st, out, err = run(calc, ["--help"])
    chk.same("help: status 0, examples and constants", (st, "Examples:" in out, "299.792458" in out), (0, True, True))


def case_failing_streams(calc, table, chk):
    """A standard output that fails (/dev/full) and a standard input that cannot be read."""
    for args in (["--help"], ["--version"], ["7Li(p,n)7Be", "--energy", "2", "--lab", "0:180:1", "--json"]):
        with open("/dev/full", "w") as full:
            p = subprocess.run([calc] + args, stdout=full, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                               timeout=60)
        chk.same(f"{args[0]} onto /dev/full: status and message", (p.returncode, p.stderr.decode()),
                 (1, "tamsor-calc: cannot write the standard output\n"))
    # A folder as the standard input: every read of it fails.
    folder = os.open(os.path.dirname(os.path.abspath(__file__)), os.O_RDONLY)
    try:
        p = subprocess.run([calc, "2H(132Sn,p)133Sn", "--energy", "1320", "--missing-mass", "--csv", "-"],
                           stdin=folder, capture_output=True, timeout=60)
    finally:
        os.close(folder)
    chk.same("a read error on the standard input: status, nothing on standard output",
             (p.returncode, p.stdout.decode()), (1, ""))
    chk.same("a read error on the standard input: its message",
             "cannot read the standard input (at line 1)" in p.stderr.decode(), True)


def peak_memory_kib(calc, args):
    """The peak resident memory (KiB) of one run, its output thrown away."""
    with open(os.devnull, "w") as null:
        # Under AddressSanitizer freed memory waits in a quarantine of 256 MB
        # before it is reused: without it the sanitizer build is measured too.
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=0")
        p = subprocess.Popen([calc] + args, stdout=null, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, env=env)
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
    return p.returncode, usage.ru_maxrss


def case_bounded_memory(calc, table, chk):
    """Rows are written as they are computed: ten times the angles, nearly the same memory."""
    for form in ([], ["--csv", "-"], ["--json"]):
        peaks = []
        for step in ("0.0018", "0.00018"):  # 1e5 and 1e6 c.m. angles, two solutions none
            st, kib = peak_memory_kib(calc, ["7Li(p,n)7Be", "--energy", "5", "--cm", f"0:180:{step}"] + form)
            chk.same(f"{form}: status", st, 0)
            peaks.append(kib)
        # 900000 rows more: kept, they would take hundreds of MB; the angles
        # themselves take 7 MB.
        grown = (peaks[1] - peaks[0]) / 1024
        chk.same(f"{form or 'table'}: memory grows by {grown:.1f} MB, below 40 MB", grown < 40, True)


def case_out_of_memory(calc, table, chk):
    """A request that the memory given cannot hold is reported, never std::terminate."""
    import resource

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (60 << 20, 60 << 20))

    p = subprocess.run([calc, "7Li(p,n)7Be", "--energy", "5", "--cm", "0:180:0.00002", "--csv", "-"],
                       preexec_fn=limit, capture_output=True, timeout=120)
    err = p.stderr.decode()
    if "AddressSanitizer" in err and "ulimit -v" in err:
        print("out_of_memory: the sanitizer cannot start under a memory limit; not checked there")
        return
    chk.same("status, nothing on standard output, the message", (p.returncode, p.stdout.decode(), err),
             (1, "", "tamsor-calc: out of memory: the request needs more memory than the system gives\n"))


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--calc", required=True)
    ap.add_argument("--table", required=True)
    ap.add_argument("--case")
    ap.add_argument("--list", action="store_true")
    args = ap.parse_args()
    if args.list:
        print("\n".join(CASES))
        return 0
    global TABLE_PATH
    TABLE_PATH = args.table
    table = table_masses(args.table)
    failed = 0
    for name, f in CASES.items():
        if args.case and name != args.case:
            continue
        chk = Checker(name)
        if name == "errors":
            f(os.path.abspath(args.calc), table, chk, os.path.abspath(args.table))
        else:
            f(os.path.abspath(args.calc), table, chk)
        print(f"{name}: {chk.checked} values checked, {len(chk.faults)} wrong")
        for fault in chk.faults[:30]:
            print("  " + fault)
        failed += bool(chk.faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
