#include "output/angle_evaluation.h"

#include <cmath>

#include "dialogue/console.h"
#include "dialogue/text_record.h"
#include "kinematics/forward_cone.h"
#include "output/angle_finding.h"
#include "output/result_tables.h"
#include "state/state.h"

namespace tamsor {

namespace {
// Below this laboratory momentum (MeV/c) D counts as at rest and gets no Jacobian.
constexpr double d_rest_momentum_mev = 1e-7;
}  // namespace

void angclc(double mev_per_u, int cm_flag, int row_count, double excitation,
            double projectile_energy) {
  // Cone-edge default: without a cone edge for this energy (c.m. angles, or an
  // elastic channel, including Q within 1e-7 MeV below zero) the forward search
  // runs over the whole c.m. range.
  if (allgdt.q_value >= -1e-7 && blank.cone_cm_angle < 1e-7) blank.cone_cm_angle = 180;

  double pstar = allgdt.cd_cm_momentum;
  double beta = allgdt.cm_beta;
  double gamma = allgdt.cm_gamma;
  double m_c = blank.mass_mev(3);
  for (int i = 1; i <= row_count; ++i) {
    double lab_angle, theta, c_par, d_par, perp;
    fndang(outp.lab_angle(i), lab_angle, cm_flag, theta, c_par, d_par, perp);
    outp.lab_angle(i) = lab_angle;
    double p_c = pstar * std::sqrt(c_par * c_par + perp * perp);
    double e_c = std::sqrt(p_c * p_c + m_c * m_c);
    outp.kin_energy(i) = e_c - m_c;
    outp.jacobian(i) = solid_angle_factor(beta, gamma, pstar, p_c, e_c, c_par);
    outp.cm_angle(i) = theta / blank.rad_per_deg;
    partd(i, e_c, d_par, perp);
  }
  output(mev_per_u, excitation, excitation * excitation, projectile_energy, row_count);
}

void partd(int row, double c_lab_energy, double d_par, double perp) {
  double pstar = allgdt.cd_cm_momentum;
  double beta = allgdt.cm_beta;
  double gamma = allgdt.cm_gamma;
  double m_d = blank.mass_mev(4);
  // Transverse value for the angle of D; D straight along the beam would make it 0.
  double s = perp;
  if (std::fabs(perp) < 1e-7) s = 1.75e-7;
  double e_d = resn.lab_total_energy - c_lab_energy;
  resn.d_lab_energy = e_d;
  double p_sq = e_d * e_d - m_d * m_d;
  if (p_sq < 0) {
    // D at rest up to rounding, or a value that should not happen.
    say(" Attention: sqrt of neg. value avoided");
    if (std::fabs(std::fabs(e_d) / m_d - 1) < 1e-8) p_sq = 0;
    if (p_sq < 0) {
      p_sq = -p_sq;
      FreeRecord r;
      r.text(" ed,ww(4) ").real(e_d).real(m_d);
      screen_line(r.view());
      say(" Attention: neg. value might be serious");
    }
  }
  double p_d = std::sqrt(p_sq);
  // D at rest: its momentum from the c.m. components, p* |(d_par, perp)|, carries
  // no cancellation, while E_D^2 - m_D^2 of a heavy or fast D keeps a rounding
  // residue far above the rest limit, and a Jacobian from it would be noise.
  const double p_from_components = pstar * std::sqrt(d_par * d_par + perp * perp);
  const bool at_rest = p_d < 1e-12 || p_from_components < d_rest_momentum_mev;
  outp2.momentum(row) = at_rest ? 0 : p_d;
  outp2.kin_energy(row) = e_d - m_d;
  if (std::fabs(d_par) <= 1e-7) {
    outp2.lab_angle(row) = 90;
  } else {
    double angle = std::atan(s / d_par) / blank.rad_per_deg;
    if (d_par < 0) angle = angle + 180;
    outp2.lab_angle(row) = angle;
  }
  if (std::fabs(outp2.momentum(row)) >= d_rest_momentum_mev) {
    outp2.jacobian(row) = solid_angle_factor(beta, gamma, pstar, outp2.momentum(row), e_d, d_par);
  }
}

}  // namespace tamsor
