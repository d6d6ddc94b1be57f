// The units stopping tables are written in, and their conversion into the
// units of a `StoppingTable`: energies in MeV, stopping powers in
// MeV/(mg/cm2), ranges and straggling widths in mg/cm2. A stopping power per
// length becomes one per areal density through the material's density; one
// per atom through the mean mass of an atom of the material.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamsor::stopping {

/// The atomic mass unit in grams (CODATA 2018).
inline constexpr double atomic_mass_unit_g = 1.66053906660e-24;

/// Units of a stopping power.
enum class StoppingUnit {
  mev_per_mg_cm2,      ///< MeV/(mg/cm2)
  kev_per_ug_cm2,      ///< keV/(ug/cm2), equal to MeV/(mg/cm2)
  kev_per_mg_cm2,      ///< keV/(mg/cm2)
  mev_per_g_cm2,       ///< MeV/(g/cm2), i.e. MeV cm2/g
  mev_per_mm,          ///< MeV/mm
  kev_per_micron,      ///< keV/micron, equal to MeV/mm
  mev_per_micron,      ///< MeV/micron
  mev_per_cm,          ///< MeV/cm
  ev_per_angstrom,     ///< eV/Angstrom
  ev_per_1e15_atoms,   ///< eV/(1E15 atoms/cm2)
};

/// Units of an ion energy: the whole kinetic energy, or per unit of the ion's
/// mass in u (LISE++ writes MeV/u).
enum class EnergyUnit { ev, kev, mev, gev, kev_per_u, mev_per_u };

/// Units of a length (ranges, straggling widths).
enum class LengthUnit { angstrom, micron, mm, cm, m, km };

/// What a stopping power needs besides itself to become MeV/(mg/cm2).
enum class StoppingNeeds { nothing, density, mean_atomic_mass };

/// The unit a text names, with or without blanks and in any letter case:
/// "MeV / (mg/cm2)", "MeV/(mg/cm2)", "keV / micron", "keV/um", "MeV/mm",
/// "eV / Angstrom", "eV / (1E15 atoms/cm2)", "keV / (ug/cm2)", "MeV cm2/g", ...
/// Nothing when the text names no unit this reader converts (SRIM's "L.S.S.
/// reduced units" among them).
std::optional<StoppingUnit> stopping_unit_named(std::string_view text);
/// "eV", "keV", "MeV", "GeV", "keV/u", "MeV/u" (also "MeV/amu", "AMeV").
std::optional<EnergyUnit> energy_unit_named(std::string_view text);
/// "A" (Angstrom), "um" (micron), "mm", "cm", "m", "km".
std::optional<LengthUnit> length_unit_named(std::string_view text);

/// The unit's usual name, for messages and documentation.
std::string name_of(StoppingUnit unit);
std::string name_of(EnergyUnit unit);

StoppingNeeds needs_of(StoppingUnit unit);

/// The factor that turns a stopping power in `unit` into MeV/(mg/cm2), for a
/// material of the given density (g/cm3) and mean atomic mass (u); a quantity
/// the unit does not need is ignored, one it needs must be positive.
double to_mev_per_mg_cm2(StoppingUnit unit, double density_g_cm3, double mean_atomic_mass_u);

/// The factor that turns an energy in `unit` into MeV for an ion of the given
/// mass (u; used only by the per-u units).
double to_mev(EnergyUnit unit, double ion_mass_u);
bool per_mass(EnergyUnit unit);

/// The factor that turns a length in `unit` into cm.
double to_cm(LengthUnit unit);

}  // namespace tamsor::stopping
