// Two-column tables written from Geant4 (G4EmCalculator's dE/dx per energy)
// with a head line naming the particle and the material:
// "... \tParticle: proton\tMaterial: CD2", then "energy<TAB>dE/dx" per line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stopping/table_options.h"

namespace tamsor::stopping {

/// Whether the first line names a "Particle:" and a "Material:".
bool looks_like_geant4(std::string_view bytes);

/// The charge number and mass (u, the nucleus) of a particle Geant4 names:
/// proton, deuteron, triton, He3, alpha. Nothing for any other name.
std::optional<TableIon> geant4_particle(std::string_view name);

/// The table a Geant4-style file holds. The file states neither the energy
/// unit nor the stopping unit: the options must give both (and the density
/// for a stopping per length); the ion comes from the particle's name where
/// `geant4_particle` knows it, else from the options. The material's name is
/// the file's unless the options give one.
TableResult parse_geant4_table(std::string_view bytes, const std::string& path,
                               const TableOptions& options);

}  // namespace tamsor::stopping
