#include "engine/as_printed/cone.h"

#include <cmath>

#include "engine/as_printed/bisection.h"

namespace tamsor::printed {

Components components_at(const CmFrame& f, double theta, double mass_sq) {
  double s = std::fabs(std::sin(theta));
  double c = std::cos(theta);
  double beta = f.cm_beta;
  double gamma = f.cm_gamma;
  double pstar = f.out.cd_cm_momentum;
  Components k;
  k.perp = s;
  double a = gamma * (c + beta / f.out.c_cm_beta);
  k.c_par = a;
  k.d_par = gamma * (beta / f.out.d_cm_beta - c);
  double p_lab = pstar * std::sqrt(s * s + a * a);
  double e_lab = std::sqrt(p_lab * p_lab + mass_sq);
  // The same factor as a row's Jacobian (solid_angle_factor), grouped as the
  // cone search has always evaluated it: the searches decide on its sign.
  k.factor = (gamma * pstar / p_lab) * (1 - beta * e_lab * a * pstar / (p_lab * p_lab));
  return k;
}

double lab_angle_of_c(double c_par, double perp) {
  double angle = std::atan(perp / c_par) / rad_per_deg;
  if (angle < 0) angle = angle + 180;
  return angle;
}

Cone find_cone(const Channel& ch, const CmFrame& f) {
  const Masses& m = ch.m;
  Cone cone;
  // Elastic channel: C no heavier than D reaches every angle, except for equal
  // masses, where the cone is exactly a hemisphere.
  if (std::fabs(ch.q) <= tolerance::elastic_q_mev && m.c <= m.d) {
    cone.kind = ConeKind::every_angle;
    cone.half_angle = 180;
    if (std::fabs(m.a - m.d) <= tolerance::equal_mass_mev) {
      cone.kind = ConeKind::hemisphere;
      cone.half_angle = 90;
      cone.hemisphere_report = true;
    }
    return cone;
  }
  const double m_sq = m.c * m.c;
  Bisection cm_angle{0, 180 * rad_per_deg};
  double theta = 0;
  Components k{};
  for (int step = 1; step <= 100; ++step) {
    theta = cm_angle.midpoint();
    k = components_at(f, theta, m_sq);
    if (k.factor < 0) cm_angle.keep_lower(theta);
    else cm_angle.keep_upper(theta);
    if (k.factor < 0 && cm_angle.width() <= tolerance::cone_width_rad) {
      const double phi = std::atan(k.perp / k.c_par) / rad_per_deg;
      if (phi < tolerance::cone_final_half_angle_deg ||
          cm_angle.width() < tolerance::cone_width_rad)
        break;
    }
  }
  if (k.factor >= 0) {  // no c.m. angle sends C backward of the edge: no cone
    cone.kind = ConeKind::none;
    cone.half_angle = tolerance::no_cone_deg;
    cone.cm_edge = tolerance::no_cone_deg;
    return cone;
  }
  cone.cm_edge = theta / rad_per_deg;
  if (std::fabs(k.c_par) > tolerance::cone_along_beam)
    cone.half_angle = std::atan(k.perp / k.c_par) / rad_per_deg;
  else
    cone.half_angle = 90;
  if (90 - cone.half_angle < tolerance::hemisphere_snap_deg) cone.half_angle = 90;
  cone.kind = cone.half_angle == 90 ? ConeKind::hemisphere : ConeKind::forward;
  return cone;
}

}  // namespace tamsor::printed
