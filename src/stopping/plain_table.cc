/*
 * Recognises and reads a text table with an ion energy and a stopping power on each line. The
 * parser settles the ion and both conversion factors from the options before it looks at a row,
 * converts the rows in file order, and has check_rows judge them together at the end. Recognition
 * and parsing share one rule for skipped lines.
 */
#include "stopping/plain_table.h"

#include <vector>

#include "stopping/table_text.h"
#include "text/text_lines.h"

namespace tamsor::stopping {
namespace {

bool skipped(std::string_view line) {
  // Trimmed first, so an indented '#' also starts a comment. The empty test must precede front(),
  // which is undefined on an empty view.
  const std::string_view text = trimmed(line);
  return text.empty() || text.front() == '#';
}

}  // namespace

bool looks_like_plain(std::string_view bytes) {
  for (std::string_view line : split_lines(bytes)) {
    if (skipped(line)) continue;
    const std::vector<std::string_view> fields = fields_of(line);
    DecimalMarks marks;
    // The first data line alone decides. A bad line further down is left to the parser, which can
    // name it.
    return fields.size() == 2 && marks.read(fields[0], 1).status == NumberStatus::ok &&
           marks.read(fields[1], 1).status == NumberStatus::ok;
  }
  return false;
}

TableResult parse_plain_table(std::string_view bytes, const std::string& path,
                              const TableOptions& options) {
  const std::string format = "plain tables";
  const auto ion = given_ion(options, path, format);
  if (const auto* bad = std::get_if<TableError>(&ion)) return *bad;
  const auto factor =
      given_stopping_factor(options, StoppingUnit::mev_per_mg_cm2, path, format);
  if (const auto* bad = std::get_if<TableError>(&factor)) return *bad;
  const double to_mg = std::get<double>(factor);
  const EnergyUnit energy_unit = options.energy_unit ? *options.energy_unit : EnergyUnit::mev;
  const double mev_per_unit = to_mev(energy_unit, std::get<TableIon>(ion).mass_u);

  StoppingTable table;
  table.path = path;
  table.format = TableFormat::plain;
  table.ion_z = std::get<TableIon>(ion).z;
  table.ion_mass_u = std::get<TableIon>(ion).mass_u;
  table.material = options.material;
  table.density_g_cm3 = options.density_g_cm3;
  const std::vector<std::string_view> lines = split_lines(bytes);
  std::vector<int> row_lines;
  DecimalMarks marks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Taken from the index, so skipped lines count and messages give the line's number in the
    // file.
    const int n = static_cast<int>(i) + 1;
    if (skipped(lines[i])) continue;
    const std::vector<std::string_view> fields = fields_of(lines[i]);
    if (fields.size() != 2)
      return table_error(path, n, "not a line of two numbers (energy, stopping): " +
                                      quoted(trimmed(lines[i])));
    if (auto bad = add_two_column_row(marks, fields, path, n, mev_per_unit, to_mg, table, row_lines)) return *bad;
  }
  if (auto bad = check_rows(path, table.rows, row_lines)) return *bad;
  return table;
}

}  // namespace tamsor::stopping
