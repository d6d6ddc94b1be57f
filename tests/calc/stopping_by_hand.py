"""Energy loss, straggling and two-body kinematics computed here, by other means
than the program, for the checks of the target's results.

- An SRIM table is read by its own few lines of parsing: the rows (energy with
  its unit, electronic and nuclear stopping in MeV/(mg/cm2), range and
  straggling with their length units), the density, the composition and the
  footer's factor to eV/(1E15 atoms/cm2), which gives the mean mass of an atom
  (F = S[eV/(1E15 atoms/cm2)] / S[MeV/(mg/cm2)] = m_mean u 1e15 / 1e-3 g = m_mean 1.66054 eV).
- Between rows each part of the stopping is a power law through its two rows
  (log-log interpolation, as the program states it).
- The path between two energies is the integral of dE / S(E), taken by
  16-point Gauss-Legendre quadrature in ln E over each piece between rows;
  the energy out of a path is found by bisection on that integral.
- SRIM's straggling over a path: S(E_out) sqrt(sigma_R(E_in)^2 - sigma_R(E_out)^2),
  sigma_R of another nuclide of the table's Z scaled by the square root of its mass.
- Bohr's straggling: Omega^2 = 4 pi (Z e^2)^2 n_e dx, e^2 = 1.43996e-13 MeV cm.
- The kinetic energy of C at a lab angle from the invariants: with
  a = s + m_C^2 - m_D^2, 2 (E E_C - P p_C cos theta) = a solved for p_C.
- The missing mass: M_D^2 = (E_tot - E_C)^2 - |p_A - p_C|^2.
"""

import bisect
import math
import re

E2 = 1.43996e-13  # MeV cm
U_MG = 1.66053906660e-21  # mg


def _gauss_legendre(n):
    """Nodes and weights of n-point Gauss-Legendre quadrature on [-1, 1], by Newton's method."""
    xs, ws = [], []
    for i in range(1, n + 1):
        x = math.cos(math.pi * (i - 0.25) / (n + 0.5))
        for _ in range(100):
            p0, p1 = 1.0, x
            for k in range(2, n + 1):
                p0, p1 = p1, ((2 * k - 1) * x * p1 - (k - 1) * p0) / k
            dp = n * (x * p1 - p0) / (x * x - 1)
            dx = p1 / dp
            x -= dx
            if abs(dx) < 1e-16:
                break
        xs.append(x)
        ws.append(2 / ((1 - x * x) * dp * dp))
    return xs, ws


_GL_X, _GL_W = _gauss_legendre(16)
_ENERGY = {"eV": 1e-6, "keV": 1e-3, "MeV": 1.0, "GeV": 1e3}
_LENGTH_CM = {"A": 1e-8, "um": 1e-4, "mm": 0.1, "m": 100.0, "km": 1e5}


class SrimTable:
    """The rows of an SRIM table in MeV, MeV/(mg/cm2) and mg/cm2."""

    def __init__(self, path):
        text = open(path, encoding="latin-1").read().replace(",", ".")
        self.path = path
        self.density = float(re.search(r"Density\s*=\s*([\d.E+-]+)\s*g/cm3", text).group(1))
        self.ion_mass = float(re.search(r"Mass\s*=\s*([\d.]+)\s*amu", text).group(1))
        self.ion_z = int(re.search(r"Ion\s*=\s*\w+\s*\[(\d+)\]", text).group(1))
        comp = re.findall(r"^\s+([A-Z][a-z]?)\s+(\d+)\s+([\d.]+)\s+([\d.]+)\s*$", text, re.M)
        self.composition = [(int(z), float(f) / 100) for _, z, f, _ in comp]
        factor = float(re.search(r"([\d.E+-]+)\s+eV\s*/\s*\(1E15 atoms/cm2\)", text).group(1))
        self.mean_atom_u = factor / 1.66053906660
        rows = re.findall(r"^\s*([\d.]+)\s+(eV|keV|MeV|GeV)\s+([\d.E+-]+)\s+([\d.E+-]+)\s+([\d.]+)\s+(A|um|mm|m|km)"
                          r"\s+([\d.]+)\s+(A|um|mm|m|km)\s+([\d.]+)\s+(A|um|mm|m|km)\s*$", text, re.M)
        mg_per_cm = self.density * 1000
        self.energy = [float(r[0]) * _ENERGY[r[1]] for r in rows]
        self.electronic = [float(r[2]) for r in rows]
        self.nuclear = [float(r[3]) for r in rows]
        self.range = [float(r[4]) * _LENGTH_CM[r[5]] * mg_per_cm for r in rows]
        self.straggling = [float(r[6]) * _LENGTH_CM[r[7]] * mg_per_cm for r in rows]

    def electrons_per_mg(self):
        return sum(f * z for z, f in self.composition) / (self.mean_atom_u * U_MG)


