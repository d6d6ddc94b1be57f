// The laboratory-angle search: the bisection as written, and the same bisection
// with the outcome of each trial taken from the closed-form c.m. angle of the
// target wherever rounding cannot change it.
//
// Why the outcome of a trial can be known. With g = beta / beta_C* (the c.m.
// velocity over C's velocity in the c.m.), the components of C at c.m. angle th
// are c_par = gamma (cos th + g) and perp = sin th, and the laboratory angle L(th)
// has tan L = sin th / (gamma (cos th + g)). Its inverse has a closed form: with
// tan th' = gamma tan L,
//     sin(th - th') = g sin th',
// so th = th' + asin(g sin th') on the forward side and th' + pi - asin(g sin th')
// on the backward side. dL/dth = gamma (1 + g cos th) / rho^2, rho^2 = c_par^2 +
// perp^2, is positive below the cone edge (cos th_e = -1/g) and negative above
// it; without a cone (g <= 1) L rises over the whole range. The bisection moves
// lo or hi on the comparison "L(trial) below the target", so on a monotonic side
// every trial whose midpoint lies far enough from the root, on the correct side
// of the edge, has a certain outcome; only the bracket arithmetic needs doing.
//
// The bound (u = 2^-53; every library function taken as correct to 2 ulp, twice
// what glibc's sin, cos, tan, atan, asin and acos keep to):
//  - One evaluation of L (components_at, then the arctangent in degrees),
//    compared in radians (L times rad_per_deg against target times rad_per_deg):
//    sine and cosine 4u relative each, c + g and the product by gamma u each, so
//    |dc_par| <= 4u gamma |cos| + 2u |c_par| and |dperp| <= 4u perp; the angle
//    moves by at most (|dc_par| + |dperp|) / rho <= 6u + 4u gamma / rho. The
//    quotient adds u/2, the arctangent 4u, the division by rad_per_deg 1.1u, the
//    addition of 180 2.2u, the difference of 180 rad_per_deg from pi 13u (the
//    state is checked for it), the rounding of target times rad_per_deg 3.5u:
//    E = (31 + 4 gamma / rho_min) u,
//    rho_min the least rho over the c.m. angles that are decided without
//    evaluation (rho^2 is convex in cos th, so its least value is at an end of
//    the range of cos th or at the vertex).
//  - The closed-form root: gamma tan: 5u relative; th' = atan (plus pi): 10u;
//    g sin th' from the same gamma tan, by g |v| / sqrt(1 + v^2): 11u relative;
//    asin: 4u plus 11u |w| / cos(alpha); the final sum 9u at most:
//    R = (23 + 11 / cos(alpha)) u.
//  - A trial at distance d from the computed root, with |L'| >= |L'(root)| / 2 on
//    the window around the root, differs from the target by more than E when
//    d > R + 2E / |L'(root)|. The window is where the logarithmic derivative of L',
//    K = |L''/L'| = g sin th / |1 + g cos th| + 2 sin th |cos th - gamma^2 (cos th + g)| / rho^2,
//    times the distance stays below ln 2; it is taken as 1/(8 K(root)), at most
//    1e-8 rad. Beyond the window monotonicity carries the bound outward.
//  - Both E and R are multiplied by 8 for safety. The trials within the reach of
//    the root, within 1e-9 rad of the cone edge or beyond it, at 3.1415915 rad or
//    more (where the search can break on a sign change of c_par), the trial that
//    may end the search, and the 40th are evaluated as written. Where the bound
//    cannot be made (reach beyond its window: the root near the cone edge or
//    near a zero of rho; non-finite or out-of-range state; a backward search
//    without a cone; the forward target of 1e-5 degrees or less) every trial is
//    evaluated (the search as written runs). A target beyond the half angle of
//    the cone by more than E is above every trial of the side: the search walks
//    to the edge.

#include "engine/as_printed/lab_angle_search.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/as_printed/bisection.h"

