import os
from typing import Iterator, overload

import numpy as np
import numpy.typing as npt

__version__: str
standard_mev_per_u: float
ame2020_mev_per_u: float

class Masses:
    """Rest energies (MeV) of A, B, C and D."""
    @property
    def a(self) -> float: ...
    @property
    def b(self) -> float: ...
    @property
    def c(self) -> float: ...
    @property
    def d(self) -> float: ...
    def __iter__(self) -> Iterator[float]: ...

def shipped_table(ame2020: bool = False) -> str: ...

class Reaction:
    def __init__(
        self,
        notation: str,
        table: str | os.PathLike[str] | None = None,
        ame2020: bool = False,
        atomic: bool = False,
    ) -> None: ...
    @property
    def notation(self) -> str:
        """The reaction as read, D filled in when it was derived."""
    @property
    def particles(self) -> tuple[str, str, str, str]:
        """Names of A, B, C, D."""
    @property
    def nuclides(self) -> tuple[tuple[int, int], tuple[int, int], tuple[int, int], tuple[int, int]]:
        """(Z, A) of A, B, C, D."""
    @property
    def mass_source(self) -> str: ...
    @property
    def atomic(self) -> bool: ...
    @property
    def mev_per_u(self) -> float: ...
    @property
    def mass_u(self) -> tuple[float, float, float, float]:
        """Rest masses in u, D in its ground state."""
    @property
    def masses(self) -> Masses:
        """Rest energies (MeV), D in its ground state."""
    @overload
    def q_value(self, level: float = 0.0) -> float: ...
    @overload
    def q_value(self, level: npt.ArrayLike) -> npt.NDArray[np.float64]: ...
    @overload
    def threshold(self, level: float = 0.0) -> float: ...
    @overload
    def threshold(self, level: npt.ArrayLike) -> npt.NDArray[np.float64]: ...
