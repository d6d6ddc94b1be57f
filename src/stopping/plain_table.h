// The plain two-column table: per line an ion energy and its total stopping
// power, separated by blanks or a tab; lines starting with '#' are comments
// and blank lines are skipped. Energies are in MeV and stopping powers in
// MeV/(mg/cm2) unless the options name other units.
#pragma once

#include <string>
#include <string_view>

#include "stopping/table_options.h"

namespace tamsor::stopping {

/// Whether the first line that is neither blank nor a comment holds two numbers.
bool looks_like_plain(std::string_view bytes);

/// The table of a plain two-column file. The stopping is total, and stands
/// as electronic (nuclear 0). The file names no ion: the options must give
/// its Z and mass; a stopping unit per length needs the density.
TableResult parse_plain_table(std::string_view bytes, const std::string& path,
                              const TableOptions& options);

}  // namespace tamsor::stopping
