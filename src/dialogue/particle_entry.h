// Particle entry: the reaction B(A,C)D by charge and mass numbers.
#pragma once

#include "dialogue/session.h"
#include "engine/reaction.h"

namespace tamsor {

class Console;

/// Asks for Z and A of projectile, target and outgoing particle into
/// r.particles, derives the residual nucleus, checks the four particles and
/// names the default particle file in the session; offers the element list (L)
/// and an individual particle file (I). Returns with a valid reaction, or with
/// the session naming an individual file (beginning with "I" or "i").
void enter_particles(Console& con, Reaction& r, Session& session);

}  // namespace tamsor
