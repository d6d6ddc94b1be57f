// Threshold of an endothermic reaction.
#pragma once

namespace tamsor {

/// Finds the laboratory kinetic energy of A at which W = m_C + m_D by bisection
/// on T in [0, twice the non-relativistic threshold], at most 40 trials, tolerance
/// 1e-7 MeV on W. Sets allgdt.ethr and leaves the last trial in fields 3 to 6.
void thresh(int i_proj, int i_target, int i_out, int i_res);

/// Counts an energy below the threshold and reports it when the count is 1.
void belthr(double energy, double level_energy, int& counter);

}  // namespace tamsor
