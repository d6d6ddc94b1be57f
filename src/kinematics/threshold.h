// Threshold of an endothermic reaction.
#pragma once

namespace tamsor {

/// Threshold of an endothermic reaction (allgdt.q_value < 0): the laboratory
/// kinetic energy T of the projectile at which the c.m. energy W reaches the
/// rest energy M of the outgoing particle and the residual nucleus.
/// Bisection on T over [0, hi], hi = -2 Q (m_A + m_B) / m_B (twice the
/// non-relativistic threshold), doubled first (at most 200 times, no state kept)
/// while W at T = hi is still below M by 1e-7 MeV or more, so that thresholds far
/// above it (light projectiles making heavy particles) lie inside the bracket:
/// W > M moves the upper bound down to T, W < M the lower bound up.
/// Stops when |W - M| < 1e-7 MeV, after at most 40 trials. Leaves allgdt.ethr =
/// the last trial T, and the motion of the c.m. system at that trial in
/// allgdt.lab_momentum, allgdt.cm_energy, allgdt.cm_beta and allgdt.cm_gamma.
/// When the 40 trials run out it reports " Possible offset in ethr of: " with
/// the remaining W - M (screen, then response log) and keeps the last trial.
void thresh(int i_proj, int i_target, int i_out, int i_res);

/// The threshold report: an empty record and " Threshold for ... MeV level is ... MeV",
/// on the screen and then in the response log.
void threshold_report(double level_energy);

/// Counts an energy below the threshold and reports it when the count is 1.
void belthr(double energy, double level_energy, int& counter);

}  // namespace tamsor
