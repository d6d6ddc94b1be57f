// Particle entry: the reaction B(A,C)D by charge and mass numbers.
#pragma once

namespace tamsor {

class Console;

/// Asks for Z and A of projectile, target and outgoing particle, derives the
/// residual nucleus, checks the four particles and prepares the default
/// particle-file name; offers the element list (L) and an individual particle
/// file (I). Returns with a valid reaction or an individual file name beginning
/// with "I" or "i" in comtit.particle_file.
void enter_particles(Console& con);

}  // namespace tamsor
