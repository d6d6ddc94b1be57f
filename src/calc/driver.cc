#include "calc/driver.h"

#include <algorithm>
#include <vector>

#include "calc/inverse_request.h"
#include "engine/exit_channel.h"

namespace tamsor::calc {

namespace {

bool write_points(const ReactionData& data, const Request& req, PointSpool& spool,
                  std::span<Output* const> outputs, const std::function<bool()>& good) {
  std::vector<PointPair> pairs(points_per_piece);
  std::vector<MeasuredPoint> piece;
  piece.reserve(points_per_piece);
  for (double level_c : req.levels_c)
    for (double e : req.energies) {
      const Masses m = exit_channel(data.reaction, level_c, 0, entrance_levels(req)).m;
      if (!spool.rewind()) return false;
      for (std::size_t n; (n = spool.next(pairs)) > 0;) {
        piece.clear();
        for (std::size_t i = 0; i < n; ++i) {
          const auto& [angle, kinetic] = pairs[i];
          piece.push_back({e, level_c, angle, kinetic, missing_mass_point(m, e, angle, kinetic)});
        }
        for (Output* o : outputs) o->points(piece);
        if (!good()) return false;
      }
      if (!spool.good()) return false;
    }
  return true;
}

}  // namespace

bool compute_and_write(const ReactionData& data, const Request& req, PointSpool* points,
                       std::span<Output* const> outputs, const std::function<bool()>& good) {
  for (Output* o : outputs) o->begin(data, req);
  if (points) return write_points(data, req, *points, outputs, good);
  if (!req.beam_blocks.empty()) return write_beam_blocks(data, req, outputs, good);
  std::vector<ResultRow> piece;
  const std::span<const double> angles(req.angles);
  int number = 0;
  for (double level_c : req.levels_c)
    for (double level_d : req.levels_d)
      for (std::size_t i = 0; i < req.energies.size(); ++i) {
        Block b = compute_block(data, req, level_c, level_d, req.energies[i]);
        b.number = ++number;
        if (i < req.cm_kinetic.size()) b.cm_kinetic = req.cm_kinetic[i];
        if (i < req.compound_ex.size()) b.compound_ex = req.compound_ex[i];
        for (Output* o : outputs) o->block_begin(b);
        for (std::size_t from = 0; from < angles.size(); from += angles_per_piece) {
          piece.clear();
          compute_rows(data, req, b, angles.subspan(from, std::min(angles_per_piece, angles.size() - from)), piece);
          for (Output* o : outputs) o->rows(b, piece);
          if (!good()) return false;
        }
        for (Output* o : outputs) o->block_end(b);
        if (!good()) return false;
      }
  return true;
}

}  // namespace tamsor::calc
