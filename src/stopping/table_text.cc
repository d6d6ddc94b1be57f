#include "stopping/table_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace tamsor::stopping {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The fields are views into `line`, so the text behind it must outlive them.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    // Trailing blanks leave `start` at the end of the line; without this test they would add an
    // empty field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
  return line;
}

NumberRead DecimalMarks::read(std::string_view field, int line) {
  // The grammar first, by hand: from_chars alone would take "1.5abc" up to
  // the letters, and accept "inf" and "nan".
  std::size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
  // Digits on both sides of the mark count together, so "5." and ".5" are numbers while "." and
  // "-" are not.
  std::size_t digits = 0;
  while (i < field.size() && is_digit(field[i])) ++i, ++digits;
  char mark = 0;
  std::size_t mark_at = 0;
  if (i < field.size() && (field[i] == '.' || field[i] == ',')) {
    mark = field[i];
    mark_at = i;
    ++i;
    while (i < field.size() && is_digit(field[i])) ++i, ++digits;
  }
  if (digits == 0) return {};
  if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < field.size() && is_digit(field[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return {};
  }
  if (i != field.size()) return {};
  // The mark is looked at only once the whole field fits the grammar, so a word or "1,2,3" cannot
  // fix it for the file. A number without a mark, such as "100", fits either kind of file and
  // fixes nothing.
  if (mark != 0) {
    if (mark_ == 0) {
      mark_ = mark;
      mark_line_ = line;
    } else if (mark != mark_) {
      return {NumberStatus::other_decimal_mark, 0};
    }
  }
  // from_chars takes neither a leading plus nor a decimal comma. For "+1,5" the plus is dropped,
  // which moves the mark from index 2 to index 1, and the text becomes "1.5". field[0] exists
  // because at least one digit was found.
  std::string text(field.substr(field[0] == '+' ? 1 : 0));
  if (mark == ',') text[mark_at - (field[0] == '+' ? 1 : 0)] = '.';
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for a double, such as "1e999", passes the grammar but fails here and counts
  // as not a number.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return {};
  return {NumberStatus::ok, value};
}

std::string DecimalMarks::mixed_reason(std::string_view field) const {
  // Meaningful only after read() has refused a field for its mark, since mark_ and mark_line_ are
  // set by then.
  const char* mine = mark_ == ',' ? "decimal commas" : "decimal points";
  const char* other = mark_ == ',' ? "a decimal point" : "a decimal comma";
  return "decimal commas and points mixed: " + quoted(field) + " has " + other +
         ", where the file has " + mine + " (from line " + std::to_string(mark_line_) + ")";
}

TableError table_error(const std::string& path, int line, std::string reason) {
  return TableError{path, line, std::move(reason)};
}

// The caller provides room for cells.size() numbers in `values`. On an error the cells before the
// bad one are already written.
std::optional<TableError> read_cells(DecimalMarks& marks, const std::vector<std::string_view>& cells,
                                     const std::string& path, int line, double* values) {
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const NumberRead read = marks.read(cells[c], line);
    if (read.status == NumberStatus::other_decimal_mark) return table_error(path, line, marks.mixed_reason(cells[c]));
    if (read.status != NumberStatus::ok) return table_error(path, line, quoted(cells[c]) + " is not a number");
    values[c] = read.value;
  }
  return std::nullopt;
}

