// The c.m. frame of one level and projectile energy from the invariants, in
// closed form: every momentum from the Kallen function of its pair, so that no
// difference of two large energies decides a small momentum (radiative capture
// into a heavy nucleus just above its threshold, inverse kinematics).
#pragma once

#include "engine/cm_frame.h"
#include "engine/reaction.h"

namespace tamsor {

/// The c.m. momentum of a pair of rest energies m1, m2 at total c.m. energy w,
/// sqrt((w - m1 - m2)(w + m1 + m2)(w - m1 + m2)(w + m1 - m2)) / (2 w); 0 when
/// w lies below m1 + m2 by rounding.
double pair_momentum(double w, double m1, double m2);

/// The frame of projectile momentum p for the rest energies m, as frame_at
/// gives it, from the invariants: s = m_A^2 + m_B^2 + 2 m_B E_A, W = sqrt(s),
/// beta = p / (E_A + m_B), gamma = (E_A + m_B) / W, p*_AB = p m_B / W,
/// p*_CD = pair_momentum(W, m_C, m_D), every c.m. energy sqrt(m^2 + p*^2).
/// The caller decides the threshold: below it p*_CD comes out 0.
CmFrame closed_form_frame(const Masses& m, double p);

}  // namespace tamsor
