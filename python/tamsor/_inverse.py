"""The questions asked backwards, as methods of Reaction: the beam energies
from measured points of C, the beam energy of a level of the compound nucleus,
the c.m. kinetic energy both ways; and c.m. angles quoted from the light
partner of the entrance channel."""
import numpy as np

from . import _core
from ._results import Result

_CONVENTIONS = ("beam", "light-partner")
_BRANCHES = np.array(["single", "forward", "backward", ""], dtype=object)
_REASONS = np.array(["the kinetic energy of C must be above 0",
                     "the angle must lie between 0 and 180 degrees",
                     "no beam energy sends C there with that energy", ""], dtype=object)
_CAPTURE_SUFFIX = " (2020 layout, converted)"


def _convention(name):
    if name not in _CONVENTIONS:
        raise ValueError(f"cm_convention: 'beam' or 'light-partner', not {name!r}")
    return name


def from_target(reaction, cm_convention):
    """Whether c.m. angles of the convention are measured from the target's
    direction: 'light-partner' with the projectile heavier than the target."""
    m = reaction.masses
    return _convention(cm_convention) == "light-partner" and m.a > m.b


def quote_cm_angles(columns, reaction, cm_convention, kind=None, typed=None):
    """The c.m. angle columns of ``columns`` in the convention: under
    cm_angle_c_light_partner and cm_angle_d_light_partner, 180 deg less than
    from the beam when measured from the target's direction; with c.m. angles
    asked for (``kind`` "cm", ``typed`` the angles as given), the angle asked
    for in each row that reaches it and in ``requested``."""
    if _convention(cm_convention) == "beam":
        return columns
    swap = from_target(reaction, cm_convention)
    c, d = columns["cm_angle_c"], columns.get("cm_angle_d")
    quoted_c = np.array(d if swap else c, dtype=float, copy=True) if d is not None else (
        180.0 - c if swap else np.array(c, dtype=float, copy=True))
    quoted_d = None if d is None else (c if swap else d)
    if kind == "cm" and typed is not None and len(typed):
        asked = np.asarray(typed, dtype=float)[columns["point"] % len(typed)]
        reached = ~np.isnan(c)
        quoted_c[reached] = asked[reached]
        columns["requested"] = asked
    out = {}
    for name, values in columns.items():
        if name == "cm_angle_c":
            out["cm_angle_c_light_partner"] = quoted_c
        elif name == "cm_angle_d":
            out["cm_angle_d_light_partner"] = quoted_d
        else:
            out[name] = values
    return out


def _level(name, x):
    x = float(x)
    why = _core._level_fault(x)
    if why:
        raise ValueError(f"{name}: {why}")
    return x


def _units():
    units = {key: unit for key, (_, unit, _) in _core.columns.items()}
    units.update(point="", solution="", solutions="", branch_c="", reason="", lab_angle_c="deg",
                 kinetic_c="MeV", energy="MeV", cm_angle_c="deg", cm_angle_c_light_partner="deg")
    return units


def _many(f, name, x):
    """f over x: a float for a number (a ValueError for a bad one), an array
    of its shape for an array (NaN where a value is none)."""
    if np.ndim(x) == 0:
        v = float(x)
        why = _core._energy_fault(v)
        if why:
            raise ValueError(f"{name}: {why}")
        return float(f(np.array([v]))[0])
    a = np.asarray(x, dtype=float)
    out = f(a)
    bad = ~(np.isfinite(a) & (a >= 0))
    out[bad] = np.nan
    return out


