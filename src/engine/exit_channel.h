// The exit channel of a reaction for one level of C and one level of D, the
// projectile and the target perhaps excited: the rest energies with the
// levels added and the Q-value, exact for scattering.
#pragma once

#include "engine/reaction.h"

namespace tamsor {

/// Whether the exit pair of r is its entrance pair, levels aside: C the same
/// nuclide with the same mass as A and D as B, or C as B and D as A.
bool is_scattering(const Reaction& r);

/// The excitation energies (MeV) of the entrance pair: of the projectile A (an
/// isomeric beam) and of the target B; 0 for the ground states.
struct EntranceLevels {
  double a = 0, b = 0;
};

/// The channel of levels level_c of C and level_d of D (MeV), A and B at the
/// levels of `entrance`: the rest energies with every level added, and Q. In
/// scattering Q = (level_a + level_b) - (level_c + level_d) exactly (the
/// difference of the rest energies would leave the rounding of the masses in
/// it); otherwise Q = (m_B + m_A) - (m_D + m_C) with its zero rule.
Channel exit_channel(const Reaction& r, double level_c, double level_d, EntranceLevels entrance = {});

}  // namespace tamsor
