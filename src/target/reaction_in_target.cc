/*
 * Slows the beam to the reaction depth, solves the kinematics at the energy left there, and
 * carries C and, if the set-up follows it, D out to the detector. reaction_in_target checks the
 * angle, gets the beam from beam_to_depth and hands it to reaction_at_depth, which reaches
 * product_out through follow for each solution. A refusal of the beam ends the calculation, while
 * a refusal for C or D stays inside its own solution.
 */
#include "target/reaction_in_target.h"

#include <string>

#include "engine/frame.h"
#include "engine/threshold.h"

namespace tamsor::target {

namespace {

using stopping::LossError;
using stopping::LossResult;

LossResult<ProductOut> follow(const Setup& setup, Product p, double theta_deg, double phi_deg,
                              double energy_at_vertex) {
  LossResult<ProductOut> out = product_out(setup, p, theta_deg, phi_deg, energy_at_vertex);
  // The prefix tells which product was refused, since one solution can hold a refusal for each.
  if (const auto* e = std::get_if<LossError>(&out))
    return LossError{std::string(p == Product::c ? "C: " : "D: ") + e->message};
  return out;
}

// D at rest in the laboratory (at the threshold): it stays at the vertex.
ProductOut at_rest(double phi_deg) {
  ProductOut out;
  out.azimuth_deg = phi_deg;
  // A stop in leg 0 at depth 0 makes stopped() true, so D counts as not arriving; its lab angle
  // and vertex energy keep their zeros.
  out.travel.stopped = StopPoint{0, 0};
  return out;
}

}  // namespace

LossResult<ProductOut> product_out(const Setup& setup, Product p, double theta_deg, double phi_deg,
                                   double energy_at_vertex_mev) {
  ProductOut out;
  out.lab_angle_deg = theta_deg;
  out.azimuth_deg = phi_deg;
  out.energy_at_vertex_mev = energy_at_vertex_mev;
  out.way = way_out(setup, p, theta_deg, phi_deg);
  LossResult<Travel> t = travel(out.way.legs, energy_at_vertex_mev);
  if (const auto* e = std::get_if<LossError>(&t)) return *e;
  out.travel = std::get<Travel>(std::move(t));
  return out;
}

LossResult<Travel> beam_to_depth(const Setup& setup, double beam_energy_mev) {
  const LossResult<double> path = beam_path_mg_cm2(setup);
  if (const auto* e = std::get_if<LossError>(&path)) return *e;
  const std::vector<Leg> legs{
      Leg{&setup.target.beam, setup.target.layer.electrons_per_mg, std::get<double>(path), 0, "target"}};
  LossResult<Travel> t = travel(legs, beam_energy_mev);
  if (const auto* e = std::get_if<LossError>(&t)) return LossError{"beam: " + e->message};
  return t;
}

ReactionInTarget reaction_at_depth(const Channel& ch, const Setup& setup, const Travel& beam,
                                   double lab_angle_c_deg) {
  ReactionInTarget r;
  r.beam = beam;
  // Must come before energy_out_mev is dereferenced, because a stopped beam has no energy to hand
  // on.
  if (r.beam_stopped()) return r;
  const double energy = *beam.energy_out_mev;
  // An energy equal to the threshold goes on to the kinematics; a lower one returns with count
  // still 0 and no frame.
  if (energy < closed_form_threshold(ch)) {
    r.below_threshold = true;
    return r;
  }
  r.frame = frame_of(ch, lab_momentum(energy, ch.m.a));
  const CmFrame& f = *r.frame;
  r.cone_c = cone_of(ch, f, Outgoing::c);
  r.cone_d = cone_of(ch, f, Outgoing::d);
  const CmSolutions s = cm_angles_of_lab(r.cone_c, f.cm_gamma, lab_angle_c_deg);
  r.count = s.count;
  // The sum is not wrapped, so C at 270 degrees puts D at 450.
  const double phi_c = setup.azimuth_c_deg, phi_d = setup.azimuth_c_deg + 180;
  for (int i = 0; i < s.count; ++i) {
    SolutionInTarget& out = r.solution[i];
    out.branch = s.branch[i];
    out.row = row_at(ch, f, r.cone_c, r.cone_d, s.theta[i]);
    // The angle C was asked at is the one it leaves at: the row's own lab
    // angle of C carries the rounding of its c.m. angle.
    out.c = follow(setup, Product::c, lab_angle_c_deg, phi_c, out.row.t_c);
    if (setup.follows_d()) {
      if (out.row.lab_angle_d)
        out.d = follow(setup, Product::d, *out.row.lab_angle_d, phi_d, out.row.t_d);
      else
        out.d = at_rest(phi_d);
    }
  }
  return r;
}

LossResult<ReactionInTarget> reaction_in_target(const Channel& ch, const Setup& setup,
                                                double beam_energy_mev, double lab_angle_c_deg) {
  // Written as a negated range so that a NaN angle is refused too; 0 and 180 themselves pass.
  if (!(lab_angle_c_deg >= 0 && lab_angle_c_deg <= 180))
    return LossError{"the lab angle of C must be between 0 and 180 degrees"};
  LossResult<Travel> beam = beam_to_depth(setup, beam_energy_mev);
  if (const auto* e = std::get_if<LossError>(&beam)) return *e;
  return reaction_at_depth(ch, setup, std::get<Travel>(beam), lab_angle_c_deg);
}

}  // namespace tamsor::target
