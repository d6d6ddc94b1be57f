"""tamsor: relativistic two-body nuclear reaction kinematics B(A,C)D.

The engine of the tamsor programs, with the same arithmetic bit for bit:

>>> import tamsor
>>> r = tamsor.Reaction("7Li(p,n)7Be")
>>> round(r.q_value(), 5), round(r.threshold(), 5)
(-1.64424, 1.88077)

Masses come from the 2012 atomic mass table shipped with the package, the
2020 one with ``ame2020=True``, or a table file of your own (``table=``),
nuclear masses unless ``atomic=True``.
"""
import os as _os

from . import _core
from ._core import Masses, ame2020_mev_per_u, standard_mev_per_u

__version__ = _core.__version__
__all__ = ["Reaction", "Masses", "standard_mev_per_u", "ame2020_mev_per_u", "__version__"]

_DATA = _os.path.join(_os.path.dirname(__file__), "data")
_SHIPPED = {False: "mass12.dat", True: "mass_1.mas20.txt"}


def shipped_table(ame2020=False):
    """The path of the mass table shipped with the package: the 2012
    evaluation, or the 2020 one."""
    return _os.path.join(_DATA, _SHIPPED[bool(ame2020)])


class Reaction(_core.Reaction):
    """A reaction B(A,C)D in the physicist's notation, with its rest masses.

    ``notation`` is "B(A,C)D" with D allowed to be left out ("7Li(p,n)",
    "208Pb(p,t)", "12C(p,g)13N"); ``table`` a mass table file (2012 layout, or
    2020, converted), by default the shipped 2012 table or, with ``ame2020``,
    the shipped 2020 one; ``atomic`` takes atomic masses instead of nuclear ones.

    Raises ValueError for a notation that does not read or a reaction that
    cannot exist, and for a file that is no mass table; LookupError for a
    particle the table does not have; OSError for a table file that cannot be
    read.
    """

    __slots__ = ()

    def __init__(self, notation, table=None, ame2020=False, atomic=False):
        if not isinstance(notation, str):
            raise TypeError(f"notation: a text such as '7Li(p,n)7Be', not {type(notation).__name__}")
        if table is not None and ame2020:
            raise ValueError("give either a table file or ame2020=True, not both")
        path = shipped_table(ame2020) if table is None else _os.fspath(table)
        super().__init__(notation, path, bool(atomic))
