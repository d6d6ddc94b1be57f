// What a reader of stopping tables needs that a file may not state, and the
// one result every reader gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "stopping/stopping_table.h"
#include "stopping/table_units.h"

namespace tamsor::stopping {

/// The ion a table was computed for: its charge number and mass (u).
struct TableIon {
  int z = 0;
  double mass_u = 0;
};

/// The LISE++ method columns, in the order of its energy-loss tables. The
/// default is Ziegler's (method 1): it is the only one whose electronic and
/// nuclear parts the file also gives (methods 4 and 5), so the table keeps
/// the two apart, it covers the whole energy range of the file, and it is the
/// stopping SRIM computes, so that a LISE++ table and SRIM tables of the other
/// particles of a reaction agree in their model.
enum class LiseMethod {
  hubert = 0,
  ziegler = 1,
  atima_ls = 2,
  atima_no_ls = 3,
};
inline constexpr LiseMethod default_lise_method = LiseMethod::ziegler;

/// What a file does not state and the user must. A reader uses an option only
/// for what its file leaves out; where the file states the same thing, the
/// option must agree with it (else an error), so nothing given is silently
/// dropped. SRIM files state everything but the material's name.
struct TableOptions {
  std::optional<TableFormat> format;         ///< nothing: told from the content
  std::optional<TableIon> ion;               ///< LISE++, Geant4 (other than named particles), plain
  std::optional<StoppingUnit> stopping_unit; ///< LISE++ and Geant4 must have it; plain: MeV/(mg/cm2)
  std::optional<EnergyUnit> energy_unit;     ///< Geant4 must have it; LISE++: MeV/u; plain: MeV
  std::optional<double> density_g_cm3;       ///< for stopping per length
  std::optional<LiseMethod> lise_method;     ///< nothing: `default_lise_method`
  std::string material;                      ///< the material's name, when the file has none
};

/// The format a name gives: "srim", "lise", "geant4", "plain" (any letter
/// case; "lise++" too). Nothing for any other name.
std::optional<TableFormat> format_named(std::string_view name);

/// The LISE++ method a name gives: its number ("0".."3") or "hubert",
/// "ziegler", "atima" (with the LS theory), "atima-no-ls". Nothing otherwise.
std::optional<LiseMethod> lise_method_named(std::string_view name);

/// A whole table, or why there is none.
using TableResult = std::variant<StoppingTable, TableError>;

}  // namespace tamsor::stopping
