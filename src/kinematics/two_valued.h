// Energy ranges with two-valued solutions.
#pragma once

namespace tamsor {

/// For each selected level of D: the threshold (reported when Q < -1e-7 MeV)
/// and the highest projectile energy at which C is confined to a forward cone,
/// reported on the screen and then in the response log.
/// Passed over, with no search, no report and blank.cone_limit_inv unchanged:
/// exothermic levels (Q > 1e-7 MeV) and elastic channels with m_A = m_D.
/// Bisection on the projectile energy T over [ethr, ethr + 10000] MeV, on the
/// sign of the solid-angle factor of C emitted backward in the c.m. system: a
/// negative factor (a cone at T) moves the lower bound up, a factor of 0 or
/// more the upper bound down. Stops on a negative factor once the bracket is
/// narrower than 1e-10 MeV, after at most 100 steps.
/// The limit is the last trial less 2.1e-6 MeV, so that it lies inside the cone
/// range; blank.cone_limit_inv = 1 / limit, or 1 / 9999.9999 ("no high energy
/// limit") when the limit is not below 9999.9999, or 0 without a report when no
/// trial sees a cone. It holds the value of the last level searched.
/// Leaves allgdt.ethr (threshold or 0), allgdt.q_value and blank.mass_mev(4) of
/// the last level, and the last trial in allgdt.lab_momentum, cm_beta, cm_gamma,
/// cm_energy, invariant_s, c_cm_energy, cd_cm_momentum and c_cm_beta.
void dblval(int i_proj, int i_target, int i_out, int i_res, int selected_count);

}  // namespace tamsor
