#include "engine/missing_mass.h"

#include <cmath>
#include <limits>

#include "engine/degrees.h"
#include "engine/frame.h"

namespace tamsor {

MissingMass missing_mass(const Masses& m, double t, double theta_deg, double t_c) {
  MissingMass out;
  out.total_energy = t + m.a + m.b;
  out.c_energy = t_c + m.c;
  if (!(t_c > 0)) {
    out.unreachable = Unreachable::no_kinetic_energy;
    return out;
  }
  if (!(theta_deg >= 0 && theta_deg <= 180)) {
    out.unreachable = Unreachable::angle_out_of_range;
    return out;
  }
  const double cos_t = cos_deg(theta_deg), sin_t = sin_deg(theta_deg);
  const double p_a = lab_momentum(t, m.a);
  const double e_tot = out.total_energy;
  const double e_c = out.c_energy;
  const double p_c = std::sqrt(t_c * (t_c + 2 * m.c));
  // A massless C below 1e-154 MeV: its momentum T_C is lost in the square,
  // and with it the direction that dEx/dT_C needs.
  if (!(p_c > 0)) {
    out.unreachable = Unreachable::momentum_underflow;
    return out;
  }
  const double e_d = e_tot - e_c;
  if (!(e_d > 0)) {
    out.unreachable = Unreachable::more_than_available;
    return out;
  }
  const double p_d_sq = p_a * p_a + p_c * p_c - 2 * p_a * p_c * cos_t;
  const double m_sq = e_d * e_d - p_d_sq;
  if (!(m_sq > 0)) {
    out.unreachable = Unreachable::beyond_kinematic_limit;
    return out;
  }
  const double big_m = std::sqrt(m_sq);
  // The c.m. angle of C: its momentum boosted into the c.m. system.
  const double beta = p_a / e_tot;
  const double gamma = e_tot / std::sqrt((e_tot - p_a) * (e_tot + p_a));
  out.cm_angle_c = std::atan2(p_c * sin_t, gamma * (p_c * cos_t - beta * e_c)) / rad_per_deg;
  double ex = big_m - m.d;
  // M_D carries the rounding of E_D^2 - p_D^2, some u E_tot^2 / M_D: an
  // excitation that small below 0 is taken again from M_D^2 - m_D^2 formed
  // without the squares of large numbers. With k = E_D - m_D = (T - T_C) + Q,
  // E_D^2 - m_D^2 = k (2 m_D + k), and Ex = (k (2 m_D + k) - p_D^2) / (M_D + m_D)
  // rounds to u of its terms; within that the point is the ground state.
  const double eps = std::numeric_limits<double>::epsilon();
  const double rounding = 16 * eps * e_tot * e_tot / big_m;
  if (ex < 0 && ex > -rounding) {
    const double k = (t - t_c) + exact_q(m);
    const double e_sq = k * (2 * m.d + k);
    ex = (e_sq - p_d_sq) / (big_m + m.d);
    const double terms = std::fabs(e_sq) + p_a * p_a + p_c * p_c + 2 * p_a * p_c;
    if (std::fabs(ex) < tolerance::excitation_rounding * eps * terms / (big_m + m.d)) ex = 0;
  }
  out.excitation = ex;
  out.invariant_mass = big_m;
  out.d_ex_d_t = (p_a * cos_t * e_c / p_c - e_tot) / big_m;
  out.d_ex_d_theta = -p_a * p_c * sin_t / big_m * rad_per_deg;
  const double e_a = t + m.a;
  out.d_ex_d_beam = (m.b - e_c + e_a * p_c * cos_t / p_a) / big_m;
  return out;
}

}  // namespace tamsor
