// The excitation energy of D from the measured laboratory angle and kinetic
// energy of C (the missing mass): D = A + B - C in four-vectors.
#pragma once

#include <optional>
#include <string>

#include "engine/reaction.h"

namespace tamsor::calc {

/// One measured point and what it gives.
struct MissingMass {
  /// Ex = M_D - m_D(ground) (MeV), M_D the invariant mass of A + B - C; absent
  /// when no excitation energy reaches the point, with the reason.
  std::optional<double> excitation;
  double invariant_mass = 0;  ///< M_D (MeV), when excitation is given
  double cm_angle_c = 0;      ///< c.m. angle of C (deg)
  /// dEx/dT_C = (p_A cos(theta) E_C / p_C - E_tot) / M_D (MeV per MeV) and
  /// dEx/dtheta = -p_A p_C sin(theta) / M_D (MeV per degree), from
  /// M_D^2 = (E_tot - E_C)^2 - (p_A^2 + p_C^2 - 2 p_A p_C cos(theta)).
  double d_ex_d_t = 0;
  double d_ex_d_theta = 0;
  std::string reason;
};

/// The point (theta_deg, t_c) for the projectile energy t (MeV) with the rest
/// energies m (m.d the ground state of D).
MissingMass missing_mass(const Masses& m, double t, double theta_deg, double t_c);

}  // namespace tamsor::calc
