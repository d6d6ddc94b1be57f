// A stopping table read from a file into one value: the format told from the
// content (or taken from the options), the file's own units turned into those
// of `StoppingTable`, and what the file does not state taken from the options.
//
//   TableOptions options;                       // SRIM states everything
//   TableResult got = read_stopping_table("1H_CD2.txt", options);
//   if (auto* bad = std::get_if<TableError>(&got)) { print bad->message(); }
//   const StoppingTable& table = std::get<StoppingTable>(got);
//
// The formats and what each needs in the options: docs/stopping-tables.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stopping/table_options.h"

namespace tamsor::stopping {

/// The format the bytes are in, by their content: SRIM's header or footer
/// lines, LISE++'s "Energy (MeV/u)" head, the Geant4-style head with
/// "Particle:" and "Material:", or lines of two numbers (plain). Nothing
/// when none fits.
std::optional<TableFormat> format_of(std::string_view bytes);

/// The table the bytes hold; `path` names them in messages. A file that is
/// not text (NUL or other control bytes: a binary file, such as the macOS
/// "._" AppleDouble files beside tables) is refused.
TableResult parse_stopping_table(std::string_view bytes, const std::string& path,
                                 const TableOptions& options);

/// The table in the file at `path`: read whole, then `parse_stopping_table`.
/// A file that cannot be read is an error naming it (line 0).
TableResult read_stopping_table(const std::string& path, const TableOptions& options);

/// The format's name ("SRIM", "LISE++", "Geant4", "plain") for messages.
std::string name_of(TableFormat format);

}  // namespace tamsor::stopping
