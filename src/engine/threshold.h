// The threshold of an endothermic reaction, in closed form.
#pragma once

#include "engine/reaction.h"

namespace tamsor {

/// The threshold of the channel in closed form, ((m_C + m_D)^2 - (m_A + m_B)^2)
/// / (2 m_B), written as -Q (m_A + m_B + m_C + m_D) / (2 m_B) so that no large
/// squares cancel; 0 for Q >= 0.
inline double closed_form_threshold(const Channel& ch) {
  if (!(ch.q < 0)) return 0;
  const Masses& m = ch.m;
  return -ch.q * (m.a + m.b + m.c + m.d) / (2 * m.b);
}

}  // namespace tamsor
