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
// along and across the beam are par and perp (units of pstar). In a hemisphere
// one_plus_g_cos is 1 + cos of its own c.m. angle (g = 1), for the Jacobian
// without cancellation; otherwise absent.
InLab in_lab(const CmFrame& f, double m, double p, double par, double perp,
             std::optional<double> one_plus_g_cos) {
  InLab x;
  const double pstar = f.out.cd_cm_momentum;
  if (!(p > tolerance::rest_momentum_of_pstar * pstar)) return x;  // at rest
  const double e = std::sqrt(p * p + m * m);
  x.p = p;
  x.t = p * p / (e + m);
  x.beta = p / e;
  x.angle = std::atan2(perp, par) / rad_per_deg;
  if (one_plus_g_cos) {
    const double length = std::sqrt(par * par + perp * perp);
    x.jacobian = f.cm_gamma * *one_plus_g_cos / (length * length * length);
  } else {
    const double beta = f.cm_beta, gamma = f.cm_gamma;
    const double cos_lab = par * pstar / p;
    x.jacobian = (gamma * pstar / p) * (1 - beta * e * cos_lab / p);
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
    c = in_lab(f, mc, mc * bg, 1, 0, std::nullopt);
    d = in_lab(f, md, md * bg, 1, 0, std::nullopt);
  } else {
    const double perp = std::fabs(theta.sin);
    const bool c_hemisphere = cone_c.kind == ConeKind::hemisphere;
    const bool d_hemisphere = cone_d.kind == ConeKind::hemisphere;
    const double one_plus_cos = 2 * theta.cos_half * theta.cos_half;
    const double one_minus_cos = 2 * theta.sin_half * theta.sin_half;
    const double c_par = c_hemisphere ? gamma * one_plus_cos
                                      : gamma * (theta.cos + beta / f.out.c_cm_beta);
    const double d_par = d_hemisphere ? gamma * one_minus_cos
                                      : gamma * (beta / f.out.d_cm_beta - theta.cos);
    c = in_lab(f, mc, pstar * std::sqrt(c_par * c_par + perp * perp), c_par, perp,
               c_hemisphere ? std::optional<double>(one_plus_cos) : std::nullopt);
    d = in_lab(f, md, pstar * std::sqrt(d_par * d_par + perp * perp), d_par, perp,
               d_hemisphere ? std::optional<double>(one_minus_cos) : std::nullopt);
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
