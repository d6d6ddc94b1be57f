#include "kinematics/two_valued.h"

#include <cmath>

#include "dialogue/console.h"
#include "dialogue/text_record.h"
#include "kinematics/kinematics.h"
#include "kinematics/threshold.h"
#include "state/state.h"

namespace tamsor {

void dblval(int i_proj, int i_target, int i_out, int i_res, int selected_count) {
  allgdt.ethr = 0;
  double m_a = blank.mass_mev(i_proj);
  double m_b = blank.mass_mev(i_target);
  double m_c = blank.mass_mev(i_out);
  double m_c_sq = blank.mass_mev(i_out) * blank.mass_mev(i_out);
  double m_d0 = new1.mev_per_u * blank.mass_u(i_res);
  // C emitted at 179.99999 degrees in the c.m. system, the cosine taken as -1.
  double s = std::sin(179.99999 * blank.rad_per_deg);

  for (int i = 1; i <= selected_count; ++i) {
    double level = new1.level_energy(i);
    double m_d = m_d0 + level;
    blank.mass_mev(4) = m_d;
    double q = (m_b + m_a) - (m_d + m_c);
    if (std::fabs(q) < 1e-12) q = 0;
    allgdt.q_value = q;
    if (q < -1e-7) {
      thresh(1, 2, 3, 4);
      threshold_report(level);
    }
    // Passed over: an elastic channel in which C has the target's mass, and
    // every exothermic level, whose c.m. system is slower than C at the lowest
    // energies, so that a cone, if any, begins only far above them.
    if ((std::fabs(q) <= 1e-7 && std::fabs(m_a - m_d) < 1e-7) || q > 1e-7) continue;
    if (q > -1e-7) allgdt.ethr = 0;

    // Highest projectile energy at which C emitted backward in the c.m. system
    // still has a negative solid-angle factor, by bisection on T.
    double lo = allgdt.ethr;
    double hi = allgdt.ethr + 10000;
    double t = 0;
    bool cone_seen = false;
    for (int step = 1; step <= 100; ++step) {
      t = (hi + lo) * 0.5;
      double p = projectile_momentum(t, m_a);
      const CmMotion cm = cm_motion(p, m_a, m_b);
      double beta = cm.beta;
      double gamma = cm.gamma;
      double w = cm.w;
      double s_inv = w * w;
      double e_c = (m_c_sq + s_inv - m_d * m_d) / (2 * w);
      double pstar = std::sqrt(e_c * e_c - m_c_sq);
      double beta_c = pstar / e_c;
      double a = (beta / beta_c - 1) * gamma;
      double p_lab = std::sqrt(a * a + s * s) * pstar;
      double e_lab = std::sqrt(p_lab * p_lab + m_c_sq);
      // The solid-angle factor at the backward c.m. direction, in the grouping
      // this search has always used (see rauwin).
      double j = (1 - a * pstar * e_lab * beta / (p_lab * p_lab)) * (gamma * pstar / p_lab);
      allgdt.lab_momentum = p;
      allgdt.cm_beta = beta;
      allgdt.cm_gamma = gamma;
      allgdt.cm_energy = w;
      allgdt.invariant_s = s_inv;
      allgdt.c_cm_energy = e_c;
      allgdt.cd_cm_momentum = pstar;
      allgdt.c_cm_beta = beta_c;
      if (j >= 0) hi = t;
      if (j < 0) {
        lo = t;
        cone_seen = true;
      }
      if (j < 0 && std::fabs(hi - lo) < 1e-10) break;
    }
    if (!cone_seen) {
      // No trial energy shows a cone: no limit to keep, no gate, no report.
      blank.cone_limit_inv = 0;
      continue;
    }
    double e_hi = t - 2.1e-6;
    if (e_hi < 9999.9999) {
      blank.cone_limit_inv = 1 / e_hi;
      Record first, second;
      first.text(" For the ").fixed(7, 4, level).text(" MeV level and projectile energies bet");
      first.text("ween threshold and ");
      second.fixed(11, 4, 1 / blank.cone_limit_inv).text(" MeV ");
      second.text("the outgoing particles are in a forward cone");
      report_line(first.view());
      report_line(second.view());
    } else {
      blank.cone_limit_inv = 1 / 9999.9999;
      Record r;
      r.text(" For the ").fixed(7, 4, level).text(" MeV level the outgoing particles are ");
      r.text("in a forward cone with no high energy limit");
      report_line(r.view());
    }
  }
}

}  // namespace tamsor
