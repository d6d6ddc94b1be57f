// The excitation energy of D from a measured laboratory angle and kinetic
// energy of C (the missing mass): D = A + B - C in four-vectors.
#pragma once

#include <optional>

#include "engine/reaction.h"

namespace tamsor {

/// Why no kinematics reaches a measured point.
enum class Unreachable {
  no_kinetic_energy,     ///< T_C is not above 0
  momentum_underflow,    ///< a massless C so slow that its momentum is below the smallest double
  angle_out_of_range,    ///< the angle is not between 0 and 180 degrees
  more_than_available,   ///< E_C is not below the total energy
  beyond_kinematic_limit ///< D would need a momentum above its energy
};

/// One measured point and what it gives.
struct MissingMass {
  /// Ex = M_D - m_D(ground) (MeV), M_D the invariant mass of A + B - C, for
  /// every point the kinematics reaches: negative below the ground state of
  /// D. Absent for a point none reaches, with `unreachable`.
  std::optional<double> excitation;
  std::optional<Unreachable> unreachable;
  double invariant_mass = 0;  ///< M_D (MeV), when excitation is given
  double cm_angle_c = 0;      ///< c.m. angle of C (deg), when excitation is given
  /// dEx/dT_C = (p_A cos(theta) E_C / p_C - E_tot) / M_D (MeV per MeV) and
  /// dEx/dtheta = -p_A p_C sin(theta) / M_D (MeV per degree), from
  /// M_D^2 = (E_tot - E_C)^2 - (p_A^2 + p_C^2 - 2 p_A p_C cos(theta)).
  double d_ex_d_t = 0;
  double d_ex_d_theta = 0;
  /// dEx/dT at fixed T_C and theta, T the projectile's kinetic energy (MeV
  /// per MeV): with dp_A/dT = E_A / p_A, d(M_D^2)/dT = 2 (E_D - E_A) + 2 E_A
  /// p_C cos(theta) / p_A, and E_D - E_A = m_B - E_C, so
  ///   dEx/dT = (m_B - E_C + E_A p_C cos(theta) / p_A) / M_D.
  /// Not finite for a projectile at rest (p_A = 0).
  double d_ex_d_beam = 0;
  /// The total energy E_tot = T + m_A + m_B and that of C, E_C = T_C + m_C (MeV).
  double total_energy = 0, c_energy = 0;

  /// Reached, below the ground state of D (beyond the rounding of M_D).
  bool below_ground_state() const { return excitation && *excitation < 0; }
};

/// The point (theta_deg, t_c) of C for the projectile energy t (MeV) with the
/// rest energies m (m.d the ground state of D). An excitation within the
/// rounding of E_D^2 - p_D^2 below 0 is the ground state, 0.
MissingMass missing_mass(const Masses& m, double t, double theta_deg, double t_c);

}  // namespace tamsor
