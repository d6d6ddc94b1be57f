/*
 * Reads a SRIM table line by line as a small state machine and converts nothing until the last
 * line is in. read gives each line to take_line, which passes it to the composition block, the
 * footer block or the taker for its kind; these store what they find or refuse it. finish then
 * asks for the required parts, compares the options with the file, gets the mean atomic mass from
 * the footer, checks the other factors and converts the rows. The first error ends the reading. A
 * SrimReader serves one read, as its fields are not reset.
 */
#include "stopping/srim_table.h"

#include <cmath>
#include <optional>
#include <vector>

#include "stopping/table_text.h"
#include "text/text_lines.h"

namespace tamsor::stopping {
namespace {

/// How far a factor of SRIM's footer (five digits, SRIM's own constants) may
/// stand from this reader's conversion, relative.
constexpr double footer_agreement = 1e-3;
/// How far a density given in the options may stand from the header's, relative.
constexpr double given_density_agreement = 1e-3;

/// SRIM's Lindhard-Scharff-Schiott reduced units, as it names them.
constexpr std::string_view lss_units = "L.S.S. reduced units";

// substr stops at the end of the text, so a text shorter than the prefix compares unequal and
// needs no test of its own.
bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}
// Wants at least three characters, so a lone '-' or '=' does not pass for a ruler.
bool rule_of(std::string_view text, char c) {
  if (text.size() < 3) return false;
  for (char x : text)
    if (x != c) return false;
  return true;
}

/// A length with its unit, as a row writes a range or a straggling width.
struct RawLength {
  double value = 0;
  LengthUnit unit = LengthUnit::angstrom;
};

/// A row as written, in the file's units: the stopping unit and the density
/// may stand after the rows (a header moved to the end), so the conversion
/// waits until the whole file is read.
struct RawRow {
  // Kept so that check_rows, which runs after the whole file is read, can still point at the line.
  int line = 0;
  double energy = 0;
  EnergyUnit energy_unit = EnergyUnit::mev;
  double electronic = 0;
  double nuclear = 0;
  RawLength range, longitudinal, lateral;
};

// One line of the footer: a stopping in the header's unit times `factor` is the stopping in
// `unit`. `text` keeps the unit as the file writes it, for messages.
struct FooterFactor {
  int line = 0;
  double factor = 0;
  StoppingUnit unit = StoppingUnit::mev_per_mg_cm2;
  std::string text;
};

/// The reading of one file: what its lines have given so far.
class SrimReader {
 public:
  // Holds a view and two references and copies nothing, so the bytes, the path and the options
  // must outlive the reader.
  SrimReader(std::string_view bytes, const std::string& path, const TableOptions& options)
      : bytes_(bytes), path_(path), options_(options) {}

  TableResult read();

 private:
  // The block the next line belongs to. Header lines and rows both fall under none, which is why
  // they may come in either order.
  enum class Block { none, composition, footer };

  std::optional<TableError> take_line(std::string_view line, int n);
  std::optional<TableError> take_composition(std::string_view text, int n);
  std::optional<TableError> take_footer(std::string_view text, int n);
  std::optional<TableError> take_ion(std::string_view text, int n);
  std::optional<TableError> take_density(std::string_view text, int n);
  std::optional<TableError> take_row(const std::vector<std::string_view>& fields, int n);
  // Writes `out` only when the field reads as a number; otherwise the returned error uses `what`
  // to name the field.
  std::optional<TableError> number(std::string_view field, int n, const char* what, double& out);
  TableResult finish(int last_line);
  TableError error(int n, std::string reason) const { return table_error(path_, n, std::move(reason)); }

  std::string_view bytes_;
  const std::string& path_;
  const TableOptions& options_;
  // Shared by header, composition, rows and footer, so a change of decimal mark between them can
  // be noticed.
  DecimalMarks marks_;
  Block block_ = Block::none;

