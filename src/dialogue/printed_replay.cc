/*
 * Carries angles, Jacobians and a search bound between successive table calculations. Starting an
 * angle set comes first, then a row list is built for each energy, then evaluated. Evaluation uses
 * whichever list was built last.
 */
#include "dialogue/printed_replay.h"

#include <cmath>
#include <cstddef>

namespace tamsor {

PrintedReplay::PrintedReplay()
    : rows_(printed::max_rows), last_jacobian_d_(printed::max_rows, 0.0) {
  angles_.reserve(printed::max_rows);
  list_.angles.reserve(printed::max_rows);
  list_.edge_moves.reserve(printed::max_rows);
}

void PrintedReplay::begin_angle_set(const std::vector<double>& angles) { angles_ = angles; }

const printed::RowList& PrintedReplay::rows_against_cone(const printed::Cone& cone) {
  printed::check_angles_against_cone(cone, angles_, list_);
  for (const printed::EdgeMove& m : list_.edge_moves) angles_[m.index] = m.angle;
  return list_;
}

const printed::RowList& PrintedReplay::rows_as_given() {
  // The cone check fills this same list, so its flag and edge moves must not linger here.
  list_.all_outside = false;
  list_.edge_moves.clear();
  list_.angles.clear();
  for (double a : angles_) list_.angles.push_back(std::fabs(a));
  return list_;
}

const std::vector<printed::Row>& PrintedReplay::evaluate_rows(const Channel& ch,
                                                              const CmFrame& f, bool cm_mode,
                                                              double edge) {
  printed::evaluate_rows(ch, f, cm_mode, edge, list_, rows_);
  for (std::size_t i = 0; i < list_.angles.size(); ++i) {
    printed::Row& row = rows_[i];
    // Carried by row position, not angle: if row 3 last held 1.2 and now computes none, it shows
    // 1.2.
    if (row.has_jacobian_d)
      last_jacobian_d_[i] = row.jacobian_d;
    else
      row.jacobian_d = last_jacobian_d_[i];
  }
  return rows_;
}

printed::ConeRange PrintedReplay::cone_range(const Channel& ch) {
  const printed::ConeRange range = printed::find_cone_range(ch, boundary_low_);
  // Seeds the next level's search, so the order of calls matters.
  boundary_low_ = range.bracket_low;
  return range;
}

}  // namespace tamsor
