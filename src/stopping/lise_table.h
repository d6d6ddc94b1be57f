// LISE++'s energy-loss tables: one head line of tab-separated pairs
// "Energy (MeV/u)k" / "m - method", then per energy (MeV/u) the energy again
// before each method's stopping power. The file states neither the ion nor
// the material nor the unit of the stopping.
#pragma once

#include <string>
#include <string_view>

#include "stopping/table_options.h"

namespace tamsor::stopping {

/// Whether the bytes start with LISE++'s head ("Energy (MeV/u)").
bool looks_like_lise(std::string_view bytes);

/// The table of one method (`options.lise_method`, else Ziegler's, see
/// `LiseMethod`), read from a LISE++ table. The options must give the ion
/// (its mass turns MeV/u into MeV) and the stopping unit, and the density
/// when that unit is per length; without them the reading is refused with a
/// message that says what to give. Ziegler's method takes its electronic and
/// nuclear parts from the file's methods 4 and 5 where it has them; another
/// method's stopping, which the file does not split, stands as electronic.
TableResult parse_lise_table(std::string_view bytes, const std::string& path,
                             const TableOptions& options);

}  // namespace tamsor::stopping