  std::string program_;
  std::optional<TableIon> ion_;
  int ion_line_ = 0;
  std::optional<double> density_;
  std::optional<double> atoms_per_cm3_;
  int density_line_ = 0;
  bool gas_ = false;
  std::vector<MaterialElement> composition_;
  // Stored as text and judged in finish, because the L.S.S. units are accepted there without being
  // a StoppingUnit.
  std::optional<std::string> unit_text_;
  int unit_line_ = 0;
  // Two flags, so that finish can tell a file without the footer from one that ends inside it.
  bool footer_seen_ = false;
  bool footer_closed_ = false;
  std::vector<FooterFactor> factors_;
  std::vector<RawRow> rows_;
};

std::optional<TableError> SrimReader::number(std::string_view field, int n, const char* what,
                                             double& out) {
  const NumberRead read = marks_.read(field, n);
  if (read.status == NumberStatus::other_decimal_mark) return error(n, marks_.mixed_reason(field));
  if (read.status != NumberStatus::ok)
    return error(n, std::string(what) + " " + quoted(field) + " is not a number");
  out = read.value;
  return std::nullopt;
}

TableResult SrimReader::read() {
  const std::vector<std::string_view> lines = split_lines(bytes_);
  int n = 0;
  // n counts from 1 and ends as the number of the last line, which finish uses for messages about
  // a file cut short.
  for (std::string_view line : lines) {
    ++n;
    if (auto bad = take_line(line, n)) return *bad;
  }
  return finish(n);
}

std::optional<TableError> SrimReader::take_line(std::string_view line, int n) {
  const std::string_view text = trimmed(line);
  if (text.empty()) return std::nullopt;
  // An open block takes its lines before the general tests, since a line of '=' closes a block
  // here but is a mere ruler outside.
  if (block_ == Block::composition) return take_composition(text, n);
  if (block_ == Block::footer) return take_footer(text, n);

  if (starts_with(text, "=")) {
    if (contains(text, "Target") && contains(text, "Composition")) {
      // Refused because the elements of both blocks would end up in the same composition_.
      if (!composition_.empty()) return error(n, "a second target composition");
      block_ = Block::composition;
    } else if (!rule_of(text, '=')) return error(n, "not a line of a SRIM table: " + quoted(text));
    return std::nullopt;
  }
  if (rule_of(text, '-')) return std::nullopt;  // the rulers under the column heads and the rows
  if (starts_with(text, "---")) {
    // The 2013 ruler has blanks between its dashes.
    for (char c : text)
      if (c != '-' && c != ' ') return error(n, "not a line of a SRIM table: " + quoted(text));
    return std::nullopt;
  }
  if (starts_with(text, "SRIM version")) {
    // The program is the text behind the arrow or, without one, behind the 12 characters of "SRIM
    // version".
    const auto arrow = text.find("--->");
    program_ = std::string(trimmed(arrow == std::string_view::npos ? text.substr(12)
                                                                   : text.substr(arrow + 4)));
    return std::nullopt;
  }
  // These lines are recognised but not kept. They must be listed, because an unknown line is an
  // error at the end of this function.
  if (starts_with(text, "Calculation using") || starts_with(text, "Calc. date") ||
      starts_with(text, "Disk File Name") || starts_with(text, "Bragg Correction") ||
      starts_with(text, "See bottom of Table") || starts_with(text, "(C)"))
    return std::nullopt;
  if (starts_with(text, "Ion") && contains(text, "dE/dx")) return std::nullopt;     // column heads
  if (starts_with(text, "Energy") && contains(text, "Elec.")) return std::nullopt;  // column heads
  if (starts_with(text, "Ion =")) return take_ion(text, n);
  if (starts_with(text, "Target Density =") || starts_with(text, "Density ="))
    return take_density(text, n);
  if (text == "Target is a GAS") {
    gas_ = true;
    return std::nullopt;
  }
  if (starts_with(text, "Stopping Units =")) {
    const std::string unit(trimmed(text.substr(16)));
    // The same unit twice is accepted, and unit_line_ then moves to the later line.
    if (unit_text_ && *unit_text_ != unit)
      return error(n, "a second Stopping Units line, other than line " +
                          std::to_string(unit_line_) + "'s");
    unit_text_ = unit;
    unit_line_ = n;
    return std::nullopt;
  }
  if (starts_with(text, "Multiply Stopping by")) {
    if (footer_seen_) return error(n, "a second table of unit factors");
    footer_seen_ = true;
    block_ = Block::footer;
    return std::nullopt;
  }
  // Whatever no test above has claimed must be a row, recognised by an energy unit in its second
  // field.
  const std::vector<std::string_view> fields = fields_of(text);
  if (fields.size() >= 2) {
    const auto unit = energy_unit_named(fields[1]);
    // Compared with not_a_number, not with ok: a number with the wrong decimal mark still goes to
    // take_row, whose error explains the mark instead of calling the line unknown.
    if (unit && !per_mass(*unit) && marks_.read(fields[0], n).status != NumberStatus::not_a_number)
      return take_row(fields, n);
  }
  return error(n, "not a line of a SRIM table: " + quoted(text));
}

std::optional<TableError> SrimReader::take_composition(std::string_view text, int n) {
  // The closing line is consumed here, so it never reaches the tests for '=' in take_line.
  if (starts_with(text, "=")) {
    block_ = Block::none;
    return std::nullopt;
  }
  if (starts_with(text, "Atom") || starts_with(text, "Name") || starts_with(text, "----"))
    return std::nullopt;
  const std::vector<std::string_view> fields = fields_of(text);
  if (fields.size() != 4)
    return error(n, "not an element of the target composition (symbol, Z, atom %, mass %): " +
                        quoted(text));
  MaterialElement element;
  element.symbol = std::string(fields[0]);
  double z = 0, atom = 0, mass = 0;
  if (auto bad = number(fields[1], n, "the element's Z", z)) return bad;
  if (auto bad = number(fields[2], n, "the atom percentage", atom)) return bad;
  if (auto bad = number(fields[3], n, "the mass percentage", mass)) return bad;
  // The fraction test keeps the cast below from quietly turning 6.5 into 6.
  if (z < 1 || z > 118 || z != std::floor(z))
    return error(n, "the element's Z " + quoted(fields[1]) + " is not a charge number");
  element.z = static_cast<int>(z);
  // Percentages become fractions, 33.33 to 0.3333, as electrons_per_mg in layer.cc weights Z with
  // them.
  element.atom_fraction = atom / 100;
  element.mass_fraction = mass / 100;
  composition_.push_back(element);
  return std::nullopt;
}

std::optional<TableError> SrimReader::take_footer(std::string_view text, int n) {
  if (starts_with(text, "=")) {
    block_ = Block::none;
    // Set only by the closing line of '='. finish refuses the file without it, since factors might
    // be lacking.
    footer_closed_ = true;
    return std::nullopt;
  }
  if (starts_with(text, "---")) return std::nullopt;
  const std::vector<std::string_view> fields = fields_of(text);
  double factor = 0;
  if (fields.size() < 2) return error(n, "not a factor of the unit table: " + quoted(text));
  if (auto bad = number(fields[0], n, "the unit factor", factor)) return bad;
  // Unit names contain blanks, so the name is cut from the text at the start of the second field:
  // "1.0 eV / Angstrom" leaves "eV / Angstrom". The pointer difference holds only while the fields
  // are views into `text`.
  const std::string_view unit_text = trimmed(text.substr(fields[1].data() - text.data()));
  // The factor has been read by now, so a malformed number is refused even on this skipped line.
  if (unit_text == lss_units) return std::nullopt;  // no unit of this reader's
  const auto unit = stopping_unit_named(unit_text);
  if (!unit) return error(n, "stopping unit " + quoted(unit_text) + " not known");
  factors_.push_back({n, factor, *unit, std::string(unit_text)});
  return std::nullopt;
}

std::optional<TableError> SrimReader::take_ion(std::string_view text, int n) {
  // " Ion = Magnesium [12] , Mass = 30 amu"; SRModule pads the name.
  const auto open = text.find('[');
  const auto close = text.find(']');
  const auto mass_at = text.find("Mass =");
  // close < open is excluded because the unsigned length close - open - 1 below would wrap around.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
      mass_at == std::string_view::npos)
    return error(n, "an Ion line without [Z] and Mass =: " + quoted(text));
  double z = 0, mass = 0;
  if (auto bad = number(trimmed(text.substr(open + 1, close - open - 1)), n, "the ion's Z", z))
    return bad;
  const std::vector<std::string_view> mass_fields = fields_of(text.substr(mass_at + 6));
  // Behind the six characters of "Mass =" exactly two fields are expected, as in "30 amu".
  if (mass_fields.size() != 2 || mass_fields[1] != "amu")
    return error(n, "the ion's mass is not written as a number of amu: " + quoted(text));
  if (auto bad = number(mass_fields[0], n, "the ion's mass", mass)) return bad;
  if (z < 1 || z > 118 || z != std::floor(z))
    return error(n, "the ion's Z " + number_text(z) + " is not a charge number");
  // Written as a negation so that a NaN mass would be refused as well.
  if (!(mass > 0)) return error(n, "the ion's mass " + number_text(mass) + " is not positive");
  const TableIon ion{static_cast<int>(z), mass};
  // A repeated Ion line is accepted if Z and mass are equal, and ion_line_ keeps the first one's
  // number.
  if (ion_ && (ion_->z != ion.z || ion_->mass_u != ion.mass_u))
    return error(n, "the Ion line differs from the one on line " + std::to_string(ion_line_));
  if (!ion_) ion_line_ = n;
  ion_ = ion;
  return std::nullopt;
}

