"""The target: stopping tables, layers, and a reaction's rows, measured points
and sigma(Ex) budget in a target, as tamsor-calc's --target options give them.

>>> beam = tamsor.StoppingTable("srim2013_30Mg_in_CD2.txt")      # doctest: +SKIP
>>> protons = tamsor.StoppingTable("srim2013_1H_in_CD2.txt")     # doctest: +SKIP
>>> target = tamsor.Target("CD2", "0.5mg/cm2", stopping_a=beam, stopping_c=protons)  # doctest: +SKIP
>>> rows = tamsor.Reaction("2H(30Mg,p)31Mg").kinematics(300, lab=[100, 140], target=target)  # doctest: +SKIP
"""
import os as _os

import numpy as _np

from . import _core

# Units of the columns a target adds (the registry's) and of the index columns.
_UNITS = {key: unit for key, (_, unit, _) in _core.columns.items()}
_UNITS.update(energy="MeV", level_d="MeV", level_c="MeV", requested="deg")

_NUMBER_ROWS = ("energy", "energy_at_reaction", "level_d", "level_c", "requested", "branch_c", "cm_angle_c",
                "lab_angle_c", "kinetic_c", "branch_d", "lab_angle_d", "kinetic_d")
_C_COLUMNS = ("kinetic_c_detector", "loss_c", "straggling_c", "straggling_by_c", "stopped_c")
_D_COLUMNS = ("kinetic_d_detector", "loss_d", "straggling_d", "straggling_by_d", "stopped_d")
_BUDGET = ("sigma_beam_spread", "sigma_divergence", "sigma_angle_resolution", "sigma_energy_resolution",
           "sigma_thickness", "sigma_beam_straggling", "sigma_c_straggling", "sigma_ex", "fwhm_ex")


def _thickness(name, x):
    """A thickness as tamsor-calc takes it: a text with its unit, or a number of mg/cm2."""
    if isinstance(x, str):
        return x.replace(" ", "")
    try:
        return f"{float(x)!r}mg/cm2"
    except (TypeError, ValueError):
        raise TypeError(f"{name}: a thickness such as '0.5mg/cm2' or '5um', or a number of mg/cm2") from None


class StoppingTable:
    """A stopping table read from a file: SRIM (SR.exe, SRModule), LISE++,
    Geant4-style or a plain two-column table, told from its content.

    What the file does not state is given here: ``units`` of the stopping
    ("MeV/(mg/cm2)", "MeV/mm", "keV/um", "MeV/um", ...), ``energy`` units of
    its energies ("MeV", "keV", "MeV/u"), ``density`` (g/cm3), ``ion`` (the
    nuclide it was computed for, "1H"), ``method`` (a LISE++ column, 0 to 3).
    A table that does not read is a ValueError naming the file, the line and
    the reason. The rows are numpy arrays: ``energy`` (MeV), ``electronic`` and
    ``nuclear`` stopping (MeV/(mg/cm2)), ``range`` and
    ``longitudinal_straggling`` (mg/cm2, NaN where the table gives none).
    """

    def __init__(self, path, units=None, energy=None, density=None, ion=None, method=None):
        path = _os.fspath(path)
        argument = path
        for key, value in (("units", units), ("energy", energy), ("density", density), ("ion", ion),
                           ("method", method)):
            if value is not None:
                argument += f",{key}={value}"
        self.argument = argument
        self._t = _core._read_stopping_table(argument)

    def __getattr__(self, name):
        try:
            return self.__dict__["_t"][name]
        except KeyError:
            raise AttributeError(name) from None

    def __repr__(self):
        return (f"tamsor.StoppingTable({self._t['path']!r}: {self._t['format']}, Z = {self._t['ion_z']}, "
                f"{len(self._t['energy'])} rows)")


class Layer:
    """A layer a particle crosses after the target, across its line of flight
    (a detector's dead layer, a foil): ``material``, ``thickness`` ("0.5um",
    "0.1mg/cm2", or a number of mg/cm2), the StoppingTable of the particle in
    it, and a ``density`` (g/cm3) for a thickness in um or mm when the table
    gives none."""

    def __init__(self, material, thickness, table, density=None):
        if not isinstance(table, StoppingTable):
            table = StoppingTable(table)
        self.text = f"{material}:{_thickness('thickness', thickness)}:{table.argument}"
        if density is not None:
            self.text += f":{float(density)!r}"
        _core._read_target_argument(self.text, True)
        self.table = table