def _power_law(x0, x1, y0, y1, x):
    if y0 <= 0 or y1 <= 0:
        return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return y0 * math.exp(math.log(y1 / y0) / math.log(x1 / x0) * math.log(x / x0))


class Ion:
    """An ion through one table: its energy looked up at E m_table / m_ion."""

    def __init__(self, table, mass_u, z):
        assert table.ion_z == z
        self.t = table
        self.scale = table.ion_mass / mass_u
        self.z = z

    def stopping(self, e):
        x = e * self.scale
        t = self.t
        i = bisect.bisect_right(t.energy, x) - 1
        i = min(max(i, 0), len(t.energy) - 2)
        a, b = t.energy[i], t.energy[i + 1]
        return (_power_law(a, b, t.electronic[i], t.electronic[i + 1], x) +
                _power_law(a, b, t.nuclear[i], t.nuclear[i + 1], x))

    def path(self, e_low, e_high):
        """The areal density (mg/cm2) over which the energy falls from e_high to e_low."""
        if e_high <= e_low:
            return 0.0
        edges = [e / self.scale for e in self.t.energy if e_low < e / self.scale < e_high]
        points = [e_low] + edges + [e_high]
        total = 0.0
        for lo, hi in zip(points[:-1], points[1:]):
            u0, u1 = math.log(lo), math.log(hi)
            for x, w in zip(_GL_X, _GL_W):
                e = math.exp((u1 - u0) / 2 * x + (u1 + u0) / 2)
                total += (u1 - u0) / 2 * w * e / self.stopping(e)
        return total

    def energy_out(self, e_in, path):
        lo, hi = self.t.energy[0] / self.scale, e_in
        if self.path(lo, e_in) < path:
            return None  # stops
        for _ in range(64):
            mid = math.sqrt(lo * hi)
            if self.path(mid, e_in) > path:
                lo = mid
            else:
                hi = mid
        return math.sqrt(lo * hi)

    def energy_in(self, e_out, path):
        lo, hi = e_out, e_out * 2 + 1
        while self.path(e_out, hi) < path:
            hi *= 2
        for _ in range(64):
            mid = math.sqrt(lo * hi)
            if self.path(e_out, mid) < path:
                lo = mid
            else:
                hi = mid
        return math.sqrt(lo * hi)


def srim_sigma(ion, e_in, e_out):
    """SRIM's straggling turned into an energy width over a path from e_in to
    e_out: S(E_out) sqrt(sigma_R(E_in)^2 - sigma_R(E_out)^2), sigma_R the
    table's longitudinal straggling interpolated log-log at E m_table / m and,
    as a range variance at equal velocity scales with the mass, by sqrt(m / m_table)."""
    def sigma_r(e):
        x = e * ion.scale
        t = ion.t
        i = min(max(bisect.bisect_right(t.energy, x) - 1, 0), len(t.energy) - 2)
        return _power_law(t.energy[i], t.energy[i + 1], t.straggling[i], t.straggling[i + 1], x) / math.sqrt(ion.scale)
    d = sigma_r(e_in) ** 2 - sigma_r(e_out) ** 2
    return ion.stopping(e_out) * math.sqrt(d) if d > 0 else 0.0


def bohr_sigma(z, electrons_per_mg, path):
    return math.sqrt(4 * math.pi * (z * E2) ** 2 * electrons_per_mg * path)


def kinetic_c(m, t, theta_deg, sign=+1):
    """T_C at lab angle theta for beam energy t and rest energies m = (A, B, C, D)."""
    ma, mb, mc, md = m
    e = t + ma + mb
    p = math.sqrt(t * (t + 2 * ma))
    s = e * e - p * p
    a = s + mc * mc - md * md
    c = math.cos(math.radians(theta_deg))
    den = 2 * (e * e - p * p * c * c)
    root = math.sqrt(a * a - 4 * mc * mc * (e * e - p * p * c * c))
    for pc in ((a * p * c + sign * e * root) / den, (a * p * c - sign * e * root) / den):
        ec = math.hypot(pc, mc)
        if pc >= 0 and abs(2 * (e * ec - p * pc * c) - a) <= 1e-9 * a:
            return ec - mc
    return None


def excitation(m, t, theta_deg, t_c):
    ma, mb, mc, md = m
    e = t + ma + mb
    p = math.sqrt(t * (t + 2 * ma))
    ec = t_c + mc
    pc = math.sqrt(t_c * (t_c + 2 * mc))
    c = math.cos(math.radians(theta_deg))
    m2 = (e - ec) ** 2 - (p * p + pc * pc - 2 * p * pc * c)
    return math.sqrt(m2) - md