std::optional<TableError> SrimReader::take_density(std::string_view text, int n) {
  // " Target Density =  9.0000E-01 g/cm3 = 1.0156E+23 atoms/cm3"
  const std::vector<std::string_view> fields = fields_of(text.substr(text.find('=') + 1));
  if (fields.size() < 2 || fields[1] != "g/cm3")
    return error(n, "the density is not written in g/cm3: " + quoted(text));
  double density = 0;
  if (auto bad = number(fields[0], n, "the density", density)) return bad;
  if (!(density > 0)) return error(n, "the density " + number_text(density) + " is not positive");
  // Behind the first '=' the full form has five fields, "9.0000E-01 g/cm3 = 1.0156E+23 atoms/cm3";
  // the short form stops after two.
  if (fields.size() == 5 && fields[2] == "=" && fields[4] == "atoms/cm3") {
    double atoms = 0;
    if (auto bad = number(fields[3], n, "the atom density", atoms)) return bad;
    // An atom density of zero is left unset, so finish skips the comparison that would divide by
    // it.
    if (atoms > 0) atoms_per_cm3_ = atoms;
  } else if (fields.size() != 2) {
    return error(n, "not a density line of SRIM: " + quoted(text));
  }
  // Compared exactly, unlike the density of the options, since both values are from the same file.
  if (density_ && *density_ != density)
    return error(n, "a second density, other than line " + std::to_string(density_line_) + "'s");
  density_ = density;
  density_line_ = n;
  return std::nullopt;
}

