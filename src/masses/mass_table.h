// The atomic mass table "mass12.dat" and the electron correction.
#pragma once

namespace tamsor {

class Console;

/// Electron correction in 1e-3 u for charge number z > 0: the mass of z
/// electrons less their total binding energy.
double electron_correction(int z, double mev_per_u);

/// Charge check of the four slots: a Z above 118 makes its slot not available
/// (message on the screen, retry = 1). Returns true when all four pass.
bool check_charges(Console& con, int& retry);

/// Looks the four particles up in "mass12.dat" in one forward pass and fills
/// part.mass_excess, new_.mass_base and blank.mass_u (nuclear masses unless
/// atomic_masses is non-zero) and the title's label, mass numbers and symbols.
/// A table labelled "2020" sets new1.mev_per_u to that evaluation's own unit,
/// 931.49410242 MeV, before its masses are converted. On failure writes its
/// message and sets retry = 1. A nuclear mass of a charge number below 0 stops
/// the run with " Z-error" (RunStopped, status 1).
void look_up_masses(Console& con, int atomic_masses, int& retry);

}  // namespace tamsor
