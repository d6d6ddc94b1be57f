// The atomic mass table (column layout of the 2012 evaluation,
// text/mass_table_columns.h) as a value, and the rest masses of the four
// particles of a reaction taken from it with the electron correction. Pure:
// bytes in, values and error values out; the dialogue and tamsor-calc say the
// messages.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reaction.h"
#include "text/mass_table_columns.h"

namespace tamsor {

/// Characters of the reaction title.
inline constexpr int title_length = 55;

/// Writes `text` into the reaction title from column `column` (counted from 1),
/// cut at the end of the title.
void put_in_title(std::string& title, int column, std::string_view text);

/// Mass excesses of the four slots in 1e-3 u, as a particle file keeps them
/// (rest mass in u = mass number + 0.001 * excess).
using MassExcesses = std::array<double, 4>;

/// Electron correction in 1e-3 u for charge number z > 0: the mass of z
/// electrons less their total binding energy.
double electron_correction(int z, double mev_per_u);

/// One data line of a table whose Z and A read as integers. The element and
/// mass-excess columns are kept in fixed-size values, blank-filled where the
/// line ends early: a table of some 3,400 lines is read without an allocation
/// per line.
struct TableLine {
  static constexpr int symbol_width =
      mass_table_columns::column(mass_table_columns::Holds::element_symbol).width;
  static constexpr int excess_width =
      mass_table_columns::column(mass_table_columns::Holds::mass_excess).width;

  int line = 0;  ///< in the file, from 1
  Nuclide nuclide;
  std::array<char, symbol_width> symbol_columns{};
  std::array<char, excess_width> excess_columns{};

  /// The two characters of the element column.
  std::string_view symbol() const { return {symbol_columns.data(), symbol_columns.size()}; }
  /// The mass-excess columns as they stand.
  std::string_view excess_field() const { return {excess_columns.data(), excess_columns.size()}; }
};

/// A mass table as the program reads it.
struct MassTable {
  int lines = 0;  ///< lines of the file
  /// The edition (columns 16-19 of line 8); nothing when the table ends before.
  std::optional<std::string> edition;
  /// MeV per u of the edition's mass excesses: 931.49410242 for the 2020
  /// evaluation, the 2012 value for every other.
  double mev_per_u = standard_mev_per_u;
  /// The data lines after the header whose Z and A read (blanks inside them
  /// count as zeros), in the file's order; the others are passed over.
  std::vector<TableLine> nuclides;
};

/// What a reading of a table or a look-up in it found wrong.
enum class MassFault {
  none,
  table_ends_in_header,  ///< fewer lines than the header has
  charge_above_118,      ///< a particle no table has
  not_in_table,          ///< not found before the end of the table
  estimate,              ///< its mass excess is an estimate ('#' for the point)
  unreadable_excess,     ///< its mass excess does not read as a number
  negative_charge,       ///< a nuclear mass of a charge number below 0
};

struct MassTableError {
  MassFault fault = MassFault::none;
  int line = 0;     ///< the line of the table concerned, 0 for none
  int slot = -1;    ///< the slot concerned, -1 for none
  Nuclide nuclide;  ///< its charge and mass numbers
  std::string field;   ///< the mass excess at fault, without its outer blanks
  std::string reason;  ///< in words, with the columns and what they hold
  explicit operator bool() const { return fault != MassFault::none; }
};

/// Reads a table in the 2012 layout. A table of fewer lines than its header is
/// an error (table_ends_in_header, its last line); the value then still holds
/// the edition when line 8 was there.
MassTable parse_mass_table(std::string_view bytes, MassTableError& error);

/// The order in which the look-up visits the slots: ascending mass number,
/// then ascending charge number, then slot order.
std::array<int, 4> search_order(const std::array<Nuclide, 4>& particles);

/// The first particle (in slot order) with a charge number above 118, which no
/// table has; -1 when there is none.
int slot_above_118(const std::array<Nuclide, 4>& particles);

enum class MassKind { nuclear, atomic };

/// What the look-up found for one slot, as the table gives it.
struct FoundNuclide {
  int slot = 0;
  Nuclide nuclide;
  std::string symbol;     ///< " g" for the photon
  double excess_kev = 0;  ///< atomic mass excess, keV
};

/// The rest masses of the four particles from a table.
struct TableMasses {
  std::array<int, 4> order{};        ///< search_order
  std::vector<FoundNuclide> found;   ///< in search order, up to a fault
  std::array<double, 4> mass_u{};    ///< rest masses (u) of the slots converted
  MassExcesses excess{};             ///< their mass excesses, 1e-3 u
  double mev_per_u = standard_mev_per_u;
};

/// Looks the four particles up in one forward pass over the table's lines, in
/// search_order: the line that served one slot is searched again for the
/// next, so a nuclide in two slots is found twice, and a nuclide before the
/// pass's place is not found. A photon (Z = 0, A = 0) reads no line and is
/// massless. The mass excess d = keV / mev_per_u; nuclear masses take off
/// c = electron_correction(Z) for Z > 0; rest mass (u) = (d - c) 0.001 + A.
/// On a fault the value holds the slots found before it (a negative charge is
/// found, then refused) and `error` names the slot and the line.
TableMasses masses_of(const MassTable& table, const std::array<Nuclide, 4>& particles,
                      MassKind kind, MassTableError& error);

}  // namespace tamsor
