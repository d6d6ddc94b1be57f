// The rest masses of a reaction for tamsor-calc: from a mass table (the 2012
// layout, or the 2020 layout converted to it), with the program's own look-up
// and electron binding, or from a particle file read as the program reads it.
#pragma once

#include <string>
#include <vector>

#include "calc/notation.h"
#include "engine/reaction.h"

namespace tamsor::calc {

/// A mass table in the 2012 layout, as text, with the file it came from.
struct MassTable {
  std::string path;   ///< as the user named it, or the shipped table found
  std::string bytes;  ///< the table in the 2012 layout (converted when it was in the 2020 one)
  bool converted = false;
  KnownNuclides nuclides;  ///< every (Z, A) with a line in the table
};

/// What went wrong while loading, to be said on the standard error.
struct MassError {
  int status = 1;  ///< 1 for a file or table problem, 2 for a reaction the table cannot serve
  std::string message;
};

/// Reads the table file `path`; one in the 2020 layout is converted into the
/// 2012 one. Returns false with the file named in the error when it cannot be
/// read or is not a mass table.
bool read_mass_table(const std::string& path, MassTable& table, MassError& error);

/// The shipped table, "mass12.dat" (or the 2020 one, "mass_1.mas20.txt"),
/// looked for beside the executable as installed (../share/tamsor), in the
/// data folder of the source tree it was built from, and in the installed data
/// folder. Returns its path, or empty with the places tried in `tried`.
std::string find_shipped_table(const std::string& file, std::string& tried);

/// The masses of the four particles of `notation` from the table: nuclear
/// masses with the program's electron binding, atomic ones when `atomic`.
/// A particle the table does not have (a meson, a nuclide beyond it) is an
/// error naming it.
bool masses_from_table(const MassTable& table, const ReactionNotation& notation, bool atomic,
                       Reaction& reaction, MassError& error);

/// The masses, mass unit and levels from the particle file `path`, read as the
/// program reads it; the particles' numbers from `notation`.
bool masses_from_particle_file(const std::string& path, const ReactionNotation& notation,
                               Reaction& reaction, MassError& error);

}  // namespace tamsor::calc
