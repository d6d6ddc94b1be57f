import os
from collections.abc import Mapping, Sequence
from typing import Any, Iterator, Literal, NamedTuple, overload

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

class Result(Mapping[str, Any]):
    """Named numpy columns of one length (or of the inputs' shape), with units."""
    units: dict[str, str]
    @property
    def columns(self) -> tuple[str, ...]: ...
    @property
    def rows(self) -> int: ...
    def __getitem__(self, name: str) -> Any: ...
    def __getattr__(self, name: str) -> Any: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...
    def to_pandas(self) -> Any:
        """A pandas DataFrame of the columns, units in attrs["units"]; needs pandas."""

class CoulombBarrier(NamedTuple):
    radius_fm: float
    cm_mev: float
    lab_mev: float

def coulomb_barrier(reaction: Reaction) -> CoulombBarrier:
    """R (fm), V (MeV, c.m.) and the projectile energy reaching it (MeV)."""
@overload
def magnetic_rigidity(momentum: float, charge: int) -> float: ...
@overload
def magnetic_rigidity(momentum: npt.ArrayLike, charge: int) -> npt.NDArray[np.float64]:
    """B rho (T m) of momentum (MeV/c) at charge state (e): p / (299.792458 |q|)."""
@overload
def time_of_flight(flight_path: float, beta: float) -> float | None: ...
@overload
def time_of_flight(flight_path: float, beta: npt.ArrayLike) -> npt.NDArray[np.float64]:
    """Time (ns) over flight_path (m) at beta (c); NaN/None for beta not above 0."""
def rutherford_cm(z_a: int, z_b: int, pstar: npt.ArrayLike, beta: npt.ArrayLike,
                  cm_angle: npt.ArrayLike) -> float | npt.NDArray[np.float64]:
    """Rutherford c.m. cross section (mb/sr); pstar MeV/c, beta c, cm_angle deg."""
def sommerfeld_parameter(z_a: int, z_b: int, beta: float) -> float:
    """eta = Z_A Z_B e^2 / (hbar c beta), beta in c."""

class StoppingTable:
    """A stopping table (SRIM, LISE++, Geant4-style, plain) read from a file."""
    argument: str
    path: str
    format: str
    program: str
    ion_z: int
    ion_mass_u: float
    material: str
    density_g_cm3: float | None
    gas: bool
    energy: npt.NDArray[np.float64]
    electronic: npt.NDArray[np.float64]
    nuclear: npt.NDArray[np.float64]
    range: npt.NDArray[np.float64]
    longitudinal_straggling: npt.NDArray[np.float64]
    def __init__(self, path: str | os.PathLike[str], units: str | None = None, energy: str | None = None,
                 density: float | None = None, ion: str | None = None, method: int | None = None) -> None: ...

class Layer:
    """A layer after the target, across the particle's line of flight."""
    text: str
    table: StoppingTable
    def __init__(self, material: str, thickness: str | float, table: StoppingTable | str,
                 density: float | None = None) -> None: ...

class Target:
    """The target: thickness, tables of A, C and D in it, tilt, depth, layers."""
    options: dict[str, Any]
    has_d: bool
    def __init__(self, material: str, thickness: str | float, stopping_a: StoppingTable | str,
                 stopping_c: StoppingTable | str | None = None, stopping_d: StoppingTable | str | None = None,
                 density: float | None = None, tilt: float = 0.0, depth: str | float = "middle",
                 layers_c: list[Layer] | tuple[Layer, ...] = (), layers_d: list[Layer] | tuple[Layer, ...] = (),
                 straggling: str = "bohr", extrapolate: bool = False) -> None: ...

