#include "engine/as_printed/cone_range.h"

#include <cmath>

#include "engine/as_printed/bisection.h"
#include "engine/as_printed/cm_frame.h"

namespace tamsor::printed {

bool cone_range_possible(const Channel& ch) {
  const double q = ch.q, ma = ch.m.a, mb = ch.m.b, mc = ch.m.c;
  constexpr double e = tolerance::elastic_q_mev;
  return q < -e || (q >= -e && q <= 0 && ma >= mb) || (q > 0 && mc >= mb && ma >= mb);
}

ConeRange find_cone_range(const Channel& ch, double boundary_low) {
  ConeRange range;
  range.bracket_low = boundary_low;
  const double m_a = ch.m.a, m_b = ch.m.b, m_c = ch.m.c, m_d = ch.m.d;
  const double m_c_sq = m_c * m_c;
  const double q = ch.q;
  // C emitted at 179.99999 degrees in the c.m. system, the cosine taken as -1.
  const double s = std::sin(tolerance::largest_angle_deg * rad_per_deg);

  if (q < -tolerance::elastic_q_mev) {
    range.threshold = find_threshold(ch);
    range.bracket_low = range.threshold->energy;
  }
  // Passed over: an elastic channel in which C has the target's mass, and every
  // exothermic level, whose c.m. system is slower than C at the lowest
  // energies, so that a cone, if any, begins only far above them.
  if ((std::fabs(q) <= tolerance::elastic_q_mev && std::fabs(m_a - m_d) < tolerance::equal_mass_mev) ||
      q > tolerance::elastic_q_mev)
    return range;
  range.searched = true;
  if (q > -tolerance::elastic_q_mev) range.bracket_low = 0;

  const double low = range.bracket_low;
  Bisection t_range{low, low + tolerance::cone_range_bracket_mev};
  double t = 0;
  for (int step = 1; step <= 100; ++step) {
    t = t_range.midpoint();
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
    // this search has always used (see components_at).
    double j = (1 - a * pstar * e_lab * beta / (p_lab * p_lab)) * (gamma * pstar / p_lab);
    if (j >= 0) t_range.keep_lower(t);
    if (j < 0) {
      t_range.keep_upper(t);
      range.cone_seen = true;
    }
    if (j < 0 && t_range.width() < tolerance::cone_range_width_mev) break;
  }
  if (!range.cone_seen) return range;
  const double e_hi = t - tolerance::cone_range_backoff_mev;
  // The end is kept as the inverse of its inverse: the rounding the printed
  // ends of the cone ranges were made with (it moves the last bit of some ends).
  if (e_hi < tolerance::fixed_form_limit_mev) range.upper_end = 1 / (1 / e_hi);
  return range;
}

}  // namespace tamsor::printed
