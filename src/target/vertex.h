// Measured energies of C taken back to the vertex: the energy of C measured
// behind the layers at a measured lab angle is carried back through the
// layers and the part of the target it crossed (the inverse passage), the
// beam's energy at the reaction depth is taken, and the excitation energy of D
// follows from the engine's missing mass. The sensitivities are those of the
// measured quantities:
//   dEx/dT_measured = dEx/dT_C * dT_C/dT_measured, the last the product over
//     the legs of S(E_in) / S(E_out) (at fixed paths);
//   dEx/dtheta = dEx/dtheta|T_C + dEx/dT_C * dT_C/dtheta, the second term the
//     change of the paths with the angle (each leg S(E_in) d(path)/dtheta,
//     carried back through the legs before it);
//   dEx/dE_beam = dEx/dT|depth * S(E_depth) / S(E_beam), the beam energy
//     before the target (the beam's path does not change with it).
// Geometry and depth as in target.h; the reaction is assumed at the set-up's
// depth.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/missing_mass.h"
#include "target/way_out.h"

namespace tamsor::target {

/// The beam at the reaction depth, shared by every measured point.
struct BeamAtDepth {
  double energy_before_target_mev = 0;
  double energy_mev = 0;
  /// dE_depth/dE_beam = S(E_depth) / S(E_beam) at the fixed path.
  double d_depth_d_beam = 1;
  double straggling_sigma_mev = 0;
};

/// The beam to the depth; refused when its table refuses, or when it stops
/// before the depth ("stopped at D mg/cm2 along its path").
stopping::LossResult<BeamAtDepth> beam_at_depth(const Setup& setup, double beam_energy_mev);

/// One measured point at the vertex. `error` set: the energy could not be
/// taken back (a table's range, an angle along the target's plane, an angle
/// not between 0 and 180), and nothing else is given.
struct Vertex {
  std::optional<std::string> error;
  double c_energy_at_vertex_mev = 0;
  /// The missing mass at the vertex (beam at the depth, C at the vertex):
  /// its excitation, or the reason no kinematics reaches the point; its
  /// d_ex_d_t, d_ex_d_theta, d_ex_d_beam are those at the vertex.
  MissingMass at_vertex;
  double d_ex_d_t_measured = 0;      ///< MeV per MeV of the measured energy
  double d_ex_d_theta_measured = 0;  ///< MeV per degree, the paths included
  double d_ex_d_beam = 0;            ///< MeV per MeV of the beam before the target
};

/// The points (angle[i], measured energy[i]) of C for the channel's ground
/// state masses `ground` (m.d the ground state of D), the beam entering with
/// `beam_energy_mev`; `out[i]` for each. Refused (and `out` left as it was)
/// when the spans differ in length or the beam cannot reach the depth.
stopping::LossResult<BeamAtDepth> vertices(const Masses& ground, const Setup& setup,
                                           double beam_energy_mev,
                                           std::span<const double> angle_deg,
                                           std::span<const double> measured_mev,
                                           std::span<Vertex> out);

/// One point, the beam at the depth given.
Vertex vertex_of(const Masses& ground, const Setup& setup, const BeamAtDepth& beam,
                 double angle_deg, double measured_mev);

}  // namespace tamsor::target
