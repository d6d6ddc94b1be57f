// A stopping-power table as a value: the ion it was computed for, the
// material it crosses, and per ion energy the electronic and nuclear stopping
// per areal density, with the range and straggling where the program that
// wrote it gives them. Every reader (SRIM, LISE++, Geant4-style, plain) makes
// this one value, in one set of units, or an error; never part of a table.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tamsor::stopping {

/// The program or layout a table was written by.
enum class TableFormat { srim, lise, geant4, plain };

/// One element of the material as the table's header gives it.
struct MaterialElement {
  std::string symbol;
  int z = 0;
  double atom_fraction = 0;  ///< of the atoms, summing to 1 over the material
  double mass_fraction = 0;  ///< of the mass, summing to 1; 0 when not given
};

/// One row of a table. Energies are the ion's whole kinetic energy (MeV);
/// stopping powers are per areal density, MeV/(mg/cm2); ranges and
/// straggling widths are areal densities, mg/cm2.
struct StoppingRow {
  double energy_mev = 0;
  double electronic = 0;
  double nuclear = 0;
  std::optional<double> range;                  ///< projected range
  std::optional<double> longitudinal_straggling;
  std::optional<double> lateral_straggling;
  double total() const { return electronic + nuclear; }
};

/// A whole table. `rows` is never empty and its energies strictly increase.
struct StoppingTable {
  std::string path;                 ///< the file it was read from, for messages
  TableFormat format = TableFormat::srim;
  std::string program;              ///< e.g. "SRIM-2013.00"; empty when not written
  int ion_z = 0;                    ///< charge number of the ion the table is for
  double ion_mass_u = 0;            ///< its mass (u) as the table gives it
  std::string material;             ///< as written or given; may be empty
  std::optional<double> density_g_cm3;
  bool gas = false;                 ///< "Target is a GAS"
  std::vector<MaterialElement> composition;  ///< empty when the file gives none
  /// Mean mass of an atom of the material (u), from the table's own unit
  /// factors where it gives them (SRIM's eV/(1E15 atoms/cm2)); used with the
  /// composition for the electrons per areal density.
  std::optional<double> mean_atomic_mass_u;
  std::vector<StoppingRow> rows;
};

/// Why a table could not be read: the file, the line (0: the file as a
/// whole) and the reason, ready to print as "FILE:LINE: REASON".
struct TableError {
  std::string path;
  int line = 0;
  std::string reason;
  std::string message() const;
};

}  // namespace tamsor::stopping
