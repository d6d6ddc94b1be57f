// Particle files (".par"): masses, unit, title and levels of one reaction.
#pragma once

#include <string>
#include <string_view>

#include "engine/reaction.h"
#include "masses/mass_table.h"

namespace tamsor {

class Console;

/// Levels of D in a level table.
inline constexpr int max_levels = 30;
/// Characters of a particle-file name.
inline constexpr int particle_file_length = 23;

/// A free-form record of `text` followed by the 23-character particle-file
/// name, on the screen (" Tries to open ...", " ERROR when reading ...").
void say_with_name(Console& con, std::string_view name, std::string_view text);

/// The particle-file name as the file is opened: without its trailing blanks.
std::string particle_file_on_disk(std::string_view name);

/// Reads the masses, unit, title and levels of `r` from the particle file of
/// the 23-character, blank-filled `name` in the console's folder. Returns false
/// (its message written) when it cannot be opened or read.
bool masses_from_particle_file(Console& con, Reaction& r, const std::string& name);

}  // namespace tamsor