class Reaction:
    def __init__(
        self,
        notation: str,
        table: str | os.PathLike[str] | None = None,
        ame2020: bool = False,
        atomic: bool = False,
        particle_file: str | os.PathLike[str] | None = None,
    ) -> None: ...
    @property
    def levels(self) -> tuple[float, ...]:
        """The level table of D of a particle file (MeV); empty for a mass table."""
    def kinematics(
        self,
        energy: npt.ArrayLike,
        lab: npt.ArrayLike | None = None,
        cm: npt.ArrayLike | None = None,
        lab_d: npt.ArrayLike | None = None,
        level: npt.ArrayLike = 0.0,
        level_c: npt.ArrayLike = 0.0,
        charge_c: int | Sequence[int] | None = None,
        charge_d: int | Sequence[int] | None = None,
        flight_path: float | None = None,
        rutherford: bool = False,
        threads: int | None = None,
        level_a: float = 0.0,
        level_b: float = 0.0,
        cm_convention: str = "beam",
        target: Target | None = None,
        charge_a: int | Literal["full"] | None = None,
    ) -> Result:
        """tamsor-calc's rows for every energy (MeV) with every angle (deg):
        index columns energy, level_d, level_c (MeV), requested (deg), point;
        branch_c, branch_d; the JSON row keys (float64, NaN where it has null); note.
        charge_c/charge_d: one state (column brho_c) or a list of several
        (brho_c_q48, ...); charge_a: the beam's brho_a at a state or "full"."""
    def frame(
        self, energy: npt.ArrayLike, level: float = 0.0, level_c: float = 0.0,
        level_a: float = 0.0, level_b: float = 0.0,
    ) -> Result:
        """The c.m. frame per energy (MeV): W, beta, gamma, s, c.m. energies and momenta."""
    def cone(
        self, energy: npt.ArrayLike, level: float = 0.0, level_c: float = 0.0,
        level_a: float = 0.0, level_b: float = 0.0,
    ) -> Result:
        """The cones of C and D per energy (MeV): kind, half angle and c.m. edge (deg)."""
    def cone_energy_ranges(
        self, level: float = 0.0, level_c: float = 0.0, particle: str = "C",
        level_a: float = 0.0, level_b: float = 0.0,
    ) -> list[tuple[float, float | None]]:
        """Projectile energies (MeV) holding C (or D) in a forward cone."""
    def resolution(
        self, energy: npt.ArrayLike, lab: npt.ArrayLike, target: Target, level: npt.ArrayLike = 0.0,
        level_c: npt.ArrayLike = 0.0, beam_spread: float | str | None = None, divergence: float | None = None,
        angle_resolution: float | None = None, energy_resolution: float | str | None = None,
    ) -> Result:
        """The parts of sigma(Ex) (MeV, sigmas) per lab angle of C in the target, their total and FWHM."""
    def missing_mass(
        self, energy: npt.ArrayLike, angle: npt.ArrayLike, kinetic: npt.ArrayLike, level_c: float = 0.0,
        level_a: float = 0.0, level_b: float = 0.0,
        target: Target | None = None,
    ) -> Result:
        """Ex of D (MeV, signed), invariant mass (MeV), c.m. angle (deg), dEx/dT_C
        (MeV/MeV), dEx/dtheta_C (MeV/deg) and reason per measured point of C
        (energy MeV, lab angle deg, kinetic energy MeV), broadcast together."""
    def beam_energy_from(
        self, angle: npt.ArrayLike, kinetic: npt.ArrayLike, level: float = 0.0, level_c: float = 0.0,
        cm_convention: str = "beam",
    ) -> Result:
        """The beam energies (MeV) sending C to the lab angle (deg) with the kinetic
        energy (MeV), a row per solution (none, one or two per point): point,
        lab_angle_c, kinetic_c, energy, cm_angle_c, branch_c, solution, solutions, reason."""
    @overload
    def compound_beam_energy(self, ex: float, compound: str | None = None) -> float: ...
    @overload
    def compound_beam_energy(self, ex: npt.ArrayLike, compound: str | None = None) -> npt.NDArray[np.float64]:
        """The beam energy (MeV) putting the compound nucleus of A + B (D in
        capture) at the excitation energy ex (MeV); NaN below A + B at rest."""
    @overload
    def lab_energy(self, ecm: float) -> float: ...
    @overload
    def lab_energy(self, ecm: npt.ArrayLike) -> npt.NDArray[np.float64]:
        """The projectile energy (MeV) of the c.m. kinetic energy W - m_A - m_B (MeV)."""
    @overload
    def cm_energy(self, energy: float) -> float: ...
    @overload
    def cm_energy(self, energy: npt.ArrayLike) -> npt.NDArray[np.float64]:
        """The c.m. kinetic energy W - m_A - m_B (MeV) of the projectile energy (MeV)."""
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

class ChannelScan(NamedTuple):
    """The exit channels of one entrance pair: channels and lines (Result
    columns), left_out (reaction, reason) and the mass table read."""
    channels: Result
    lines: Result
    left_out: list[tuple[str, str]]
    mass_source: str

def scan_channels(notation: str | None = None, energy: npt.ArrayLike | None = None, *,
                  projectile: str | None = None, target: str | None = None,
                  lab: npt.ArrayLike | None = None, ejectiles: str | list[str] | None = None,
                  levels: npt.ArrayLike | None = None, sort: str = "q",
                  table: str | os.PathLike[str] | None = None, ame2020: bool = False,
                  atomic: bool = False) -> ChannelScan:
    """Every two-body exit channel of a projectile on a target, as tamsor-calc --scan."""
