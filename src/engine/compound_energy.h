// The projectile energy that puts the compound system of A + B (B at rest) at
// a given excitation energy of the compound nucleus: its invariant mass is
// W = M_compound + Ex, so the c.m. kinetic energy is T* = Ex - S with the
// separation energy S = m_A + m_B - M_compound of A from the compound, and the
// projectile energy T = T* (T* + 2 (m_A + m_B)) / (2 m_B). In radiative
// capture, A + B -> D + gamma, the compound nucleus is D.
#pragma once

#include <optional>

namespace tamsor {

/// What an excitation energy of the compound nucleus asks of the beam.
struct CompoundBeam {
  /// The projectile's kinetic energy (MeV); absent when the level lies below
  /// the energy of A and B at rest (Ex < S), which no beam reaches.
  std::optional<double> energy;
  double cm_kinetic = 0;  ///< T* = Ex - S (MeV), negative below the A + B threshold
  double separation = 0;  ///< S = m_A + m_B - M_compound (MeV), only its last subtraction rounded
};

/// The beam energy for the excitation energy ex (MeV) of the compound nucleus
/// of rest energy m_compound (ground state), formed from the projectile m_a on
/// the target m_b at rest. Ex = S is the threshold, T = 0.
CompoundBeam compound_beam_energy(double m_a, double m_b, double m_compound, double ex);

}  // namespace tamsor
