// Atomic mass tables in the column layouts of the 2012 and 2020 evaluations:
// whether a table reads as tamsor reads "mass12.dat", and the 2020 layout re-fitted
// into the 2012 one. Tables are taken as bytes (Latin-1 text; a line may end in
// CR LF) and nothing here touches a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text_lines.h"

namespace tamsor::table {

/// A table that does not read as intended: the 1-based line and why.
struct TableError {
  int line = 0;
  std::string reason;
};

/// What a table in the 2012 layout holds, as tamsor sees it.
struct TableSummary {
  std::string year;   ///< columns 16-19 of line 8, the edition in the reaction title
  int nuclides = 0;   ///< data lines from line 40 on
  int estimates = 0;  ///< of them, mass excesses with '#' for the point (not experimental)
};

/// The layout a table was found in by convert_table.
enum class Layout { ame2012, ame2020 };

/// Splits bytes into lines: a line ends at LF, one CR before it is dropped, and
/// a last line without a line end is still a line.
using tamsor::split_lines;

/// Checks that `bytes` reads as a mass table in the 2012 layout: 39 header lines
/// without a nuclide among them, a four-digit year in columns 16-19 of line 8,
/// then from line 40 one nuclide per line with integers Z (columns 10-14) and
/// A (15-19), ascending in A and within one A strictly ascending in Z, and in
/// columns 29-41 a mass excess that is a number or an estimate. Returns true
/// with `summary` filled, or false with the first fault in `error`.
bool check_table(std::string_view bytes, TableSummary& summary, TableError& error);

/// Rounds the decimal digits `fraction` to `decimals` digits, to nearest with
/// ties away from zero; a carry goes into the digits `integer` (which may start
/// with a sign and keep leading zeros, as the atomic-mass column does). Pure
/// text arithmetic, so no binary rounding enters the published digits.
void round_decimal(std::string& integer, std::string& fraction, int decimals);

/// A numeric field of the 2020 layout re-fitted into a field of the 2012
/// layout. `field` starts in column `from` and has its point (or the '#' of an
/// estimate) `decimals` places before its end; the result has `width_out`
/// characters with its point `decimals_out` places before the end, the digits
/// of the integer part right-justified before it and the decimals after it
/// (rounded by round_decimal when there are more than `decimals_out`). Blanks
/// stay blanks and a lone '*' stands just before the point, as in both files.
/// Returns false with a reason (naming columns) when the field is not a number
/// of that shape or does not fit.
bool refit_field(std::string_view field, int from, int decimals, int width_out,
                 int decimals_out, std::string& out, std::string& reason);

/// Writes a table in the 2012 layout into `out`: a table already in that layout
/// (check_table passes) unchanged, byte for byte; a table in the 2020 layout
/// (36 header lines) with its first 34 header lines, a note of the conversion,
/// the column head and units of the 2012 file, and every data line re-fitted
/// field by field. `layout` tells which was found. Returns false with the line
/// and the reason for anything else.
bool convert_table(std::string_view bytes, std::string& out, Layout& layout, TableError& error);

}  // namespace tamsor::table
