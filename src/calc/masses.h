// The rest masses of a reaction for tamsor-calc: from a mass table (the 2012
// layout, or the 2020 layout converted to it) through parse_mass_table and
// masses_of, or from a particle file through parse_particle_file; the
// messages name the file and what it lacks.
#pragma once

#include <string>
#include <vector>

#include "calc/notation.h"
#include "engine/reaction.h"
#include "masses/mass_table.h"
#include "masses/particle_table.h"

namespace tamsor::calc {

/// A mass table file, read and in the 2012 layout.
struct TableFile {
  std::string path;        ///< as the user named it, or the shipped table found
  bool converted = false;  ///< it was in the 2020 layout
  tamsor::MassTable table;
  KnownNuclides nuclides;  ///< every (Z, A) with a line in the table
};

/// What went wrong while loading, to be said on the standard error.
struct MassError {
  int status = 1;  ///< 1 for a file that cannot be read, 2 for a reaction the masses cannot serve
  std::string message;
};

/// Reads the table file `path`; one in the 2020 layout is converted into the
/// 2012 one. Returns false with the file named in the error (status 1) when it
/// cannot be read or is not a mass table.
bool read_mass_table(const std::string& path, TableFile& table, MassError& error);

/// The shipped table, "mass12.dat" (or the 2020 one, "mass_1.mas20.txt"),
/// looked for beside the executable as installed (../share/tamsor), in the
/// data folder of the source tree it was built from, and in the installed data
/// folder. Returns its path, or empty with the places tried in `tried`.
std::string find_shipped_table(const std::string& file, std::string& tried);

/// The mass table a request reads: `table_file` when one is named, else the
/// shipped one of the edition asked for (`ame2020`); false (status 1) with the
/// places tried when the shipped one is not there.
bool mass_table_path(const std::string& table_file, bool ame2020, std::string& path, MassError& error);

/// The particle table file `path` (data/particles.txt as shipped), read
/// into `particles`; false with the file and its line in the error (status 1)
/// when it cannot be read or does not read as one.
bool read_particle_table(const std::string& path, tamsor::ParticleTable& particles, MassError& error);

/// The head of the message of atomic masses with a charged particle that is no nucleus.
inline constexpr const char* atomic_masses_unbalanced = "atomic masses do not balance the electrons";

/// The masses of the four particles of `notation` from the table: nuclear
/// masses with the program's electron correction, atomic ones when `atomic`;
/// a particle of the particle table (a pion, a J/psi) at its mass in MeV,
/// exactly. A particle the table cannot serve (a nuclide it has not, one whose
/// mass it gives only as an estimate), or atomic masses with a charged
/// particle that is no nucleus (the electrons would not balance), is an error
/// of status 2 naming it.
bool masses_from_table(const TableFile& table, const ReactionNotation& notation, bool atomic,
                       Reaction& reaction, MassError& error);

/// The masses, mass unit and levels of D from the particle file `path`, read
/// as the program reads it; the particles' numbers from `notation`. A file
/// that cannot be read or does not read as a particle file is an error of
/// status 1 with its line and the reason.
bool masses_from_particle_file(const std::string& path, const ReactionNotation& notation,
                               Reaction& reaction, MassError& error);

/// The levels of D to compute: those of `--level` (`asked`), else the level
/// table of a particle file as the dialogue takes it, every entry a block in
/// the file's order (the ground state is a block when the table holds 0), else
/// the ground state. Both `--level` and a file with levels is an error of
/// status 2: one of the two has to go.
bool levels_of_d(const Reaction& reaction, const std::string& particle_file,
                 const std::vector<double>& asked, std::vector<double>& levels, MassError& error);

}  // namespace tamsor::calc
