// The atomic mass table "mass12.dat" and the electron correction.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/reaction.h"

namespace tamsor {

class Console;

/// Characters of the reaction title.
inline constexpr int title_length = 55;

/// Writes `text` into the reaction title from column `column` (counted from 1),
/// cut at the end of the title.
void put_in_title(std::string& title, int column, std::string_view text);

/// Mass excesses of the four slots in 1e-3 u, as a particle file keeps them
/// (rest mass in u = mass number + 0.001 * excess).
using MassExcesses = std::array<double, 4>;

/// Electron correction in 1e-3 u for charge number z > 0: the mass of z
/// electrons less their total binding energy.
double electron_correction(int z, double mev_per_u);

/// Charge check of the four particles: a Z above 118 is not available (message
/// on the screen). Returns true when all four pass.
bool check_charges(Console& con, const Reaction& r);

/// Looks the four particles of `r` up in "mass12.dat" in one forward pass and
/// sets their rest masses in u (nuclear masses unless r.atomic) and the title's
/// label, mass numbers and symbols. A table labelled "2020" sets r.mev_per_u to
/// that evaluation's own unit, 931.49410242 MeV, before its masses are
/// converted. Returns the mass excesses, or nothing when a particle is not
/// available (its message written) or the table cannot be opened or read
/// (" ERROR when opening mass12.dat", " ERROR when reading mass12.dat"). A nuclear mass of a charge number below 0
/// stops the run with " Z-error" (RunStopped, status 1).
std::optional<MassExcesses> look_up_masses(Console& con, Reaction& r);

}  // namespace tamsor
