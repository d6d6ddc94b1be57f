/*
 * Turns the text of a two-column table into a StoppingTable in MeV and mg/cm2 units. The head line
 * is checked first and yields the particle and material names. The ion and both unit factors are
 * settled next, because each row is converted as it is read. The first failure ends the parse with
 * an error, so a partly filled table is never returned.
 */
#include "stopping/geant4_table.h"

#include <vector>

#include "stopping/table_text.h"
#include "text/text_lines.h"

namespace tamsor::stopping {
namespace {

/// The text after `key` up to the next tab or the end of the line.
std::string_view value_after(std::string_view line, std::string_view key) {
  // A missing key gives an empty view, the same result as a key with nothing after it.
  const auto at = line.find(key);
  if (at == std::string_view::npos) return {};
  std::string_view rest = line.substr(at + key.size());
  // With "Particle: proton\tMaterial: CD2" and the key "Particle:", the cut at the tab leaves "
  // proton", trimmed to "proton". Without a tab, find gives npos and substr keeps the whole rest.
  return trimmed(rest.substr(0, rest.find('\t')));
}

}  // namespace

bool looks_like_geant4(std::string_view bytes) {
  // Only the first line counts, so the two words further down do not qualify a file. Text without
  // a newline is taken whole.
  const std::string_view first = bytes.substr(0, bytes.find('\n'));
  return first.find("Particle:") != std::string_view::npos &&
         first.find("Material:") != std::string_view::npos;
}

// The match is exact and case-sensitive: "Proton" gives nothing, and the caller then needs the ion
// from the options.
std::optional<TableIon> geant4_particle(std::string_view name) {
  // Nuclear masses in u (CODATA 2018).
  if (name == "proton") return TableIon{1, 1.007276466621};
  if (name == "deuteron") return TableIon{1, 2.013553212745};
  if (name == "triton") return TableIon{1, 3.01550071621};
  if (name == "He3") return TableIon{2, 3.014932247175};
  if (name == "alpha") return TableIon{2, 4.001506179127};
  return std::nullopt;
}

TableResult parse_geant4_table(std::string_view bytes, const std::string& path,
                               const TableOptions& options) {
  const std::string format = "Geant4-style tables";
  const std::vector<std::string_view> lines = split_lines(bytes);
  if (lines.empty() || !looks_like_geant4(bytes))
    return table_error(path, 1, "no Geant4-style head (\"Particle: ...\tMaterial: ...\")");
  const std::string_view particle = value_after(lines[0], "Particle:");
  const std::string_view material = value_after(lines[0], "Material:");

  TableIon ion;
  if (options.ion) {
    const auto given = given_ion(options, path, format);
    if (const auto* bad = std::get_if<TableError>(&given)) return *bad;
    ion = std::get<TableIon>(given);
    const auto named = geant4_particle(particle);
    // Only the charge is compared, so the mass from the options stands even where it differs from
    // the named particle's. A name not known here cannot be checked and is accepted.
    if (named && named->z != ion.z)
      return table_error(path, 1, "the table is for a " + std::string(particle) + " (Z = " +
                                      std::to_string(named->z) + "), the options give Z = " +
                                      std::to_string(ion.z));
  } else if (const auto named = geant4_particle(particle)) {
    ion = *named;
  } else {
    return table_error(path, 1, "the particle " + quoted(particle) +
                                    " is not one of proton, deuteron, triton, He3, alpha: "
                                    "give the ion's Z and mass (u)");
  }
  if (!options.energy_unit)
    return table_error(path, 0, format + " do not state the unit of their energies: give it "
                                         "(e.g. MeV)");
  const auto factor = given_stopping_factor(options, std::nullopt, path, format);
  if (const auto* bad = std::get_if<TableError>(&factor)) return *bad;
  const double to_mg = std::get<double>(factor);
  // The conversion takes the ion's mass, so the ion must be settled before this point.
  const double mev_per_unit = to_mev(*options.energy_unit, ion.mass_u);

  StoppingTable table;
  table.path = path;
  table.format = TableFormat::geant4;
  table.program = "Geant4";
  table.ion_z = ion.z;
  table.ion_mass_u = ion.mass_u;
  table.material = options.material.empty() ? std::string(material) : options.material;
  table.density_g_cm3 = options.density_g_cm3;
  std::vector<int> row_lines;
  DecimalMarks marks;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    if (trimmed(lines[i]).empty()) continue;
    const std::vector<std::string_view> fields = fields_of(lines[i]);
    if (fields.size() != 2)
      return table_error(path, n, "not a line of two numbers (energy, dE/dx): " + quoted(lines[i]));
    if (auto bad = add_two_column_row(marks, fields, path, n, mev_per_unit, to_mg, table, row_lines)) return *bad;
  }
  if (auto bad = check_rows(path, table.rows, row_lines)) return *bad;
  return table;
}

}  // namespace tamsor::stopping
