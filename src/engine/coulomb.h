// The Coulomb interaction of the entrance channel: the Rutherford cross
// section, the Coulomb barrier and the Sommerfeld parameter.
#pragma once

#include "engine/reaction.h"

namespace tamsor {

/// e^2 / (4 pi eps0) in MeV fm.
inline constexpr double e_squared_mev_fm = 1.43996;
/// hbar c in MeV fm.
inline constexpr double hbar_c_mev_fm = 197.3269804;
/// Radius parameter of the Coulomb barrier: R = r0 (A_A^(1/3) + A_B^(1/3)).
inline constexpr double barrier_r0_fm = 1.2;
/// Millibarn per square femtometre.
inline constexpr double mb_per_fm2 = 10;

/// The Rutherford cross section in the c.m. system (mb/sr) of charges z_a and
/// z_b at c.m. angle theta (radians), with the c.m. momentum p* (MeV/c) and
/// the relative velocity beta (the projectile's in the laboratory):
///   dsigma/dOmega = (Z_A Z_B e^2 / (2 p* beta))^2 / sin^4(theta / 2).
double rutherford_cm(int z_a, int z_b, double pstar, double beta, double theta);

/// The Sommerfeld parameter eta = Z_A Z_B e^2 / (hbar c beta) of relative velocity beta.
double sommerfeld_parameter(int z_a, int z_b, double beta);

/// The Coulomb barrier of the entrance channel, V = Z_A Z_B e^2 / R with
/// R = r0 (A_A^(1/3) + A_B^(1/3)): V as c.m. kinetic energy and the projectile
/// energy that reaches it, V (2 (m_A + m_B) + V) / (2 m_B).
struct CoulombBarrier {
  double radius_fm = 0;
  double cm_mev = 0;
  double lab_mev = 0;
};
CoulombBarrier coulomb_barrier(const Reaction& r, const Masses& m);

}  // namespace tamsor
