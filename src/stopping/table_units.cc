/*
 * Recognises the names of units and gives the factors that bring their quantities to MeV,
 * MeV/(mg/cm2) and cm. A text is first turned into an enum value, and the factor functions work
 * from that alone, so a new spelling needs only a change in the lookups. A new unit needs a case
 * in each switch over its enum. needs_of tells a caller which property of the material to obtain
 * before asking for a stopping factor, and per_mass does the same for the ion's mass.
 */
#include "stopping/table_units.h"

#include <array>
#include <cctype>
#include <utility>

namespace tamsor::stopping {
namespace {

// The text without blanks, in lower case: SR.exe writes "MeV / (mg/cm2)",
// SRModule "MeV/(mg/cm2)", users type "mev/mg/cm2".
std::string folded(std::string_view text) {
  // "MeV / (mg/cm2)" becomes "mev/(mg/cm2)". Blanks inside go as well, so "MeV cm2/g" is looked up
  // as "mevcm2/g".
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Names must be written as folded() leaves them, in lower case and without blanks, or they can
// never match. The array size has to follow the number of entries.
constexpr std::array<std::pair<std::string_view, StoppingUnit>, 22> stopping_names{{
    {"mev/(mg/cm2)", StoppingUnit::mev_per_mg_cm2},
    {"mev/mg/cm2", StoppingUnit::mev_per_mg_cm2},
    {"mevcm2/mg", StoppingUnit::mev_per_mg_cm2},
    {"kev/(ug/cm2)", StoppingUnit::kev_per_ug_cm2},
    {"kev/ug/cm2", StoppingUnit::kev_per_ug_cm2},
    {"kev/(mg/cm2)", StoppingUnit::kev_per_mg_cm2},
    {"kev/mg/cm2", StoppingUnit::kev_per_mg_cm2},
    {"mev/(g/cm2)", StoppingUnit::mev_per_g_cm2},
    {"mev/g/cm2", StoppingUnit::mev_per_g_cm2},
    {"mevcm2/g", StoppingUnit::mev_per_g_cm2},
    {"mev/mm", StoppingUnit::mev_per_mm},
    {"kev/micron", StoppingUnit::kev_per_micron},
    {"kev/um", StoppingUnit::kev_per_micron},
    {"mev/micron", StoppingUnit::mev_per_micron},
    {"mev/um", StoppingUnit::mev_per_micron},
    {"mev/cm", StoppingUnit::mev_per_cm},
    {"ev/angstrom", StoppingUnit::ev_per_angstrom},
    {"ev/a", StoppingUnit::ev_per_angstrom},
    {"ev/(1e15atoms/cm2)", StoppingUnit::ev_per_1e15_atoms},
    {"ev/1e15atoms/cm2", StoppingUnit::ev_per_1e15_atoms},
    {"ev/(1e15/cm2)", StoppingUnit::ev_per_1e15_atoms},
    {"ev/(1e15atoms/cm^2)", StoppingUnit::ev_per_1e15_atoms},
}};

}  // namespace

std::optional<StoppingUnit> stopping_unit_named(std::string_view text) {
  const std::string key = folded(text);
  for (const auto& [name, unit] : stopping_names)
    if (key == name) return unit;
  // Nothing is not yet an error here: the caller decides what an unknown unit means.
  return std::nullopt;
}

std::optional<EnergyUnit> energy_unit_named(std::string_view text) {
  const std::string key = folded(text);
  if (key == "ev") return EnergyUnit::ev;
  if (key == "kev") return EnergyUnit::kev;
  if (key == "mev") return EnergyUnit::mev;
  if (key == "gev") return EnergyUnit::gev;
  if (key == "kev/u" || key == "kev/amu") return EnergyUnit::kev_per_u;
  // "AMeV" is another way to write MeV per nucleon and is treated as MeV/u.
  if (key == "mev/u" || key == "mev/amu" || key == "amev") return EnergyUnit::mev_per_u;
  return std::nullopt;
}

// Unlike the other two lookups this one compares the text as it stands: "A" is Angstrom but "a" is
// nothing, and blanks around the name make it unknown.
std::optional<LengthUnit> length_unit_named(std::string_view text) {
  if (text == "A") return LengthUnit::angstrom;
  if (text == "um") return LengthUnit::micron;
  if (text == "mm") return LengthUnit::mm;
  if (text == "cm") return LengthUnit::cm;
  if (text == "m") return LengthUnit::m;
  if (text == "km") return LengthUnit::km;
  return std::nullopt;
}

std::string name_of(StoppingUnit unit) {
  switch (unit) {
    case StoppingUnit::mev_per_mg_cm2: return "MeV/(mg/cm2)";
    case StoppingUnit::kev_per_ug_cm2: return "keV/(ug/cm2)";
    case StoppingUnit::kev_per_mg_cm2: return "keV/(mg/cm2)";
    case StoppingUnit::mev_per_g_cm2: return "MeV/(g/cm2)";
    case StoppingUnit::mev_per_mm: return "MeV/mm";
    case StoppingUnit::kev_per_micron: return "keV/micron";
    case StoppingUnit::mev_per_micron: return "MeV/micron";
    case StoppingUnit::mev_per_cm: return "MeV/cm";
    case StoppingUnit::ev_per_angstrom: return "eV/Angstrom";
    case StoppingUnit::ev_per_1e15_atoms: return "eV/(1E15 atoms/cm2)";
  }
  // Reached only by a value that is no enumerator. The switch has no default, so compilers can
  // warn when a new unit lacks its case.
  return "?";
}

std::string name_of(EnergyUnit unit) {
  switch (unit) {
    case EnergyUnit::ev: return "eV";
    case EnergyUnit::kev: return "keV";
    case EnergyUnit::mev: return "MeV";
    case EnergyUnit::gev: return "GeV";
    case EnergyUnit::kev_per_u: return "keV/u";
    case EnergyUnit::mev_per_u: return "MeV/u";
  }
  return "?";
}

// Has to agree with to_mev_per_mg_cm2. given_stopping_factor asks for a density only when told to
// here; a unit per length listed under `nothing` would be converted with density 0, a division by
// zero.
StoppingNeeds needs_of(StoppingUnit unit) {
  switch (unit) {
    case StoppingUnit::mev_per_mg_cm2:
    case StoppingUnit::kev_per_ug_cm2:
    case StoppingUnit::kev_per_mg_cm2:
    case StoppingUnit::mev_per_g_cm2: return StoppingNeeds::nothing;
    case StoppingUnit::mev_per_mm:
    case StoppingUnit::kev_per_micron:
    case StoppingUnit::mev_per_micron:
    case StoppingUnit::mev_per_cm:
    case StoppingUnit::ev_per_angstrom: return StoppingNeeds::density;
    case StoppingUnit::ev_per_1e15_atoms: return StoppingNeeds::mean_atomic_mass;
  }
  return StoppingNeeds::nothing;
}

double to_mev_per_mg_cm2(StoppingUnit unit, double density_g_cm3, double mean_atomic_mass_u) {
  // Per length: a layer 1 cm thick holds 1000 rho mg/cm2, so S/(mg/cm2) =
  // S/cm / (1000 rho); 1 mm = 0.1 cm, 1 micron = 1e-4 cm, 1 Angstrom = 1e-8 cm.
  const double mg_cm2_per_cm = 1000 * density_g_cm3;
  // Only the units per length divide by mg_cm2_per_cm, so a density of 0 does no harm to the
  // others.
  switch (unit) {
    case StoppingUnit::mev_per_mg_cm2: return 1;
    case StoppingUnit::kev_per_ug_cm2: return 1;     // 1e-3 MeV / 1e-3 mg
    case StoppingUnit::kev_per_mg_cm2: return 1e-3;
    case StoppingUnit::mev_per_g_cm2: return 1e-3;   // 1 g = 1000 mg
    case StoppingUnit::mev_per_cm: return 1 / mg_cm2_per_cm;
    case StoppingUnit::mev_per_mm: return 10 / mg_cm2_per_cm;
    case StoppingUnit::kev_per_micron: return 10 / mg_cm2_per_cm;  // 1e-3 MeV / 1e-4 cm
    // 1 MeV/micron is 1e4 MeV/cm. At 2 g/cm3 the factor is 1e4 / 2000 = 5: one micron holds 0.2
    // mg/cm2, and 1 MeV over 0.2 mg/cm2 is 5 MeV/(mg/cm2).
    case StoppingUnit::mev_per_micron: return 1e4 / mg_cm2_per_cm;
    case StoppingUnit::ev_per_angstrom: return 1e2 / mg_cm2_per_cm;  // 1e-6 MeV / 1e-8 cm
    // For a mean mass of 12 u the divisor is about 19.9, so 1 eV/(1E15 atoms/cm2) is about 0.050
    // MeV/(mg/cm2).
    case StoppingUnit::ev_per_1e15_atoms:
      // 1 mg/cm2 holds 1e-3 / (M u) atoms per cm2, so 1 MeV/(mg/cm2) is
      // 1e6 eV per 1e-3 / (M u) atoms/cm2 = 1e24 M u eV/(1E15 atoms/cm2).
      return 1 / (1e24 * mean_atomic_mass_u * atomic_mass_unit_g);
  }
  return 0;
}

double to_mev(EnergyUnit unit, double ion_mass_u) {
  switch (unit) {
    case EnergyUnit::ev: return 1e-6;
    case EnergyUnit::kev: return 1e-3;
    case EnergyUnit::mev: return 1;
    case EnergyUnit::gev: return 1e3;
    // For an ion of 12 u the factor is 0.012, so 250 keV/u is 3 MeV of kinetic energy in all.
    case EnergyUnit::kev_per_u: return 1e-3 * ion_mass_u;
    case EnergyUnit::mev_per_u: return ion_mass_u;
  }
  return 0;
}

// Names exactly the units for which to_mev uses the ion's mass; the two must change together.
bool per_mass(EnergyUnit unit) {
  return unit == EnergyUnit::kev_per_u || unit == EnergyUnit::mev_per_u;
}

// Gives a plain length. An areal density in mg/cm2 takes a further factor of 1000 times the
// density: 25 microns are 0.0025 cm, or 5 mg/cm2 at 2 g/cm3.
double to_cm(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::angstrom: return 1e-8;
    case LengthUnit::micron: return 1e-4;
    case LengthUnit::mm: return 0.1;
    case LengthUnit::cm: return 1;
    case LengthUnit::m: return 100;
    case LengthUnit::km: return 1e5;
  }
  return 0;
}

}  // namespace tamsor::stopping
