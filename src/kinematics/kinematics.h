// Relativistic two-body kinematics for every selected level and energy.
#pragma once

#include <cmath>

namespace tamsor {

/// Motion of the c.m. system in the laboratory, for a projectile of rest energy
/// m_a and laboratory momentum p on a target of rest energy m_b at rest (MeV, c = 1).
struct CmMotion {
  double e_a;    ///< total laboratory energy of the projectile
  double e_lab;  ///< total laboratory energy of projectile and target
  double beta;   ///< velocity of the c.m. system
  double gamma;  ///< its Lorentz factor
  double w;      ///< total energy in the c.m. system (the invariant mass)
};

/// The c.m. motion from the projectile's momentum: E_A = sqrt(p^2 + m_a^2),
/// E = E_A + m_b, beta = p / E, gamma = 1 / sqrt(1 - beta^2), W = E / gamma.
/// Every search and the kinematics of each energy take it from here, in this
/// order of operations, so that they agree to the last bit.
inline CmMotion cm_motion(double p, double m_a, double m_b) {
  CmMotion m;
  m.e_a = std::sqrt(p * p + m_a * m_a);
  m.e_lab = m.e_a + m_b;
  m.beta = p / m.e_lab;
  m.gamma = 1 / std::sqrt(1 - m.beta * m.beta);
  m.w = m.e_lab / m.gamma;
  return m;
}

/// Laboratory momentum of a projectile of rest energy m and kinetic energy t,
/// sqrt((t + 2 m) t), as the threshold and cone-range searches take it.
inline double projectile_momentum(double t, double m) { return std::sqrt((t + 2 * m) * t); }

/// The outgoing pair in the c.m. system at total c.m. energy w (rest energies m_c,
/// m_d): the invariant s, the total energies, the common momentum, the velocities,
/// Lorentz factors and beta-gammas of C and D, into allgdt.
void outgoing_cm_motion(double w, double m_c, double m_d);

/// Computes allgdt for every selected level and projectile energy of a series,
/// skips energies below threshold or outside the cone range, restricts the angle
/// list to the forward cone and has every energy evaluated and tabulated.
void rekine(int& cm_flag, int& energy_count, double& energy, double& energy_step,
            double& first_energy, double& d_ground_mass, int& selected_count, int& angle_count);

}  // namespace tamsor
