// The c.m. frame of one channel and projectile momentum from the invariants:
// every momentum from the Kallen function of its pair, so that no difference
// of two large energies decides a small momentum (radiative capture into a
// heavy nucleus just above its threshold, inverse kinematics, scattering at
// the lowest energies).
#pragma once

#include "engine/cm_frame.h"
#include "engine/reaction.h"

namespace tamsor {

/// Laboratory momentum of a projectile of rest energy m and kinetic energy t
/// (MeV), sqrt(t^2 + 2 t m).
double lab_momentum(double t, double m);

/// Q = (m_A + m_B) - (m_C + m_D) with only the last subtraction rounded (each
/// pair summed with its rounding error kept): wherever the two pair sums are
/// within a factor 2 their difference is exact, and Q keeps every digit its
/// doubles give, where (m_B + m_A) - (m_D + m_C) rounds to u (m_A + m_B).
double exact_q(const Masses& m);

/// The c.m. momentum of a pair of rest energies m1, m2 at total c.m. energy w,
/// sqrt((w - m1 - m2)(w + m1 + m2)(w - m1 + m2)(w + m1 - m2)) / (2 w); 0 when
/// w lies below m1 + m2 by rounding.
double pair_momentum(double w, double m1, double m2);

/// The frame of projectile momentum p for the channel ch: s = m_A^2 + m_B^2 +
/// 2 m_B E_A, W = sqrt(s), beta = p / (E_A + m_B), gamma = (E_A + m_B) / W,
/// p*_AB = p m_B / W, every c.m. energy sqrt(m^2 + p*^2). The c.m. momentum of
/// C and D is pair_momentum(W, m_C, m_D); in scattering (ch.scattering) it is
/// p*_AB when every level is 0, and otherwise takes W - m_C - m_D as the c.m.
/// kinetic energy T* = 2 m_B T / (W + m_A + m_B) plus Q, T = p^2 / (E_A + m_A),
/// which no cancellation touches; so does any channel within
/// tolerance::near_threshold_of_w of its threshold, with Q from exact_q. The
/// caller decides the threshold: below it
/// p*_CD comes out 0.
CmFrame frame_of(const Channel& ch, double p);

}  // namespace tamsor
