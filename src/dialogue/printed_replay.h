// What the dialogue's printed values carry from one calculation to the next.
// The reproduction of its arithmetic (engine/as_printed) is pure; the dialogue
// itself was not: an angle met at a cone's edge stays moved inside it for the
// later energies of the series, a row that computes no Jacobian of D prints
// what its place printed last, and the cone-range search of a level on the
// boundary between endothermic and elastic (Q exactly -1e-7 MeV) starts at the
// lower end of the level before it. This class keeps those values, for the
// session that owns it.
#pragma once

#include <vector>

#include "engine/as_printed/cone.h"
#include "engine/as_printed/cone_range.h"
#include "engine/as_printed/rows.h"
#include "engine/cm_frame.h"
#include "engine/reaction.h"

namespace tamsor {

class PrintedReplay {
 public:
  PrintedReplay();

  /// Starts the series of an angle set: the angles as chosen (degrees).
  void begin_angle_set(const std::vector<double>& angles);
  /// The angles of the set, as the cone edges of its series have moved them so far.
  const std::vector<double>& angles() const { return angles_; }

  /// The row list of one energy: the angles checked against its cone, and an
  /// angle at the cone's edge moved inside it for the energies after.
  const printed::RowList& rows_against_cone(const printed::Cone& cone);
  /// The row list of the angles as they are, by magnitude (c.m. angles, or a
  /// channel whose cone does not limit them).
  const printed::RowList& rows_as_given();

  /// The rows of the current list in the frame f (edge: the c.m. angle the
  /// lab-angle search runs to); a row without a Jacobian of D takes what the row
  /// of its place held last, in this run, 0 before any. The first
  /// row_list().angles.size() rows are the table's.
  const std::vector<printed::Row>& evaluate_rows(const Channel& ch, const CmFrame& f,
                                                 bool cm_mode, double edge);
  /// The current row list, and the rows last evaluated.
  const printed::RowList& row_list() const { return list_; }
  const std::vector<printed::Row>& rows() const { return rows_; }

  /// Starts the cone-range reports of a level choice.
  void begin_cone_ranges() { boundary_low_ = 0; }
  /// The cone range of the next level of the choice.
  printed::ConeRange cone_range(const Channel& ch);

 private:
  std::vector<double> angles_;
  printed::RowList list_;
  std::vector<printed::Row> rows_;
  std::vector<double> last_jacobian_d_;
  double boundary_low_ = 0;
};

}  // namespace tamsor
