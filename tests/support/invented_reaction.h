// Invented round masses near p + 7Li -> n + 7Be (Q = -1.644 MeV) and closed
// forms the kinematics tests compare with; no value of the mass table.
#pragma once

#include <cmath>

#include "engine/reaction.h"

namespace tamsor::test_support {

constexpr double kMevPerU = 931.494061;
constexpr double kP = 938.272, kN = 939.565, kA7 = 7 * kMevPerU, kQ7 = -1.644;
constexpr double kBe7 = kP + kA7 - kN - kQ7;
const double kPi = std::acos(-1.0);
const double kDeg = kPi / 180;

/// Relativistic threshold, c = 1: W = m_C + m_D with the target at rest.
inline double closed_threshold(double ma, double mb, double mc, double md) {
  return ((mc + md) * (mc + md) - (ma + mb) * (ma + mb)) / (2 * mb);
}

/// A reaction of rest energies ma, mb, mc, md (MeV), its masses in u in the
/// standard unit.
inline Reaction reaction_with_masses(double ma, double mb, double mc, double md) {
  Reaction r;
  r.mev_per_u = kMevPerU;
  r.mass_u = {ma / kMevPerU, mb / kMevPerU, mc / kMevPerU, md / kMevPerU};
  return r;
}

/// An exothermic reaction without a forward cone (round masses 2000 + 10000 ->
/// 1000 + 10990 MeV): every energy gives a block.
inline Reaction exothermic_reaction_without_cone() {
  return reaction_with_masses(2000, 10000, 1000, 10990);
}

}  // namespace tamsor::test_support
