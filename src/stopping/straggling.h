// The energy straggling of a particle over a path: Bohr's width from the
// electrons crossed, or SRIM's from its longitudinal range straggling.
//
// Bohr: Omega^2 = 4 pi (Z e^2)^2 n_e dx, e^2 = 1.43996e-13 MeV cm, n_e dx the
// electrons per cm2 along the path (electrons per mg times the path in
// mg/cm2). It is independent of the energy: the high-velocity limit.
//
// SRIM: its column gives sigma_R(E), the spread of the range of an ion of
// energy E. Over a path from E_in to E_out the spread of the depth at which
// the energy has fallen to E_out is sigma_x^2 = sigma_R(E_in)^2 -
// sigma_R(E_out)^2 (the fluctuations of the two parts of the range add), and
// a spread of depth at E_out is a spread of energy through the stopping
// there: sigma_E = S(E_out) sqrt(sigma_R(E_in)^2 - sigma_R(E_out)^2), 0
// when the difference is not positive. sigma_R is interpolated log-log
// between rows, like the stopping; for another nuclide at equal velocity it
// is the table's over sqrt(m_table / m_ion), as the variance of a range made
// by the fluctuations of the loss scales, so that a column built by Bohr's
// law gives back Bohr's width for every nuclide of the Z.
#pragma once

#include "stopping/energy_loss.h"

namespace tamsor::stopping {

/// e^2 in MeV cm.
inline constexpr double e_squared_mev_cm = 1.43996e-13;

/// Bohr's energy straggling (MeV, one sigma) of a particle of charge `z`
/// over `path_mg_cm2` of matter with `electrons_per_mg`.
double bohr_sigma_mev(int z, double electrons_per_mg, double path_mg_cm2);

/// SRIM's longitudinal range straggling (mg/cm2) of the ion at its energy,
/// interpolated; refused when the table gives none or out of range.
LossResult<double> range_straggling_mg_cm2(const StoppingFor& s, double energy_mev);

/// SRIM's energy straggling (MeV, one sigma) over a passage that did not
/// stop: S(E_out) sqrt(sigma_R(E_in)^2 - sigma_R(E_out)^2).
LossResult<double> srim_sigma_mev(const StoppingFor& s, const Passage& passage);

/// The energy straggling (MeV, one sigma) of one passage by `model`: none, 0;
/// Bohr's over the path, or up to where the particle stopped, from
/// `electrons_per_mg` (refused when that is not known); SRIM's, 0 for a
/// particle that stopped.
LossResult<double> passage_sigma_mev(const StoppingFor& s, StragglingModel model, double electrons_per_mg,
                                     const Passage& passage);

}  // namespace tamsor::stopping
