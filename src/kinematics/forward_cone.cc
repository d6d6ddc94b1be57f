#include "kinematics/forward_cone.h"

#include <cmath>

#include "dialogue/console.h"
#include "dialogue/text_record.h"
#include "state/state.h"

namespace tamsor {

void rauwin(double theta, double& factor, double mass_sq, double& c_par, double& d_par,
            double& perp) {
  double s = std::fabs(std::sin(theta));
  double c = std::cos(theta);
  double beta = allgdt.cm_beta;
  double gamma = allgdt.cm_gamma;
  double pstar = allgdt.cd_cm_momentum;
  perp = s;
  double a = gamma * (c + beta / allgdt.c_cm_beta);
  c_par = a;
  double b = gamma * (beta / allgdt.d_cm_beta - c);
  d_par = b;
  double p_lab = pstar * std::sqrt(s * s + a * a);
  double e_lab = std::sqrt(p_lab * p_lab + mass_sq);
  // The same factor as a row's Jacobian (solid_angle_factor), grouped as the
  // cone search has always evaluated it: the searches decide on its sign, bit
  // for bit as before.
  factor = (gamma * pstar / p_lab) * (1 - beta * e_lab * a * pstar / (p_lab * p_lab));
}

void phimax(int k) {
  double m_a = blank.mass_mev(1), m_c = blank.mass_mev(3), m_d = blank.mass_mev(4);
  // Elastic channel: C no heavier than D reaches every angle, except for equal
  // masses, where the cone is exactly a hemisphere.
  if (std::fabs(allgdt.q_value) <= 1e-7 && m_c <= m_d) {
    blank.cone_half_angle = 180;
    if (std::fabs(m_a - m_d) <= 1e-7) {
      Record r;
      r.text(" For the 0 MeV level the half angle of the forward cone").text(" is 90 deg");
      report_line(r.view());
      blank.cone_half_angle = 90;
    }
    return;
  }
  double m_sq = blank.mass_mev(k) * blank.mass_mev(k);
  double lo = 0;
  double hi = 180 * blank.rad_per_deg;
  double theta = 0, factor = 0, a = 0, b = 0, s = 0;
  for (int step = 1; step <= 100; ++step) {
    theta = (lo + hi) * 0.5;
    rauwin(theta, factor, m_sq, a, b, s);
    if (factor < 0) hi = theta;
    else lo = theta;
    if (factor < 0 && std::fabs(hi - lo) <= 1e-10) {
      double phi = std::atan(s / a) / blank.rad_per_deg;
      blank.cone_half_angle = phi;
      if (phi < 88.5 || std::fabs(hi - lo) < 1e-10) break;
    }
  }
  if (factor >= 0) {  // no c.m. angle sends C backward of the edge: no cone
    blank.cone_half_angle = 179.99999;
    blank.cone_cm_angle = 179.99999;
    return;
  }
  blank.cone_cm_angle = theta / blank.rad_per_deg;
  if (std::fabs(a) > 1e-10) blank.cone_half_angle = std::atan(s / a) / blank.rad_per_deg;
  else blank.cone_half_angle = 90;
  if (90 - blank.cone_half_angle < 5e-5) blank.cone_half_angle = 90;
}

}  // namespace tamsor
