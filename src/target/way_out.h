// The way of the beam into the target and of a reaction product out of it:
// the legs it crosses (the part of the target behind or in front of the
// reaction point, then the further layers), each with its path along the
// particle's line and how that path changes with the lab angle; and a
// particle taken along those legs, forward from the vertex or backward from
// the detector. Geometry in target.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "stopping/energy_loss.h"
#include "target/target.h"

namespace tamsor::target {

/// Which reaction product.
enum class Product { c, d };

/// One leg of a way: the stopping of the particle in it, the layer's
/// electrons per mg (for Bohr's straggling), the path along the particle's
/// line (mg/cm2) and its derivative with the lab angle (mg/cm2 per degree;
/// 0 for a layer that faces the particle), and the layer's name for messages
/// ("target" for the target's own).
struct Leg {
  const ParticleStopping* stopping = nullptr;
  double electrons_per_mg = 0;
  double path_mg_cm2 = 0;
  double d_path_d_theta = 0;
  std::string name;
};

/// The legs of a product leaving at (theta, phi), in the order it crosses
/// them; the target's leg first. `along_target_plane`: the product runs
/// parallel to the target's faces (|n . d| < 1e-9) from a point inside it,
/// so it never leaves the target: then `legs` holds the target's leg alone,
/// with an infinite path. `through_front`: it leaves through the face the
/// beam entered by (n . d < 0), crossing the depth in front of the reaction.
struct WayOut {
  std::vector<Leg> legs;
  bool along_target_plane = false;
  bool through_front = false;
};

/// The way out of product `p` (its stopping taken from the set-up: D's only
/// where `setup.follows_d()`) at lab angle theta and azimuth phi (deg).
WayOut way_out(const Setup& setup, Product p, double theta_deg, double phi_deg);

/// The beam's path (mg/cm2) from the front face to the reaction depth:
/// fraction * t / cos(tilt). Refused for a target turned edge-on to the beam.
stopping::LossResult<double> beam_path_mg_cm2(const Setup& setup);

/// Where a particle came to rest: the leg (0 the target) and the depth along
/// its path in that leg (mg/cm2).
struct StopPoint {
  std::size_t leg = 0;
  double depth_mg_cm2 = 0;
};

/// A particle after the legs of a way: each leg's passage (up to the one it
/// stopped in), the energy at the end (absent when it stopped), the loss,
/// the straggling of the legs it crossed combined in quadrature, and the
/// product of S(E_in) / S(E_out) over the legs (dE_in/dE_out at fixed path).
struct Travel {
  std::vector<stopping::Passage> legs;
  double energy_in_mev = 0;
  std::optional<double> energy_out_mev;
  std::optional<StopPoint> stopped;
  double straggling_sigma_mev = 0;
  double loss() const { return energy_in_mev - (energy_out_mev ? *energy_out_mev : 0); }
};

/// The particle entering the first leg with `energy_in_mev` and crossing
/// them in order, with the straggling of each leg by its model (Bohr's from
/// the leg's electrons, refused where it has none; SRIM's from its table).
/// A leg of infinite path (along the target's plane) stops it at its range.
/// Refused where a table refuses (its range, with the range in the message),
/// the message led by the leg's name ("layer Si: ...").
stopping::LossResult<Travel> travel(const std::vector<Leg>& legs, double energy_in_mev);

/// A particle measured with `energy_out_mev` after the legs, taken back to
/// their start: its energy there, and the derivatives of that energy with the
/// energy measured (product of S(E_in)/S(E_out), at fixed paths) and with
/// the lab angle through the paths (MeV per degree: each leg adds S(E_in)
/// d(path)/dtheta, carried back through the legs before it).
struct TravelBack {
  double energy_in_mev = 0;
  double d_in_d_out = 1;
  double d_in_d_theta = 0;
};
stopping::LossResult<TravelBack> travel_back(const std::vector<Leg>& legs, double energy_out_mev);

}  // namespace tamsor::target
