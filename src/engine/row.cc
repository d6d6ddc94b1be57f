#include "engine/row.h"

#include <cmath>

namespace tamsor {

namespace {

// One particle in the laboratory.
struct InLab {
  std::optional<double> angle;
  double t = 0, p = 0, beta = 0;
  std::optional<double> jacobian;
};

// The particle of rest energy m with laboratory momentum p whose components
// along and across the beam are par and perp (units of p*). one_plus_g_cos is
// 1 + g cos of its own c.m. angle, for the Jacobian without the cancellation
// of 1 - beta E cos / p; half_form says it came from the half angle of a
// hemisphere, where it is always the better form.
InLab in_lab(const CmFrame& f, double m, double p, double par, double perp,
             double one_plus_g_cos, double g_abs_cos, bool half_form) {
  InLab x;
  const double pstar = f.out.cd_cm_momentum;
  if (!(p > tolerance::rest_momentum_of_pstar * pstar)) return x;  // at rest
  const double e = std::sqrt(p * p + m * m);
  x.p = p;
  x.t = p * p / (e + m);
  x.beta = p / e;
  x.angle = std::atan2(perp, par) / rad_per_deg;
  const double beta = f.cm_beta, gamma = f.cm_gamma;
  const double cos_lab = par * pstar / p;
  const double beta_e_cos = beta * e * cos_lab / p;
  const double length = std::sqrt(par * par + perp * perp);
  const bool cancels = std::fabs(1 - beta_e_cos) < tolerance::jacobian_cancellation ||
                       (1 + std::fabs(beta_e_cos)) * (length * length) >
                           tolerance::jacobian_bound_ratio * (1 + g_abs_cos);
  if (half_form || cancels) {
    x.jacobian = gamma * one_plus_g_cos / (length * length * length);
  } else {
    x.jacobian = (gamma * pstar / p) * (1 - beta_e_cos);
  }
  return x;
}

}  // namespace

RowValues row_at(const Channel& ch, const CmFrame& f, const Cone& cone_c, const Cone& cone_d,
                 const CmAngle& theta) {
  RowValues v;
  const double mc = ch.m.c, md = ch.m.d;
  const double pstar = f.out.cd_cm_momentum;
  const double beta = f.cm_beta, gamma = f.cm_gamma;
  v.cm_angle_c = theta.deg;
  v.cm_angle_d = 180 - v.cm_angle_c;
  InLab c, d;
  if (pstar == 0) {
    // At the threshold C and D are at rest in the c.m. system and move with it.
    const double bg = f.lab_momentum / f.cm_energy;
    c = in_lab(f, mc, mc * bg, 1, 0, 1, 0, false);
    d = in_lab(f, md, md * bg, 1, 0, 1, 0, false);
  } else {
    const bool c_hemisphere = cone_c.kind == ConeKind::hemisphere;
    const bool d_hemisphere = cone_d.kind == ConeKind::hemisphere;
    // Near the edge of its hemisphere (its own c.m. angle towards 180) a
    // particle takes g = 1 and the half angle: 1 + cos th = 2 cos^2(th/2) for
    // C, 1 - cos th = 2 sin^2(th/2) for D, and sin th = 2 sin cos of the half.
    const bool c_half = c_hemisphere && theta.deg > tolerance::hemisphere_half_form_deg;
    const bool d_half = d_hemisphere && 180 - theta.deg > tolerance::hemisphere_half_form_deg;
    const double perp = c_half || d_half ? std::fabs(2 * theta.sin_half * theta.cos_half)
                                         : std::fabs(theta.sin);
    const double g_c = beta / f.out.c_cm_beta, g_d = beta / f.out.d_cm_beta;
    const double one_plus_cos = 2 * theta.cos_half * theta.cos_half;
    const double one_minus_cos = 2 * theta.sin_half * theta.sin_half;
    const double c_par = c_half ? gamma * one_plus_cos : gamma * (theta.cos + g_c);
    const double d_par = d_half ? gamma * one_minus_cos : gamma * (g_d - theta.cos);
    c = in_lab(f, mc, pstar * std::sqrt(c_par * c_par + perp * perp), c_par, perp,
               c_half ? one_plus_cos : 1 + g_c * theta.cos, g_c * std::fabs(theta.cos), c_half);
    d = in_lab(f, md, pstar * std::sqrt(d_par * d_par + perp * perp), d_par, perp,
               d_half ? one_minus_cos : 1 - g_d * theta.cos, g_d * std::fabs(theta.cos), d_half);
  }
  v.lab_angle_c = c.angle;
  v.t_c = c.t;
  v.p_c = c.p;
  v.beta_c = c.beta;
  v.j_c = c.jacobian;
  v.lab_angle_d = d.angle;
  v.t_d = d.t;
  v.p_d = d.p;
  v.beta_d = d.beta;
  v.j_d = d.jacobian;
  return v;
}

}  // namespace tamsor
