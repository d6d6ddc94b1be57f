/*
 * Recognises and reads a tab-separated table whose columns come in pairs, an energy and one
 * method's stopping power. The head is read first into a list of methods and one common energy
 * unit; from it the wanted method's column is chosen. The ion and the conversion factors then come
 * from the options, and only after that are the rows converted, each checked against the width of
 * the head. Errors name the line, and the finished rows go through check_rows before the table is
 * returned.
 */
#include "stopping/lise_table.h"

#include <cmath>
#include <optional>
#include <vector>

#include "stopping/table_text.h"
#include "text/text_lines.h"

namespace tamsor::stopping {
namespace {

/// The tab-separated cells of a line, each without its padding; the empty
/// cell after the closing tab is dropped.
std::vector<std::string_view> cells_of(std::string_view line) {
  // start moves one past each tab, so "a<tab>b<tab>" gives a, b and an empty cell, which the last
  // loop drops. An empty cell between two others stays, since dropping it would shift the columns
  // after it.
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find('\t', start);
    if (end == std::string_view::npos) end = line.size();
    cells.push_back(trimmed(line.substr(start, end - start)));
    start = end + 1;
  }
  while (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

// Ends at the bracket, so that the unit after it can be read and judged on its own.
constexpr std::string_view energy_head = "Energy (";

struct Column {
  int method = -1;   // LISE++'s number of the method
  std::string name;  // as the head writes it
};

}  // namespace

// A tab on the first line is required as well as the opening words. Without a line feed the whole
// text counts as the first line.
bool looks_like_lise(std::string_view bytes) {
  return bytes.substr(0, energy_head.size()) == energy_head &&
         bytes.substr(0, bytes.find('\n')).find('\t') != std::string_view::npos;
}

TableResult parse_lise_table(std::string_view bytes, const std::string& path,
                             const TableOptions& options) {
  const std::vector<std::string_view> lines = split_lines(bytes);
  const std::string format = "LISE++ tables";
  if (lines.empty()) return table_error(path, 0, "no rows: the file is empty");

  // The head: pairs of "Energy (MeV/u)k" and "m - method".
  const std::vector<std::string_view> head = cells_of(lines[0]);
  // Each method owns two cells, so an odd count means that a pair is broken.
  if (head.empty() || head.size() % 2 != 0)
    return table_error(path, 1, "LISE++'s head is pairs of an energy and a method, not " +
                                    std::to_string(head.size()) + " cells");
  std::optional<EnergyUnit> energy_unit;
  std::vector<Column> columns;
  for (std::size_t k = 0; k < head.size(); k += 2) {
    const std::string_view energy = head[k];
    const auto close = energy.find(')');
    if (energy.substr(0, energy_head.size()) != energy_head || close == std::string_view::npos)
      return table_error(path, 1, "not an energy head of LISE++: " + quoted(energy));
    const std::string_view unit_text = energy.substr(energy_head.size(), close - energy_head.size());
    const auto unit = energy_unit_named(unit_text);
    if (!unit) return table_error(path, 1, "energy unit " + quoted(unit_text) + " not known");
    // A single factor, mev_per_unit, converts the energies of all rows, so the pairs cannot differ
    // in unit.
    if (energy_unit && *energy_unit != *unit)
      return table_error(path, 1, "the methods' energies are in different units");
    energy_unit = unit;
    const std::string_view method = head[k + 1];
    const auto dash = method.find(" - ");
    // A separate object from the one that reads the rows, so the method numbers have no part in
    // judging the rows' decimal marks.
    DecimalMarks digits;
    const NumberRead number =
        dash == std::string_view::npos ? NumberRead{} : digits.read(trimmed(method.substr(0, dash)), 1);
    // A whole number from 0 to 99 makes the cast to int below exact.
    if (number.status != NumberStatus::ok || number.value < 0 || number.value > 99 ||
        number.value != std::floor(number.value))
      return table_error(path, 1, "not a method head of LISE++ (\"N - name\"): " + quoted(method));
    // The first " - " splits the cell and its three characters are skipped; a later one stays part
    // of the name.
    columns.push_back({static_cast<int>(number.value), std::string(trimmed(method.substr(dash + 3)))});
  }
  if (options.energy_unit && *options.energy_unit != *energy_unit)
    return table_error(path, 1, "the table's energies are in " + name_of(*energy_unit) +
                                    ", the options give " + name_of(*options.energy_unit));

  const LiseMethod chosen = options.lise_method ? *options.lise_method : default_lise_method;
  const int wanted = static_cast<int>(chosen);
  // Gives an index into columns, not into cells; if a method number occurs twice, the first column
  // wins.
  auto column_of = [&](int method) -> std::optional<std::size_t> {
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (columns[c].method == method) return c;
    return std::nullopt;
  };
  // Needed even when the rows take their values from methods 4 and 5, because this column's name
  // goes into table.program.
  const auto total_column = column_of(wanted);
  if (!total_column)
    return table_error(path, 1, "the table has no column of method " + std::to_string(wanted));
  // Ziegler's electronic and nuclear parts, where the file gives them.
  std::optional<std::size_t> electronic_column, nuclear_column;
  if (chosen == LiseMethod::ziegler) {
    electronic_column = column_of(4);
    nuclear_column = column_of(5);
    // The two parts are used as a pair or not at all. With only one of them the row would lack the
    // other part, so the total column is taken instead.
    if (!electronic_column || !nuclear_column) electronic_column = nuclear_column = std::nullopt;
  }

  const auto ion = given_ion(options, path, format);
  if (const auto* bad = std::get_if<TableError>(&ion)) return *bad;
  // The nullopt stands where parse_plain_table passes a default unit: here the options have to
  // name the stopping unit.
  const auto factor = given_stopping_factor(options, std::nullopt, path, format);
  if (const auto* bad = std::get_if<TableError>(&factor)) return *bad;
  const double to_mg = std::get<double>(factor);
  // For energies per u the ion's mass enters the factor: 10 MeV/u of an ion of 30 u is 300 MeV.
  const double mev_per_unit = to_mev(*energy_unit, std::get<TableIon>(ion).mass_u);

  StoppingTable table;
  table.path = path;
  table.format = TableFormat::lise;
  table.program = "LISE++ (" + columns[*total_column].name + ")";
  table.ion_z = std::get<TableIon>(ion).z;
  table.ion_mass_u = std::get<TableIon>(ion).mass_u;
  table.material = options.material;
  table.density_g_cm3 = options.density_g_cm3;
  // Grows in step with table.rows, so that check_rows can name the line of a row.
  std::vector<int> row_lines;
  DecimalMarks marks;
  int n = 1;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Counted before blank lines are skipped, so n stays the line's number in the file.
    ++n;
    if (trimmed(lines[i]).empty()) continue;
    const std::vector<std::string_view> cells = cells_of(lines[i]);
    if (cells.size() != head.size())
      return table_error(path, n, (cells.size() < head.size() ? "row cut short: " : "a row of ") +
                                      std::to_string(cells.size()) + " cells, where the head has " +
                                      std::to_string(head.size()));
    std::vector<double> values(cells.size());
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // One DecimalMarks serves all rows, which lets it report a cell written with the other
      // decimal mark.
      const NumberRead read = marks.read(cells[c], n);
      if (read.status == NumberStatus::other_decimal_mark)
        return table_error(path, n, marks.mixed_reason(cells[c]));
      if (read.status != NumberStatus::ok)
        return table_error(path, n, quoted(cells[c]) + " is not a number");
      values[c] = read.value;
    }
    // The energies stand in the even cells and must equal the first exactly, as one row's energy
    // is taken from values[0] alone. c / 2 turns a cell into its column: cell 4 belongs to column
    // 2.
    for (std::size_t c = 2; c < cells.size(); c += 2)
      if (values[c] != values[0])
        return table_error(path, n, "the energy before method " +
                                        std::to_string(columns[c / 2].method) + " (" +
                                        quoted(cells[c]) + ") is not the row's energy " +
                                        quoted(cells[0]));
    StoppingRow row;
    row.energy_mev = values[0] * mev_per_unit;
    if (electronic_column) {
      // Column k keeps its stopping in cell 2k + 1, so column 2 is read from cell 5.
      row.electronic = values[2 * *electronic_column + 1] * to_mg;
      row.nuclear = values[2 * *nuclear_column + 1] * to_mg;
    } else {
      row.electronic = values[2 * *total_column + 1] * to_mg;
    }
    table.rows.push_back(row);
    row_lines.push_back(n);
  }
  if (auto bad = check_rows(path, table.rows, row_lines)) return *bad;
  return table;
}

}  // namespace tamsor::stopping
