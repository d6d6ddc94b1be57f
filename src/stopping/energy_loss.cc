#include "stopping/energy_loss.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace tamsor::stopping {

namespace {

std::string number(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.9g", v);
  return s;
}

// 4-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double gl_node[4] = {-0.86113631159405257522, -0.33998104358485626480,
                               0.33998104358485626480, 0.86113631159405257522};
constexpr double gl_weight[4] = {0.34785484513745385737, 0.65214515486254614263,
                                 0.65214515486254614263, 0.34785484513745385737};

/// The change of the whole interval's path below which its steps are taken
/// as converged, and the most steps one interval is given.
constexpr double interval_convergence = 1e-12;
constexpr int most_steps = 1 << 14;
/// Step in ln E above the last row (extrapolation).
constexpr double step_above_table = 0.02;

/// The table path (table energies, table path units: the path of the table's
/// own ion) over table energies [exp(ua), exp(ub)] by interval `i`'s
/// interpolation: the integral of E / S(E) d(ln E) on `n` equal steps.
double gauss_path(const StoppingFor& s, std::size_t i, double ua, double ub, int n) {
  const StoppingRow& r0 = s.table->rows[i];
  const StoppingRow& r1 = s.table->rows[i + 1];
  const StoppingFor::Interval& iv = s.intervals[i];
  const double u0 = std::log(r0.energy_mev);
  const bool log_e = !std::isnan(iv.slope_electronic);
  const bool log_n = !std::isnan(iv.slope_nuclear);
  const double h = (ub - ua) / n;
  double sum = 0;
  for (int j = 0; j < n; ++j) {
    const double centre = ua + (j + 0.5) * h;
    for (int q = 0; q < 4; ++q) {
      const double u = centre + 0.5 * h * gl_node[q];
      const double e = std::exp(u);
      // The log-log interpolation S_i (E / E_i)^k as exp(k (u - u_i)); a part
      // that is zero at an end, linearly (as stopping_in_interval does).
      const double se = log_e ? r0.electronic * std::exp(iv.slope_electronic * (u - u0))
                              : detail::stopping_in_interval_part(r0.electronic, r1.electronic,
                                                                  r0.energy_mev, r1.energy_mev, e);
      const double sn = log_n ? r0.nuclear * std::exp(iv.slope_nuclear * (u - u0))
                              : detail::stopping_in_interval_part(r0.nuclear, r1.nuclear,
                                                                  r0.energy_mev, r1.energy_mev, e);
      sum += gl_weight[q] * (e / (se + sn));
    }
  }
  return sum * (0.5 * h);
}

/// The interval of the rows holding table energy e (E_i <= e < E_i+1; the
/// last interval for e at or above its lower row).
std::size_t interval_of(const StoppingFor& s, double e) {
  const std::vector<StoppingRow>& rows = s.table->rows;
  auto above = std::upper_bound(rows.begin(), rows.end(), e,
                                [](double x, const StoppingRow& r) { return x < r.energy_mev; });
  std::size_t i = above == rows.begin() ? 0 : static_cast<std::size_t>(above - rows.begin()) - 1;
  return std::min(i, rows.size() - 2);
}

/// Steps for part [ua, ub] of interval i: its share of the interval's steps.
int partial_steps(const StoppingFor& s, std::size_t i, double ua, double ub, int factor) {
  const std::vector<StoppingRow>& rows = s.table->rows;
  const double width = std::log(rows[i + 1].energy_mev) - std::log(rows[i].energy_mev);
  const int steps = s.intervals[i].steps * factor;
  return std::max(1, static_cast<int>(std::ceil(steps * ((ub - ua) / width))));
}

/// The path (in the ion's mg/cm2) over which the energy runs down from table
/// energy b to table energy a, 0 <= a <= b; factor 0: whole intervals from
/// the prepared table, otherwise integrated afresh on factor times the steps.
double path_table(const StoppingFor& s, double a, double b, int factor) {
  const std::vector<StoppingRow>& rows = s.table->rows;
  const double e0 = rows.front().energy_mev;
  const double top = rows.back().energy_mev;
  const double scale = s.energy_scale;
  double path = 0;
  if (a < e0) {
    // Below the first row the stopping is S0 sqrt(E / E0): the path is
    // 2 sqrt(E0) / S0 (sqrt(hi) - sqrt(a)).
    const double hi = std::min(b, e0);
    path += 2 * std::sqrt(e0) / rows.front().total() * (std::sqrt(hi) - std::sqrt(a)) / scale;
  }
  const double lo = std::max(a, e0);
  const double hi = std::min(b, top);
  const int f = factor == 0 ? 1 : factor;
  if (lo < hi) {
    const std::size_t i_lo = interval_of(s, lo);
    std::size_t i_hi = interval_of(s, hi);
    if (i_hi > i_lo && hi == rows[i_hi].energy_mev) --i_hi;  // hi on a row: the interval below it
    auto part = [&](std::size_t i, double x, double y) {
      if (factor == 0 && x == rows[i].energy_mev && y == rows[i + 1].energy_mev)
        return s.intervals[i].path_mg_cm2;
      const double ux = std::log(x);
      const double uy = std::log(y);
      return gauss_path(s, i, ux, uy, partial_steps(s, i, ux, uy, f)) / scale;
    };
    if (i_lo == i_hi) {
      path += part(i_lo, lo, hi);
    } else {
      path += part(i_lo, lo, rows[i_lo + 1].energy_mev);
      for (std::size_t i = i_lo + 1; i < i_hi; ++i)
        path += part(i, rows[i].energy_mev, rows[i + 1].energy_mev);
      path += part(i_hi, rows[i_hi].energy_mev, hi);
    }
  }
  if (b > top) {
    const double from = std::max(a, top);
    const double ua = std::log(from);
    const double ub = std::log(b);
    const int n = f * std::max(1, static_cast<int>(std::ceil((ub - ua) / step_above_table)));
    path += gauss_path(s, rows.size() - 2, ua, ub, n) / scale;
  }
  return path;
}

