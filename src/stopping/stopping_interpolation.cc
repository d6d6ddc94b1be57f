/*
 * Turns a table into a form ready for one ion, then answers stopping queries from it. The
 * preparation step has to run first: it checks rows and masses once and stores the energy scale
 * and the slopes of each interval, which the lookups then use without checking again. A query
 * multiplies the ion's energy by the scale, finds the interval around the result and adds the
 * electronic and nuclear parts.
 */
#include "stopping/stopping_interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "stopping/energy_loss.h"

namespace tamsor::stopping {

namespace {

std::string number(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.6g", v);
  return s;
}

/// The log-log slope of a part between two rows, NaN when either value is
/// not positive (that part is then interpolated linearly).
double slope(double v0, double v1, double e0, double e1) {
  // Negated comparisons send NaN here too, along with zero and negative values, for which the
  // logarithm has no use.
  if (!(v0 > 0) || !(v1 > 0)) return std::numeric_limits<double>::quiet_NaN();
  return std::log(v1 / v0) / std::log(e1 / e0);
}

/// One part at table energy e from the row it is measured from (e0, v0),
/// with the other end (e1, v1) for the linear case.
double part_at(double e, double e0, double v0, double e1, double v1, double k) {
  if (std::isnan(k)) return detail::stopping_in_interval_part(v0, v1, e0, e1, e);
  // For rows (1, 8) and (4, 4) the slope is ln 0.5 / ln 4 = -0.5, so e = 4 gives 8 * 4^-0.5 = 4,
  // the upper row's value.
  return v0 * std::pow(e / e0, k);
}

}  // namespace

double StoppingFor::lowest_energy_mev() const {
  return table->rows.front().energy_mev / energy_scale;
}

double StoppingFor::highest_energy_mev() const {
  return table->rows.back().energy_mev / energy_scale;
}

std::string energy_range_text(const StoppingFor& s) {
  return number(s.lowest_energy_mev()) + " .. " + number(s.highest_energy_mev()) + " MeV";
}

LossResult<StoppingFor> stopping_for(const StoppingTable& table, const Ion& ion, Beyond beyond) {
  const std::string where = table.path.empty() ? std::string("the stopping table") : table.path;
  if (table.rows.empty()) return LossError{where + ": the table has no rows"};
  if (table.ion_z != ion.z)
    return LossError{where + ": the table is for an ion of Z=" + std::to_string(table.ion_z) +
                     ", not for Z=" + std::to_string(ion.z)};
  if (!(ion.mass_u > 0) || !std::isfinite(ion.mass_u))
    return LossError{where + ": the ion's mass " + number(ion.mass_u) + " u is not positive"};
  if (!(table.ion_mass_u > 0) || !std::isfinite(table.ion_mass_u))
    return LossError{where + ": the table gives no positive ion mass"};
  // Strict increase keeps ln(e1 / e0) away from zero and lets the row lookup use a binary search.
  for (std::size_t i = 1; i < table.rows.size(); ++i)
    if (!(table.rows[i].energy_mev > table.rows[i - 1].energy_mev))
      return LossError{where + ": the table's energies do not increase"};
  // One part alone may be zero; only the sum must be positive, since it is divided by below.
  for (const StoppingRow& r : table.rows)
    if (!(r.energy_mev > 0) || !(r.total() > 0))
      return LossError{where + ": a row at " + number(r.energy_mev) +
                       " MeV has no positive energy or stopping"};

  StoppingFor s;
  s.table = &table;
  s.ion = ion;
  s.beyond = beyond;
  s.energy_scale = table.ion_mass_u / ion.mass_u;
  if (std::fabs(s.energy_scale - 1) > 1e-9) {
    s.scaling_note = "table for Z=" + std::to_string(table.ion_z) + ", " +
                     number(table.ion_mass_u) + " u used for " + number(ion.mass_u) +
                     " u at equal velocity (E x " + number(s.energy_scale) + ")";
  } else {
    // Snapped to exactly 1 so that an energy equal to a row's still compares equal after scaling.
    s.energy_scale = 1;
  }
  // A single row leaves no intervals; the empty table was refused above, so the subtraction cannot
  // wrap.
  s.intervals.resize(table.rows.size() - 1);
  for (std::size_t i = 0; i + 1 < table.rows.size(); ++i) {
    const StoppingRow& a = table.rows[i];
    const StoppingRow& b = table.rows[i + 1];
    s.intervals[i].slope_electronic = slope(a.electronic, b.electronic, a.energy_mev, b.energy_mev);
    s.intervals[i].slope_nuclear = slope(a.nuclear, b.nuclear, a.energy_mev, b.energy_mev);
  }
  const StoppingRow& first = table.rows.front();
  // Integrating dE / S under the square-root law gives 2 E_0 / S(E_0) in table energy; dividing by
  // the scale converts it to the ion's. With E_0 = 1, S = 4 and scale 0.5 this is 1.
  s.residual_range_mg_cm2 = 2 * first.energy_mev / first.total() / s.energy_scale;
  detail::prepare_interval_paths(s);
  return s;
}

namespace detail {

double stopping_in_interval_part(double v0, double v1, double e0, double e1, double e) {
  const double v = v0 + (v1 - v0) * ((e - e0) / (e1 - e0));
  // The clamp matters beyond the last row: a part falling from 2 at 10 to 0 at 20 would be -1 at
  // 25.
  return v > 0 ? v : 0;
}

double stopping_at_table_energy(const StoppingFor& s, double e) {
  const std::vector<StoppingRow>& rows = s.table->rows;
  const StoppingRow& first = rows.front();
  if (e < first.energy_mev) return first.total() * std::sqrt(e / first.energy_mev);
  // One row has no slope to extend, so its value holds at every higher energy.
  if (rows.size() == 1) return first.total();
  std::size_t i;
  if (e >= rows.back().energy_mev) {
    if (e == rows.back().energy_mev) return rows.back().total();
    i = rows.size() - 2;  // beyond the last row: the last interval's slopes
  } else {
    auto above = std::upper_bound(rows.begin(), rows.end(), e,
                                  [](double x, const StoppingRow& r) { return x < r.energy_mev; });
    // The last row at or below e: with rows 1, 2, 4 and e = 3 the search stops at index 2, giving
    // i = 1.
    i = static_cast<std::size_t>(above - rows.begin()) - 1;
    if (e == rows[i].energy_mev) return rows[i].total();
  }
  return stopping_in_interval(s, i, e);
}

double stopping_in_interval(const StoppingFor& s, std::size_t i, double e) {
  const StoppingRow& a = s.table->rows[i];
  const StoppingRow& b = s.table->rows[i + 1];
  const StoppingFor::Interval& iv = s.intervals[i];
  return part_at(e, a.energy_mev, a.electronic, b.energy_mev, b.electronic, iv.slope_electronic) +
         part_at(e, a.energy_mev, a.nuclear, b.energy_mev, b.nuclear, iv.slope_nuclear);
}

}  // namespace detail

double stopping_unchecked(const StoppingFor& s, double energy_mev) {
  // Only the energy is scaled; the helpers in detail expect table energies.
  return detail::stopping_at_table_energy(s, energy_mev * s.energy_scale);
}

LossResult<double> stopping_at(const StoppingFor& s, double energy_mev) {
  if (!(energy_mev > 0) || !std::isfinite(energy_mev))
    return LossError{"the energy " + number(energy_mev) + " MeV is not positive"};
  if (s.beyond == Beyond::refuse &&
      (energy_mev < s.lowest_energy_mev() || energy_mev > s.highest_energy_mev()))
    return LossError{"the energy " + number(energy_mev) + " MeV is outside the table " +
                     s.table->path + " (" + energy_range_text(s) + " for this ion)"};
  return stopping_unchecked(s, energy_mev);
}

}  // namespace tamsor::stopping
