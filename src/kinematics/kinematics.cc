/*
 * Steps through the levels and, within each, the projectile energies, filling the shared allgdt
 * state in stages: Q value, threshold, c.m. motion, outgoing pair. The order matters, because the
 * cone search reads the c.m. motion and the velocities of C and D from allgdt. An energy below
 * threshold ends with its report, and one whose angle list comes back empty is not evaluated.
 */
#include "kinematics/kinematics.h"

#include <cmath>

#include "dialogue/console.h"
#include "dialogue/text_record.h"
#include "kinematics/forward_cone.h"
#include "kinematics/threshold.h"
#include "output/angle_evaluation.h"
#include "output/angle_finding.h"
#include "state/state.h"

namespace tamsor {

namespace {
void cone_report(double t, double phi) {
  Record r;
  r.text(" At ").fixed(9, 3, t).text(" MeV half opening angle of cone is").fixed(9, 3, phi);
  r.text(" degrees");
  report_line(r.view());
}
}  // namespace

// The square root needs w of at least m_c + m_d, which rekine tests first. For w = 28, m_c = 5,
// m_d = 9: e_c = (784 + 25 - 81) / 56 = 13, pstar = 12, e_d = 15, and 13 + 15 gives w back.
void outgoing_cm_motion(double w, double m_c, double m_d) {
  allgdt.invariant_s = w * w;
  allgdt.c_cm_energy = (allgdt.invariant_s + m_c * m_c - m_d * m_d) / (2 * w);
  double e_c = allgdt.c_cm_energy;
  allgdt.cd_cm_momentum = std::sqrt(e_c * e_c - m_c * m_c);
  double pstar = allgdt.cd_cm_momentum;
  allgdt.c_cm_beta = pstar / e_c;
  allgdt.d_cm_energy = std::sqrt(m_d * m_d + pstar * pstar);
  double e_d = allgdt.d_cm_energy;
  allgdt.d_cm_beta = pstar / e_d;
  allgdt.c_cm_gamma = e_c / m_c;
  allgdt.d_cm_gamma = e_d / m_d;
  allgdt.c_cm_beta_gamma = pstar / m_c;
  allgdt.d_cm_beta_gamma = pstar / m_d;
}

void rekine(int& cm_flag, int& energy_count, double& energy, double& energy_step,
            double& first_energy, double& d_ground_mass, int& selected_count, int& angle_count) {
  const int saved_cm_flag = cm_flag;
  blank.angle_count = angle_count;
  // On entry `energy` holds the laboratory momentum of the first energy; the loop overwrites it.
  const double p0 = energy;
  const double m_a = blank.mass_mev(1);
  const double m_b = blank.mass_mev(2);
  const double m_c = blank.mass_mev(3);

  for (int i = 1; i <= selected_count; ++i) {
    blank.mass_mev(4) = d_ground_mass + new1.level_energy(i);
    const double m_d = blank.mass_mev(4);
    allgdt.q_value = (m_b + m_a) - (m_d + m_c);
    if (std::fabs(allgdt.q_value) < 1e-12) allgdt.q_value = 0;
    if (allgdt.q_value < 0) {
      thresh(1, 2, 3, 4);
      threshold_report(new1.level_energy(i));
    } else {
      allgdt.ethr = 0;
    }

    energy = first_energy;
    double t = first_energy;
    double level_energy = new1.level_energy(i);
    // thresh leaves its last trial's momentum here, so each level puts the first one back.
    allgdt.lab_momentum = p0;
    for (int k = 0; k < energy_count; ++k) {
      // Starting from 0 at each energy makes belthr report every one below threshold.
      int below_threshold = 0;
      if (t < allgdt.ethr) {
        belthr(t, level_energy, below_threshold);
      } else {
        // Motion of the c.m. system in the laboratory.
        double p = allgdt.lab_momentum;
        const CmMotion cm = cm_motion(p, m_a, m_b);
        double e_a = cm.e_a;
        resn.lab_total_energy = cm.e_lab;
        double beta = cm.beta;
        double gamma = cm.gamma;
        double w = cm.w;
        allgdt.cm_energy = w;
        allgdt.cm_beta = beta;
        allgdt.cm_gamma = gamma;
        // thresh stops within 1e-7 MeV, so an energy at the threshold can still fall just short of
        // the outgoing masses.
        if (!(w - m_d - m_c < 0)) {
          // Energies and momenta of the four particles in the c.m. system.
          allgdt.ab_cm_momentum = gamma * (p - beta * e_a);
          allgdt.a_cm_energy = gamma * (e_a - beta * p);
          allgdt.b_cm_energy = w - allgdt.a_cm_energy;
          outgoing_cm_motion(w, m_c, m_d);

          angle_count = blank.angle_count;
          for (int j = 1; j <= angle_count; ++j) outp.lab_angle(j) = std::fabs(blank.angle(j));

          // phimax leaves this field alone in its elastic branch, so an earlier angle would
          // persist.
          blank.cone_cm_angle = 0;
          // Every energy above the threshold is tabulated: the cone range kept
          // in blank.cone_limit_inv belongs to the last level searched, not
          // necessarily to this one, and only serves the reports.
          bool tabulate = true;
          if (saved_cm_flag != 1) {
            phimax(3);
            double phi = blank.cone_half_angle;
            // The no-cone value 179.99999 is 1e-5 from 180: too close for a report, yet far enough
            // to pass the next test and reach chkang.
            if (std::fabs(phi - 180) > 1e-4) cone_report(t, phi);
            if (std::fabs(phi - 180) >= 1e-7) {
              chkang(t, angle_count);
              if (angle_count == 0) tabulate = false;
            }
          }
          if (tabulate) {
            cm_flag = saved_cm_flag;
            angclc(new1.mev_per_u, cm_flag, angle_count, level_energy, t);
          }
        }
      }
      // Next energy: the step times the count, not a running sum.
      t = first_energy + (k + 1) * energy_step;
      energy = t;
      allgdt.lab_momentum = std::sqrt(t * t + 2 * t * m_a);
      angle_count = blank.angle_count;
    }
  }
}

}  // namespace tamsor
