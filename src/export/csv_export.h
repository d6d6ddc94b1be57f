// Result tables as comma-separated values (RFC 4180): a header line, then one
// line per result row, numbers as the program printed them.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "export/results_reader.h"

namespace tamsor::xport {

enum class Branch { single, forward, backward };

std::string_view branch_name(Branch b);  // "single", "forward", "backward"

/// Branch of every row of a block. Inside a forward cone one laboratory angle of
/// C belongs to two c.m. angles; the backward solution is the one whose Jacobian
/// factor is negative. A row with a positive Jacobian of C is "forward" when the
/// block has a backward row, and every other row is "single" (the results file
/// does not show the cone itself).
std::vector<Branch> classify_branches(const Block& block);

/// The header line's column names, with their units.
const std::vector<std::string_view>& csv_columns();

/// One CSV field: quoted (with doubled quotes) when it holds a comma, a quote,
/// a line break or leading or trailing blanks; as it is otherwise.
std::string csv_field(std::string_view s);

/// The level energy of D as printed in the block, "0" for the ground state
/// (no excited-state record), "" when it was printed as asterisks.
std::string level_text(const Block& block);

/// Writes the header line and one line per row, each ended by CR LF.
void write_csv(std::ostream& out, const ResultsFile& results);

}  // namespace tamsor::xport