/// A single-row table has constant stopping above its row.
double path_ion(const StoppingFor& s, double a_ion, double b_ion, int factor = 0) {
  const double scale = s.energy_scale;
  const std::vector<StoppingRow>& rows = s.table->rows;
  if (rows.size() == 1) {
    const double e0 = rows.front().energy_mev;
    const double s0 = rows.front().total();
    const double a = a_ion * scale;
    const double b = b_ion * scale;
    double path = 0;
    if (a < e0) path += 2 * std::sqrt(e0) / s0 * (std::sqrt(std::min(b, e0)) - std::sqrt(a));
    if (b > e0) path += (b - std::max(a, e0)) / s0;
    return path / scale;
  }
  return path_table(s, a_ion * scale, b_ion * scale, factor);
}

/// The range of the ion at its energy: the range at the row below and the
/// path of the part of the interval above it (by path_ion outside the rows).
double range_ion(const StoppingFor& s, double e_ion) {
  const std::vector<StoppingRow>& rows = s.table->rows;
  const double e = e_ion * s.energy_scale;
  if (rows.size() < 2 || e <= rows.front().energy_mev || e > rows.back().energy_mev)
    return path_ion(s, 0, e_ion);
  const std::size_t i = interval_of(s, e);
  if (e == rows[i].energy_mev) return s.range_at_row[i];
  return s.range_at_row[i] + path_ion(s, rows[i].energy_mev / s.energy_scale, e_ion);
}

bool finite_non_negative(double x) { return std::isfinite(x) && x >= 0; }

std::optional<LossError> outside(const StoppingFor& s, double energy_mev, const char* what) {
  if (s.beyond == Beyond::extrapolate) return std::nullopt;
  if (energy_mev < s.lowest_energy_mev() || energy_mev > s.highest_energy_mev())
    return LossError{std::string(what) + " " + number(energy_mev) + " MeV is outside the table " +
                     s.table->path + " (" + energy_range_text(s) + " for this ion)"};
  return std::nullopt;
}

std::optional<LossError> bad_energy(double energy_mev, const char* what) {
  if (!(energy_mev > 0) || !std::isfinite(energy_mev))
    return LossError{std::string(what) + " " + number(energy_mev) +
                     " MeV is not a positive number"};
  return std::nullopt;
}

std::optional<LossError> bad_path(double path_mg_cm2) {
  if (!finite_non_negative(path_mg_cm2))
    return LossError{"the path " + number(path_mg_cm2) +
                     " mg/cm2 is not a finite non-negative number"};
  return std::nullopt;
}

/// Newton's method on a monotone function of the energy, kept inside a
/// bracket [lo, hi] by bisection: `residual(e)` with its derivative
/// `slope(e)`, the root returned to rounding.
template <class Residual, class Slope>
double solve(double lo, double hi, double guess, Residual residual, Slope slope) {
  double e = std::clamp(guess, lo, hi);
  for (int iteration = 0; iteration < 200; ++iteration) {
    const double r = residual(e);
    if (r == 0) return e;
    // residual increases with e for both uses below
    if (r > 0)
      hi = e;
    else
      lo = e;
    double next = e - r / slope(e);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::fabs(next - e) <= 1e-15 * e || hi - lo <= 4e-16 * hi) return next;
    e = next;
  }
  return e;
}

}  // namespace

namespace detail {

void prepare_interval_paths(StoppingFor& s) {
  const std::vector<StoppingRow>& rows = s.table->rows;
  for (std::size_t i = 0; i < s.intervals.size(); ++i) {
    const double ua = std::log(rows[i].energy_mev);
    const double ub = std::log(rows[i + 1].energy_mev);
    int n = 1;
    double coarse = gauss_path(s, i, ua, ub, n);
    double fine = coarse;
    while (n < most_steps) {
      fine = gauss_path(s, i, ua, ub, 2 * n);
      n *= 2;
      if (std::fabs(fine - coarse) <= interval_convergence * fine) break;
      coarse = fine;
    }
    s.intervals[i].steps = n;
    s.intervals[i].path_mg_cm2 = fine / s.energy_scale;
  }
  s.range_at_row.assign(rows.size(), s.residual_range_mg_cm2);
  for (std::size_t i = 0; i < s.intervals.size(); ++i)
    s.range_at_row[i + 1] = s.range_at_row[i] + s.intervals[i].path_mg_cm2;
}

double path_with_step_factor(const StoppingFor& s, double energy_low_mev, double energy_high_mev,
                             int step_factor) {
  return path_ion(s, energy_low_mev, energy_high_mev, std::max(1, step_factor));
}

}  // namespace detail

