"""tamsor: relativistic two-body nuclear reaction kinematics B(A,C)D.

The engine of the tamsor programs, with the same arithmetic bit for bit:

>>> import tamsor
>>> r = tamsor.Reaction("7Li(p,n)7Be")
>>> round(r.q_value(), 5), round(r.threshold(), 5)
(-1.64442, 1.88077)
>>> rows = r.kinematics(1.9, lab=[0.0, 10.0])        # both neutron groups inside the cone
>>> list(rows["branch_c"]), rows.units["kinetic_c"]
(['forward', 'backward', 'forward', 'backward'], 'MeV')

Masses come from the 2012 atomic mass table shipped with the package, the
2020 one with ``ame2020=True``, a table file of your own (``table=``) or a
particle file (``particle_file=``), nuclear masses unless ``atomic=True``.
Energies are in MeV, momenta in MeV/c, angles in degrees, velocities in c.
"""
import os as _os
from collections import namedtuple as _namedtuple

import numpy as _np

from . import _core
from ._core import Masses, ame2020_mev_per_u, standard_mev_per_u
from ._results import Result
from ._channel_scan import ChannelScan, scan_channels
from . import _inverse
from . import _charges
from . import _target
from ._target import Layer, StoppingTable, Target

__version__ = _core.__version__
__all__ = ["Reaction", "Masses", "Result", "ChannelScan", "scan_channels", "CoulombBarrier", "coulomb_barrier", "magnetic_rigidity",
           "time_of_flight", "rutherford_cm", "sommerfeld_parameter", "standard_mev_per_u",
           "ame2020_mev_per_u", "StoppingTable", "Layer", "Target", "__version__"]

_DATA = _os.path.join(_os.path.dirname(__file__), "data")
_SHIPPED = {False: "mass12.dat", True: "mass_1.mas20.txt"}
# The particles that are no nuclei (pions, J/psi, antiprotons) by name.
_PARTICLES = _os.path.join(_DATA, "particles.txt")

# Units of the columns: the registry's, and of the columns of frames and cones.
_UNITS = {key: unit for key, (_, unit, _) in _core.columns.items()}
_UNITS.update(point="", branch_c="", branch_d="", note="", reason="")
_FRAME_UNITS = dict(energy="MeV", momentum="MeV/c", total_energy="MeV", beta="c", gamma="", s="MeV^2",
                    a_energy="MeV", b_energy="MeV", ab_momentum="MeV/c", c_energy="MeV", d_energy="MeV",
                    cd_momentum="MeV/c", c_beta="c", c_gamma="", c_beta_gamma="", d_beta="c", d_gamma="",
                    d_beta_gamma="", kind_c="", kind_d="", half_angle_c="deg", edge_cm_angle_c="deg",
                    half_angle_d="deg", edge_cm_angle_d="deg", reason="")
_FRAME = ("momentum", "total_energy", "beta", "gamma", "s", "a_energy", "b_energy", "ab_momentum",
          "c_energy", "d_energy", "cd_momentum", "c_beta", "c_gamma", "c_beta_gamma", "d_beta",
          "d_gamma", "d_beta_gamma")
_CONE_KINDS = _np.array(["none", "hemisphere", "forward", ""])

CoulombBarrier = _namedtuple("CoulombBarrier", "radius_fm cm_mev lab_mev")
CoulombBarrier.__doc__ = """The Coulomb barrier of the entrance channel: R (fm), V as c.m. kinetic
energy (MeV) and the projectile energy that reaches it (MeV)."""


def shipped_table(ame2020=False):
    """The path of the mass table shipped with the package: the 2012
    evaluation, or the 2020 one."""
    return _os.path.join(_DATA, _SHIPPED[bool(ame2020)])


def _is_many(x):
    return isinstance(x, (_np.ndarray, list, tuple, range))


def _numbers(name, x):
    """x as a C-ordered float64 array; ValueError naming the argument when it
    is no array of numbers."""
    try:
        a = _np.asarray(x, dtype=_np.float64)
    except (TypeError, ValueError):
        raise ValueError(f"{name}: the values do not make an array of numbers") from None
    return _np.ascontiguousarray(a)


