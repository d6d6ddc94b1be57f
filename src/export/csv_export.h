// Result tables as comma-separated values (RFC 4180): a header line, then one
// line per result row, numbers as the program printed them, with the cone
// half angles of C and D, the branch of each row and the incident energy to
// the digits the head carries worked out from the head.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "export/cone.h"
#include "export/results_reader.h"
#include "text/csv_field.h"

namespace tamsor::xport {

/// The header line's column names, with their units.
const std::vector<std::string_view>& csv_columns();

/// The level energy of D as printed in the block, "0" for the ground state
/// (no excited-state record), "" when it was printed as asterisks.
std::string level_text(const Block& block);

/// Writes the header line and one line per row, each ended by CR LF.
void write_csv(std::ostream& out, const ResultsFile& results);

}  // namespace tamsor::xport
