// The laboratory directions an outgoing particle can reach at one energy: the
// cone of C or of D, in closed form from the motion of the c.m. system and of
// the particle in it.
//
// A particle X that moves in the c.m. system with the velocity beta*_X while the
// c.m. system moves with beta_cm has g = beta_cm / beta*_X. With g > 1 it stays
// within a forward cone of half angle
//   tan(theta_max) = 1 / (gamma_cm sqrt(g^2 - 1)),
// reached at its own c.m. angle cos(theta*_edge) = -1 / g; smaller c.m. angles
// belong to the forward branch, larger ones to the backward branch, where its
// Jacobian is negative. With g = 1 it reaches the hemisphere, one c.m. angle to
// each laboratory angle below 90 degrees; with g < 1 every angle.
#pragma once

#include <cmath>

#include "engine/cm_frame.h"
#include "engine/reaction.h"

namespace tamsor {

/// One particle of the outgoing pair.
enum class Outgoing { c, d };

/// What the laboratory angles of a particle can reach.
enum class ConeKind {
  every_angle,  ///< g < 1: every angle, one c.m. angle to each
  hemisphere,   ///< g = 1: up to 90 degrees, one c.m. angle to each
  forward,      ///< g > 1: a forward cone, two c.m. angles to each angle inside it
};

/// The cone of one outgoing particle at one energy. Angles in degrees.
struct Cone {
  ConeKind kind = ConeKind::every_angle;
  /// beta_cm / beta*_X: exactly 1 in the hemisphere, infinite for a particle
  /// at rest in the c.m. system (at the threshold).
  double g = 0;
  double half_angle_deg = 180;  ///< largest laboratory angle of X
  double edge_cm_deg = 180;     ///< X's own c.m. angle where it is reached
};

/// Whether a particle of rest energy m_x has the target's rest energy (within
/// 1e-7 MeV) in an elastic channel (|Q| within 1e-7 MeV): it then moves in the
/// c.m. system exactly as fast as the c.m. system itself, at every energy,
/// whichever way the rounding of the two velocities falls. The recoil of
/// elastic scattering always does; the ejectile does on an equal mass.
inline bool moves_as_the_target(const Channel& ch, double m_x) {
  return std::fabs(ch.q) <= tolerance::elastic_q_mev &&
         std::fabs(m_x - ch.m.b) <= tolerance::equal_mass_mev;
}

/// The cone of particle x of the channel ch in the frame f. A particle that
/// moves as the target, or whose g is 1 within tolerance::equal_velocity, has
/// the hemisphere with g = 1; one at rest in the c.m. system (p* = 0) goes
/// along the beam only (half angle 0, edge 90); a photon has every angle.
Cone cone_of(const Channel& ch, const CmFrame& f, Outgoing x);

}  // namespace tamsor
