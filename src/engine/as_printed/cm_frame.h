// The motion of the c.m. system and the c.m. energies and momenta of the four
// particles for one level of D and one projectile energy, in the order of
// operations the dialogue's printed values were made with.
#pragma once

#include <cmath>
#include <optional>

#include "engine/cm_frame.h"
#include "engine/reaction.h"

namespace tamsor::printed {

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
/// Every search and the frame of each energy take it from here, in this order of
/// operations, so that they agree to the last bit.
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

/// Laboratory momentum of the projectile of an energy series, sqrt(t^2 + 2 t m),
/// as the energy input and the series take it.
inline double series_momentum(double t, double m) { return std::sqrt(t * t + 2 * t * m); }

/// The c.m. energies, momentum, velocities, Lorentz factors and beta-gammas of C
/// and D (rest energies m_c, m_d) at total c.m. energy w: E*_C = (s + m_C^2 -
/// m_D^2) / (2 W), p* = sqrt(E*_C^2 - m_C^2), E*_D = sqrt(m_D^2 + p*^2).
inline OutgoingPair outgoing_pair(double w, double m_c, double m_d) {
  OutgoingPair o;
  o.invariant_s = w * w;
  o.c_cm_energy = (o.invariant_s + m_c * m_c - m_d * m_d) / (2 * w);
  const double e_c = o.c_cm_energy;
  o.cd_cm_momentum = std::sqrt(e_c * e_c - m_c * m_c);
  const double pstar = o.cd_cm_momentum;
  o.c_cm_beta = pstar / e_c;
  o.d_cm_energy = std::sqrt(m_d * m_d + pstar * pstar);
  const double e_d = o.d_cm_energy;
  o.d_cm_beta = pstar / e_d;
  o.c_cm_gamma = e_c / m_c;
  o.d_cm_gamma = e_d / m_d;
  o.c_cm_beta_gamma = pstar / m_c;
  o.d_cm_beta_gamma = pstar / m_d;
  return o;
}

/// The frame of projectile momentum p for the rest energies m: nothing when the
/// energy does not reach the rest energies of C and D (W < m_C + m_D).
std::optional<CmFrame> frame_at(const Masses& m, double p);

}  // namespace tamsor::printed