class InverseQuestions:
    """The methods of Reaction that ask backwards (mixed into Reaction)."""

    __slots__ = ()

    def beam_energy_from(self, angle, kinetic, level=0.0, level_c=0.0, cm_convention="beam"):
        """The projectile energies that send C to the lab angle ``angle``
        (deg) with the kinetic energy ``kinetic`` (MeV), numbers or arrays
        broadcast together, D at ``level`` and C at ``level_c`` (MeV): zero,
        one or two per point (two where one energy puts the angle on C's
        forward branch and another on its backward one, or inside a cone at
        both), every one above the threshold.

        Returns a Result with a row per solution, lowest energy first, and a
        row with NaN for a point none reaches: point (flat index of the
        measured point), lab_angle_c, kinetic_c (the point), energy (MeV),
        cm_angle_c (deg, or cm_angle_c_light_partner with cm_convention
        "light-partner"), branch_c ("single", "forward", "backward"; "" for
        none), solution (1 or 2; 0 for none), solutions (how many the point
        has), reason (why none, "" else)."""
        level, level_c = _level("level", level), _level("level_c", level_c)
        a, t = np.broadcast_arrays(np.asarray(angle, dtype=float), np.asarray(kinetic, dtype=float))
        a, t = np.ascontiguousarray(a).ravel(), np.ascontiguousarray(t).ravel()
        got = _core._beam_energies_from_c(self, a, t, level, level_c)
        point = got["point"]
        columns = {
            "point": point, "lab_angle_c": a[point], "kinetic_c": t[point], "energy": got["energy"],
            "cm_angle_c": got["cm_angle_c"], "branch_c": _BRANCHES[got["branch_c"]],
            "solution": got["solution"], "solutions": got["solutions"], "reason": _REASONS[got["reason"]],
        }
        return Result(quote_cm_angles(columns, self, cm_convention), _units())

    def _compound_mass(self, compound):
        """The rest energy (MeV) of the compound nucleus of A + B: D in
        capture; else the nucleus of Z_A + Z_B, A_A + A_B (or the one named,
        which must be it) from the table of the reaction's masses (the
        shipped one after a particle file)."""
        a, b, c, d = self.particles
        if compound is None and c in ("g", "gamma"):
            return self.masses.d
        from . import Reaction, shipped_table
        notation = f"{b}({a},g){compound or ''}"
        source = self.mass_source
        if source.endswith(_CAPTURE_SUFFIX):
            source = source[: -len(_CAPTURE_SUFFIX)]
        try:
            capture = Reaction(notation, table=source, atomic=self.atomic)
        except (ValueError, OSError):
            capture = Reaction(notation, table=shipped_table(), atomic=self.atomic)
        return capture.masses.d

    def compound_beam_energy(self, ex, compound=None):
        """The projectile energy (MeV) that puts the compound nucleus of A + B
        at the excitation energy ``ex`` (MeV, a number or an array): W = M +
        Ex, T = (W^2 - (m_A + m_B)^2) / (2 m_B) without cancellation. The
        compound is D in capture (C a photon), else the nucleus with Z and A
        of A + B from the table (``compound`` names it, e.g. "13N", and must
        conserve Z and A). A level below A + B at rest: ValueError for a
        number, NaN in an array."""
        m = self.masses
        mass = self._compound_mass(compound)
        if np.ndim(ex) == 0:
            ex = float(ex)
            s = _core._separation_energy(m.a, m.b, mass)
            if not np.isfinite(ex):
                raise ValueError(f"ex: an excitation energy must be a finite number ({ex})")
            if ex < s:
                raise ValueError(f"ex: {ex} MeV lies below A + B at rest ({s} MeV): no beam energy reaches it")
            return float(_core._compound_beam_energy(m.a, m.b, mass, np.array([ex]))[0])
        return _core._compound_beam_energy(m.a, m.b, mass, np.asarray(ex, dtype=float))

    def lab_energy(self, ecm):
        """The projectile energy (MeV) of the c.m. kinetic energy ``ecm`` =
        W - m_A - m_B (MeV): T = T* (T* + 2 (m_A + m_B)) / (2 m_B). A number
        or an array (NaN where a value is no energy)."""
        m = self.masses
        return _many(lambda x: _core._lab_energy(m.a, m.b, x), "ecm", ecm)

    def cm_energy(self, energy):
        """The c.m. kinetic energy W - m_A - m_B (MeV) of the projectile
        energy ``energy`` (MeV): T* = 2 m_B T / (W + m_A + m_B). A number or
        an array (NaN where a value is no energy)."""
        m = self.masses
        return _many(lambda x: _core._cm_energy(m.a, m.b, x), "energy", energy)
