// LISE++, Geant4-style and plain tables: the shared real files and our own
// fixtures, with the options that give what the files do not state, and the
// refusals that name what is missing.

#include <gtest/gtest.h>

#include <string>

#include "stopping/geant4_table.h"
#include "stopping/read_stopping_table.h"

namespace tamsor::stopping {
namespace {

// File names are appended to these as they stand, so the closing slash is needed. The same string
// is what the expected error messages begin with.
const std::string shared = std::string(TAMSOR_STOPPING_TABLES) + "/";
const std::string fixtures = std::string(TAMSOR_FIXTURES) + "/stopping/";

// Reads a table that has to parse. A refusal fails the test with its message and gives back a
// table without rows; the caller runs on, so an ASSERT on the row count belongs before any row is
// indexed.
StoppingTable table_of(const std::string& path, const TableOptions& options) {
  TableResult got = read_stopping_table(path, options);
  if (const auto* bad = std::get_if<TableError>(&got)) {
    ADD_FAILURE() << bad->message();
    return {};
  }
  return std::get<StoppingTable>(got);
}

// Gives the whole message, so that tests compare its wording, path and line number at once. A file
// that reads without error gives a marker text instead, which fails the comparison rather than
// throwing from std::get.
std::string error_of(const std::string& path, const TableOptions& options) {
  const TableResult got = read_stopping_table(path, options);
  if (!std::holds_alternative<TableError>(got)) return "(read as a table)";
  return std::get<TableError>(got).message();
}

// A complete set of what a LISE++ file leaves out. The refusal tests take a copy and reset a
// single field, so the message can only be about that field.
TableOptions lise_options() {
  TableOptions o;
  o.ion = TableIon{28, 67.9319};  // 68Ni
  o.stopping_unit = StoppingUnit::mev_per_micron;
  o.density_g_cm3 = 1.06;
  o.material = "CD2";
  return o;
}

#if TAMSOR_HAVE_STOPPING_TABLES  // the real tables beside the clone
TEST(LiseTable, SharedFileTakesZieglersPartsByDefaultAndAnotherMethodOnRequest) {
  const std::string path = shared + "lise_68Ni_in_CD2.LISE";
  const StoppingTable t = table_of(path, lise_options());
  // Stops the test here on a wrong count, since the rows are indexed by position below.
  ASSERT_EQ(t.rows.size(), 268u);
  EXPECT_EQ(t.format, TableFormat::lise);
  EXPECT_EQ(t.ion_z, 28);
  EXPECT_EQ(t.material, "CD2");
  // Line 36, 1 MeV/u: 67.9319 MeV; Ziegler's electronic part (method 4)
  // 4.94514 MeV/micron / (0.1 * 1.06 mg/cm2 per micron) = 46.65226 and its
  // nuclear part (method 5) 0.0103186 / 0.106 = 0.0973453 MeV/(mg/cm2).
  const StoppingRow& r = t.rows[36 - 2];
  EXPECT_DOUBLE_EQ(r.energy_mev, 67.9319);
  EXPECT_NEAR(r.electronic, 46.65226415094339, 1e-11);
  EXPECT_NEAR(r.nuclear, 0.09734528301886792, 1e-13);
  // First and last rows: 0.001 and 50000 MeV/u.
  EXPECT_NEAR(t.rows.front().energy_mev, 0.0679319, 1e-15);
  // 50000 MeV/u x 67.9319 u = 3396595 MeV; the tolerance is absolute, about 3e-14 of the value.
  EXPECT_NEAR(t.rows.back().energy_mev, 3396595, 1e-7);

  TableOptions atima = lise_options();
  atima.lise_method = LiseMethod::atima_ls;
  const StoppingTable a = table_of(path, atima);
  // ATIMA's 4.81126 / 0.106 = 45.38925, all of it as electronic.
  EXPECT_NEAR(a.rows[36 - 2].electronic, 45.38924528301887, 1e-11);
  // Exactly zero: this method's figure already went into the electronic part whole, and a nuclear
  // part beside it would raise the sum.
  EXPECT_EQ(a.rows[36 - 2].nuclear, 0);
  EXPECT_NE(a.program.find("ATIMA 1.2  LS-theory"), std::string::npos);
}
#endif

#if TAMSOR_HAVE_STOPPING_TABLES  // the real tables beside the clone
TEST(LiseTable, WhatTheFileDoesNotStateMustBeGiven) {
  const std::string path = shared + "lise_68Ni_in_CD2.LISE";
  TableOptions no_unit = lise_options();
  no_unit.stopping_unit.reset();
  EXPECT_EQ(error_of(path, no_unit),
            path + ": LISE++ tables do not state the unit of their stopping powers: give it "
                   "(e.g. MeV/(mg/cm2), MeV/micron, keV/micron, MeV/mm)");
  TableOptions no_ion = lise_options();
  no_ion.ion.reset();
  EXPECT_EQ(error_of(path, no_ion),
            path + ": LISE++ tables do not name their ion: give its Z and mass (u)");
  // The density is asked for because lise_options() gives a stopping power per length; without it
  // there is no way to MeV/(mg/cm2).
  TableOptions no_density = lise_options();
  no_density.density_g_cm3.reset();
  EXPECT_EQ(error_of(path, no_density),
            path + ": a stopping power in MeV/micron needs the material's density (g/cm3), "
                   "which LISE++ tables do not state: give it");
}
#endif

TEST(LiseTable, FixtureInMevPerMgCm2AndARowCutShort) {
  TableOptions o;
  o.ion = TableIon{6, 12};
  // Already the unit the rows are kept in, so no density is given and the values below can be
  // compared exactly.
  o.stopping_unit = StoppingUnit::mev_per_mg_cm2;
  const StoppingTable t = table_of(fixtures + "lise_c_in_mylar.LISE", o);
  ASSERT_EQ(t.rows.size(), 4u);
  // 10 MeV/u of 12 u = 120 MeV; Ziegler's parts 0.06518 and 2e-05 as written.
  EXPECT_EQ(t.rows[2].energy_mev, 120);
  EXPECT_EQ(t.rows[2].electronic, 0.06518);
  EXPECT_EQ(t.rows[2].nuclear, 2e-05);
  EXPECT_EQ(error_of(fixtures + "lise_row_cut.LISE", o),
            fixtures + "lise_row_cut.LISE:5: row cut short: 9 cells, where the head has 12");
}

#if TAMSOR_HAVE_STOPPING_TABLES  // the real tables beside the clone
TEST(Geant4Table, SharedFileWithTheUnitsGivenAndTheIonFromTheParticleName) {
  const std::string path = shared + "g4table_proton_in_CD2.G4table";
  // No ion is set here: Z and mass must come from the particle's name in the file.
  TableOptions o;
  o.energy_unit = EnergyUnit::mev;
  o.stopping_unit = StoppingUnit::mev_per_micron;
  o.density_g_cm3 = 1.06;
  const StoppingTable t = table_of(path, o);
  ASSERT_EQ(t.rows.size(), 255u);
  EXPECT_EQ(t.ion_z, 1);
  // The mass of the bare proton, not that of the hydrogen atom.
  EXPECT_EQ(t.ion_mass_u, 1.007276466621);
  EXPECT_EQ(t.material, "CD2");
  // First "1e-09 0.000174335": 0.000174335 / 0.106 = 0.001644670; line 126
  // "10.276 0.00451468": 0.00451468 / 0.106 = 0.04259132 MeV/(mg/cm2).
  EXPECT_EQ(t.rows.front().energy_mev, 1e-9);
  EXPECT_NEAR(t.rows.front().electronic, 0.0016446698113207547, 1e-15);
  EXPECT_EQ(t.rows[126 - 2].energy_mev, 10.276);
  EXPECT_NEAR(t.rows[126 - 2].electronic, 0.04259132075471698, 1e-14);
  EXPECT_EQ(t.rows.back().energy_mev, 573458);

  TableOptions no_energy_unit = o;
  no_energy_unit.energy_unit.reset();
  EXPECT_EQ(error_of(path, no_energy_unit),
            path + ": Geant4-style tables do not state the unit of their energies: give it "
                   "(e.g. MeV)");
  TableOptions wrong_z = o;
  wrong_z.ion = TableIon{2, 4.0015};
  EXPECT_EQ(error_of(path, wrong_z),
            path + ":1: the table is for a proton (Z = 1), the options give Z = 2");
}
#endif

TEST(Geant4Table, FixtureOfAnAlphaAndParticlesByName) {
  TableOptions o;
  o.energy_unit = EnergyUnit::mev;
  o.stopping_unit = StoppingUnit::mev_per_mg_cm2;
  const StoppingTable t = table_of(fixtures + "geant4_alpha_in_si.G4table", o);
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.ion_z, 2);
  EXPECT_EQ(t.material, "G4_Si");
  EXPECT_EQ(t.rows[1].electronic, 0.3410);
  EXPECT_EQ(geant4_particle("deuteron")->z, 1);
  // A name that stands for no definite nuclide gives an empty result, not a default ion.
  EXPECT_FALSE(geant4_particle("GenericIon"));
}

#if TAMSOR_HAVE_STOPPING_TABLES  // the real tables beside the clone
TEST(PlainTable, SharedFileInItsOwnUnitAndInTheDocumentedOne) {
  const std::string path = shared + "plain2col_proton_in_D2gas.dat";
  TableOptions o;
  o.ion = TableIon{1, 1.007276466621};
  // Without units: MeV and MeV/(mg/cm2), as documented; the two empty lines
  // at its end are no rows.
  const StoppingTable as_written = table_of(path, o);
  ASSERT_EQ(as_written.rows.size(), 78u);
  EXPECT_EQ(as_written.rows.front().energy_mev, 0.01);
  EXPECT_EQ(as_written.rows.front().electronic, 0.0203584843);
  EXPECT_EQ(as_written.rows.back().energy_mev, 9);
  // In MeV/mm at 1.4874e-4 g/cm3: 0.0203584843 / (100 * 1.4874e-4) = 1.368729.
  o.stopping_unit = StoppingUnit::mev_per_mm;
  // 1 mm of this gas is 0.1 cm x 1.4874e-4 g/cm3 = 0.014874 mg/cm2, the divisor of the value as
  // written.
  o.density_g_cm3 = 1.4874e-4;
  EXPECT_NEAR(table_of(path, o).rows.front().electronic, 1.3687296154363318, 1e-13);
  // Unit and density stay set, so the missing ion is the only thing left to refuse.
  o.ion.reset();
  EXPECT_EQ(error_of(path, o), path + ": plain tables do not name their ion: give its Z and mass (u)");
}
#endif

TEST(PlainTable, FixtureWithCommentsAndALineOfThreeNumbers) {
  TableOptions o;
  o.ion = TableIon{2, 4.0015};
  o.material = "Ni";
  const StoppingTable t = table_of(fixtures + "plain_he_in_ni.dat", o);
  // Only the lines of numbers count as rows; the file's comments add none.
  ASSERT_EQ(t.rows.size(), 5u);
  EXPECT_EQ(t.rows[2].energy_mev, 1.0);
  EXPECT_EQ(t.rows[2].electronic, 1.0369);
  EXPECT_EQ(t.rows[2].nuclear, 0);
  // Two columns hold energy and stopping alone: the range stays empty rather than zero, while the
  // nuclear part is zero.
  EXPECT_FALSE(t.rows[2].range);
  // A third number is not dropped silently: the whole file is refused, with the line's number and
  // its text quoted.
  EXPECT_EQ(error_of(fixtures + "plain_bad_line.dat", o),
            fixtures + "plain_bad_line.dat:2: not a line of two numbers (energy, stopping): "
                       "\"0.1 0.6021 0.0101\"");
}

}  // namespace
}  // namespace tamsor::stopping
