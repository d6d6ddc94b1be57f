// SRIM's tables on fixtures of our own (4He in nickel, 8.902 g/cm3): the same
// table written in each header unit SRIM offers, and one fixture per fault,
// each refused with the file, the line and the reason.

#include "stopping/srim_table.h"

#include <gtest/gtest.h>

#include <string>

#include "stopping/read_stopping_table.h"

namespace tamsor::stopping {
namespace {

const std::string fixtures = std::string(TAMSOR_FIXTURES) + "/stopping/";

TableResult read_fixture(const std::string& name) { return read_stopping_table(fixtures + name, {}); }

TEST(SrimTable, EachHeaderUnitGivesTheSameTableInMevPerMgCm2) {
  // The row "1.00 MeV" of each file, by hand from what the file writes:
  //   MeV / (mg/cm2): 1.035;  keV / (ug/cm2): 1.035 (1e-3 MeV per 1e-3 mg);
  //   eV / Angstrom: 92.14 / (10 * 8.902) = 1.0350483;
  //   keV / micron (decimal commas): 921.4 / (100 * 8.902) = 1.0350483;
  //   eV / (1E15 atoms/cm2): 100.9 * 1.0260E-02 (the footer's factor to
  //     MeV/(mg/cm2), i.e. 1 / (1e24 M u) with the mean mass M it gives) = 1.035234.
  //   L.S.S. reduced units: 2.082E-02 * 4.9709E+01 (the footer's factor to
  //     MeV/(mg/cm2), the only conversion of units that depend on ion and target) = 1.03494138.
  // Its range "1.82 um" is 1.82e-4 cm * 8902 mg/cm3 = 1.620164 mg/cm2 in each.
  const struct {
    const char* file;
    double electronic;
  } cases[] = {
      {"srim_he_in_ni.txt", 1.035},
      {"srim_he_in_ni_kev_ug.txt", 1.035},
      {"srim_he_in_ni_ev_angstrom.txt", 1.035048303751966},
      {"srim_he_in_ni_kev_micron_comma.txt", 1.0350483037519658},
      {"srim_he_in_ni_ev_1e15_atoms.txt", 1.035234},
      {"srim_he_in_ni_lss.txt", 1.03494138},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const TableResult got = read_fixture(c.file);
    ASSERT_TRUE(std::holds_alternative<StoppingTable>(got)) << std::get<TableError>(got).message();
    const StoppingTable& t = std::get<StoppingTable>(got);
    ASSERT_EQ(t.rows.size(), 6u);
    EXPECT_EQ(t.ion_z, 2);
    EXPECT_EQ(t.ion_mass_u, 4.003);
    EXPECT_EQ(*t.density_g_cm3, 8.902);
    // M from the footer: e.g. 9.7463E+01 / 1.0000E+00 / 1.66053906660 = 58.6934;
    // every file's footer gives it to its five digits.
    EXPECT_NEAR(*t.mean_atomic_mass_u, 58.6934, 5e-4 * 58.6934);
    const StoppingRow& r = t.rows[2];
    EXPECT_EQ(r.energy_mev, 1.0);
    EXPECT_NEAR(r.electronic, c.electronic, 1e-12);
    EXPECT_NEAR(*r.range, 1.620164, 1e-12);
    // "1.00 GeV ... 4.37 m": 437 cm * 8902 = 3890174 mg/cm2.
    EXPECT_EQ(t.rows.back().energy_mev, 1000);
    EXPECT_NEAR(*t.rows.back().range, 3890174, 1e-6);
  }
}

TEST(SrimTable, EveryFaultIsAnErrorWithItsFileLineAndReason) {
  const struct {
    const char* file;
    const char* message;  // after "fixtures/stopping/"
  } cases[] = {
      {"srim_cut.txt",
       "srim_cut.txt:27: cut short: the file ends without SRIM's table of unit factors "
       "(\"Multiply Stopping by\"), which SRIM always writes after the rows"},
      {"srim_row_cut.txt",
       "srim_row_cut.txt:29: row cut short: 5 of the 10 fields of a SRIM row (energy and unit, "
       "two stopping powers, range and two straggling widths with their units)"},
      {"srim_unknown_unit.txt",
       "srim_unknown_unit.txt:18: stopping unit \"MeV / furlong\" not known"},
      {"srim_no_rows.txt", "srim_no_rows.txt: no rows: the table holds no energies"},
      {"srim_decreasing.txt",
       "srim_decreasing.txt:27: energies do not strictly increase: 1 MeV follows 2 MeV (line 26)"},
      {"srim_bad_line.txt",
       "srim_bad_line.txt:27: not a line of a SRIM table: \"Warning: the energy grid was changed "
       "by hand\""},
      {"srim_bad_number.txt",
       "srim_bad_number.txt:27: the nuclear stopping \"1.1O0E-03\" is not a number"},
      {"srim_mixed_marks.txt",
       "srim_mixed_marks.txt:28: decimal commas and points mixed: \"24.14\" has a decimal point, "
       "where the file has decimal commas (from line 8)"},
      {"srim_footer_contradicts.txt",
       "srim_footer_contradicts.txt:34: the factor 802 for keV / micron contradicts the header: "
       "MeV / (mg/cm2) at 8.902 g/cm3 is 890.2 keV / micron"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const TableResult got = read_fixture(c.file);
    ASSERT_TRUE(std::holds_alternative<TableError>(got));
    EXPECT_EQ(std::get<TableError>(got).message(), fixtures + c.message);
  }
}

TEST(SrimTable, TheHeaderMayFollowTheRowsAndTheFileMayLackItsLastLineEnd) {
  // The rows first, then the footer, then the header, as a user rearranged
  // one file by hand; and no line end after the copyright line.
  const std::string text =
      "  10.00 keV   2.810E-01  4.360E-02     458 A       305 A       224 A\n"
      "   1.00 MeV   1.035E+00  1.900E-03    1.82 um     1136 A      1082 A\n"
      "-----------------------------------------------------------\n"
      " Multiply Stopping by        for Stopping Units\n"
      "  8.9020E+01                 eV / Angstrom\n"
      "  1.0000E+00                 MeV / (mg/cm2)\n"
      "  9.7463E+01                 eV / (1E15 atoms/cm2)\n"
      " ==================================================================\n"
      " Ion = Helium [2] , Mass = 4.003 amu\n"
      " Target Density =  8.9020E+00 g/cm3 = 9.1338E+22 atoms/cm3\n"
      " Stopping Units =  MeV / (mg/cm2)\n"
      " (C) 1984,1989,1992,1998,2008 by J.P. Biersack and J.F. Ziegler";
  const TableResult got = parse_srim_table(text, "moved.txt", {});
  ASSERT_TRUE(std::holds_alternative<StoppingTable>(got)) << std::get<TableError>(got).message();
  const StoppingTable& t = std::get<StoppingTable>(got);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[1].electronic, 1.035);
  EXPECT_TRUE(t.composition.empty());
}

TEST(SrimTable, AHeaderThatDisagreesWithItselfIsRefused) {
  const std::string rows =
      "   1.00 MeV   1.035E+00  1.900E-03    1.82 um     1136 A      1082 A\n"
      " Multiply Stopping by        for Stopping Units\n"
      "  1.0000E+00                 MeV / (mg/cm2)\n"
      "  9.7463E+01                 eV / (1E15 atoms/cm2)\n"
      " ==================================================================\n"
      " Stopping Units =  MeV / (mg/cm2)\n";
  const struct {
    const char* header;
    const char* message;
  } cases[] = {
      // A second Ion line that is not the first one's (SRModule writes it twice, alike).
      {" Ion = Helium [2] , Mass = 4.003 amu\n Ion = Helium [2] , Mass = 4 amu\n"
       " Target Density =  8.9020E+00 g/cm3 = 9.1338E+22 atoms/cm3\n",
       "t:2: the Ion line differs from the one on line 1"},
      // 8.902 / (4.5e22 u) = 119.1 u against the footer's 58.69 u.
      {" Ion = Helium [2] , Mass = 4.003 amu\n"
       " Target Density =  8.9020E+00 g/cm3 = 4.5000E+22 atoms/cm3\n",
       "t:6: the factor for eV / (1E15 atoms/cm2) gives a mean atomic mass of 58.6936 u, the "
       "density line 119.131 u (line 2)"},
      {" Ion = Helium [2] , Mass = 4.003 amu\n Target Density =  8.9020E+00 g/cm3\n"
       " Stopping Units =  MeV / mm\n",
       "t:9: a second Stopping Units line, other than line 3's"},
      {" Target Density =  8.9020E+00 g/cm3\n",
       "t: no Ion line: the ion's Z and mass are not in the file"},
      {" Ion = Helium [2] , Mass = 4.003 amu\n",
       "t: no Target Density line: the density is not in the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const TableResult got = parse_srim_table(std::string(c.header) + rows, "t", {});
    ASSERT_TRUE(std::holds_alternative<TableError>(got));
    EXPECT_EQ(std::get<TableError>(got).message(), c.message);
  }
}

}  // namespace
}  // namespace tamsor::stopping