def _number(name, x):
    if isinstance(x, (str, bytes)):
        raise TypeError(f"{name}: a number or an array of numbers, not {type(x).__name__}")
    try:
        return float(x)
    except (TypeError, ValueError):
        raise TypeError(f"{name}: a number or an array of numbers, not {type(x).__name__}") from None


def _values(name, x, fault):
    """(flat float64 values, shape or None for a scalar). A scalar that fault()
    refuses is a ValueError; in an array each bad value gets its rows' note."""
    if _is_many(x):
        a = _numbers(name, x)
        return a.ravel(), a.shape
    v = _number(name, x)
    why = fault(v)
    if why:
        raise ValueError(f"{name}: {why}")
    return _np.array([v]), None


def _levels(name, x):
    """Levels as a flat float64 array; every one must be an excitation energy."""
    flat, _ = _values(name, x, _core._level_fault)
    for i, v in enumerate(flat):
        why = _core._level_fault(float(v))
        if why:
            raise ValueError(f"{name} at flat index {i}: {why}")
    return flat


def _charge(name, q):
    if q is None:
        return None
    if isinstance(q, bool) or not isinstance(q, (int, _np.integer)):
        raise TypeError(f"{name}: a charge state (a whole number of e), not {type(q).__name__}")
    return int(q)


def _threads(threads):
    if threads is None:
        # The cores this process may run on, at most 8: a large grid is shared
        # by whole blocks, and beyond 8 the writing of fresh memory dominates.
        cores = len(_os.sched_getaffinity(0)) if hasattr(_os, "sched_getaffinity") else (_os.cpu_count() or 1)
        return max(1, min(8, cores))
    if isinstance(threads, bool) or not isinstance(threads, int) or threads < 1:
        raise ValueError(f"threads: a whole number from 1, not {threads!r}")
    return threads


def _texts(codes, texts):
    return _np.array(texts, dtype=object)[codes]


