// The c.m. frame of one level and projectile energy as values: the motion of
// the c.m. system and the c.m. energies and momenta of the four particles.
#pragma once

namespace tamsor {

/// The outgoing pair in the c.m. system at total c.m. energy W.
struct OutgoingPair {
  double invariant_s;      ///< s = W^2
  double c_cm_energy;      ///< E*_C, the c.m. energy of C
  double cd_cm_momentum;   ///< p*, common to C and D
  double c_cm_beta, c_cm_gamma, c_cm_beta_gamma;
  double d_cm_energy;      ///< E*_D = sqrt(m_D^2 + p*^2)
  double d_cm_beta, d_cm_gamma, d_cm_beta_gamma;
};

/// Everything of one level and projectile energy that the rows and the head of
/// a result block are computed from.
struct CmFrame {
  double lab_momentum;      ///< of the projectile (MeV/c)
  double lab_total_energy;  ///< E_A + m_B (MeV)
  double cm_energy;         ///< W (MeV)
  double cm_beta, cm_gamma;
  double a_cm_energy, b_cm_energy, ab_cm_momentum;
  OutgoingPair out;
};

}  // namespace tamsor
