/*
 * Turns measured energies of C into excitation energies with their sensitivities. The beam is
 * brought to the reaction depth once, and that result serves the whole batch. A failure of the
 * beam refuses the batch, while a failure at one point is kept in that point's error, so the other
 * points are still worked out.
 */
#include "target/vertex.h"

#include <sstream>

#include "target/reaction_in_target.h"

namespace tamsor::target {

using stopping::LossError;
using stopping::LossResult;

LossResult<BeamAtDepth> beam_at_depth(const Setup& setup, double beam_energy_mev) {
  LossResult<Travel> t = beam_to_depth(setup, beam_energy_mev);
  if (const auto* e = std::get_if<LossError>(&t)) return *e;
  const Travel& beam = std::get<Travel>(t);
  if (beam.stopped) {
    std::ostringstream msg;
    msg.precision(6);
    msg << "beam: stopped at " << beam.stopped->depth_mg_cm2
        << " mg/cm2 along its path, before the reaction depth";
    return LossError{msg.str()};
  }
  BeamAtDepth b;
  b.energy_before_target_mev = beam_energy_mev;
  b.energy_mev = *beam.energy_out_mev;
  b.straggling_sigma_mev = beam.straggling_sigma_mev;
  // With no target matter ahead of the reaction the derivative keeps its default of 1. Otherwise,
  // with S = 0.05 at entry and 0.06 at depth, it is 1.2: the slower beam loses energy faster, so a
  // shift at entry grows.
  if (beam.legs.front().path_mg_cm2 > 0) {
    const stopping::StoppingFor& s = setup.target.beam.stopping;
    b.d_depth_d_beam =
        stopping::stopping_unchecked(s, b.energy_mev) / stopping::stopping_unchecked(s, beam_energy_mev);
  }
  return b;
}

Vertex vertex_of(const Masses& ground, const Setup& setup, const BeamAtDepth& beam,
                 double angle_deg, double measured_mev) {
  Vertex v;
  // Written as a negated range so that NaN is refused too; 0 and 180 themselves pass.
  if (!(angle_deg >= 0 && angle_deg <= 180)) {
    v.error = "the lab angle of C must be between 0 and 180 degrees";
    return v;
  }
  if (!(measured_mev > 0)) {
    v.error = "the measured energy of C must be above 0";
    return v;
  }
  const WayOut way = way_out(setup, Product::c, angle_deg, setup.azimuth_c_deg);
  const LossResult<TravelBack> back = travel_back(way.legs, measured_mev);
  if (const auto* e = std::get_if<LossError>(&back)) {
    v.error = "C: " + e->message;
    return v;
  }
  const TravelBack& b = std::get<TravelBack>(back);
  v.c_energy_at_vertex_mev = b.energy_in_mev;
  v.at_vertex = missing_mass(ground, beam.energy_mev, angle_deg, b.energy_in_mev);
  // Here error stays unset and the sensitivities stay 0, so a caller must look at both error and
  // at_vertex.excitation before using them.
  if (!v.at_vertex.excitation) return v;
  const MissingMass& mm = v.at_vertex;
  v.d_ex_d_t_measured = mm.d_ex_d_t * b.d_in_d_out;
  v.d_ex_d_theta_measured = mm.d_ex_d_theta + mm.d_ex_d_t * b.d_in_d_theta;
  v.d_ex_d_beam = mm.d_ex_d_beam * beam.d_depth_d_beam;
  return v;
}

LossResult<BeamAtDepth> vertices(const Masses& ground, const Setup& setup,
                                 double beam_energy_mev, std::span<const double> angle_deg,
                                 std::span<const double> measured_mev, std::span<Vertex> out) {
  // Checked before any work, since the loop indexes all three spans by the size of out.
  if (angle_deg.size() != measured_mev.size() || out.size() != angle_deg.size())
    return LossError{"the angles, the measured energies and the results differ in number"};
  LossResult<BeamAtDepth> beam = beam_at_depth(setup, beam_energy_mev);
  if (const auto* e = std::get_if<LossError>(&beam)) return *e;
  const BeamAtDepth& b = std::get<BeamAtDepth>(beam);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = vertex_of(ground, setup, b, angle_deg[i], measured_mev[i]);
  return beam;
}

}  // namespace tamsor::target
