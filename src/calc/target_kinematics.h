// The reaction inside the target of a request: the beam slowed down to the
// reaction depth, C and D out through the rest of the target and their
// layers, measured energies of C taken back to the vertex, and the parts of
// the excitation-energy resolution.
//
// The passages themselves are the set-up's (target/way_out.h,
// target/reaction_in_target.h): the beam to the reaction depth, C at azimuth
// 0 and D at 180 out through the rest of the target and their own layers,
// each layer facing its particle. Here they are put into the request's rows.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/target_values.h"
#include "calc/target_setup.h"
#include "target/way_out.h"

namespace tamsor::calc {

/// The beam of entrance energy `energy_in` at the set-up's reaction depth;
/// an error when the beam stops before it or leaves its table.
stopping::LossResult<BeamAtReaction> beam_at(const TargetSetup& t, double mass_a, double energy_in);

/// Product C (at azimuth 0) or D (at 180) leaving the vertex with kinetic
/// energy `t_vertex` at lab angle theta (deg), by the set-up's way out; a
/// refusal names the product and its angle.
stopping::LossResult<ExitPassage> exit_through(const TargetSetup& t, target::Product p, double t_vertex,
                                               double theta_deg);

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
