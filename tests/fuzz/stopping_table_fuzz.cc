// The stopping-table readers (SRIM, LISE++, Geant4-style, plain), each told
// from the content: the first byte of the input chooses whether the options
// name the ion, the units and the density a file may not state. A table that
// is read has rows with strictly increasing positive energies and finite,
// non-negative stopping powers; anything else is an error with a reason.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "stopping/read_stopping_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using namespace tamsor::stopping;
  TableOptions options;
  if (data[0] & 1) {
    options.ion = TableIon{1, 1.007276466621};
    options.stopping_unit = StoppingUnit::mev_per_micron;
    options.energy_unit = EnergyUnit::mev;
    options.density_g_cm3 = 1.06;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const TableResult got = parse_stopping_table(bytes, "fuzz", options);
  if (const auto* t = std::get_if<StoppingTable>(&got)) {
    FUZZ_CHECK(!t->rows.empty());
    for (std::size_t k = 0; k < t->rows.size(); ++k) {
      const StoppingRow& r = t->rows[k];
      FUZZ_CHECK(r.energy_mev > 0 && std::isfinite(r.energy_mev));
      FUZZ_CHECK(std::isfinite(r.electronic) && r.electronic >= 0);
      FUZZ_CHECK(std::isfinite(r.nuclear) && r.nuclear >= 0);
      if (k > 0) FUZZ_CHECK(t->rows[k - 1].energy_mev < r.energy_mev);
    }
  } else {
    FUZZ_CHECK(!std::get<TableError>(got).reason.empty());
  }
  return 0;
}
