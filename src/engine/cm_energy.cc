/*
 * Converts a projectile's laboratory kinetic energy to the c.m. value and back; the way back needs
 * a nonzero m_b.
 */
#include "engine/cm_energy.h"

#include <cmath>

namespace tamsor {

double cm_kinetic_energy(double m_a, double m_b, double t) {
  const double pair = m_a + m_b;
  const double w = std::sqrt(pair * pair + 2 * m_b * t);
  return 2 * m_b * t / (w + pair);
}

double lab_kinetic_energy(double m_a, double m_b, double t_cm) {
  return t_cm * (t_cm + 2 * (m_a + m_b)) / (2 * m_b);
}

}  // namespace tamsor
