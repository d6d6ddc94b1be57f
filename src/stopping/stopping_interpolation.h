// The stopping power of a table at any energy of the ion, and the table made
// ready for one ion.
//
// Between two rows each part of the stopping (electronic, nuclear) is
// interpolated log-log: S(E) = S_i (E / E_i)^k with k = ln(S_i+1 / S_i) /
// ln(E_i+1 / E_i), so a power law is carried exactly and at a row the row's
// own value comes out. A part that is zero at either end of its interval is
// interpolated linearly instead. The total is the sum of the two parts.
//
// A table computed for one nuclide serves another of the same charge at equal
// velocity: the ion's energy E is looked up at E_table = E * m_table / m_ion,
// and the stopping per areal density is the table's unchanged.
//
// Beyond the rows (only on request, `Beyond::extrapolate`): above the last row
// each part goes on with the log-log slope of the last two rows; below the
// first row the stopping is taken proportional to the velocity, S(E) = S(E_0)
// sqrt(E / E_0), the low-velocity law of electronic stopping. The same law
// below the first row gives the residual range 2 E_0 / S(E_0) with which a
// particle is followed to rest (see energy_loss.h).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "stopping/stopping_table.h"

namespace tamsor::stopping {

/// The particle that crosses the matter: its charge number and mass (u).
struct Ion {
  int z = 0;
  double mass_u = 0;
};

/// What to do with an energy beyond the table's rows.
enum class Beyond { refuse, extrapolate };

/// Why a stopping or a passage could not be computed: an energy beyond the
/// table (with its range in the message), a table of another Z, a thickness
/// that is not a finite non-negative number, a path parallel to a layer.
struct LossError {
  std::string message;
};

template <class T>
using LossResult = std::variant<T, LossError>;

/// A table ready for one ion: the table itself (not owned: it must outlive
/// this value), the factor that turns the ion's energy into the table's
/// (m_table / m_ion), what to do beyond the rows, and the path (mg/cm2) the
/// ion crosses while its energy runs down each interval between rows, so that
/// every passage sums whole intervals and integrates only the partial ones.
struct StoppingFor {
  const StoppingTable* table = nullptr;
  Ion ion;
  double energy_scale = 1;
  Beyond beyond = Beyond::refuse;
  /// Empty when the table was made for this very nuclide; otherwise a line
  /// such as "table for Z=12, 30 u used for 31 u at equal velocity (E x 0.967742)".
  std::string scaling_note;
  /// One interval between rows i and i+1, made ready: the log-log slopes of
  /// its two parts (NaN where a part is interpolated linearly), the path
  /// (mg/cm2, in the ion's energy: the table's path divided by energy_scale)
  /// over which the energy runs down the whole interval, and the number of
  /// Gauss-Legendre steps in ln E that gave it.
  struct Interval {
    double slope_electronic = 0;
    double slope_nuclear = 0;
    double path_mg_cm2 = 0;
    int steps = 1;
  };
  std::vector<Interval> intervals;  ///< one fewer than the table's rows
  /// The range (mg/cm2) at each row's energy: the residual range below the
  /// first row and the paths of the intervals below the row, summed.
  std::vector<double> range_at_row;
  /// The residual range below the first row, 2 E_0 / S(E_0) in the ion's energy.
  double residual_range_mg_cm2 = 0;

  /// The ion's energies (MeV) the table's first and last rows stand for.
  double lowest_energy_mev() const;
  double highest_energy_mev() const;
};

/// The table made ready for `ion`: refused when the table is for another Z,
/// when the ion's mass or the table's is not positive, or when the table has
/// no rows. A table whose mass differs from the ion's by more than 1e-9
/// relative serves it at equal velocity and says so in `scaling_note`.
LossResult<StoppingFor> stopping_for(const StoppingTable& table, const Ion& ion,
                                     Beyond beyond = Beyond::refuse);

/// The total stopping (MeV per mg/cm2) of the ion at its energy `energy_mev`:
/// refused outside the table's rows unless the table was made ready with
/// `Beyond::extrapolate`; the message gives the table's range in the ion's
/// energy and the file.
LossResult<double> stopping_at(const StoppingFor& s, double energy_mev);

/// The same without the range check, for energies known to be inside (or
/// for the extrapolation): used by the stepper on every step.
double stopping_unchecked(const StoppingFor& s, double energy_mev);

/// "E_lo .. E_hi MeV" of the ion, for messages.
std::string energy_range_text(const StoppingFor& s);

namespace detail {
/// The stopping at a table energy (MeV of the table's ion), by the rules
/// above: inside the rows, or beyond them by the extrapolation.
double stopping_at_table_energy(const StoppingFor& s, double table_energy_mev);
/// The same, by the interpolation of interval `i` (rows i and i+1; the last
/// interval also serves above the last row). Needs at least two rows.
double stopping_in_interval(const StoppingFor& s, std::size_t i, double table_energy_mev);
/// A part that is zero at an end of its interval (e0, v0) .. (e1, v1),
/// interpolated linearly at e, never below zero.
double stopping_in_interval_part(double v0, double v1, double e0, double e1, double e);
}  // namespace detail

}  // namespace tamsor::stopping
