// Result tables as comma-separated values (RFC 4180): a header line, then one
// line per result row, numbers as the program printed them, with the cone
// half angles of C and D, the branch of each row and the incident energy to
// the digits the head carries worked out from the head. The columns are those
// of report/result_columns.h, shared by name with tamsor-calc.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "export/cone.h"
#include "export/results_reader.h"
#include "report/result_columns.h"

namespace tamsor::xport {

/// The columns of the CSV, in the header's order.
const std::vector<result_columns::Id>& csv_columns();

/// The level energy of D as printed in the block, "0" for the ground state
/// (no excited-state record), "" when it was printed as asterisks.
std::string level_text(const Block& block);

/// Writes the header line and one line per row, each ended by CR LF.
void write_csv(std::ostream& out, const ResultsFile& results);

}  // namespace tamsor::xport
