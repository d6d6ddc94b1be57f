#include "engine/cone_closed_form.h"

#include <algorithm>
#include <cmath>

namespace tamsor {

ClosedCone closed_form_cone(const Channel& ch, const CmFrame& f, Outgoing x) {
  const bool is_c = x == Outgoing::c;
  const double m_x = is_c ? ch.m.c : ch.m.d;
  const double e_x = is_c ? f.out.c_cm_energy : f.out.d_cm_energy;
  const double beta_x = is_c ? f.out.c_cm_beta : f.out.d_cm_beta;
  const double gamma_beta_x = is_c ? f.out.c_cm_beta_gamma : f.out.d_cm_beta_gamma;
  const double pstar = f.out.cd_cm_momentum;
  const double beta_cm = f.cm_beta;
  ClosedCone cone;
  if (moves_as_the_target(ch, m_x) || !(beta_cm > beta_x)) return cone;
  cone.confined = true;

  const double sin_max = std::min(gamma_beta_x / (f.cm_gamma * beta_cm), 1.0);
  cone.half_angle = std::asin(sin_max) / rad_per_deg;
  const double cos_edge = -beta_x / beta_cm;
  cone.cm_edge = std::acos(cos_edge) / rad_per_deg;

  // The laboratory momentum at the edge: across the beam p* sin(theta*), along
  // it gamma (p* cos(theta*) + beta E*), which at cos(theta*) = -beta*/beta is
  // gamma E* (beta^2 - beta*^2) / beta. The kinetic energy p^2 / (E + m) keeps
  // its digits for slow particles.
  const double across_sq = pstar * pstar * (1 - cos_edge * cos_edge);
  const double along = f.cm_gamma * e_x * (beta_cm * beta_cm - beta_x * beta_x) / beta_cm;
  const double p_sq = across_sq + along * along;
  cone.edge_kinetic_energy = p_sq / (std::sqrt(p_sq + m_x * m_x) + m_x);
  return cone;
}

}  // namespace tamsor
