#include "dialogue/energy_series.h"

#include <optional>

#include "engine/as_printed/cm_frame.h"
#include "engine/as_printed/cone.h"
#include "engine/as_printed/cone_range.h"
#include "engine/as_printed/threshold.h"
#include "io/console.h"
#include "report/kinematics_reports.h"
#include "report/result_block.h"

namespace tamsor {

void run_energy_series(Console& con, const Reaction& r, const std::vector<double>& levels,
                       bool cm_mode, const std::vector<double>& angles,
                       const EnergySeries& series, PrintedReplay& replay) {
  replay.begin_angle_set(angles);
  for (double level : levels) {
    const Channel ch = channel_at(r, level);
    double threshold = 0;
    if (ch.q < 0) {
      const printed::Threshold th = printed::find_threshold(ch);
      if (!th.converged) report_threshold_offset(con, th);
      report_threshold(con, level, th.energy);
      threshold = th.energy;
    }
    double t = series.first;
    double p = series.first_momentum;
    for (int k = 0; k < series.count; ++k) {
      if (t < threshold) {
        report_below_threshold(con, t, level, threshold);
      } else if (const std::optional<CmFrame> f = printed::frame_at(ch.m, p)) {
        printed::Cone cone;
        cone.cm_edge = 0;
        bool tabulate = true;
        if (!cm_mode) {
          cone = printed::find_cone(ch, *f);
          if (cone.hemisphere_report) report_hemisphere(con);
          if (cone.reported()) report_cone(con, t, cone.half_angle);
          if (cone.limits_angles()) {
            if (replay.rows_against_cone(cone).all_outside) {
              report_angles_outside(con, t, static_cast<int>(angles.size()));
              tabulate = false;
            }
          } else {
            replay.rows_as_given();
          }
        } else {
          replay.rows_as_given();
        }
        if (tabulate) {
          const std::vector<printed::Row>& rows =
              replay.evaluate_rows(ch, *f, cm_mode, printed::search_edge(ch, cone));
          const int n = static_cast<int>(replay.row_list().angles.size());
          for (int i = 0; i < n; ++i)
            note_negative_momentum(con, rows[static_cast<std::size_t>(i)], ch.m.d);
          write_result_block(con, r, ch, t, *f, rows, n);
        }
      }
      // Next energy: the step times the count, not a running sum.
      t = series.first + (k + 1) * series.step;
      p = printed::series_momentum(t, ch.m.a);
    }
  }
}

void report_cone_ranges(Console& con, const Reaction& r, const std::vector<double>& levels,
                        PrintedReplay& replay) {
  bool possible = false;
  for (double level : levels)
    possible = possible || printed::cone_range_possible(channel_at(r, level));
  if (!possible) return;
  replay.begin_cone_ranges();
  for (double level : levels) {
    const printed::ConeRange range = replay.cone_range(channel_at(r, level));
    if (range.threshold) {
      if (!range.threshold->converged) report_threshold_offset(con, *range.threshold);
      report_threshold(con, level, range.threshold->energy);
    }
    if (range.searched && range.cone_seen) report_cone_range(con, level, range);
  }
}

}  // namespace tamsor
