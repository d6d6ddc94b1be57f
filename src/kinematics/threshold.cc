#include "kinematics/threshold.h"

#include <cmath>

#include "dialogue/console.h"
#include "dialogue/text_record.h"
#include "kinematics/kinematics.h"
#include "state/state.h"

namespace tamsor {

namespace {
// Doublings of the bracket's upper end before the bisection: 200 take it far
// beyond any energy a double can show a threshold for.
constexpr int max_bracket_doublings = 200;
}  // namespace

void thresh(int i_proj, int i_target, int i_out, int i_res) {
  double q = allgdt.q_value;
  // Bracket: zero up to twice the non-relativistic threshold.
  double lo = 0;
  double hi = -2 * q * (blank.mass_mev(1) + blank.mass_mev(2)) / blank.mass_mev(2);
  double m1 = blank.mass_mev(i_proj);
  double m2 = blank.mass_mev(i_target);
  double m = blank.mass_mev(i_out) + blank.mass_mev(i_res);
  // The bracket above holds the threshold when |Q| is small against the masses;
  // a light projectile making heavy particles (a photon making a J/psi) lies
  // beyond it. Widen it, doubling its upper end, until the invariant mass there
  // reaches that of C and D; then bisect as before.
  for (int widening = 1; widening <= max_bracket_doublings; ++widening) {
    if (!(cm_motion(projectile_momentum(hi, m1), m1, m2).w - m <= -1e-7)) break;
    hi = hi * 2;
  }
  double t = 0, p = 0, beta = 0, d = 0;
  bool converged = false;
  for (int trial = 1; trial <= 40; ++trial) {
    t = (hi + lo) * 0.5;
    p = projectile_momentum(t, m1);
    const CmMotion cm = cm_motion(p, m1, m2);
    beta = cm.beta;
    allgdt.cm_gamma = cm.gamma;
    allgdt.cm_energy = cm.w;
    d = cm.w - m;
    if (std::fabs(d) < 1e-7) {
      converged = true;
      break;
    }
    if (d > 0) hi = t;
    if (d < 0) lo = t;
  }
  if (!converged) {
    FreeRecord r;
    r.text(" Possible offset in ethr of: ").real(d).text(" MeV");
    report_line(r.view());
  }
  allgdt.cm_beta = beta;
  allgdt.lab_momentum = p;
  allgdt.ethr = t;
}

void threshold_report(double level_energy) {
  Record r;
  r.text(" Threshold for ").fixed(9, 5, level_energy).text(" MeV level is ");
  r.fixed(9, 5, allgdt.ethr).text(" MeV");
  report_line("");
  report_line(r.view());
}

void belthr(double energy, double level_energy, int& counter) {
  counter = counter + 1;
  if (counter != 1) return;
  Record first, second;
  first.text(" Projectile energy of ").fixed(9, 6, energy).text(" MeV with energy of exc. ");
  first.text("state=").fixed(9, 4, level_energy).text(" MeV");
  second.text(" is below threshold of").fixed(10, 6, allgdt.ethr).text(" MeV");
  report_line(first.view());
  report_line(second.view());
}

}  // namespace tamsor