class Target:
    """The target of a reaction: ``material``, ``thickness`` (along its
    normal), the StoppingTables of the beam (``stopping_a``), of C
    (``stopping_c``) and of D (``stopping_d``, for D's columns) in it; its
    ``tilt`` (deg, towards C), the reaction ``depth`` ("front", "middle",
    "back" or a fraction 0 to 1), the Layers C and D cross after it,
    ``straggling`` ("bohr", the default: Bohr's from the electrons of each
    layer; "srim": SRIM's range straggling as an energy width, which carries
    more than the spread of the loss; "auto": SRIM's where a table has the
    column, else Bohr's) and ``extrapolate`` beyond the tables' rows. The same
    as tamsor-calc's --target options."""

    def __init__(self, material, thickness, stopping_a, stopping_c=None, stopping_d=None, density=None, tilt=0.0,
                 depth="middle", layers_c=(), layers_d=(), straggling="bohr", extrapolate=False):
        tables = [t if t is None or isinstance(t, StoppingTable) else StoppingTable(t)
                  for t in (stopping_a, stopping_c, stopping_d)]
        text = f"{material}:{_thickness('thickness', thickness)}"
        if density is not None:
            text += f":{float(density)!r}"
        _core._read_target_argument(text, False)
        self.options = dict(target=text, tilt=float(tilt), depth=str(depth), straggling=str(straggling),
                            extrapolate=bool(extrapolate),
                            stopping_a=tables[0].argument, stopping_c=tables[1].argument if tables[1] else None,
                            stopping_d=tables[2].argument if tables[2] else None,
                            layers_c=[_layer(x).text for x in layers_c], layers_d=[_layer(x).text for x in layers_d])
        self.has_d = tables[2] is not None


def _layer(x):
    if not isinstance(x, Layer):
        raise TypeError(f"a layer is a tamsor.Layer, not {type(x).__name__}")
    return x


def _flat(name, x):
    a = _np.ascontiguousarray(_np.asarray(x, dtype=_np.float64)).ravel()
    if a.size == 0:
        raise ValueError(f"{name}: no values")
    return a


def _levels(x):
    return [float(v) for v in _np.atleast_1d(_np.asarray(x, dtype=_np.float64)).ravel()]


def _width(name, x):
    """A width as tamsor-calc takes it: a number of MeV, or a text ("0.1%")."""
    if x is None:
        return None
    return x if isinstance(x, str) else f"{float(x)!r}"


def _result(columns, names):
    from ._results import Result
    return Result({n: columns[n] for n in names}, _UNITS)


def kinematics(reaction, energy, lab=None, lab_d=None, level=0.0, level_c=0.0, target=None, **resolution):
    if not isinstance(target, Target):
        raise TypeError(f"target: a tamsor.Target, not {type(target).__name__}")
    given = [(k, v) for k, v in (("lab", lab), ("lab_d", lab_d)) if v is not None]
    if len(given) != 1:
        raise ValueError("with a target, give the angles (deg) with one of lab= or lab_d=")
    kind, angles = given[0]
    options = dict(target.options, **resolution)
    columns = _core._target_rows(reaction, options, _flat("energy", energy), _flat(kind, angles), kind,
                                 _levels(level), _levels(level_c))
    names = list(_NUMBER_ROWS)
    if options.get("stopping_c"):
        names += _C_COLUMNS
    if target.has_d:
        names += _D_COLUMNS
    if options.get("resolution"):
        names += _BUDGET
    names.append("note")
    for n in ("branch_c", "branch_d", "straggling_by_c", "stopped_c", "straggling_by_d", "stopped_d", "note"):
        columns[n] = _np.array(columns[n], dtype=str)
    return _result(columns, names)


def resolution(reaction, energy, lab, target, level=0.0, level_c=0.0, beam_spread=None, divergence=None,
               angle_resolution=None, energy_resolution=None):
    return kinematics(reaction, energy, lab=lab, level=level, level_c=level_c, target=target, resolution=True,
                      beam_spread=_width("beam_spread", beam_spread), divergence=divergence,
                      angle_resolution=angle_resolution,
                      energy_resolution=_width("energy_resolution", energy_resolution))


def missing_mass(reaction, energy, angle, kinetic, level_c=0.0, target=None):
    if not isinstance(target, Target):
        raise TypeError(f"target: a tamsor.Target, not {type(target).__name__}")
    e, a, t = (_np.asarray(x, dtype=_np.float64) for x in (energy, angle, kinetic))
    e, a, t = _np.broadcast_arrays(e, a, t)
    shape = e.shape
    flat = [_np.ascontiguousarray(x).ravel() for x in (e, a, t)]
    columns = _core._target_points(reaction, target.options, *flat, float(level_c))
    columns["reason"] = _np.array(columns["reason"], dtype=str)
    names = ("energy", "energy_at_reaction", "lab_angle_c", "kinetic_c", "kinetic_c_vertex", "excitation_d",
             "invariant_mass_d", "cm_angle_c", "dex_dt_c", "dex_dtheta_c", "dex_dbeam", "reason")
    return _result({n: columns[n].reshape(shape) for n in names}, names)