class Reaction(_inverse.InverseQuestions, _core.Reaction):
    """A reaction B(A,C)D in the physicist's notation, with its rest masses.

    ``notation`` is "B(A,C)D" with D allowed to be left out ("7Li(p,n)",
    "208Pb(p,t)", "12C(p,g)13N"); the particles that are no nuclei by their
    names in the shipped particle table ("1H(g,pi+)n", "1H(g,J/psi)1H",
    "p(pbar,pi+)pi-"), at its masses in MeV; ``table`` a mass table file (2012 layout, or
    2020, converted), by default the shipped 2012 table or, with ``ame2020``,
    the shipped 2020 one; ``atomic`` takes atomic masses instead of nuclear
    ones; ``particle_file`` takes the masses, the mass unit and the level table
    of D (``levels``) from a particle file instead, for particles no table has.

    Raises ValueError for a notation that does not read or a reaction that
    cannot exist, and for a file that is no mass table or particle file;
    LookupError for a particle the table does not have; OSError for a file
    that cannot be read.
    """

    __slots__ = ()

    def __init__(self, notation, table=None, ame2020=False, atomic=False, particle_file=None):
        if not isinstance(notation, str):
            raise TypeError(f"notation: a text such as '7Li(p,n)7Be', not {type(notation).__name__}")
        if table is not None and ame2020:
            raise ValueError("give either a table file or ame2020=True, not both")
        if particle_file is not None and (table is not None or ame2020 or atomic):
            raise ValueError("a particle file gives the masses itself: no table, ame2020 or atomic with it")
        path = shipped_table(ame2020) if table is None else _os.fspath(table)
        pfile = "" if particle_file is None else _os.fspath(particle_file)
        super().__init__(notation, path, bool(atomic), pfile, _PARTICLES)

    def kinematics(self, energy, lab=None, cm=None, lab_d=None, level=0.0, level_c=0.0,
                   charge_c=None, charge_d=None, flight_path=None, rutherford=False, threads=None,
                   level_a=0.0, level_b=0.0, cm_convention="beam", target=None, charge_a=None):
        """The rows of tamsor-calc: every projectile energy with every angle.

        ``energy``: projectile kinetic energies (MeV), a number or an array of
        any shape (taken flat, in C order). One of ``lab`` (lab angles of C),
        ``cm`` (c.m. angles of C) or ``lab_d`` (lab angles of D), degrees from
        0 to 180, a number or an array. ``level``, ``level_c``: excitation
        energies of D and of C (MeV), a number or an array. ``charge_c``,
        ``charge_d``: charge states (e) for the magnetic rigidities, by default
        the particle's Z (none for a neutral one): a number (or a list of one)
        gives the column ``brho_c`` (``brho_d``), a list of several states such
        as ``[48, 49, 50]`` a column per state in its order, ``brho_c_q48``,
        ``brho_c_q49``, ... as tamsor-calc --charge-c 48,49,50 (a list, tuple
        or 1-d array of whole numbers); a state the particle cannot have (it
        has 1 to Z, Z to -1 when negative; a neutral one none, so not 0 either)
        or one listed twice is a ValueError. ``charge_a``: the beam's own
        rigidity, the column ``brho_a``, at that charge state, or fully
        stripped with ``"full"``, as tamsor-calc --charge-a; None (the default)
        gives none. It is the block's value, the same in every row of an energy
        with a solution (NaN in a row without one, as every value). The
        rigidity columns follow tamsor-calc's order: brho_c, brho_d, ...,
        brho_a, then the states of C, then of D. ``flight_path`` (m): the
        times of flight of C and D. ``rutherford``: the Rutherford cross
        sections (elastic scattering only). ``threads``: how many threads share
        the energies of a large grid (by default the cores this process may
        use, up to 8; the rows are the same with any number). ``level_a``,
        ``level_b``: excitation energies (MeV) of the projectile (an isomeric
        beam) and of the target, added to their masses; when not 0 the rows
        have a column ``level_a`` or ``level_b``, as tamsor-calc --level-a. ``cm_convention``:
        "beam" (c.m. angles from the beam's direction) or "light-partner"
        (from the lighter of A and B: the target's direction in inverse
        kinematics, 180 deg less; the columns are then cm_angle_c_light_partner
        and cm_angle_d_light_partner, and ``cm`` is read in it).

        Returns a Result with a row per solution (two inside a forward cone,
        forward first) or the angle alone where none reaches it, in the order
        level of C, level of D, energy, angle. Columns: the index columns
        ``energy`` (MeV), ``level_d``, ``level_c`` (MeV), ``requested`` (deg),
        ``point`` (flat index of the level-of-C, level, energy, angle point);
        ``branch_c``, ``branch_d`` ("single", "forward", "backward"; "" without
        solution); the JSON keys of tamsor-calc's rows (float64, NaN exactly
        where its JSON has null); ``note`` (why a value is missing, "" else).
        A bad number inside an array gives its rows a note; a bad scalar or
        argument is a ValueError.

        ``target``: a tamsor.Target. ``energy`` is then the beam's at the
        target's entrance, the kinematics at the reaction depth; the rows (of
        ``lab`` or ``lab_d`` angles) add ``energy_at_reaction`` and C's (and,
        with D's table, D's) energy at the detector, loss, straggling and
        where it stops, as tamsor-calc's --target columns.
        """
        if target is not None:
            if cm is not None or charge_c is not None or charge_d is not None or charge_a is not None \
                    or flight_path is not None \
                    or rutherford or level_a != 0.0 or level_b != 0.0 or cm_convention != "beam":
                raise ValueError("with a target: lab= or lab_d=, level= and level_c= only")
            return _target.kinematics(self, energy, lab=lab, lab_d=lab_d, level=level, level_c=level_c,
                                      target=target)
        given = [(k, v) for k, v in (("lab", lab), ("cm", cm), ("lab_d", lab_d)) if v is not None]
        if len(given) != 1:
            raise ValueError("give the angles (deg) with one of lab=, cm= or lab_d=")
        kind, angles = given[0]
        energies, _ = _values("energy", energy, _core._energy_fault)
        angles, _ = _values(kind, angles, _core._angle_fault)
        if flight_path is not None:
            flight_path = _number("flight_path", flight_path)
        one_c, states_c = _charges.states("charge_c", charge_c)
        one_d, states_d = _charges.states("charge_d", charge_d)
        beam_given, beam_state = _charges.beam(charge_a)
        typed = angles
        if kind == "cm" and _inverse.from_target(self, cm_convention):
            angles = 180.0 - angles
        columns, notes = self._grid(energies, angles, kind, _levels("level", level),
                                    _levels("level_c", level_c), one_c, one_d, flight_path,
                                    bool(rutherford), _threads(threads), _number("level_a", level_a),
                                    _number("level_b", level_b), states_c, states_d, beam_given,
                                    beam_state)
        columns["note"] = _texts(columns["note"], notes)
        columns = _inverse.quote_cm_angles(columns, self, cm_convention, kind, typed)
        units = _UNITS
        if states_c or states_d:
            units = dict(_UNITS, **{k: "T m" for k in columns if k.startswith(("brho_c_q", "brho_d_q"))})
        return Result(columns, units)

    def _heads_of(self, energy, level, level_c, level_a=0.0, level_b=0.0):
        flat, shape = _values("energy", energy, _core._energy_fault)
        level = _number("level", level)
        level_c = _number("level_c", level_c)
        for name, v in (("level", level), ("level_c", level_c)):
            if _core._level_fault(v):
                raise ValueError(f"{name}: {_core._level_fault(v)}")
        columns, reasons = self._heads(flat, level, level_c, _number("level_a", level_a),
                                       _number("level_b", level_b))
        columns["reason"] = _texts(columns["reason"], reasons)
        columns["energy"] = flat
        return columns, shape

    @staticmethod
    def _shaped(columns, names, shape):
        out = {}
        for name in names:
            v = columns[name]
            out[name] = v.reshape(shape) if shape is not None else v[0].item() if hasattr(v[0], "item") else v[0]
        return Result(out, _FRAME_UNITS)

    def frame(self, energy, level=0.0, level_c=0.0, level_a=0.0, level_b=0.0):
        """The c.m. frame at projectile energies ``energy`` (MeV, a number or an
        array) for levels ``level`` of D and ``level_c`` of C (MeV): the JSON's
        "cm" block. Columns: energy (MeV), momentum (lab momentum of A, MeV/c),
        total_energy (W, MeV), beta, gamma (of the c.m. system), s (MeV^2),
        a_energy, b_energy (MeV), ab_momentum (MeV/c), c_energy, d_energy (MeV),
        cd_momentum (MeV/c), c_beta, c_gamma, c_beta_gamma, d_beta, d_gamma,
        d_beta_gamma, reason ("below the threshold", or why an energy in an
        array is none). NaN where there is no frame. Numbers for a number,
        arrays of its shape for an array. ``level_a``, ``level_b``: excitation
        energies (MeV) of the projectile and of the target."""
        columns, shape = self._heads_of(energy, level, level_c, level_a, level_b)
        return self._shaped(columns, ("energy",) + _FRAME + ("reason",), shape)

    def cone(self, energy, level=0.0, level_c=0.0, level_a=0.0, level_b=0.0):
        """The cones of C and of D at projectile energies ``energy`` (MeV):
        kind_c, kind_d ("none": every angle; "hemisphere": up to 90 deg;
        "forward": a forward cone with two solutions inside; "" without a
        frame), half_angle_c, half_angle_d (the largest lab angle, deg) and
        edge_cm_angle_c, edge_cm_angle_d (the particle's c.m. angle where it is
        reached, deg), NaN for kind "none" and without a frame; and reason.
        ``level_a``, ``level_b`` as for frame."""
        columns, shape = self._heads_of(energy, level, level_c, level_a, level_b)
        columns["kind_c"] = _CONE_KINDS[columns["kind_c"]]
        columns["kind_d"] = _CONE_KINDS[columns["kind_d"]]
        names = ("energy", "kind_c", "half_angle_c", "edge_cm_angle_c", "kind_d", "half_angle_d",
                 "edge_cm_angle_d", "reason")
        return self._shaped(columns, names, shape)

    def cone_energy_ranges(self, level=0.0, level_c=0.0, particle="C", level_a=0.0, level_b=0.0):
        """The projectile energies (MeV) at which ``particle`` ("C" or "D") is
        held in a forward cone, for levels ``level`` of D and ``level_c`` of C
        (MeV): a list of (from, to) with to None for no upper limit."""
        if particle not in ("C", "D", "c", "d"):
            raise ValueError(f"particle: 'C' or 'D', not {particle!r}")
        return [tuple(x) for x in self._cone_energy_ranges(_number("level", level),
                                                          _number("level_c", level_c),
                                                          particle in ("D", "d"),
                                                          _number("level_a", level_a),
                                                          _number("level_b", level_b))]

    def resolution(self, energy, lab, target, level=0.0, level_c=0.0, beam_spread=None, divergence=None,
                   angle_resolution=None, energy_resolution=None):
        """The parts of sigma(Ex) (MeV, one standard deviation each) per lab
        angle of C (deg) in ``target`` (a tamsor.Target): ``beam_spread``
        (MeV, or a text "0.1%" of the energy), ``divergence`` and
        ``angle_resolution`` (deg), ``energy_resolution`` (MeV or "%" of T_C),
        the target's thickness and the straggling of the beam and of C; with
        their total ``sigma_ex`` and ``fwhm_ex``. The rows of ``kinematics``
        with ``target`` and the columns sigma_*."""
        return _target.resolution(self, energy, lab, target, level=level, level_c=level_c,
                                  beam_spread=beam_spread, divergence=divergence,
                                  angle_resolution=angle_resolution, energy_resolution=energy_resolution)

    def missing_mass(self, energy, angle, kinetic, level_c=0.0, level_a=0.0, level_b=0.0, target=None):
        """The excitation energy of D from measured points of C, as
        tamsor-calc --missing-mass: projectile energy ``energy`` (MeV), lab
        angle ``angle`` of C (deg) and its kinetic energy ``kinetic`` (MeV),
        numbers or arrays broadcast together, C at level ``level_c`` (MeV),
        the projectile and the target at ``level_a`` and ``level_b`` (MeV).

        Columns of the broadcast shape: energy, lab_angle_c, kinetic_c (the
        inputs); excitation_d (MeV, signed: negative below the ground state of
        D), invariant_mass_d (MeV), cm_angle_c (deg), dex_dt_c (MeV/MeV),
        dex_dtheta_c (MeV/deg), NaN where the point cannot be reached; reason
        (why not, or that it lies below the ground state; "" else). A bad
        scalar energy is a ValueError; a bad one in an array a reason.

        ``target``: a tamsor.Target. ``kinetic`` is then measured at the
        detector and taken back through the layers and the target to the
        reaction depth, ``energy`` the beam's at the entrance; the columns add
        energy_at_reaction, kinetic_c_vertex and dex_dbeam, and dex_dt_c and
        dex_dtheta_c are those of the measured energy and angle."""
        if target is not None:
            if level_a != 0.0 or level_b != 0.0:
                raise ValueError("with a target: level_c= only, the projectile and the target in their ground states")
            return _target.missing_mass(self, energy, angle, kinetic, level_c=_number("level_c", level_c),
                                        target=target)
        level_c = _number("level_c", level_c)
        if _core._level_fault(level_c):
            raise ValueError(f"level_c: {_core._level_fault(level_c)}")
        scalar = not any(_is_many(x) for x in (energy, angle, kinetic))
        if scalar:
            why = _core._energy_fault(_number("energy", energy))
            if why:
                raise ValueError(f"energy: {why}")
        e, a, t = (_numbers(n, x) for n, x in (("energy", energy), ("angle", angle), ("kinetic", kinetic)))
        try:
            e, a, t = _np.broadcast_arrays(e, a, t)
        except ValueError:
            raise ValueError(f"energy, angle and kinetic do not broadcast together "
                             f"(shapes {e.shape}, {a.shape}, {t.shape})") from None
        shape = e.shape
        flat = [_np.ascontiguousarray(x).ravel() for x in (e, a, t)]
        columns, reasons = self._missing_mass(*flat, level_c, _number("level_a", level_a),
                                              _number("level_b", level_b))
        columns["reason"] = _texts(columns["reason"], reasons)
        columns.update(energy=flat[0], lab_angle_c=flat[1], kinetic_c=flat[2])
        names = ("energy", "lab_angle_c", "kinetic_c", "excitation_d", "invariant_mass_d",
                 "cm_angle_c", "dex_dt_c", "dex_dtheta_c", "reason")
        out = {n: (columns[n][0].item() if hasattr(columns[n][0], "item") else columns[n][0]) if scalar
               else columns[n].reshape(shape) for n in names}
        return Result(out, _UNITS)


