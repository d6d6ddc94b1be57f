#include "calc/kinematics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/constants.h"
#include "engine/as_printed/cone.h"
#include "engine/cone_closed_form.h"

namespace tamsor::calc {

namespace {
constexpr double pi = 3.141592653589793;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
/// A c.m. system moving with the particle's own c.m. velocity within this
/// (relative) sends it into the hemisphere.
constexpr double equal_velocity = 1e-12;
/// Below this laboratory momentum D is at rest and has no Jacobian (MeV/c).
constexpr double rest_momentum = 1e-7;
}  // namespace

std::string_view branch_name(Branch b) {
  switch (b) {
    case Branch::forward: return "forward";
    case Branch::backward: return "backward";
    case Branch::single: break;
  }
  return "single";
}

ConeOf cone_of(double beta_cm, double gamma_cm, double beta_star, bool twin) {
  ConeOf cone;
  if (twin) {
    cone.kind = ConeOf::Kind::hemisphere;
    cone.g = 1;
    cone.half_angle_deg = 90;
    cone.edge_cm_deg = 180;
    return cone;
  }
  if (beta_star == 0) {  // at rest in the c.m. system: along the beam only
    cone.kind = ConeOf::Kind::forward;
    cone.g = std::numeric_limits<double>::infinity();
    cone.half_angle_deg = 0;
    cone.edge_cm_deg = 90;
    return cone;
  }
  const double g = beta_cm / beta_star;
  cone.g = g;
  if (std::fabs(g - 1) <= equal_velocity) {
    cone.kind = ConeOf::Kind::hemisphere;
    cone.half_angle_deg = 90;
    cone.edge_cm_deg = 180;
  } else if (g > 1) {
    cone.kind = ConeOf::Kind::forward;
    cone.half_angle_deg = std::atan2(1.0, gamma_cm * std::sqrt((g - 1) * (g + 1))) / rad_per_deg;
    cone.edge_cm_deg = std::acos(-1 / g) / rad_per_deg;
  }
  return cone;
}

CmSolutions cm_angles_of_lab(const ConeOf& cone, double gamma_cm, double theta_lab_deg) {
  CmSolutions s;
  const double theta = theta_lab_deg * rad_per_deg;
  // tan th' = gamma tan(theta_lab), th' in [0, pi].
  const double th = std::atan2(gamma_cm * std::sin(theta), std::cos(theta));
  switch (cone.kind) {
    case ConeOf::Kind::none:
      s.count = 1;
      s.theta[0] = th + std::asin(cone.g * std::sin(th));
      break;
    case ConeOf::Kind::hemisphere:
      if (theta_lab_deg > 90) break;
      s.count = 1;
      s.theta[0] = 2 * th;  // asin(sin th') = th' for g = 1
      break;
    case ConeOf::Kind::forward: {
      if (theta_lab_deg > cone.half_angle_deg) break;
      if (std::isinf(cone.g)) {  // C at rest in the c.m.: every c.m. angle goes along the beam
        s.count = 1;
        s.theta[0] = 0;
        break;
      }
      const double alpha = std::asin(std::min(1.0, cone.g * std::sin(th)));
      s.count = 2;
      s.theta[0] = th + alpha;
      s.branch[0] = Branch::forward;
      s.theta[1] = th + pi - alpha;
      s.branch[1] = Branch::backward;
      break;
    }
  }
  return s;
}

Branch branch_at(const ConeOf& cone, double theta_cm_deg) {
  if (cone.kind != ConeOf::Kind::forward) return Branch::single;
  return theta_cm_deg < cone.edge_cm_deg ? Branch::forward : Branch::backward;
}

std::vector<EnergyRange> cone_ranges_of_c(const Channel& ch) {
  const double ma = ch.m.a, mb = ch.m.b, mc = ch.m.c, md = ch.m.d;
  std::vector<EnergyRange> out;
  if (mc == 0) return out;  // a photon never outruns the c.m. system
  if (moves_as_the_target(ch, mc)) return out;  // the hemisphere at every energy
  const double d = -ch.q * (ma + mb + mc + md);
  // F(u) = a2 u^2 + a1 u + a0 < 0 is the cone.
  const double a2 = (mb - mc) * (mb + mc);
  const double a1 = 4 * mc * mb * (mb * md - ma * mc) - 2 * mc * mc * d;
  const double a0 = -mc * mc * d * (d + 4 * ma * mb);
  const double u_min = std::max(0.0, -d);
  // The intervals of u where F < 0, as (lo, hi) with hi = inf for none.
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<std::pair<double, double>> where;
  if (a2 == 0) {
    if (a1 > 0) where.push_back({-inf, -a0 / a1});
    else if (a1 < 0) where.push_back({-a0 / a1, inf});
    else if (a0 < 0) where.push_back({-inf, inf});
  } else {
    const double disc = a1 * a1 - 4 * a2 * a0;
    if (disc < 0) {
      if (a2 < 0) where.push_back({-inf, inf});
    } else {
      const double q = -0.5 * (a1 + std::copysign(std::sqrt(disc), a1));
      double r1 = q / a2, r2 = q != 0 ? a0 / q : 0;
      if (r1 > r2) std::swap(r1, r2);
      if (a2 > 0) {
        where.push_back({r1, r2});
      } else {
        where.push_back({-inf, r1});
        where.push_back({r2, inf});
      }
    }
  }
  for (auto [lo, hi] : where) {
    lo = std::max(lo, u_min);
    if (!(hi > lo)) continue;
    EnergyRange r;
    r.from = (lo + d) / (2 * mb);
    if (hi != inf) r.to = (hi + d) / (2 * mb);
    out.push_back(r);
  }
  return out;
}

RowValues row_at(const Channel& ch, const CmFrame& f, double theta) {
  RowValues v;
  const double mc = ch.m.c, md = ch.m.d;
  const double pstar = f.out.cd_cm_momentum;
  const double beta = f.cm_beta, gamma = f.cm_gamma;
  v.cm_angle_c = theta / rad_per_deg;
  v.cm_angle_d = 180 - v.cm_angle_c;
  double c_par, d_par, perp;
  if (pstar == 0) {
    // At the threshold C and D are at rest in the c.m. system and move with it.
    const double bg = f.lab_momentum / f.cm_energy;
    v.p_c = mc * bg;
    v.p_d = md * bg;
    c_par = d_par = 1;
    perp = 0;
  } else {
    const printed::Components k = printed::components_at(f, theta, mc * mc);
    c_par = k.c_par;
    d_par = k.d_par;
    perp = k.perp;
    v.p_c = pstar * std::sqrt(c_par * c_par + perp * perp);
    v.p_d = pstar * std::sqrt(d_par * d_par + perp * perp);
  }
  const double e_c = std::sqrt(v.p_c * v.p_c + mc * mc);
  const double e_d = std::sqrt(v.p_d * v.p_d + md * md);
  v.t_c = v.p_c == 0 ? 0 : v.p_c * v.p_c / (e_c + mc);
  v.t_d = v.p_d == 0 ? 0 : v.p_d * v.p_d / (e_d + md);
  v.beta_c = v.p_c / e_c;
  v.beta_d = v.p_d / e_d;
  v.lab_angle_c = std::atan2(perp, c_par) / rad_per_deg;
  v.lab_angle_d = std::atan2(perp, d_par) / rad_per_deg;
  if (pstar == 0) {
    v.j_c = nan;
    return v;
  }
  v.j_c = v.p_c > 0 ? printed::solid_angle_factor(beta, gamma, pstar, v.p_c, e_c, c_par) : nan;
  // D at rest in the laboratory has no direction and no Jacobian.
  if (v.p_d >= rest_momentum)
    v.j_d = printed::solid_angle_factor(beta, gamma, pstar, v.p_d, e_d, d_par);
  else
    v.lab_angle_d = nan;
  return v;
}

double rutherford_cm(int z_a, int z_b, double pstar, double beta, double theta) {
  const double a = z_a * z_b * e_squared_mev_fm / (2 * pstar * beta);  // fm
  const double s = std::sin(theta / 2);
  return mb_per_fm2 * a * a / (s * s * s * s);
}

CoulombBarrier coulomb_barrier(const Reaction& r, const Masses& m) {
  CoulombBarrier b;
  const Nuclide a = r.particles[slot_a], t = r.particles[slot_b];
  b.radius_fm = barrier_r0_fm * (std::cbrt(static_cast<double>(a.a)) + std::cbrt(static_cast<double>(t.a)));
  b.cm_mev = a.z * t.z * e_squared_mev_fm / b.radius_fm;
  b.lab_mev = b.cm_mev * (2 * (m.a + m.b) + b.cm_mev) / (2 * m.b);
  return b;
}

}  // namespace tamsor::calc