std::optional<TableError> SrimReader::take_row(const std::vector<std::string_view>& fields,
                                               int n) {
  // Energy unit, dE/dx electronic, dE/dx nuclear, range unit, straggling
  // unit, straggling unit.
  if (fields.size() < 10)
    return error(n, "row cut short: " + std::to_string(fields.size()) +
                        " of the 10 fields of a SRIM row (energy and unit, two stopping powers, "
                        "range and two straggling widths with their units)");
  if (fields.size() > 10)
    return error(n, "a row of " + std::to_string(fields.size()) +
                        " fields, where SRIM writes 10");
  RawRow row;
  row.line = n;
  // Dereferenced without a test because take_line calls this only after the same field has named
  // an energy unit.
  row.energy_unit = *energy_unit_named(fields[1]);
  if (auto bad = number(fields[0], n, "the energy", row.energy)) return bad;
  if (auto bad = number(fields[2], n, "the electronic stopping", row.electronic)) return bad;
  if (auto bad = number(fields[3], n, "the nuclear stopping", row.nuclear)) return bad;
  // The three lengths sit in fields 4 to 9 as pairs of value and unit; k = 1, the longitudinal
  // width, reads fields 6 and 7.
  RawLength* lengths[3] = {&row.range, &row.longitudinal, &row.lateral};
  const char* names[3] = {"the range", "the longitudinal straggling", "the lateral straggling"};
  for (int k = 0; k < 3; ++k) {
    if (auto bad = number(fields[4 + 2 * k], n, names[k], lengths[k]->value)) return bad;
    const auto unit = length_unit_named(fields[5 + 2 * k]);
    if (!unit) return error(n, "length unit " + quoted(fields[5 + 2 * k]) + " not known");
    lengths[k]->unit = *unit;
  }
  rows_.push_back(row);
  return std::nullopt;
}

