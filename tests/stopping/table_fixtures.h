// Stopping tables built in code with a known law, for checks against closed
// forms: constant stopping, a power law, a power law with a nuclear part.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "stopping/stopping_table.h"

namespace tamsor::stopping::fixtures {

/// Rows at energies spaced by `ratio` from `e_low` to at most `e_high`
/// (MeV) and one at `e_high`, the electronic and nuclear stopping (MeV/(mg/cm2)) given by the
/// functions, for an ion of charge z and mass m (u).
inline StoppingTable table_of(std::function<double(double)> electronic,
                              std::function<double(double)> nuclear, double e_low, double e_high,
                              double ratio, int z = 1, double mass_u = 1,
                              std::string path = "fixture.txt") {
  StoppingTable t;
  t.path = std::move(path);
  t.ion_z = z;
  t.ion_mass_u = mass_u;
  t.material = "fixture";
  for (double e = e_low; e <= e_high * (1 + 1e-12); e *= ratio) {
    StoppingRow r;
    r.energy_mev = e;
    r.electronic = electronic(e);
    r.nuclear = nuclear(e);
    t.rows.push_back(r);
  }
  if (t.rows.back().energy_mev < e_high * (1 - 1e-12)) {  // the last row at e_high itself
    StoppingRow r;
    r.energy_mev = e_high;
    r.electronic = electronic(e_high);
    r.nuclear = nuclear(e_high);
    t.rows.push_back(r);
  }
  return t;
}

inline double zero(double) { return 0; }

}  // namespace tamsor::stopping::fixtures
