/*
 * Doubles the upper energy until W there is no longer clearly below the outgoing rest energies,
 * then bisects; the locals carry the last trial's kinematics into the result.
 */
#include "engine/as_printed/threshold.h"

#include <cmath>

#include "engine/as_printed/bisection.h"
#include "engine/as_printed/cm_frame.h"

namespace tamsor::printed {

namespace {
constexpr int max_trials = 40;
// Doublings of the bracket's upper end before the bisection: 200 take it far
// beyond any energy a double can show a threshold for.
constexpr int max_bracket_doublings = 200;
}  // namespace

Threshold find_threshold(const Channel& ch) {
  const Masses& m = ch.m;
  const double big_m = m.c + m.d;
  // Needs Q < 0: at Q = 0 the upper end is 0, and doubling would leave it there.
  Bisection t_range{0, -2 * ch.q * (m.a + m.b) / m.b};
  for (int widening = 1; widening <= max_bracket_doublings; ++widening) {
    const double w = cm_motion(projectile_momentum(t_range.hi, m.a), m.a, m.b).w;
    // The negated test also ends the widening when W is not a number.
    if (!(w - big_m <= -tolerance::threshold_w_mev)) break;
    t_range.hi = t_range.hi * 2;
  }
  Threshold th;
  double t = 0, p = 0, d = 0;
  CmMotion cm{};
  th.converged = false;
  for (int trial = 1; trial <= max_trials; ++trial) {
    t = t_range.midpoint();
    p = projectile_momentum(t, m.a);
    cm = cm_motion(p, m.a, m.b);
    d = cm.w - big_m;
    if (std::fabs(d) < tolerance::threshold_w_mev) {
      th.converged = true;
      break;
    }
    if (d > 0) t_range.keep_lower(t);
    if (d < 0) t_range.keep_upper(t);
  }
  // These all belong to the last trial evaluated, not to the midpoint of the final bracket.
  th.energy = t;
  th.w_offset = d;
  th.lab_momentum = p;
  th.cm_energy = cm.w;
  th.cm_beta = cm.beta;
  th.cm_gamma = cm.gamma;
  return th;
}

}  // namespace tamsor::printed
