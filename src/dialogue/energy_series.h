// The calculation of one angle set: every selected level of D and every energy
// of the series, with the reports of the kinematics and a result block each;
// and the cone-range reports of a level choice.
#pragma once

#include <vector>

#include "dialogue/printed_replay.h"
#include "engine/reaction.h"

namespace tamsor {

class Console;

/// The projectile energies of one energy dialogue: first + k * step, k = 0 ..
/// count-1, the first with its momentum as the energy input took it.
struct EnergySeries {
  double first = 0;
  double step = 0;
  int count = 1;
  double first_momentum = 0;
};

/// The series (the momenta after the first sqrt(t^2 + 2 t m_A)) for each of
/// `levels`: the threshold of a level with Q < 0 is found and reported; an
/// energy below it is reported, one that does not reach the rest energies of C
/// and D is passed over; for laboratory angles the cone is found, reported and
/// the angles checked against it (an angle at its edge moved inside for the
/// energies and levels after); the rows of each energy are evaluated and written
/// as a result block. `replay` keeps what the series carries from one energy to
/// the next (and, the Jacobians of D, from one table to the next for the run).
void run_energy_series(Console& con, const Reaction& r, const std::vector<double>& levels,
                       bool cm_mode, const std::vector<double>& angles,
                       const EnergySeries& series, PrintedReplay& replay);

/// The cone-range reports of a level choice: when any of `levels` can have a
/// forward cone (cone_range_possible), for each level its threshold (Q < -1e-7
/// MeV) and the end of its cone range, the lower end of each search carried to
/// the next level in `replay`.
void report_cone_ranges(Console& con, const Reaction& r, const std::vector<double>& levels,
                        PrintedReplay& replay);

}  // namespace tamsor
