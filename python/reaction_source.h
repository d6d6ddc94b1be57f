// A reaction with its masses for the Python module: the notation read against
// a mass table and the four masses looked up in it, as tamsor-calc does. The
// one place that knows how the mass look-up is reached, so that the module
// follows a change of the look-up here alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc/notation.h"
#include "engine/reaction.h"
#include "masses/particle_table.h"

namespace tamsor::python {

/// The reaction as the module holds it.
struct LoadedReaction {
  calc::ReactionNotation notation;
  Reaction reaction;
  std::string mass_source;  ///< the table file, "(2020 layout, converted)" when it was
};

/// Why a reaction could not be made, by the kind of Python error it becomes.
enum class LoadFailure {
  notation,     ///< the notation does not read, or the reaction cannot exist: ValueError
  file,         ///< the table file cannot be read: OSError
  table,        ///< the file does not read as a mass table: ValueError
  not_in_table  ///< a particle the table has no mass of: LookupError
};

struct LoadResult {
  std::optional<LoadedReaction> reaction;
  LoadFailure failure = LoadFailure::notation;
  std::string message;
};

/// The reaction `notation` ("7Li(p,n)7Be", D may be left out) with nuclear
/// masses from the mass table file `table_path` (2012 layout, or 2020,
/// converted), atomic ones when `atomic`; the particles that are no nuclei
/// ("1H(g,pi+)n") from the particle table `particles_path` (none when empty).
LoadResult load_reaction(std::string_view notation, const std::string& table_path, bool atomic,
                         const std::string& particles_path = "");

/// The reaction `notation` with the masses, mass unit and level table of D of
/// the particle file `path` (as the dialogue reads it), for particles no table
/// has; a file that cannot be read is LoadFailure::file, one that does not
/// read as a particle file LoadFailure::table. The names of the particles
/// that are no nuclei from `particles_path`, as above.
LoadResult load_reaction_from_particle_file(std::string_view notation, const std::string& path,
                                            const std::string& particles_path = "");

}  // namespace tamsor::python
