// The pieces every reader of stopping tables shares: the fields of a line,
// the numbers of a file written with either decimal mark (one for the whole
// file), the error value, and the checks a finished table must pass.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "stopping/message_number.h"
#include "stopping/stopping_table.h"
#include "stopping/table_options.h"

namespace tamsor::stopping {

/// The blank- or tab-separated fields of a line.
std::vector<std::string_view> fields_of(std::string_view line);

/// The line without leading and trailing blanks and tabs.
std::string_view trimmed(std::string_view line);

/// A number read from a field, or why not.
enum class NumberStatus { ok, not_a_number, other_decimal_mark };
struct NumberRead {
  NumberStatus status = NumberStatus::not_a_number;
  double value = 0;
};

/// The decimal mark of one file: SRIM writes the numbers of a whole file in
/// its locale, with points or with commas, never both. The first number with
/// a mark fixes it; a later number with the other mark is refused.
class DecimalMarks {
 public:
  /// `field` as a number: an optional sign, digits with at most one decimal
  /// mark, an optional exponent; nothing else (no blanks, no "inf").
  NumberRead read(std::string_view field, int line);
  /// Why a number with the other mark was refused, naming the line that set
  /// the file's mark.
  std::string mixed_reason(std::string_view field) const;

 private:
  char mark_ = 0;
  int mark_line_ = 0;
};

/// The numbers of the cells of row line `line`, in the file's decimal mark,
/// into `values` (as many as there are cells); an error naming the cell that
/// is not a number or carries the other mark.
std::optional<TableError> read_cells(DecimalMarks& marks, const std::vector<std::string_view>& cells,
                                     const std::string& path, int line, double* values);

/// The row of a two-column table on line `line`: its energy and stopping
/// (`cells`, in the file's units, turned into MeV and MeV/(mg/cm2) by the two
/// factors) appended to `table` and its line to `row_lines`; an error naming
/// the cell that is not a number.
std::optional<TableError> add_two_column_row(DecimalMarks& marks, const std::vector<std::string_view>& cells,
                                             const std::string& path, int line, double mev_per_unit,
                                             double to_mev_per_mg_cm2, StoppingTable& table,
                                             std::vector<int>& row_lines);

/// "FILE:LINE: REASON" as a value.
TableError table_error(const std::string& path, int line, std::string reason);

/// A field quoted for a message, cut to a readable length.
std::string quoted(std::string_view text);

/// The checks every table passes before it is returned: at least one row,
/// energies positive and strictly increasing, stopping powers finite and not
/// negative with a positive sum. `row_lines` gives each row's line in the file.
std::optional<TableError> check_rows(const std::string& path, const std::vector<StoppingRow>& rows,
                                     const std::vector<int>& row_lines);

/// The factor that turns the stopping of a file that does not state its unit
/// into MeV/(mg/cm2): the options' unit (else `fallback`, where the format
/// has one), with the options' density for a unit per length. An error when
/// the unit is missing, when its density is, or when it is per atom (these
/// files do not give the material's mean atomic mass). `format` names the
/// format in the message ("LISE++ tables").
std::variant<double, TableError> given_stopping_factor(const TableOptions& options,
                                                       std::optional<StoppingUnit> fallback,
                                                       const std::string& path,
                                                       const std::string& format);

/// The ion a file does not name, from the options, or an error saying so.
std::variant<TableIon, TableError> given_ion(const TableOptions& options, const std::string& path,
                                             const std::string& format);

}  // namespace tamsor::stopping
