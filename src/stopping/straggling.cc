#include "stopping/straggling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tamsor::stopping {

double bohr_sigma_mev(int z, double electrons_per_mg, double path_mg_cm2) {
  const double ze2 = z * e_squared_mev_cm;
  const double omega_squared =
      4 * std::numbers::pi * (ze2 * ze2) * (electrons_per_mg * path_mg_cm2);
  return std::sqrt(omega_squared);
}

LossResult<double> range_straggling_mg_cm2(const StoppingFor& s, double energy_mev) {
  const std::vector<StoppingRow>& rows = s.table->rows;
  for (const StoppingRow& r : rows)
    if (!r.longitudinal_straggling || !(*r.longitudinal_straggling > 0))
      return LossError{"the table " + s.table->path + " gives no longitudinal straggling"};
  const double e = energy_mev * s.energy_scale;
  if (rows.size() < 2 || e < rows.front().energy_mev || e > rows.back().energy_mev)
    return LossError{"the straggling of the table " + s.table->path + " ends at its rows (" +
                     energy_range_text(s) + " for this ion)"};
  auto above = std::upper_bound(rows.begin(), rows.end(), e,
                                [](double x, const StoppingRow& r) { return x < r.energy_mev; });
  if (above == rows.end()) return *rows.back().longitudinal_straggling;
  const StoppingRow& b = *above;
  const StoppingRow& a = *(above - 1);
  const double k = std::log(*b.longitudinal_straggling / *a.longitudinal_straggling) /
                   std::log(b.energy_mev / a.energy_mev);
  // The table's widths are those of its own ion. At equal velocity the
  // range variance sigma_R^2 = integral of (dOmega^2/dx) / S^3 dE over the
  // ion's energy, dE_ion = dE_table / scale, is the table's over the scale:
  // the width goes with the square root of it (the range itself with the
  // scale).
  return *a.longitudinal_straggling * std::pow(e / a.energy_mev, k) / std::sqrt(s.energy_scale);
}

LossResult<double> srim_sigma_mev(const StoppingFor& s, const Passage& passage) {
  if (passage.stopped) return LossError{"no energy straggling for a particle that stopped"};
  const LossResult<double> in = range_straggling_mg_cm2(s, passage.energy_in_mev);
  if (auto* e = std::get_if<LossError>(&in)) return *e;
  const LossResult<double> out = range_straggling_mg_cm2(s, passage.energy_out_mev);
  if (auto* e = std::get_if<LossError>(&out)) return *e;
  const double sin = std::get<double>(in);
  const double sout = std::get<double>(out);
  const double depth_variance = sin * sin - sout * sout;
  if (!(depth_variance > 0)) return 0.0;
  return stopping_unchecked(s, passage.energy_out_mev) * std::sqrt(depth_variance);
}

LossResult<double> passage_sigma_mev(const StoppingFor& s, StragglingModel model, double electrons_per_mg,
                                     const Passage& passage) {
  switch (model) {
    case StragglingModel::none:
      return 0.0;
    case StragglingModel::bohr:
      if (!(electrons_per_mg > 0)) return LossError{"Bohr's straggling needs the layer's electrons per mg"};
      // The electrons met up to where it stopped, or along the whole path.
      return bohr_sigma_mev(s.ion.z, electrons_per_mg,
                            passage.stopped ? passage.stop_depth_mg_cm2 : passage.path_mg_cm2);
    case StragglingModel::srim_table:
      if (passage.stopped) return 0.0;
      return srim_sigma_mev(s, passage);
  }
  return 0.0;
}

}  // namespace tamsor::stopping