def coulomb_barrier(reaction):
    """The Coulomb barrier of the entrance channel of ``reaction``, as
    tamsor-calc --rutherford gives it: V = Z_A Z_B e^2 / R with R = 1.2 fm
    (A_A^(1/3) + A_B^(1/3)). A CoulombBarrier(radius_fm, cm_mev, lab_mev):
    R (fm), V (MeV, c.m.) and the projectile energy reaching it (MeV).
    A ValueError for a projectile or target of the particle table (a pion,
    an antiproton): the radius is of two nuclei."""
    return CoulombBarrier(*reaction._coulomb_barrier())


def magnetic_rigidity(momentum, charge):
    """B rho (T m) of a particle of momentum ``momentum`` (MeV/c, a number or
    an array) at charge state ``charge`` (e, a whole number, not 0):
    p / (299.792458 |q|), as tamsor-calc's brho columns."""
    q = _charge("charge", charge)
    if q is None or q == 0:
        raise ValueError("charge: a charge state other than 0 (a neutral particle has no rigidity)")
    p = _numbers("momentum", momentum) if _is_many(momentum) else _number("momentum", momentum)
    return p / (_core.mev_per_c_per_tesla_metre * abs(q))


def time_of_flight(flight_path, beta):
    """The time of flight (ns) over ``flight_path`` (m, above 0) at velocity
    ``beta`` (c, a number or an array): L / (beta 0.299792458), as
    tamsor-calc's tof columns; NaN (None for a number) for beta not above 0."""
    path = _number("flight_path", flight_path)
    if not (path > 0 and _np.isfinite(path)):
        raise ValueError("flight_path: the flight path must be above 0 m")
    if not _is_many(beta):
        b = _number("beta", beta)
        return path / (b * _core.light_metres_per_ns) if b > 0 else None
    b = _numbers("beta", beta)
    with _np.errstate(divide="ignore", invalid="ignore"):
        t = path / (b * _core.light_metres_per_ns)
    return _np.where(b > 0, t, _np.nan)


