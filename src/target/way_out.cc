/*
 * Builds the list of layers a particle crosses and moves an energy along it in either direction.
 * way_out fixes the path and angle derivative of each leg from the geometry; travel then walks the
 * legs first to last, feeding each exit energy into the next, and travel_back walks them last to
 * first. Both skip a leg of zero path before looking at its stopping table, so a missing table
 * matters only where there is matter to cross.
 */
#include "target/way_out.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/degrees.h"
#include "engine/reaction.h"

namespace tamsor::target {

namespace {

using stopping::LossError;
using stopping::LossResult;
using stopping::Passage;
using stopping::StragglingModel;

// Below this |n . d| a direction runs parallel to a layer's faces (the
// bound of stopping/layer.h).
constexpr double parallel_cosine = 1e-9;

// d(n . d)/dtheta per radian, n = (sin a, 0, cos a), d = (sin th cos ph,
// sin th sin ph, cos th): cos th cos ph sin a - sin th cos a.
double d_normal_cosine(double tilt_deg, double theta_deg, double phi_deg) {
  return cos_deg(theta_deg) * cos_deg(phi_deg) * sin_deg(tilt_deg) -
         sin_deg(theta_deg) * cos_deg(tilt_deg);
}

// The leg through `depth` (along the normal) of a layer tilted by tilt_deg:
// path depth / |c|, d(path)/dtheta = -depth sign(c) c' / c^2 per degree.
Leg tilted_leg(const ParticleStopping* s, double electrons, double depth, double tilt_deg,
               double theta_deg, double phi_deg, double c, const std::string& name) {
  Leg leg{s, electrons, 0, 0, name};
  // Must come before the divisions: with no depth, a direction parallel to the faces would give
  // 0/0, and the path is zero at any angle.
  if (depth == 0) return leg;
  const double abs_c = std::fabs(c);
  leg.path_mg_cm2 = depth / abs_c;
  const double sign = c < 0 ? -1 : 1;
  // For an untilted layer of 1 mg/cm2 at theta 60, c = 0.5 and c' = -0.866, so the path is 2
  // mg/cm2 and grows by 3.46 per radian, or 0.060 per degree.
  leg.d_path_d_theta =
      -depth * sign * d_normal_cosine(tilt_deg, theta_deg, phi_deg) / (c * c) * rad_per_deg;
  return leg;
}

LossError error_of(const Leg& leg, const char* what, const LossError& e) {
  return LossError{"layer " + leg.name + ": " + what + e.message};
}

}  // namespace

WayOut way_out(const Setup& setup, Product p, double theta_deg, double phi_deg) {
  WayOut w;
  const Target& t = setup.target;
  // The leg keeps a pointer into the set-up, so setup must outlive the returned WayOut. Null
  // stands for a D without a table and is reported only when a leg with matter is crossed.
  const ParticleStopping* in_target = p == Product::c ? &t.c : (t.d ? &*t.d : nullptr);
  const std::vector<FurtherLayer>& layers = p == Product::c ? setup.layers : setup.layers_of_d();
  const double tilt = t.layer.tilt_deg;
  const double c = stopping::normal_cosine(tilt, theta_deg, phi_deg);
  w.through_front = c < 0;
  const double fraction = setup.depth.fraction;
  // With fraction 0.25 of a 2 mg/cm2 target, a product leaving by the front crosses 0.5 along the
  // normal and one leaving by the back crosses 1.5.
  const double depth = (w.through_front ? fraction : 1 - fraction) * t.layer.areal_density_mg_cm2;
  // A reaction right at the exit face leaves no matter to cross, so a parallel direction is then
  // no obstacle and the further layers still follow.
  if (depth != 0 && std::fabs(c) < parallel_cosine) {
    w.along_target_plane = true;
    w.legs.push_back(
        Leg{in_target, t.layer.electrons_per_mg, std::numeric_limits<double>::infinity(), 0, "target"});
    return w;
  }
  w.legs.push_back(
      tilted_leg(in_target, t.layer.electrons_per_mg, depth, tilt, theta_deg, phi_deg, c, "target"));
  for (const FurtherLayer& l : layers) {
    const ParticleStopping* s = p == Product::c ? &l.c : (l.d ? &*l.d : nullptr);
    if (l.placement == Placement::facing) {
      // A facing layer is met at its full thickness whatever the angle.
      w.legs.push_back(Leg{s, l.layer.electrons_per_mg, l.layer.areal_density_mg_cm2, 0, l.layer.name});
    } else {
      const double cl = stopping::normal_cosine(l.layer.tilt_deg, theta_deg, phi_deg);
      w.legs.push_back(tilted_leg(s, l.layer.electrons_per_mg, l.layer.areal_density_mg_cm2,
                                  l.layer.tilt_deg, theta_deg, phi_deg, cl, l.layer.name));
    }
  }
  return w;
}

LossResult<double> beam_path_mg_cm2(const Setup& setup) {
  const double depth = setup.depth.fraction * setup.target.layer.areal_density_mg_cm2;
  // Tested before the tilt, so a reaction at the front face is accepted even for an edge-on
  // target.
  if (depth == 0) return 0.0;
  // The beam runs along theta = 0, where the normal's cosine reduces to that of the tilt. At 60
  // degrees, a depth of 1 mg/cm2 becomes a path of 2.
  const double c = cos_deg(setup.target.layer.tilt_deg);
  if (std::fabs(c) < parallel_cosine)
    return LossError{"the target is turned edge-on to the beam (tilt " +
                     std::to_string(setup.target.layer.tilt_deg) + " deg)"};
  return depth / std::fabs(c);
}

LossResult<Travel> travel(const std::vector<Leg>& legs, double energy_in_mev) {
  Travel out;
  out.energy_in_mev = energy_in_mev;
  double energy = energy_in_mev;
  // Variances are summed, not sigmas: legs of 0.03 and 0.04 MeV combine to 0.05.
  double variance = 0;
  for (std::size_t i = 0; i < legs.size(); ++i) {
    const Leg& leg = legs[i];
    Passage pass;
    pass.energy_in_mev = energy;
    pass.energy_out_mev = energy;
    if (leg.path_mg_cm2 == 0) {
      // No matter crossed: the energy as it was, no table asked.
      out.legs.push_back(pass);
      continue;
    }
    if (leg.stopping == nullptr) return error_of(leg, "", LossError{"no stopping table for a layer it crosses"});
    const stopping::StoppingFor& s = leg.stopping->stopping;
    // An infinite path has no exit energy to compute, so the range is asked for instead and
    // becomes the stop depth.
    if (std::isinf(leg.path_mg_cm2)) {
      // Along the target's plane: it runs until it rests, its range away.
      const LossResult<double> range = stopping::range_of(s, energy);
      if (const auto* e = std::get_if<LossError>(&range)) return error_of(leg, "", *e);
      pass.path_mg_cm2 = leg.path_mg_cm2;
      pass.energy_out_mev = 0;
      pass.stopped = true;
      pass.stop_depth_mg_cm2 = std::get<double>(range);
    } else {
      LossResult<Passage> r = stopping::pass_through(s, energy, leg.path_mg_cm2);
      if (const auto* e = std::get_if<LossError>(&r)) return error_of(leg, "", *e);
      pass = std::get<Passage>(r);
    }
    pass.straggling = leg.stopping->straggling;
    // The sigma reported here covers only the legs crossed before this one. energy_out_mev stays
    // empty, which makes loss() the whole entry energy.
    if (pass.stopped) {
      out.legs.push_back(pass);
      out.stopped = StopPoint{i, pass.stop_depth_mg_cm2};
      out.straggling_sigma_mev = std::sqrt(variance);
      return out;
    }
    // The straggling of this leg by its model.
    const LossResult<double> sigma =
        stopping::passage_sigma_mev(s, leg.stopping->straggling, leg.electrons_per_mg, pass);
    if (const auto* e = std::get_if<LossError>(&sigma)) return error_of(leg, "straggling: ", *e);
    pass.straggling_sigma_mev = std::get<double>(sigma);
    variance += pass.straggling_sigma_mev * pass.straggling_sigma_mev;
    energy = pass.energy_out_mev;
    out.legs.push_back(pass);
  }
  out.energy_out_mev = energy;
  out.straggling_sigma_mev = std::sqrt(variance);
  return out;
}

LossResult<TravelBack> travel_back(const std::vector<Leg>& legs, double energy_out_mev) {
  TravelBack back;
  double energy = energy_out_mev;
  // The decrement inside the test lets the unsigned index reach 0 without wrapping; an empty list
  // returns the measured energy unchanged.
  for (std::size_t k = legs.size(); k-- > 0;) {
    const Leg& leg = legs[k];
    if (leg.path_mg_cm2 == 0) continue;  // no matter: E_in = E_out, dE_in/dE_out = 1
    if (std::isinf(leg.path_mg_cm2))
      return LossError{"a particle running along the target's plane never leaves it"};
    if (leg.stopping == nullptr) return LossError{"no stopping table for a layer it crosses"};
    const stopping::StoppingFor& s = leg.stopping->stopping;
    const LossResult<double> before = stopping::energy_before(s, energy, leg.path_mg_cm2);
    if (const auto* e = std::get_if<LossError>(&before)) return *e;
    const double e_in = std::get<double>(before);
    const double s_in = stopping::stopping_unchecked(s, e_in);
    const double ratio = s_in / stopping::stopping_unchecked(s, energy);
    // At a fixed exit energy a longer path needs S(E_in) more energy per mg/cm2, and what the
    // later legs contributed is scaled by the ratio. With ratio 0.8, an earlier sum of 0.01, S =
    // 0.04 and a path change of 0.06, the result is 0.008 + 0.0024 = 0.0104 MeV per degree.
    back.d_in_d_theta = ratio * back.d_in_d_theta + s_in * leg.d_path_d_theta;
    back.d_in_d_out = ratio * back.d_in_d_out;
    // Replaced last, because the ratio above needs the energy at which the particle left this leg.
    energy = e_in;
  }
  back.energy_in_mev = energy;
  return back;
}

}  // namespace tamsor::target
