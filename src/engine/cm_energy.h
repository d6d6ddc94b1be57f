// The kinetic energy of the entrance channel in the c.m. system, T* = W - m_A -
// m_B, and the projectile energy it means. Both come from the invariant
//   W^2 - (m_A + m_B)^2 = 2 m_B T,
// written as T* (W + m_A + m_B) = 2 m_B T, so that neither subtracts two large
// energies: just above the threshold of a heavy pair T* keeps every digit.
#pragma once

namespace tamsor {

/// T* = 2 m_B T / (W + m_A + m_B), W = sqrt((m_A + m_B)^2 + 2 m_B T), for the
/// projectile of rest energy m_a and kinetic energy t on the target m_b at
/// rest (MeV).
double cm_kinetic_energy(double m_a, double m_b, double t);

/// The projectile energy of the c.m. kinetic energy t_cm, T = T* (T* + 2 (m_A +
/// m_B)) / (2 m_B), from W = T* + m_A + m_B (MeV).
double lab_kinetic_energy(double m_a, double m_b, double t_cm);

}  // namespace tamsor