namespace tamsor::printed {

LabAngleSolution detail::find_lab_angle_every_trial(const CmFrame& f, double m_c,
                                                    double cm_edge, double angle) {
  const double m_sq = m_c * m_c;
  LabAngleSolution sol{};
  bool forward = angle >= 0;
  double t = std::fabs(angle);
  if (t > tolerance::largest_angle_deg) t = tolerance::largest_angle_deg;
  double theta = 0;
  if (forward) {
    // Forward side: c.m. angles from 0 to the cone edge, where the laboratory
    // angle rises from 0 to the half angle.
    Bisection cm{0, rad_per_deg * cm_edge};
    double previous_c_par = 0;
    for (int trial = 1; trial <= 40; ++trial) {
      theta = t > tolerance::zero_target_deg ? cm.midpoint() : 0;
      sol.k = components_at(f, theta, m_sq);
      if (trial >= 2 && theta >= tolerance::break_zone_rad && sol.k.c_par * previous_c_par < 0)
        break;
      sol.lab_angle = lab_angle_of_c(sol.k.c_par, sol.k.perp);
      if (sol.lab_angle < t) cm.keep_upper(theta);
      if (sol.lab_angle >= t) cm.keep_lower(theta);
      previous_c_par = sol.k.c_par;
      if (t <= tolerance::zero_target_deg || cm.width() < tolerance::angle_width_rad) break;
    }
  } else {
    // Backward side: from the cone edge to 180 degrees, where the laboratory
    // angle falls from the half angle towards 0.
    double target = 180 - t;
    Bisection cm{rad_per_deg * cm_edge, rad_per_deg * 180};
    for (int trial = 1; trial <= 40; ++trial) {
      theta = cm.midpoint();
      sol.k = components_at(f, theta, m_sq);
      sol.lab_angle = lab_angle_of_c(sol.k.c_par, sol.k.perp);
      if (sol.lab_angle < target) cm.keep_lower(theta);
      if (sol.lab_angle >= target) cm.keep_upper(theta);
      if (cm.width() < tolerance::angle_width_rad) break;
    }
  }
  sol.cm_angle = theta;
  return sol;
}

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kUnit = 0x1p-53;  // unit roundoff of a double
constexpr double kSafety = 8;
constexpr double kBreakZone = tolerance::break_zone_rad;  // trials from here on may break the forward search
constexpr double kEdgeMargin = 1e-9;      // rad; trials this close to the cone edge are evaluated
constexpr double kMaxWindow = 1e-8;       // rad

// What the closed form makes certain about the trials of one search: a trial
// strictly inside (zone_lo, zone_hi) below `below` moves lo, above `above`
// moves hi; any other trial is evaluated.
struct Prediction {
  double zone_lo = 0, zone_hi = 0;
  double below = 0, above = 0;
};

// The prediction for a search on the given side for the target laboratory
// angle (degrees, 0 < target < 180); false where no trial can be decided.
bool predict(const CmFrame& f, bool forward, double target, Prediction& p) {
  const double rpd = rad_per_deg;
  const double gamma = f.cm_gamma;
  const double g = f.cm_beta / f.out.c_cm_beta;  // as in components_at
  if (!(std::fabs(180 * rpd - kPi) < 1e-15)) return false;
  if (!(gamma >= 1 && gamma < 1e8 && g > 0 && g < 1e8)) return false;
  if (!(target > 0 && target < 180)) return false;
  const bool cone = g > 1;
  if (!forward && !cone) return false;  // no falling side to search
  const double tau = target * rpd;

  // The c.m. angles decided without evaluation, and the least rho^2 over them.
  double rho_min_sq;
  if (cone) {
    const double cos_edge = -1 / g;
    const double sin_edge = std::sqrt((1 + cos_edge) * (1 - cos_edge));
    if (!(sin_edge > 1e-6)) return false;
    const double edge = std::acos(cos_edge);
    if (forward) {
      p.zone_lo = -kInf;
      p.zone_hi = std::fmin(edge - kEdgeMargin, kBreakZone);
      const double x = gamma * (cos_edge + g);  // cos th from -1/g up: least at -1/g
      rho_min_sq = x * x + sin_edge * sin_edge;
    } else {
      p.zone_lo = edge + kEdgeMargin;
      p.zone_hi = kInf;
      const double x = gamma * (g - 1);  // cos th from -1 to -1/g: least at -1
      rho_min_sq = x * x;
    }
  } else {
    p.zone_lo = -kInf;
    p.zone_hi = kBreakZone;
    // cos th from just below cos(3.1415915) = -1 + 6.654e-13 up to 1.
    const double g2 = gamma * gamma;
    double c = -1 + 6.6e-13;
    if (g2 > 1) c = std::fmax(c, -g2 * g / (g2 - 1));
    c = std::fmin(c, 1.0);
    const double x = gamma * (c + g);
    rho_min_sq = x * x + (1 - c) * (1 + c);
  }
  const double rho_min = 0.5 * std::sqrt(rho_min_sq);
  const double eval_error = kSafety * kUnit * (31 + 4 * gamma / rho_min);
  if (!(eval_error < 1e-6)) return false;

  // tan th' = gamma tan(target); th' in [0, pi).
  const double v = gamma * std::tan(tau);
  const double hyp = std::sqrt(1 + v * v);
  const double sin_p = std::fabs(v) / hyp;
  const double cos_p = (v < 0 ? -1 : 1) / hyp;
  const double w = g * sin_p;
  if (cone && !(v > 0 && w < 1)) {
    // Beyond the half angle phi, tan phi = 1 / (gamma sqrt(g^2 - 1)): every
    // laboratory angle of the side lies below the target.
    const double phi = std::atan(1 / (gamma * std::sqrt((g - 1) * (g + 1))));
    if (!(tau - phi > eval_error + kSafety * 12 * kUnit)) return false;
    p.below = p.above = forward ? kInf : -kInf;
    return true;
  }
  const double cos_a = std::sqrt((1 - w) * (1 + w));
  if (!(cos_a > 1e-5)) return false;
  const double alpha = std::asin(w);
  const double theta_p = v < 0 ? kPi + std::atan(v) : std::atan(v);
  double root, cos_r, sin_r, lin;  // lin = |1 + g cos th| at the root
  if (forward) {
    root = theta_p + alpha;
    cos_r = cos_p * cos_a - sin_p * w;
    sin_r = sin_p * cos_a + cos_p * w;
    lin = cos_a * (cos_a + g * cos_p);
  } else {
    root = (theta_p + kPi) - alpha;
    cos_r = -(cos_p * cos_a + sin_p * w);
    sin_r = cos_p * w - sin_p * cos_a;
    lin = cos_a * (g * cos_p - cos_a);
  }
  if (!(lin > 0 && sin_r >= 0)) return false;
  const double x = gamma * (cos_r + g);
  const double rho_sq = x * x + sin_r * sin_r;
  if (!(rho_sq > 0)) return false;
  const double slope = gamma * lin / rho_sq;
  const double curvature =
      g * sin_r / lin + 2 * sin_r * std::fabs(cos_r - gamma * gamma * (cos_r + g)) / rho_sq;
  if (!(curvature >= 0)) return false;
  const double window = curvature * kMaxWindow > 0.125 ? 0.125 / curvature : kMaxWindow;
  const double root_error = kSafety * kUnit * (23 + 11 / cos_a);
  const double reach = root_error + 2 * eval_error / slope;
  if (!(reach <= window)) return false;
  p.below = root - reach;
  p.above = root + reach;
  return true;
}

// Runs the trials of the search from `trial` on whose outcome the prediction
// makes certain, moving lo or hi as the evaluation would; stops at the first
// trial to be evaluated (one in doubt, one whose outcome would end the search,
// or the 40th) with its midpoint in theta, and returns its number. `previous`
// is the midpoint of the trial before it.
int walk(const Prediction& p, int trial, double& lo_io, double& hi_io, double& theta,
         double& previous) {
  // The outcome of a decided trial is a selection without a branch: which
  // bound moves follows the root's binary digits, which no predictor can guess.
  std::uint64_t lo = std::bit_cast<std::uint64_t>(lo_io);
  std::uint64_t hi = std::bit_cast<std::uint64_t>(hi_io);
  double mid = previous;
  for (; trial < 40; ++trial) {
    const double m = (std::bit_cast<double>(lo) + std::bit_cast<double>(hi)) / 2;
    const bool to_lo = m < p.below;
    const bool decided = (to_lo | (m > p.above)) & (m > p.zone_lo) & (m < p.zone_hi);
    if (!decided) break;
    const std::uint64_t moves_lo = -static_cast<std::uint64_t>(to_lo);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(m);
    const std::uint64_t new_lo = (bits & moves_lo) | (lo & ~moves_lo);
    const std::uint64_t new_hi = (hi & moves_lo) | (bits & ~moves_lo);
    if (std::fabs(std::bit_cast<double>(new_hi) - std::bit_cast<double>(new_lo)) < 1e-10) break;
    lo = new_lo;
    hi = new_hi;
    mid = m;
  }
  lo_io = std::bit_cast<double>(lo);
  hi_io = std::bit_cast<double>(hi);
  previous = mid;
  theta = (lo_io + hi_io) / 2;
  return trial;
}

}  // namespace

