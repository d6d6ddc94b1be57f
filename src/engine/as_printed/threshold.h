// The threshold of an endothermic reaction, found by the bisection the
// dialogue reports it from.
#pragma once

#include "engine/reaction.h"

namespace tamsor::printed {

/// The outcome of the threshold search.
struct Threshold {
  double energy = 0;      ///< the threshold: the last trial's projectile energy T (MeV)
  bool converged = true;  ///< |W - M| < 1e-7 MeV was reached within 40 trials
  double w_offset = 0;    ///< W - M at the last trial (MeV), reported when not converged
  /// The last trial's projectile momentum and c.m. motion.
  double lab_momentum = 0, cm_energy = 0, cm_beta = 0, cm_gamma = 0;
};

/// The laboratory kinetic energy T of A at which the c.m. energy W reaches
/// M = m_C + m_D, for a channel with Q < 0.
/// Bisection on T over [0, hi], hi = -2 Q (m_A + m_B) / m_B (twice the
/// non-relativistic threshold), widened first: while W at T = hi is below M by
/// 1e-7 MeV or more, hi is doubled (at most 200 times), so that thresholds far
/// above it (light projectiles making heavy particles) lie inside. W > M keeps
/// the lower half, W < M the upper half. Stops when |W - M| < 1e-7 MeV, after
/// at most 40 trials; when they run out the last trial is the threshold, with
/// converged false and its W - M.
Threshold find_threshold(const Channel& ch);

}  // namespace tamsor::printed
