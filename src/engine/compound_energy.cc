#include "engine/compound_energy.h"

#include "engine/cm_energy.h"
#include "engine/frame.h"

namespace tamsor {

CompoundBeam compound_beam_energy(double m_a, double m_b, double m_compound, double ex) {
  CompoundBeam out;
  // S as a Q-value of A + B -> compound: each pair summed with its rounding kept.
  out.separation = exact_q(Masses{m_a, m_b, m_compound, 0});
  out.cm_kinetic = ex - out.separation;
  if (out.cm_kinetic >= 0) out.energy = lab_kinetic_energy(m_a, m_b, out.cm_kinetic);
  return out;
}

}  // namespace tamsor
