// The reading of a particle file in the dialogue, with its messages.
#pragma once

#include <string>
#include <string_view>

#include "engine/reaction.h"

namespace tamsor {

class Console;

/// A free-form record of `text` followed by the 23-character particle-file
/// name, on the screen (" Tries to open ...", " or use ...").
void say_with_name(Console& con, std::string_view name, std::string_view text);

/// The particle-file name as the file is opened: without its trailing blanks.
std::string particle_file_on_disk(std::string_view name);

/// Reads the masses, unit, title and levels of `r` from the particle file of
/// the 23-character, blank-filled `name` in the console's folder
/// (parse_particle_file). Returns false (its message written) when it cannot
/// be opened or read; the title and unit read before the fault stay in `r`.
bool masses_from_particle_file(Console& con, Reaction& r, const std::string& name);

}  // namespace tamsor
