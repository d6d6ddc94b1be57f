// The energy range in which C is confined to a forward cone (two solutions per
// laboratory angle), for one level of D.
#pragma once

#include <optional>

#include "engine/as_printed/threshold.h"
#include "engine/reaction.h"

namespace tamsor::printed {

/// What the search of one level found.
struct ConeRange {
  /// The threshold, for Q < -1e-7 MeV (reported before the range).
  std::optional<Threshold> threshold;
  /// The range was searched: not for exothermic levels (Q > 1e-7 MeV) nor for
  /// elastic channels with m_A = m_D.
  bool searched = false;
  /// Some trial energy showed a cone; without one nothing is reported.
  bool cone_seen = false;
  /// The highest projectile energy with a cone (MeV), the last trial less 2.1e-6
  /// MeV so that it lies inside the range, as the report prints it; nothing for
  /// "no high energy limit" (an end at or above 9999.9999 MeV).
  std::optional<double> upper_end;
  /// The lower end of this level's energy bracket: its threshold for Q < -1e-7
  /// MeV, 0 for a searched level above -1e-7 MeV, otherwise boundary_low. The
  /// dialogue hands it to the search of its next level as that level's
  /// boundary_low.
  double bracket_low = 0;
};

/// Bisection on the projectile energy T over [T_thr, T_thr + 10000] MeV (T_thr
/// the threshold, or 0 for Q >= -1e-7 MeV), on the sign of the solid-angle factor
/// of C emitted backward in the c.m. system (179.99999 degrees, the cosine taken
/// as -1): a negative factor (a cone at T) keeps the upper half, a factor of 0
/// or more the lower half. Stops on a negative factor once the bracket is
/// narrower than 1e-10 MeV, after at most 100 steps. `boundary_low` is the lower
/// end of the bracket for a level whose Q is exactly -1e-7 MeV, on the boundary
/// between the tests of the search (neither endothermic nor elastic by them).
ConeRange find_cone_range(const Channel& ch, double boundary_low);

/// Whether the cone-range report can tell anything for a channel: endothermic,
/// elastic with a projectile at least as heavy as the target, or exothermic with
/// projectile and outgoing particle both at least as heavy.
bool cone_range_possible(const Channel& ch);

}  // namespace tamsor::printed