def rutherford_cm(z_a, z_b, pstar, beta, cm_angle):
    """The Rutherford cross section in the c.m. system (mb/sr) of charges
    ``z_a``, ``z_b`` at c.m. angle ``cm_angle`` (deg), c.m. momentum ``pstar``
    (MeV/c) and projectile velocity ``beta`` (c):
    (Z_A Z_B e^2 / (2 p* beta))^2 / sin^4(theta / 2), e^2 = 1.43996 MeV fm,
    1 fm^2 = 10 mb. Numbers or arrays broadcast together."""
    za, zb = _charge("z_a", z_a), _charge("z_b", z_b)
    arrays = _np.broadcast_arrays(*(_numbers(n, x) for n, x in
                                    (("pstar", pstar), ("beta", beta), ("cm_angle", cm_angle))))
    shape = arrays[0].shape
    flat = [_np.ascontiguousarray(x).ravel() for x in arrays]
    out = _core._rutherford_cm(za, zb, *flat).reshape(shape)
    return float(out) if shape == () else out


def sommerfeld_parameter(z_a, z_b, beta):
    """The Sommerfeld parameter eta = Z_A Z_B e^2 / (hbar c beta) at relative
    velocity ``beta`` (c); e^2 = 1.43996 MeV fm, hbar c = 197.3269804 MeV fm."""
    return _core._sommerfeld(_charge("z_a", z_a), _charge("z_b", z_b), _number("beta", beta))
