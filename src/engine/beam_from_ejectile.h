// The projectile energy from a measured laboratory angle and kinetic energy of
// C in one channel (the levels of C and D in its rest energies): the question
// of the missing mass asked the other way, the mass of D known and the beam
// energy sought (an elastic peak calibrating the beam, a known state of D).
//
// With E_C = T_C + m_C, p_C its momentum and the invariant
//   M_D^2 = (T + m_A + m_B - E_C)^2 - (p_A^2 + p_C^2 - 2 p_A p_C cos theta),
// p_A^2 = T^2 + 2 m_A T, the beam energy T solves
//   2 u T + K + 2 k sqrt(T^2 + 2 m_A T) = 0,
// u = m_B - E_C, k = p_C cos theta, K = (m_A + m_B - E_C)^2 - p_C^2 - M_D^2,
// K formed as (Q - T_C)(m_A + m_B - E_C + M_D) - p_C^2 so that no large
// squares cancel. Squared, a quadratic:
//   (u - k)(u + k) T^2 + (u K - 2 k^2 m_A) T + K^2 / 4 = 0,
// discriminant k^2 (K^2 - 4 u K m_A + 4 k^2 m_A^2), whose roots are taken
// in the form without cancellation (q = -(b + sgn(b) sqrt(disc)) / 2, T = q / a
// and T = c / q), and each kept only where it solves the unsquared equation
// (the sign of k p_A) and leaves D a positive energy. So there are zero, one
// or two beam energies. Two come where C has a forward cone at both energies
// or where one energy puts the angle on C's forward branch and the other on
// its backward one; they merge where the angle is the cone's edge
// (discriminant 0). Every solution lies above the threshold: a C and D with
// positive energies carry at least m_C + m_D of invariant mass.
#pragma once

#include <optional>

#include "engine/lab_angles.h"
#include "engine/reaction.h"

namespace tamsor {

/// Why no beam energy gives the measured point.
enum class NoBeam {
  no_kinetic_energy,   ///< T_C is not above 0 (or not a number)
  angle_out_of_range,  ///< the angle is not between 0 and 180 degrees
  no_solution,         ///< no projectile energy sends C there with that energy
};

/// One beam energy and where it puts C.
struct BeamSolution {
  double energy = 0;        ///< projectile kinetic energy (MeV)
  double cm_angle_c = 0;    ///< C's angle in the c.m. system, from the beam (deg)
  Branch branch_c = Branch::single;  ///< the branch of C's cone at that energy
};

/// The beam energies of one measured point, lowest first.
struct BeamEnergies {
  int count = 0;
  BeamSolution solution[2];
  std::optional<NoBeam> none;  ///< with count 0, why
};

/// The projectile energies at which C leaves at the laboratory angle
/// theta_deg with the kinetic energy t_c (MeV) in the channel ch.
BeamEnergies beam_energies_from_c(const Channel& ch, double theta_deg, double t_c);

}  // namespace tamsor
