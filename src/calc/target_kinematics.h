// The reaction inside the target of a request: the beam slowed down to the
// reaction depth, C and D out through the rest of the target and their
// layers, measured energies of C taken back to the vertex, and the parts of
// the excitation-energy resolution.
//
// Geometry (as stopping/layer.h): the beam along +z, the target's normal
// tilted by `tilt` towards +x, C leaving at azimuth 0 and D at 180. The beam
// crosses depth x t / cos(tilt) to the reaction (x the fraction of the areal
// density t); a particle at lab angle theta crosses the rest, (1 - x) t out of
// the back face or x t out of the front one, over t_rest / |n . d|. The layers
// after the target stand across the particle's line: it crosses their
// thickness.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/target_values.h"
#include "calc/target_setup.h"

namespace tamsor::calc {

/// The beam of entrance energy `energy_in` at the fraction `depth` of the
/// target; an error when the beam stops before it or leaves its table.
stopping::LossResult<BeamAtReaction> beam_at(const TargetSetup& t, double mass_a, double energy_in, double depth);

/// Particle `p` (C with phi 0, D with phi 180) leaving the vertex at `depth`
/// with kinetic energy `t_vertex` at lab angle theta (deg).
stopping::LossResult<ExitPassage> exit_through(const TargetSetup& t, const ParticleMatter& p, double t_vertex,
                                               double theta_deg, double phi_deg, double depth);

/// The target's part of one block and its rows: fills b.beam before the
/// block is computed (`beam_for_block`) and the TargetRow of every row.
stopping::LossResult<BeamAtReaction> beam_for_block(const TargetSetup& t, const Reaction& reaction,
                                                    double energy_in);
std::optional<std::string> add_target_rows(const TargetSetup& t, const ReactionData& data, const Request& req,
                                           const Block& b, std::span<ResultRow> rows);

/// A measured point through the target: the missing mass at the vertex with
/// the sensitivities to the measured energy and angle.
std::optional<std::string> target_point(const TargetSetup& t, const ReactionData& data, MeasuredPoint& point);

}  // namespace tamsor::calc
