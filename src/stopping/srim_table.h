// SRIM's stopping and range tables, as SR.exe ("Stopping/Range Tables") and
// SRModule write them: a header (the ion, the target's density and
// composition, the stopping unit), one row per ion energy (energy with its
// unit, electronic and nuclear stopping, projected range, longitudinal and
// lateral straggling with their length units), and a footer of factors for
// the other stopping units.
#pragma once

#include <string>
#include <string_view>

#include "stopping/table_options.h"

namespace tamsor::stopping {

/// Whether the bytes look like SRIM output: a "Stopping Units =" line, an
/// "SRIM version" line or the footer's "Multiply Stopping by".
bool looks_like_srim(std::string_view bytes);

/// The table the bytes hold, read as SRIM output; `path` names the file in
/// messages. Everything is taken from the file, which states it all:
/// energies (eV, keV, MeV, GeV) become MeV, stopping powers MeV/(mg/cm2)
/// from the header's unit and density (the footer's factors must agree with
/// that conversion to 1e-3), ranges and straggling widths (A, um, mm, m, km)
/// mg/cm2 with the header's density; the footer's factor for
/// eV/(1E15 atoms/cm2) gives the mean atomic mass of the material. Numbers
/// are read with the decimal mark of the file, commas or points. The header
/// may stand before or after the rows. Of the options only the material's
/// name is used; an ion Z, a density or units given there must agree with
/// the file.
///
/// A table is whole or an error: a line that is not SRIM's, a row cut short,
/// a unit not known, the footer missing (a file cut short), no rows,
/// energies that do not strictly increase, both decimal marks in one file,
/// a footer factor that contradicts the header.
TableResult parse_srim_table(std::string_view bytes, const std::string& path,
                             const TableOptions& options);

}  // namespace tamsor::stopping