TableResult SrimReader::finish(int last_line) {
  // The checks for a file cut short come first, since a missing ending explains more than a
  // missing header line would. The tests after them guard the optionals that are dereferenced
  // further down.
  if (block_ == Block::composition)
    return error(last_line, "cut short: the file ends inside the target composition");
  if (!footer_seen_)
    return error(last_line,
                 "cut short: the file ends without SRIM's table of unit factors "
                 "(\"Multiply Stopping by\"), which SRIM always writes after the rows");
  if (!footer_closed_)
    return error(last_line, "cut short: the file ends inside SRIM's table of unit factors");
  if (!ion_) return error(0, "no Ion line: the ion's Z and mass are not in the file");
  if (!density_) return error(0, "no Target Density line: the density is not in the file");
  if (!unit_text_) return error(0, "no Stopping Units line: the unit of the stopping is not in the file");
  // SRIM's reduced units depend on the ion and the target; the footer's
  // factor to MeV/(mg/cm2) is then the only conversion there is.
  const bool reduced = *unit_text_ == lss_units;
  const auto unit = stopping_unit_named(*unit_text_);
  // From here on `unit` can be empty only when `reduced` is true, so each use of *unit has to
  // follow a test of `reduced`.
  if (!unit && !reduced)
    return error(unit_line_, "stopping unit " + quoted(*unit_text_) + " not known");

  // Only Z is compared. The mass used for the table is the file's, whatever the options say.
  if (options_.ion && options_.ion->z != ion_->z)
    return error(ion_line_, "the table is for Z = " + std::to_string(ion_->z) +
                                ", the options give Z = " + std::to_string(options_.ion->z));
  // The tolerance is relative to the header: 0.9 g/cm3 accepts a difference of up to 0.0009.
  if (options_.density_g_cm3 &&
      std::fabs(*options_.density_g_cm3 - *density_) > given_density_agreement * *density_)
    return error(density_line_, "the table's density is " + number_text(*density_) +
                                    " g/cm3, the options give " +
                                    number_text(*options_.density_g_cm3));
  // Any unit in the options contradicts a table in reduced units. Testing `reduced` first also
  // keeps an empty `unit` from being read.
  if (options_.stopping_unit && (reduced || *options_.stopping_unit != *unit))
    return error(unit_line_, "the table's stopping unit is " + *unit_text_ +
                                 ", the options give " + name_of(*options_.stopping_unit));
  if (options_.energy_unit && *options_.energy_unit != EnergyUnit::mev)
    return error(0, "SRIM writes each energy with its unit; the options' energy unit " +
                        name_of(*options_.energy_unit) + " does not apply");

  // The footer's factors turn the header's unit into each other unit. The
  // one for eV/(1E15 atoms/cm2) against the one for MeV/(mg/cm2) is
  // 1e24 M u (table_units.cc), which gives M, the mean atomic mass.
  const FooterFactor* per_mg = nullptr;
  const FooterFactor* per_atoms = nullptr;
  // Should a unit occur twice, the later factor is the one kept.
  for (const FooterFactor& f : factors_) {
    if (f.unit == StoppingUnit::mev_per_mg_cm2) per_mg = &f;
    if (f.unit == StoppingUnit::ev_per_1e15_atoms) per_atoms = &f;
  }
  if (!per_mg || !per_atoms)
    return error(last_line, std::string("SRIM's table of unit factors has no factor for ") +
                                (per_mg ? "eV / (1E15 atoms/cm2)" : "MeV / (mg/cm2)"));
  // Both factors enter the mean mass, one of them as a divisor, so zero has to be refused before
  // it.
  if (!(per_mg->factor > 0) || !(per_atoms->factor > 0))
    return error((per_mg->factor > 0 ? per_atoms : per_mg)->line, "a unit factor that is not positive");
  // A ratio of 16.6054 between the two factors gives 16.6054 / (1e24 * 1.66054e-24), a mean mass
  // of 10 u.
  const double mean_mass = per_atoms->factor / (per_mg->factor * 1e24 * atomic_mass_unit_g);
  if (atoms_per_cm3_) {
    // The header's atom density gives the same mass: rho / (n u).
    const double from_density = *density_ / (*atoms_per_cm3_ * atomic_mass_unit_g);
    // 0.9 g/cm3 with 1.0156E+23 atoms/cm3 gives about 5.337 u, and the footer's mass may then
    // stand about 0.005 u away.
    if (std::fabs(from_density - mean_mass) > footer_agreement * mean_mass)
      return error(per_atoms->line,
                   "the factor for eV / (1E15 atoms/cm2) gives a mean atomic mass of " +
                       number_text(mean_mass) + " u, the density line " +
                       number_text(from_density) + " u (line " + std::to_string(density_line_) +
                       ")");
  }
  // For an ordinary unit the conversion is computed and the footer merely checks it; for reduced
  // units the footer's own factor is the conversion.
  const double to_mg = reduced ? per_mg->factor : to_mev_per_mg_cm2(*unit, *density_, mean_mass);
  for (const FooterFactor& f : factors_) {
    if (f.unit == StoppingUnit::ev_per_1e15_atoms) continue;  // it gave the mass
    // Goes from the header's unit to MeV/(mg/cm2) and from there to the factor's unit. For the
    // header's own unit the two conversions cancel and 1 is expected.
    const double expected = to_mg / to_mev_per_mg_cm2(f.unit, *density_, mean_mass);
    if (std::fabs(f.factor - expected) > footer_agreement * expected)
      return error(f.line, "the factor " + number_text(f.factor) + " for " + f.text +
                               " contradicts the header: " + *unit_text_ + " at " +
                               number_text(*density_) + " g/cm3 is " + number_text(expected) +
                               " " + f.text);
  }

  StoppingTable table;
  table.path = path_;
  table.format = TableFormat::srim;
  table.program = program_;
  table.ion_z = ion_->z;
  table.ion_mass_u = ion_->mass_u;
  table.material = options_.material;
  // The file's density is stored even when the options give one, which by now is known to agree
  // with it.
  table.density_g_cm3 = density_;
  table.gas = gas_;
  table.composition = composition_;
  table.mean_atomic_mass_u = mean_mass;
  // A length of the rows becomes an areal density: L cm of rho g/cm3 hold
  // 1000 rho L mg/cm2.
  const double mg_cm2_per_cm = 1000 * *density_;
  std::vector<int> lines;
  for (const RawRow& raw : rows_) {
    StoppingRow row;
    row.energy_mev = raw.energy * to_mev(raw.energy_unit, ion_->mass_u);
    row.electronic = raw.electronic * to_mg;
    row.nuclear = raw.nuclear * to_mg;
    // A range of 10 um at 0.9 g/cm3 is 1e-3 cm times 900 mg/cm2 per cm, so 0.9 mg/cm2.
    row.range = raw.range.value * to_cm(raw.range.unit) * mg_cm2_per_cm;
    row.longitudinal_straggling =
        raw.longitudinal.value * to_cm(raw.longitudinal.unit) * mg_cm2_per_cm;
    row.lateral_straggling = raw.lateral.value * to_cm(raw.lateral.unit) * mg_cm2_per_cm;
    table.rows.push_back(row);
    lines.push_back(raw.line);
  }
  // Runs on the converted rows, so rows written in different energy units are judged on one scale,
  // while `lines` still leads back to the file.
  if (auto bad = check_rows(path_, table.rows, lines)) return *bad;
  return table;
}

}  // namespace

// One phrase is enough, so a file that has lost its header or its footer still reaches this parser
// and gets an error that says what is lacking.
bool looks_like_srim(std::string_view bytes) {
  return bytes.find("Stopping Units =") != std::string_view::npos ||
         bytes.find("SRIM version") != std::string_view::npos ||
         bytes.find("Multiply Stopping by") != std::string_view::npos;
}

TableResult parse_srim_table(std::string_view bytes, const std::string& path,
                             const TableOptions& options) {
  // The temporary reader lives to the end of this statement, so its references to the arguments
  // stay valid throughout the read.
  return SrimReader(bytes, path, options).read();
}

}  // namespace tamsor::stopping
