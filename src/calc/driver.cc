/*
 * Carries a request through to its outputs: each is begun, then one of three paths runs, for
 * measured points, for beam energies solved from C, or for the nested loops over levels, energies
 * and angles. The paths hand over finished pieces and ask `good` before going on, and a false
 * return passes straight up. Calling `end` on the outputs is left to the caller. With no outputs
 * the same code is a trial run that shows whether the target's tables refuse a passage.
 */
#include "calc/driver.h"

#include <algorithm>
#include <vector>

#include "calc/inverse_request.h"
#include "calc/target_kinematics.h"
#include "engine/exit_channel.h"

namespace tamsor::calc {

namespace {

bool write_points(const ReactionData& data, const Request& req, PointSpool& spool,
                  std::span<Output* const> outputs, const std::function<bool()>& good,
                  const TargetSetup* target, std::string* target_error) {
  std::vector<PointPair> pairs(points_per_piece);
  std::vector<MeasuredPoint> piece;
  piece.reserve(points_per_piece);
  for (double level_c : req.levels_c)
    for (double e : req.energies) {
      // The level of D goes in as 0, since what was left behind is to be found from each measured
      // point.
      const Masses m = exit_channel(data.reaction, level_c, 0, entrance_levels(req)).m;
      // The spool is read again from its start for each pair of level and energy.
      if (!spool.rewind()) return false;
      for (std::size_t n; (n = spool.next(pairs)) > 0;) {
        piece.clear();
        for (std::size_t i = 0; i < n; ++i) {
          const auto& [angle, kinetic] = pairs[i];
          piece.push_back({e, level_c, angle, kinetic, missing_mass_point(m, e, angle, kinetic), std::nullopt});
          if (target)
            if (std::optional<std::string> bad = target_point(*target, data, piece.back())) {
              if (target_error) *target_error = *bad;
              return false;
            }
        }
        for (Output* o : outputs) o->points(piece);
        if (!good()) return false;
      }
      // The loop ends on 0 points, at the end or on a failed read; this tells the two apart.
      if (!spool.good()) return false;
    }
  return true;
}

}  // namespace

bool compute_and_write(const ReactionData& data, const Request& req, PointSpool* points,
                       std::span<Output* const> outputs, const std::function<bool()>& good,
                       const TargetSetup* target, std::string* target_error) {
  for (Output* o : outputs) o->begin(data, req);
  if (points) return write_points(data, req, *points, outputs, good, target, target_error);
  if (!req.beam_blocks.empty()) return write_beam_blocks(data, req, outputs, good);
  auto refuse = [&](const std::string& why) {
    if (target_error) *target_error = why;
    return false;
  };
  std::vector<ResultRow> piece;
  const std::span<const double> angles(req.angles);
  int number = 0;
  for (double level_c : req.levels_c)
    for (double level_d : req.levels_d)
      for (std::size_t i = 0; i < req.energies.size(); ++i) {
        const double e = req.energies[i];
        std::optional<BeamAtReaction> beam;
        if (target) {
          stopping::LossResult<BeamAtReaction> got = beam_for_block(*target, data.reaction, e);
          if (auto* bad = std::get_if<stopping::LossError>(&got)) return refuse(bad->message);
          beam = std::get<BeamAtReaction>(got);
        }
        // With a target the block is computed at the slowed beam energy, not at the one asked for.
        Block b = compute_block(data, req, level_c, level_d, beam ? beam->energy : e);
        b.beam = beam;
        b.number = ++number;
        // These lists are either empty or run parallel to the energies.
        if (i < req.cm_kinetic.size()) b.cm_kinetic = req.cm_kinetic[i];
        if (i < req.compound_ex.size()) b.compound_ex = req.compound_ex[i];
        for (Output* o : outputs) o->block_begin(b);
        // 10000 angles go out as 4096, 4096 and 1808; with none, the block still gets its begin
        // and end.
        for (std::size_t from = 0; from < angles.size(); from += angles_per_piece) {
          piece.clear();
          compute_rows(data, req, b, angles.subspan(from, std::min(angles_per_piece, angles.size() - from)), piece);
          if (target)
            if (std::optional<std::string> bad = add_target_rows(*target, data, req, b, piece)) return refuse(*bad);
          for (Output* o : outputs) o->rows(b, piece);
          if (!good()) return false;
        }
        for (Output* o : outputs) o->block_end(b);
        if (!good()) return false;
      }
  return true;
}

}  // namespace tamsor::calc
