// A charged particle through matter: its energy after a layer, the thickness
// that takes a given energy, the energy it had before a layer, where it
// stops, and the straggling of its energy, from a stopping table. The stopping
// is interpolated log-log between the table's rows; the path is integrated by
// steps chosen so that halving them changes the result by less than 1e-6
// relative.
#pragma once

#include <optional>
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

/// A table ready for one ion: the table itself, and the factor that turns the
/// ion's energy into the table's (m_table / m_ion: a table for one nuclide
/// serves another of its Z at equal velocity).
struct StoppingFor {
  const StoppingTable* table = nullptr;
  double energy_scale = 1;
  Beyond beyond = Beyond::refuse;
};

/// One layer of matter: its areal density (mg/cm2) along its normal, and the
/// electrons per mg of it (for Bohr's straggling; 0 when unknown).
struct Layer {
  std::string name;
  double areal_density_mg_cm2 = 0;
  double electrons_per_mg = 0;
  double tilt_deg = 0;  ///< angle between the layer's normal and the beam
};

/// Which straggling a width was computed with.
enum class StragglingModel { bohr, srim_table, none };

/// The particle after a path through matter.
struct Passage {
  double energy_in_mev = 0;
  double energy_out_mev = 0;         ///< 0 when stopped
  double path_mg_cm2 = 0;            ///< the areal density crossed along the path
  bool stopped = false;              ///< stopped inside; then `stop_depth_mg_cm2` tells where
  double stop_depth_mg_cm2 = 0;      ///< along the path
  double straggling_sigma_mev = 0;   ///< energy straggling, one standard deviation
  StragglingModel straggling = StragglingModel::none;
  double loss() const { return energy_in_mev - energy_out_mev; }
};

/// Why a passage could not be computed: an energy beyond the table (with
/// its range in the message), a table of another Z, a thickness that is not
/// a finite non-negative number.
struct LossError {
  std::string message;
};

template <class T>
using LossResult = std::variant<T, LossError>;

}  // namespace tamsor::stopping
