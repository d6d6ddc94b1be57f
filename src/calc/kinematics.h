// The closed forms of tamsor-calc on top of the engine's c.m. frame: the
// threshold, the forward cone of C or D and its half angle, the energy range
// of C's cone, the c.m. angles of a laboratory angle, and the quantities of C
// and D of one c.m. angle.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/cm_frame.h"
#include "engine/reaction.h"

namespace tamsor::calc {

/// Which of the two solutions of one laboratory angle a row is.
enum class Branch { single, forward, backward };

/// "single", "forward", "backward", as tamsor-export names them.
std::string_view branch_name(Branch b);

/// The laboratory directions one outgoing particle X can reach at one energy.
/// With g = beta_cm / beta*_X: g > 1 confines X to a forward cone of half angle
/// tan(theta_max) = 1 / (gamma_cm sqrt(g^2 - 1)), reached at the c.m. angle
/// cos(theta*_edge) = -1 / g; g = 1 (equal velocities, within 1e-12) gives the
/// hemisphere, one solution per angle up to 90 degrees; g < 1 every angle.
struct ConeOf {
  enum class Kind { none, hemisphere, forward } kind = Kind::none;
  double g = 0;
  double half_angle_deg = 180;  ///< largest laboratory angle of X
  double edge_cm_deg = 180;     ///< c.m. angle of X at the edge
};

/// The cone of a particle of c.m. velocity beta_star in a c.m. system moving
/// with beta_cm, gamma_cm. `twin_of_target` (moves_as_the_target of the engine):
/// the particle moves in the c.m. system exactly as fast as the c.m. system
/// (g = 1 at every energy): the hemisphere, whatever the rounding of the two
/// velocities.
ConeOf cone_of(double beta_cm, double gamma_cm, double beta_star, bool twin_of_target);


/// The c.m. angles (radians) of X at which it leaves at laboratory angle
/// theta_lab (degrees, 0 to 180): with tan th' = gamma tan(theta_lab),
/// th* = th' + asin(g sin th') forward and th' + pi - asin(g sin th') backward
/// (both inside a cone, the forward one alone without a cone or in the
/// hemisphere); none beyond the cone.
struct CmSolutions {
  int count = 0;
  double theta[2] = {0, 0};
  Branch branch[2] = {Branch::single, Branch::single};
};
CmSolutions cm_angles_of_lab(const ConeOf& cone, double gamma_cm, double theta_lab_deg);

/// The branch of X at c.m. angle theta_cm_deg of X in its cone.
Branch branch_at(const ConeOf& cone, double theta_cm_deg);

/// A range of projectile energies (MeV); `to` absent: no upper limit.
struct EnergyRange {
  double from = 0;
  std::optional<double> to;
};

/// The projectile energies at which C is confined to a forward cone
/// (beta_cm > beta*_C), in closed form. With u = W^2 - (m_C + m_D)^2 and
/// d = (m_C + m_D)^2 - (m_A + m_B)^2, beta_cm > beta*_C holds where
///   m_B^2 u (u + 4 m_C m_D) < m_C^2 (u + d) (u + d + 4 m_A m_B),
/// a quadratic in u whose roots bound the ranges; T = (u + d) / (2 m_B).
std::vector<EnergyRange> cone_ranges_of_c(const Channel& ch);

/// The quantities of C and D when C leaves at c.m. angle theta (radians), from
/// the engine's momentum components and solid-angle factor. Momenta in MeV/c,
/// velocities in c, kinetic energies p^2 / (E + m), angles in degrees.
struct RowValues {
  double cm_angle_c = 0;
  double lab_angle_c = 0, t_c = 0, p_c = 0, beta_c = 0, j_c = 0;
  double cm_angle_d = 0;
  double lab_angle_d = 0, t_d = 0, p_d = 0, beta_d = 0;
  /// Absent when D is at rest in the laboratory (momentum below 1e-7 MeV/c),
  /// and then its lab angle is NaN (no direction).
  std::optional<double> j_d;
};
RowValues row_at(const Channel& ch, const CmFrame& f, double theta);

/// The Rutherford cross section in the c.m. system (mb/sr) of charges z_a and
/// z_b at c.m. angle theta (radians), with the c.m. momentum p* (MeV/c) and
/// the relative velocity beta (the projectile's in the laboratory):
///   dsigma/dOmega = (Z_A Z_B e^2 / (2 p* beta))^2 / sin^4(theta / 2).
double rutherford_cm(int z_a, int z_b, double pstar, double beta, double theta);

/// The Coulomb barrier of the entrance channel, V = Z_A Z_B e^2 / R with
/// R = r0 (A_A^(1/3) + A_B^(1/3)), r0 = 1.2 fm: V as c.m. kinetic energy and
/// the projectile energy that reaches it, V (2 (m_A + m_B) + V) / (2 m_B).
struct CoulombBarrier {
  double radius_fm = 0;
  double cm_mev = 0;
  double lab_mev = 0;
};
CoulombBarrier coulomb_barrier(const Reaction& r, const Masses& m);

}  // namespace tamsor::calc
