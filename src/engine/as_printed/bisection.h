// The bisection every search of the engine is written with: a bracket, its
// midpoint, the side it keeps and its width.
#pragma once

#include <cmath>

namespace tamsor::printed {

/// A bracket [lo, hi] halved at its midpoint: each trial keeps the half that
/// still holds what is sought. The searches state their predicate, their stop
/// rule and their step limit where they use it.
struct Bisection {
  double lo;
  double hi;

  /// The midpoint, (lo + hi) / 2.
  double midpoint() const { return (lo + hi) * 0.5; }
  /// What is sought lies above `trial`: the lower bound moves up to it.
  void keep_upper(double trial) { lo = trial; }
  /// What is sought lies below `trial`: the upper bound moves down to it.
  void keep_lower(double trial) { hi = trial; }
  /// |hi - lo|.
  double width() const { return std::fabs(hi - lo); }
};

}  // namespace tamsor::printed
