// The reaction inside the target: the beam slowed to the reaction depth, the
// kinematics of the exact engine at the energy it has there, and C and D
// leaving through the rest of the target at their own lab angles (each
// solution of a cone with its own path), then through the further layers
// into the detector. Geometry in target.h.
#pragma once

#include <optional>

#include "engine/cone.h"
#include "engine/lab_angles.h"
#include "engine/reaction.h"
#include "engine/row.h"
#include "target/way_out.h"

namespace tamsor::target {

/// A reaction product from the vertex to the detector. When it stops on the
/// way, `travel.stopped` says in which leg (0 the target, k the k-th further
/// layer) and at what depth along its path, and there is no energy at the
/// detector; it is never given a zero or negative energy.
struct ProductOut {
  double lab_angle_deg = 0;
  double azimuth_deg = 0;
  double energy_at_vertex_mev = 0;
  WayOut way;     ///< the legs with their paths
  Travel travel;  ///< per leg the passage, the energy at the detector, the loss, the straggling

  bool stopped() const { return travel.stopped.has_value(); }
  std::optional<double> energy_at_detector_mev() const { return travel.energy_out_mev; }
  /// The energy lost on the way (the whole energy when it stopped).
  double loss_mev() const { return travel.loss(); }
  /// The energy straggling at the detector (one sigma), the legs combined in
  /// quadrature; each leg's passage names its model.
  double straggling_sigma_mev() const { return travel.straggling_sigma_mev; }
};

/// One solution at the lab angle of C: its branch, the engine's row at the
/// energy of the beam at the depth, C out, and D out (when the set-up follows
/// D and D moves in the laboratory). A table's refusal (an energy beyond its
/// rows) is kept per product, so that the other one still comes out.
struct SolutionInTarget {
  Branch branch = Branch::single;
  RowValues row;
  stopping::LossResult<ProductOut> c = ProductOut{};
  std::optional<stopping::LossResult<ProductOut>> d;
};

/// Product `p` leaving the vertex with `energy_at_vertex_mev` at lab angle
/// theta and azimuth phi (deg), along its way out to the detector. Refused
/// where a table refuses, the message naming the layer.
stopping::LossResult<ProductOut> product_out(const Setup& setup, Product p, double theta_deg,
                                             double phi_deg, double energy_at_vertex_mev);

/// The beam at the reaction depth and the solutions there.
struct ReactionInTarget {
  /// The beam from the front face to the depth (its straggling by the
  /// target's model for the beam).
  Travel beam;
  /// The beam stopped before the reaction depth: no reaction, no solutions.
  bool beam_stopped() const { return beam.stopped.has_value(); }
  /// The beam's energy at the depth is below the channel's threshold.
  bool below_threshold = false;
  std::optional<CmFrame> frame;
  Cone cone_c, cone_d;
  int count = 0;  ///< solutions at the lab angle of C: 0 outside its cone
  SolutionInTarget solution[2];
};

/// The reaction of channel `ch` in the set-up, the beam entering the target
/// with `beam_energy_mev`, C at `lab_angle_c_deg` (0 to 180) and the set-up's
/// azimuth. Refused when the beam's own passage is (its table's range, a
/// target edge-on to the beam) or the angle is not between 0 and 180.
stopping::LossResult<ReactionInTarget> reaction_in_target(const Channel& ch, const Setup& setup,
                                                          double beam_energy_mev,
                                                          double lab_angle_c_deg);

/// The beam's travel from the front face to the reaction depth.
stopping::LossResult<Travel> beam_to_depth(const Setup& setup, double beam_energy_mev);

/// The kinematics at the beam energy `energy_at_depth` for C at the lab
/// angle, products followed out of the target: reaction_in_target from the
/// depth on, for callers that have the beam there already.
ReactionInTarget reaction_at_depth(const Channel& ch, const Setup& setup, const Travel& beam,
                                   double lab_angle_c_deg);

}  // namespace tamsor::target
