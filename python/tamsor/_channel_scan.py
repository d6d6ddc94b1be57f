"""The scan of every exit channel of a projectile on a target."""
import os as _os
from collections import namedtuple as _namedtuple

import numpy as _np

from . import _core
from ._results import Result

ChannelScan = _namedtuple("ChannelScan", "channels lines left_out mass_source")
ChannelScan.__doc__ = """The exit channels of one entrance pair: ``channels`` and ``lines``
(Result columns), ``left_out`` (a list of (reaction, reason)) and ``mass_source``."""

_UNITS = {key: unit for key, (_, unit, _) in _core.columns.items()}
_UNITS.update(channel="", reaction="", ejectile="", residual="", open="", branch_c="", note="")


def _list(name, x, fault):
    values = _np.atleast_1d(_np.asarray(x, dtype=_np.float64)).ravel()
    for v in values:
        why = fault(float(v))
        if why:
            raise ValueError(f"{name}: {why}")
    return [float(v) for v in values]


def scan_channels(notation=None, energy=None, *, projectile=None, target=None, lab=None, ejectiles=None,
                  levels=None, sort="q", table=None, ame2020=False, atomic=False):
    """Every two-body exit channel B(A,C)D of a projectile A on a target B, as
    ``tamsor-calc --scan`` computes it, bit for bit.

    The entrance pair as ``notation`` ("208Pb(a,*)") or as ``projectile`` and
    ``target`` ("a", "208Pb"). ``energy``: projectile kinetic energies (MeV),
    a number or a list. ``lab``: lab angles of C (deg) for the lines, a
    number or a list; None for no lines. ``ejectiles``: the outgoing particles
    C to try, a list of names (default g, n, p, d, t, 3He, a), or "all" for
    every nuclide of the table lighter than the compound nucleus (and g).
    ``levels``: excitation energies of D (MeV) beside its ground state, which
    is always computed. ``sort``: "q" (the channels' Q-values, largest first)
    or "energy" (of C at the angle, largest first). Masses as for Reaction:
    the shipped 2012 table, ``ame2020=True``, ``table=FILE``, ``atomic=True``.

    Returns a ChannelScan: ``channels`` with channel, reaction, ejectile,
    residual, q_ground, threshold_ground (NaN for Q >= 0), barrier_entrance_cm,
    barrier_entrance_lab, barrier_exit_cm (MeV), by Q; ``lines`` per energy,
    angle, channel and level of D (both solutions inside a cone of C, forward
    first) with channel (its row in ``channels``), reaction, energy, level_d,
    q_value, threshold, open (bool), lab_angle_c, branch_c ("" without a
    solution), cm_angle_c, kinetic_c (NaN without a solution), note; and
    ``left_out``, the channels the table cannot serve with the reason.
    """
    from . import shipped_table
    from ._target import Target
    if isinstance(target, Target):
        raise ValueError("scan_channels lists the exit channels and follows no particle through a target: "
                         "target= is the target nucleus by name ('208Pb')")
    if notation is None:
        if projectile is None or target is None:
            raise ValueError("give the entrance pair as notation ('208Pb(a,*)') or as projectile= and target=")
        notation = f"{target}({projectile},*)"
    elif projectile is not None or target is not None:
        raise ValueError("give the entrance pair once: notation, or projectile= and target=")
    if energy is None:
        raise ValueError("energy: give the projectile energy (MeV)")
    if sort not in ("q", "energy"):
        raise ValueError(f"sort: 'q' or 'energy', not {sort!r}")
    if sort == "energy" and lab is None:
        raise ValueError("sort='energy' orders by the energy of C at the angle: give lab=")
    if table is not None and ame2020:
        raise ValueError("give table= or ame2020=True, not both")
    energies = _list("energy", energy, _core._energy_fault)
    angles = [] if lab is None else _list("lab", lab, _core._angle_fault)
    level_list = [] if levels is None else _list("levels", levels, _core._level_fault)
    every = isinstance(ejectiles, str) and ejectiles == "all"
    if ejectiles is None or every:
        names = []
    elif isinstance(ejectiles, str):
        names = [e.strip() for e in ejectiles.split(",")]
    else:
        names = [str(e) for e in ejectiles]
    path = shipped_table(ame2020) if table is None else _os.fspath(table)
    channels, lines, left_out, source = _core._scan_channels(notation, path, bool(atomic), energies, level_list,
                                                             angles, names, every, sort == "energy")
    channels = {k: _np.asarray(v) for k, v in channels.items()}
    lines = {k: _np.asarray(v, dtype=bool) if k == "open" else _np.asarray(v) for k, v in lines.items()}
    for cols in (channels, lines):
        cols["channel"] = cols["channel"].astype(_np.int64)
    return ChannelScan(Result(channels, _UNITS), Result(lines, _UNITS), list(left_out), source)
