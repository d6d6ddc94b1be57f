// The forward cone of either outgoing particle, C or D, in closed form from the
// motion of the c.m. system and of the particle in it.
//
// A particle X that moves in the c.m. system with the velocity beta*_X while the
// c.m. system moves with beta_cm is confined to a forward cone when
// beta_cm > beta*_X. Its half opening angle is
//   sin(theta_max) = (gamma beta)*_X / (gamma beta)_cm,
// reached at the c.m. angle of X with
//   cos(theta*_edge) = -beta*_X / beta_cm;
// smaller c.m. angles of X belong to the forward branch, larger ones to the
// backward branch, where its Jacobian factor is negative. The c.m. angle of D
// is 180 degrees minus that of C.
#pragma once

#include <cmath>

#include "engine/cm_frame.h"
#include "engine/reaction.h"

namespace tamsor {

/// One particle of the outgoing pair.
enum class Outgoing { c, d };

/// The forward cone of one outgoing particle at one energy.
struct ClosedCone {
  /// beta_cm > beta*_X: the particle stays within a forward cone, two c.m.
  /// angles to each laboratory angle inside it. The other members hold only then.
  bool confined = false;
  double half_angle = 0;           ///< largest laboratory angle of X (deg)
  double cm_edge = 0;              ///< X's own c.m. angle where it is reached (deg)
  double edge_kinetic_energy = 0;  ///< laboratory kinetic energy of X there (MeV)
};

/// Whether a particle of rest energy m_x has the target's rest energy (within
/// 1e-7 MeV) in an elastic channel (|Q| within 1e-7 MeV): it then moves in the
/// c.m. system exactly as fast as the c.m. system itself, at every energy,
/// whichever way the rounding of the two velocities falls.
inline bool moves_as_the_target(const Channel& ch, double m_x) {
  return std::fabs(ch.q) <= tolerance::elastic_q_mev &&
         std::fabs(m_x - ch.m.b) <= tolerance::equal_mass_mev;
}

/// The cone of particle x of the channel ch in the frame f, by the closed forms
/// above. In an elastic channel (|Q| <= 1e-7 MeV) a particle as heavy as the
/// target (within 1e-7 MeV) moves in the c.m. system exactly as fast as the
/// c.m. system itself (its laboratory angle nears 90 degrees only as its c.m.
/// angle nears 180): not confined, whichever way the rounding of the frame's
/// two velocities falls. A particle without rest mass is never confined.
ClosedCone closed_form_cone(const Channel& ch, const CmFrame& f, Outgoing x);

}  // namespace tamsor
