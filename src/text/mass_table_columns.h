// The column layout of the atomic mass table of the 2012 evaluation (the file
// "mass12.dat" that tamsor reads), defined once: its header, the line and
// columns of the edition, and the columns of a data line, each with what it
// holds, where it stands and its form. The program's reading of a table
// (masses/mass_table.cc) and tamsor-table's check and conversion
// (table/table_layout.cc) take every column from here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tamsor::mass_table_columns {

/// Lines ahead of the data: the data begin at line header_lines + 1.
inline constexpr int header_lines = 39;
/// The header line that names the edition, and its columns (a four-digit year,
/// shown in the reaction titles).
inline constexpr int edition_line = 8;
inline constexpr int edition_from = 16, edition_width = 4;
/// The edition whose mass excesses are given against its own mass unit
/// (engine/reaction.h, ame2020_mev_per_u).
inline constexpr std::string_view edition_with_own_unit = "2020";

/// In a mass excess, this character in place of the point marks an estimate
/// (not measured). tamsor serves no nuclide by an estimate: the dialogue says
/// the mass is not available, tamsor-calc names the estimate, and
/// tamsor-table check counts the estimates apart.
inline constexpr char estimate_mark = '#';

/// What a column of a data line holds.
enum class Holds {
  identification,  ///< columns 1-28 as a whole: N-Z, N, Z, A, element, origin
  charge_number,
  mass_number,
  element_symbol,  ///< the first two characters of the element column
  mass_excess,     ///< keV
  mass_excess_uncertainty,
  binding_energy_per_nucleon,
  binding_energy_uncertainty,
  beta_decay_kind,
  beta_decay_energy,
  beta_decay_energy_uncertainty,
  atomic_mass_integer,  ///< the whole u of the atomic mass, before its micro-u
  atomic_mass,          ///< micro-u
  atomic_mass_uncertainty,
};

/// How a column is written: an integer right-justified, characters as they
/// stand, or a decimal number with its point `decimals` places before the
/// column's end (read as written; without a point the last `decimals` digits
/// are decimals).
enum class Form { integer, text, number };

struct Column {
  Holds holds;
  std::string_view name;  ///< as messages name it
  int from;               ///< first column, from 1
  int width;
  Form form;
  int decimals = 0;
  constexpr int to() const { return from + width - 1; }
};

/// Every column of a data line, in the order of Holds.
inline constexpr std::array<Column, 14> columns = {{
    {Holds::identification, "identification of the nuclide", 1, 28, Form::text},
    {Holds::charge_number, "Z", 10, 5, Form::integer},
    {Holds::mass_number, "A", 15, 5, Form::integer},
    {Holds::element_symbol, "element symbol", 21, 2, Form::text},
    {Holds::mass_excess, "mass excess", 29, 13, Form::number, 5},
    {Holds::mass_excess_uncertainty, "uncertainty of the mass excess", 42, 11, Form::number, 5},
    {Holds::binding_energy_per_nucleon, "binding energy per nucleon", 53, 11, Form::number, 3},
    {Holds::binding_energy_uncertainty, "uncertainty of the binding energy", 64, 9, Form::number, 3},
    {Holds::beta_decay_kind, "beta-decay kind", 74, 2, Form::text},
    {Holds::beta_decay_energy, "beta-decay energy", 76, 11, Form::number, 3},
    {Holds::beta_decay_energy_uncertainty, "uncertainty of the beta-decay energy", 87, 9,
     Form::number, 3},
    {Holds::atomic_mass_integer, "atomic mass, whole u", 97, 3, Form::text},
    {Holds::atomic_mass, "atomic mass", 101, 12, Form::number, 5},
    {Holds::atomic_mass_uncertainty, "uncertainty of the atomic mass", 113, 11, Form::number, 5},
}};

/// The column that holds `h`.
constexpr const Column& column(Holds h) { return columns[static_cast<std::size_t>(h)]; }

constexpr bool columns_in_order() {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (static_cast<std::size_t>(columns[i].holds) != i) return false;
  return true;
}
static_assert(columns_in_order(), "the columns stand in the order of Holds");

/// Characters of the longest data line.
inline constexpr int line_width = column(Holds::atomic_mass_uncertainty).to();

/// The column head and the units of the published file (its lines 38 and 39).
inline constexpr std::string_view column_head =
    "1N-Z    N    Z   A  EL    O     MASS EXCESS       BINDING ENERGY/A        BETA-DECAY "
    "ENERGY         ATOMIC MASS          V/S";
inline constexpr std::string_view units_line =
    "                                   (keV)                (keV)                    (keV)"
    "                (micro-u)";

}  // namespace tamsor::mass_table_columns