std::optional<TableError> add_two_column_row(DecimalMarks& marks, const std::vector<std::string_view>& cells,
                                             const std::string& path, int line, double mev_per_unit,
                                             double to_mev_per_mg_cm2, StoppingTable& table,
                                             std::vector<int>& row_lines) {
  // Exactly two cells are expected, energy first and stopping second; the caller checks the count.
  double values[2];
  if (auto bad = read_cells(marks, cells, path, line, values)) return bad;
  StoppingRow row;
  row.energy_mev = values[0] * mev_per_unit;
  row.electronic = values[1] * to_mev_per_mg_cm2;
  // Reached only when both cells were read, so a bad line adds nothing. Rows and row_lines grow
  // together: the same index in both means the same row.
  table.rows.push_back(row);
  row_lines.push_back(line);
  return std::nullopt;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  std::size_t n = 0;
  for (char c : text) {
    // Counts bytes of the input, not of the output: 72 are kept and the 73rd becomes "...", even
    // if escapes have made the result longer.
    if (++n > 72) {
      out += "...";
      break;
    }
    const auto u = static_cast<unsigned char>(c);
    // Control characters and bytes beyond ASCII are written as escapes, so a tab shows as \x09 and
    // cannot upset the message. A UTF-8 letter gives one escape per byte.
    if (u < 0x20 || u >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::optional<TableError> check_rows(const std::string& path, const std::vector<StoppingRow>& rows,
                                     const std::vector<int>& row_lines) {
  if (rows.empty()) return table_error(path, 0, "no rows: the table holds no energies");
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const StoppingRow& row = rows[k];
    const int line = k < row_lines.size() ? row_lines[k] : 0;
    // Written as a negated comparison because NaN compares false with everything: `energy_mev <=
    // 0` would let it through.
    if (!(row.energy_mev > 0))
      return table_error(path, line, "energy " + number_text(row.energy_mev) +
                                         " MeV is not positive");
    // Equal energies are refused too. Log-log interpolation between rows divides by the log of the
    // ratio of their energies, which would be zero, and the binary search for a row needs them
    // sorted.
    if (k > 0 && !(row.energy_mev > rows[k - 1].energy_mev))
      return table_error(path, line,
                         "energies do not strictly increase: " + number_text(row.energy_mev) +
                             " MeV follows " + number_text(rows[k - 1].energy_mev) +
                             " MeV (line " + std::to_string(row_lines[k - 1]) + ")");
    // One part may be zero as long as the other is positive. The negated tests catch NaN, and the
    // test of the sum catches infinity.
    if (!(row.electronic >= 0) || !(row.nuclear >= 0) || !(row.total() > 0) ||
        !std::isfinite(row.total()))
      return table_error(path, line, "stopping power at " + number_text(row.energy_mev) +
                                         " MeV is not a positive finite number");
  }
  return std::nullopt;
}

std::variant<double, TableError> given_stopping_factor(const TableOptions& options,
                                                       std::optional<StoppingUnit> fallback,
                                                       const std::string& path,
                                                       const std::string& format) {
  // The user's unit wins over the format's fallback; with neither, the table is refused rather
  // than a unit assumed.
  const auto unit = options.stopping_unit ? options.stopping_unit : fallback;
  if (!unit)
    return table_error(path, 0,
                       format + " do not state the unit of their stopping powers: give it "
                                "(e.g. MeV/(mg/cm2), MeV/micron, keV/micron, MeV/mm)");
  // Stays 0 for units per mass, whose factors do not use it.
  double density = 0;
  switch (needs_of(*unit)) {
    case StoppingNeeds::nothing: break;
    case StoppingNeeds::density:
      if (!options.density_g_cm3)
        return table_error(path, 0,
                           "a stopping power in " + name_of(*unit) +
                               " needs the material's density (g/cm3), which " + format +
                               " do not state: give it");
      if (!(*options.density_g_cm3 > 0) || !std::isfinite(*options.density_g_cm3))
        return table_error(path, 0, "the density " + number_text(*options.density_g_cm3) +
                                        " g/cm3 is not a positive number");
      density = *options.density_g_cm3;
      break;
    // No option carries a mean atomic mass, so a unit per atom is refused even when the user names
    // it.
    case StoppingNeeds::mean_atomic_mass:
      return table_error(path, 0,
                         "a stopping power in " + name_of(*unit) +
                             " needs the material's mean atomic mass, which " + format +
                             " do not state");
  }
  // The 0 for the mean atomic mass is never divided by, as the one unit that uses it has returned
  // above. For MeV/mm at 2 g/cm3 the factor is 10 / 2000 = 0.005.
  return to_mev_per_mg_cm2(*unit, density, 0);
}

std::variant<TableIon, TableError> given_ion(const TableOptions& options, const std::string& path,
                                             const std::string& format) {
  if (!options.ion)
    return table_error(path, 0,
                       format + " do not name their ion: give its Z and mass (u)");
  // 118 is the charge number of the heaviest named element.
  if (options.ion->z < 1 || options.ion->z > 118)
    return table_error(path, 0, "the ion's Z " + std::to_string(options.ion->z) +
                                    " is not a charge number");
  if (!(options.ion->mass_u > 0) || !std::isfinite(options.ion->mass_u))
    return table_error(path, 0, "the ion's mass " + number_text(options.ion->mass_u) +
                                    " u is not a positive number");
  return *options.ion;
}

}  // namespace tamsor::stopping
