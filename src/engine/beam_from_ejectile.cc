#include "engine/beam_from_ejectile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/cone.h"
#include "engine/degrees.h"
#include "engine/frame.h"
#include "engine/threshold.h"

namespace tamsor {

namespace {

// C's c.m. angle (deg) when it leaves at the laboratory angle with momentum
// p_c and energy e_c in the frame f: its momentum boosted into the c.m. system.
double cm_angle_of(const CmFrame& f, double sin_t, double cos_t, double p_c, double e_c) {
  return std::atan2(p_c * sin_t, f.cm_gamma * (p_c * cos_t - f.cm_beta * e_c)) / rad_per_deg;
}

}  // namespace

BeamEnergies beam_energies_from_c(const Channel& ch, double theta_deg, double t_c) {
  BeamEnergies out;
  if (!(t_c > 0) || !std::isfinite(t_c)) {
    out.none = NoBeam::no_kinetic_energy;
    return out;
  }
  if (!(theta_deg >= 0 && theta_deg <= 180)) {
    out.none = NoBeam::angle_out_of_range;
    return out;
  }
  const Masses& m = ch.m;
  const double sin_t = sin_deg(theta_deg), cos_t = cos_deg(theta_deg);
  const double e_c = t_c + m.c;
  const double p_c = std::sqrt(t_c * (t_c + 2 * m.c));
  const double q = exact_q(m);
  const double u = (m.b - m.c) - t_c;            // m_B - E_C
  const double k = p_c * cos_t;
  const double rest = (m.a + m.b) - e_c;         // m_A + m_B - E_C
  const double big_k = (q - t_c) * (rest + m.d) - p_c * p_c;
  // a T^2 + b T + c = 0 and its discriminant k^2 (K^2 - 4 u K m_A + 4 k^2 m_A^2).
  const double a = (u - k) * (u + k);
  const double b = u * big_k - 2 * k * k * m.a;
  const double c = big_k * big_k / 4;
  const double inner = big_k * (big_k - 4 * u * m.a) + 4 * k * k * m.a * m.a;
  // Rounding of the inner terms: at the cone's edge the discriminant is 0 and
  // what remains of it is rounding, taken as the edge itself.
  const double eps = std::numeric_limits<double>::epsilon();
  const double inner_rounding =
      8 * eps * (big_k * big_k + std::fabs(4 * u * big_k * m.a) + 4 * k * k * m.a * m.a);
  double roots[2];
  int n = 0;
  if (k == 0 || inner >= -inner_rounding) {
    const double root_disc = std::fabs(k) * std::sqrt(std::max(0.0, inner));
    const double half = -(b + std::copysign(root_disc, b)) / 2;
    if (half != 0) {
      roots[n++] = c / half;
      if (root_disc > 0 && a != 0) roots[n++] = half / a;
    } else if (a != 0) {
      roots[n++] = std::sqrt(std::max(0.0, -c / a));
    }
  }
  const double threshold = closed_form_threshold(ch);
  for (int i = 0; i < n; ++i) {
    double t = roots[i];
    if (!std::isfinite(t)) continue;
    // No solution lies below the threshold: a root within the rounding of the
    // threshold (C along the beam, moving with the c.m. system) is the
    // threshold, whose Q-value rounds to u (m_A + m_B).
    if (t < threshold && t >= threshold * (1 - tolerance::threshold_root)) t = threshold;
    if (t < 0 || t < threshold) continue;
    // The squared equation's roots carry the rounding of its large
    // coefficients (u^2 T^2 against K^2 / 4, some 1e-12 of T with a heavy
    // beam): a Newton step or two on the unsquared equation, whose terms are
    // only as large as u T, takes them to the rounding of the equation itself.
    // Where it is flat (a cone's edge, two roots merging) the root stays.
    for (int step = 0; step < 3 && t > 0; ++step) {
      const double p = lab_momentum(t, m.a);
      const double f = (2 * u * t + big_k) + 2 * k * p;
      const double slope = 2 * u + 2 * k * (t + m.a) / p;
      const double dt = f / slope;
      if (!(std::fabs(dt) <= tolerance::newton_polish * t)) break;
      t -= dt;
    }
    if (t < threshold) t = threshold;
    const double p_a = lab_momentum(t, m.a);
    const double lin = 2 * u * t + big_k, cross = 2 * k * p_a;
    if (std::fabs(lin + cross) > std::fabs(lin - cross)) continue;  // a root of the other sign of the square
    if (!((t + rest) > 0)) continue;                                // D without energy
    const CmFrame f = frame_of(ch, p_a);
    BeamSolution s;
    s.energy = t;
    s.cm_angle_c = cm_angle_of(f, sin_t, cos_t, p_c, e_c);
    s.branch_c = branch_at(cone_of(ch, f, Outgoing::c), s.cm_angle_c);
    if (out.count == 1 && out.solution[0].energy == t) continue;
    out.solution[out.count++] = s;
  }
  if (out.count == 2 && out.solution[1].energy < out.solution[0].energy)
    std::swap(out.solution[0], out.solution[1]);
  if (out.count == 0) out.none = NoBeam::no_solution;
  return out;
}

}  // namespace tamsor
