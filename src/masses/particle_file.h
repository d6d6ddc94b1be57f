// Particle files (".par"): masses, unit, title and levels of one reaction.
#pragma once

namespace tamsor {

class Console;

/// Offers to write the masses just looked up (and levels) to a particle file.
void offer_particle_file(Console& con, int& level_count);

/// Reads the masses, unit, title and levels from the particle file named by
/// comtit.particle_file; retry = 1 when it cannot be opened or read.
void masses_from_particle_file(Console& con, int& level_count, int& retry);

}  // namespace tamsor
