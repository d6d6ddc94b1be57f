// A charged particle through matter: its energy after a path, the path that
// takes a given energy, the energy it had before a path, and its range, from
// a stopping table.
//
// Every result comes from the path function x(E_lo, E_hi) = integral of
// dE / S(E) from E_lo to E_hi: the path (mg/cm2) over which the energy runs
// down from E_hi to E_lo. Integrating 1/S over the energy, rather than dE/dx
// = -S(E) over the path, is the better-conditioned form: the integrand is
// smooth and positive between rows, the intervals between rows are summed
// once for the table (StoppingFor::intervals), and the energy out
// is then the root of x(E_out, E_in) = t, which Newton's method finds to
// rounding because dx/dE_out = -1/S(E_out) is known. Inside each interval
// between rows the integral is taken by 4-point Gauss-Legendre in ln E on
// equal steps, the number of steps doubled until doubling it once more moves
// the interval's path by less than 1e-12 relative (far inside the 1e-6 the
// results must keep when the steps are halved).
//
// A particle whose path reaches its range stops: the passage says stopped,
// with the depth at which it came to rest, and an energy out of 0 that is
// never to be used as an energy. The range includes the residual range below
// the table's first row (stopping proportional to the velocity there: 2 E_0 /
// S(E_0)). A particle that leaves the path with an energy below the table's
// first row is refused unless the table was made ready to extrapolate.
#pragma once

#include "stopping/stopping_interpolation.h"

namespace tamsor::stopping {

/// Which straggling a width was computed with: Bohr's formula from the
/// electrons crossed, SRIM's longitudinal range straggling turned into an
/// energy width, or none (no width asked or no data for one).
enum class StragglingModel { bohr, srim_table, none };

/// The particle after a path through matter.
struct Passage {
  double energy_in_mev = 0;
  double energy_out_mev = 0;        ///< 0 when stopped
  double path_mg_cm2 = 0;           ///< the areal density of the path (along the particle's line)
  bool stopped = false;             ///< stopped inside; then `stop_depth_mg_cm2` tells where
  double stop_depth_mg_cm2 = 0;     ///< along the path, from where it entered
  double straggling_sigma_mev = 0;  ///< energy straggling of this path, one standard deviation
  StragglingModel straggling = StragglingModel::none;
  double loss() const { return energy_in_mev - energy_out_mev; }
};

/// The path (mg/cm2) over which the ion's energy runs down from `energy_high`
/// to `energy_low` (0 <= energy_low <= energy_high); energy_low 0 gives the
/// range. Refused outside the table unless extrapolating (the residual range
/// below the first row is always allowed: it is how a particle comes to rest).
LossResult<double> path_between(const StoppingFor& s, double energy_low_mev,
                                double energy_high_mev);

/// The range (mg/cm2) of the ion at `energy_mev`.
LossResult<double> range_of(const StoppingFor& s, double energy_mev);

/// The ion entering a path of `path_mg_cm2` with `energy_in_mev`: its energy
/// out, or stopped with its depth. No straggling here (see straggling.h and
/// layer_stack.h).
LossResult<Passage> pass_through(const StoppingFor& s, double energy_in_mev, double path_mg_cm2);

/// The path (mg/cm2) over which the ion entering with `energy_in_mev` loses
/// `loss_mev` (0 <= loss <= energy_in; the whole energy gives the range).
LossResult<double> path_for_loss(const StoppingFor& s, double energy_in_mev, double loss_mev);

/// The energy the ion had before a path of `path_mg_cm2`, from its energy
/// `energy_out_mev` (> 0) after it: the inverse of pass_through, to 1e-12
/// relative. Refused when that energy is above the table (unless extrapolating).
LossResult<double> energy_before(const StoppingFor& s, double energy_out_mev, double path_mg_cm2);

namespace detail {
/// Fills `s.intervals[i].path_mg_cm2` and `.steps` for every interval of a
/// StoppingFor whose slopes are set (stopping_for calls it).
void prepare_interval_paths(StoppingFor& s);
/// path_between with every interval integrated afresh on `step_factor` times
/// the steps the table was prepared with: halving the steps is factor 2.
double path_with_step_factor(const StoppingFor& s, double energy_low_mev, double energy_high_mev,
                             int step_factor);
}  // namespace detail

}  // namespace tamsor::stopping
