// The projectile energies at which an outgoing particle is held in a forward
// cone, in closed form.
#pragma once

#include <optional>
#include <vector>

#include "engine/cone.h"
#include "engine/reaction.h"

namespace tamsor {

/// A range of projectile kinetic energies (MeV); `to` absent: no upper limit.
struct EnergyRange {
  double from = 0;
  std::optional<double> to;
};

/// The projectile energies at which X is confined to a forward cone
/// (beta_cm > beta*_X). With u = W^2 - (m_C + m_D)^2 and
/// d = (m_C + m_D)^2 - (m_A + m_B)^2 = -Q (m_A + m_B + m_C + m_D),
/// beta_cm > beta*_X holds where, Y the partner of X,
///   m_B^2 u (u + 4 m_X m_Y) < m_X^2 (u + d) (u + d + 4 m_A m_B),
/// a quadratic in u whose roots bound the ranges; T = (u + d) / (2 m_B). None
/// for a photon and for a particle that moves as the target (its hemisphere
/// at every energy).
std::vector<EnergyRange> cone_energy_ranges(const Channel& ch, Outgoing x);

}  // namespace tamsor