LabAngleSolution find_lab_angle(const CmFrame& f, double m_c, double cm_edge, double angle) {
  bool forward = angle >= 0;
  double t = std::fabs(angle);
  if (t > tolerance::largest_angle_deg) t = tolerance::largest_angle_deg;
  Prediction p;
  if ((forward && !(t > tolerance::zero_target_deg)) ||
      !predict(f, forward, forward ? t : 180 - t, p))
    return detail::find_lab_angle_every_trial(f, m_c, cm_edge, angle);
  const double m_sq = m_c * m_c;
  LabAngleSolution sol{};
  double theta = 0;
  if (forward) {
    double lo = 0;
    double hi = rad_per_deg * cm_edge;
    // The trial before, for the break near 180 degrees; evaluated afterwards
    // when it was decided without evaluation.
    double previous_theta = 0, previous_c_par = 0, previous_lab = 0;
    for (int trial = 1; trial <= 40; ++trial) {
      const int walked = walk(p, trial, lo, hi, theta, previous_theta);
      const bool previous_evaluated = walked == trial;
      trial = walked;
      sol.k = components_at(f, theta, m_sq);
      if (trial >= 2 && theta >= tolerance::break_zone_rad) {
        if (!previous_evaluated) {
          const Components before = components_at(f, previous_theta, m_sq);
          previous_c_par = before.c_par;
          previous_lab = lab_angle_of_c(before.c_par, before.perp);
        }
        if (sol.k.c_par * previous_c_par < 0) {
          sol.lab_angle = previous_lab;
          break;
        }
      }
      sol.lab_angle = lab_angle_of_c(sol.k.c_par, sol.k.perp);
      if (sol.lab_angle < t) lo = theta;
      if (sol.lab_angle >= t) hi = theta;
      previous_theta = theta;
      previous_c_par = sol.k.c_par;
      previous_lab = sol.lab_angle;
      if (std::fabs(hi - lo) < tolerance::angle_width_rad) break;
    }
  } else {
    double target = 180 - t;
    double lo = rad_per_deg * cm_edge;
    double hi = rad_per_deg * 180;
    double previous_theta = 0;
    for (int trial = 1; trial <= 40; ++trial) {
      trial = walk(p, trial, lo, hi, theta, previous_theta);
      sol.k = components_at(f, theta, m_sq);
      sol.lab_angle = lab_angle_of_c(sol.k.c_par, sol.k.perp);
      if (sol.lab_angle < target) hi = theta;
      if (sol.lab_angle >= target) lo = theta;
      if (std::fabs(hi - lo) < tolerance::angle_width_rad) break;
    }
  }
  sol.cm_angle = theta;
  return sol;
}

}  // namespace tamsor::printed