LossResult<double> path_between(const StoppingFor& s, double energy_low_mev,
                                double energy_high_mev) {
  if (auto e = bad_energy(energy_high_mev, "the energy")) return *e;
  if (!finite_non_negative(energy_low_mev) || energy_low_mev > energy_high_mev)
    return LossError{"the lower energy " + number(energy_low_mev) +
                     " MeV is not between 0 and the upper " + number(energy_high_mev) + " MeV"};
  if (auto e = outside(s, energy_high_mev, "the energy")) return *e;
  if (energy_low_mev > 0)
    if (auto e = outside(s, energy_low_mev, "the energy")) return *e;
  if (energy_low_mev == 0) return range_ion(s, energy_high_mev);
  return path_ion(s, energy_low_mev, energy_high_mev);
}

LossResult<double> range_of(const StoppingFor& s, double energy_mev) {
  return path_between(s, 0, energy_mev);
}

LossResult<Passage> pass_through(const StoppingFor& s, double energy_in_mev, double path_mg_cm2) {
  if (auto e = bad_energy(energy_in_mev, "the energy in")) return *e;
  if (auto e = bad_path(path_mg_cm2)) return *e;
  if (auto e = outside(s, energy_in_mev, "the energy in")) return *e;
  Passage p;
  p.energy_in_mev = energy_in_mev;
  p.path_mg_cm2 = path_mg_cm2;
  if (path_mg_cm2 == 0) {
    p.energy_out_mev = energy_in_mev;
    return p;
  }
  const double range = range_ion(s, energy_in_mev);
  if (path_mg_cm2 >= range) {
    p.stopped = true;
    p.stop_depth_mg_cm2 = range;
    p.energy_out_mev = 0;
    return p;
  }
  if (s.beyond == Beyond::refuse && range - s.residual_range_mg_cm2 < path_mg_cm2)
    return LossError{"the particle of " + number(energy_in_mev) + " MeV leaves " +
                     number(path_mg_cm2) + " mg/cm2 with an energy below the table " +
                     s.table->path + " (" + energy_range_text(s) + " for this ion)"};
  // x(e, E_in) - t decreases with e; its negative increases, for `solve`.
  const double guess = energy_in_mev - stopping_unchecked(s, energy_in_mev) * path_mg_cm2;
  p.energy_out_mev = solve(
      0, energy_in_mev, guess > 0 ? guess : 0.5 * energy_in_mev,
      [&](double e) { return path_mg_cm2 - path_ion(s, e, energy_in_mev); },
      [&](double e) { return 1 / stopping_unchecked(s, e); });
  if (!(p.energy_out_mev > 0)) {  // below rounding of the range: at rest
    p.stopped = true;
    p.stop_depth_mg_cm2 = range;
    p.energy_out_mev = 0;
  }
  return p;
}

LossResult<double> path_for_loss(const StoppingFor& s, double energy_in_mev, double loss_mev) {
  if (auto e = bad_energy(energy_in_mev, "the energy in")) return *e;
  if (!finite_non_negative(loss_mev) || loss_mev > energy_in_mev)
    return LossError{"the loss " + number(loss_mev) + " MeV is not between 0 and the energy in " +
                     number(energy_in_mev) + " MeV"};
  return path_between(s, energy_in_mev - loss_mev, energy_in_mev);
}

LossResult<double> energy_before(const StoppingFor& s, double energy_out_mev, double path_mg_cm2) {
  if (auto e = bad_energy(energy_out_mev, "the energy out")) return *e;
  if (auto e = bad_path(path_mg_cm2)) return *e;
  if (auto e = outside(s, energy_out_mev, "the energy out")) return *e;
  if (path_mg_cm2 == 0) return energy_out_mev;
  double hi;
  if (s.beyond == Beyond::refuse) {
    hi = s.highest_energy_mev();
    if (path_ion(s, energy_out_mev, hi) < path_mg_cm2)
      return LossError{"the energy before " + number(path_mg_cm2) +
                       " mg/cm2 of a particle leaving with " + number(energy_out_mev) +
                       " MeV is above the table " + s.table->path + " (" + energy_range_text(s) +
                       " for this ion)"};
  } else {
    hi = 2 * energy_out_mev;
    while (path_ion(s, energy_out_mev, hi) < path_mg_cm2) {
      hi *= 2;
      if (!std::isfinite(hi)) return LossError{"no finite energy before the path"};
    }
  }
  const double guess = energy_out_mev + stopping_unchecked(s, energy_out_mev) * path_mg_cm2;
  return solve(
      energy_out_mev, hi, guess,
      [&](double e) { return path_ion(s, energy_out_mev, e) - path_mg_cm2; },
      [&](double e) { return 1 / stopping_unchecked(s, e); });
}

}  // namespace tamsor::stopping
