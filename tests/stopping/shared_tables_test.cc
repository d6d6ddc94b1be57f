// Every real table of the shared folder read where it lies, each with its ion,
// density, mean atomic mass, row count, and its first and last rows in the
// value's units. The expected values are the files' own numbers converted by
// hand (arithmetic in the comments):
//   stopping per length: S / (100 rho) for MeV/mm and keV/micron, S / (0.1 rho)
//     for MeV/micron (1 cm of rho g/cm3 holds 1000 rho mg/cm2);
//   a length L: L [cm] * 1000 rho mg/cm2, with 1 A = 1e-8 cm, 1 um = 1e-4 cm,
//     1 mm = 0.1 cm, 1 m = 100 cm, 1 km = 1e5 cm;
//   the mean atomic mass: (footer factor for eV/(1E15 atoms/cm2)) / (footer
//     factor for MeV/(mg/cm2)) / 1.66053906660.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "stopping/read_stopping_table.h"

namespace tamsor::stopping {
namespace {

const std::string shared = TAMSOR_STOPPING_TABLES;

StoppingTable read_ok(const std::string& name, const TableOptions& options = {}) {
  TableResult got = read_stopping_table(shared + "/" + name, options);
  if (const auto* bad = std::get_if<TableError>(&got)) {
    ADD_FAILURE() << bad->message();
    return {};
  }
  return std::get<StoppingTable>(got);
}

void expect_near_rel(double got, double want, const char* what) {
  EXPECT_NEAR(got, want, 1e-12 * std::fabs(want)) << what;
}

struct RowWant {
  double energy_mev, electronic, nuclear, range_mg_cm2;
};

struct SrimWant {
  const char* file;
  int z;
  double mass_u, density, mean_mass_u;
  bool gas;
  std::size_t rows;
  std::size_t elements;
  RowWant first, last;
};

const SrimWant srim_files[] = {
    // 1.1 eV; 2 A * 1e-8 * 4510 = 9.02e-5. 1.00 GeV; 7.75 mm = 0.775 cm * 4510 = 3495.25.
    // M = 215.71 / 1 / u = 129.9036.
    {"srim2008_12C_in_CsI.txt", 6, 12, 4.51, 129.9035983788519, false, 234, 2,
     {1.1e-6, 1.676e-3, 1.601e-3, 9.02e-5}, {1000, 1.650e-1, 5.949e-5, 3495.25}},
    // MeV/mm: 3.664e-3 / (100 * 1.4874e-4) = 0.246335888; 832.60 um = 0.08326 cm
    // * 0.14874 = 0.0123840924. 1,00 GeV: 1.101e-3 / 0.014874 = 0.074021783;
    // 502.28 m = 50228 cm * 0.14874 = 7470.91272. M = 224.85 / 67.234 / u = 2.01398.
    {"srim2013_11Li_in_D2gas900mbar_decimalcomma.txt", 3, 11.04372, 1.4874e-4, 2.013978567917929,
     true, 131, 1, {0.01, 0.24633588812693294, 0.3992201156380261, 0.0123840924},
     {1000, 0.07402178297700686, 2.620680381874412e-05, 7470.912719999999}},
    // 10,00 keV: 3.508e-3 / 0.014874 = 0.23584779; 816.73 um = 0.081673 * 0.14874.
    {"srim2013_12Li_in_D2gas900mbar_decimalcomma.txt", 3, 12.05261, 1.4874e-4, 2.013978567917929,
     true, 131, 1, {0.01, 3.508e-3 / 0.014874, 6.272e-3 / 0.014874, 0.081673 * 0.14874},
     {1000, 1.178e-3 / 0.014874, 4.231e-7 / 0.014874, 46797 * 0.14874}},
    // 1232 A = 1.232e-5 cm * 2253 = 0.02775696; 1.62 m = 162 cm * 2253 = 364986.
    {"srim2013_1H_in_C.txt", 1, 1.008, 2.253, 12.0111597499708, false, 131, 1,
     {0.01, 4.133e-1, 5.977e-3, 0.02775696}, {1000, 1.948e-3, 2.888e-7, 364986}},
    // 2487 A * 1e-8 * 900 = 0.022383; 56.53 m = 5653 cm * 900 = 5087700.
    {"srim2013_1H_in_CD2.txt", 1, 1, 0.9, 5.336640479133429, false, 157, 2,
     {0.01, 5.678e-1, 6.769e-3, 0.022383}, {10000, 1.982e-3, 3.401e-8, 5087700}},
    // MeV/mm at 0.89: 57.48 / 89 = 0.645843; 2187 A * 1e-8 * 890 = 0.0194643.
    // 100 MeV: 0.6941 / 89 = 0.00779888; 80.56 mm = 8.056 cm * 890 = 7169.84.
    // M = 8.7233e-2 / 1.1236e-2 / u = 4.675413.
    {"srim2013_1H_in_CH2_MeVmm.txt", 1, 1.008, 0.89, 4.675413003725726, false, 105, 2,
     {0.01, 0.6458426966292135, 0.010086516853932585, 0.0194643},
     {100, 0.007798876404494382, 3.222e-4 / 89, 7169.84}},
    // 1,00 GeV: 3.343e-5 / 0.014874 = 0.00224755; 21.33 km = 2.133e6 cm * 0.14874 = 317262.42.
    {"srim2013_1H_in_D2gas900mbar_decimalcomma.txt", 1, 1.008, 1.4874e-4, 2.013978567917929, true,
     131, 1, {0.01, 1.701e-2 / 0.014874, 1.373e-4 / 0.014874, 0.089588 * 0.14874},
     {1000, 0.0022475460535162028, 4.736e-9 / 0.014874, 317262.42}},
    // keV/micron at 1.397: 57.59 / 139.7 = 0.412241; 1969 A * 1e-8 * 1397 = 0.02750693.
    // 60 MeV: 1.408 / 139.7 = 0.0100787; 23.62 mm * 0.1 * 1397 = 3299.714.
    // M = 1.0383e-1 / 7.1584e-3 / u = 8.734897.
    {"srim2013_1H_in_Mylar_keVmicron.txt", 1, 1, 1.397, 8.734897118446623, false, 100, 3,
     {0.01, 0.41224051539012174, 0.006929849677881174, 0.02750693},
     {60, 0.010078740157480314, 6.115e-4 / 139.7, 3299.714}},
    // 1339 A * 1e-8 * 2321.2 = 0.031080868; 23.97 m = 2397 cm * 2321.2 = 5563916.4.
    {"srim2013_1H_in_Si.txt", 1, 1, 2.3212, 28.085457872117733, false, 157, 1,
     {0.01, 3.142e-1, 4.189e-3, 0.031080868}, {10000, 1.835e-3, 3.122e-8, 5563916.4}},
    // 28 A * 1e-8 * 19311 = 0.00540708; 30.04 um = 3.004e-3 cm * 19311 = 58.010244.
    {"srim2013_206Hg_in_Au.txt", 80, 206, 19.311, 196.9661579053873, false, 140, 1,
     {0.01, 9.670e-2, 1.808, 0.00540708}, {2000, 4.390e1, 5.750e-2, 58.010244}},
    // Rows first, header last. MeV/mm at 1.06: 44.24 / 106 = 0.417358;
    // 2639 A * 1e-8 * 1060 = 0.0279734. 100 MeV: 1.239 / 106; 44.46 mm * 0.1 * 1060 = 4712.76.
    // M = 8.3739e-2 / 9.4343e-3 / u = 5.345262.
    {"srim2013_2H_in_CD2_headerAtEnd.SRIM", 1, 2.013, 1.06, 5.345261919547938, false, 105, 2,
     {0.01, 0.41735849056603774, 0.013066037735849056, 0.0279734},
     {100, 0.01168867924528302, 5.259e-4 / 106, 4712.76}},
    // 370 A * 1e-8 * 900 = 0.00333; 154.67 mm = 15.467 cm * 900 = 13920.3.
    {"srim2013_30Mg_in_CD2.txt", 12, 30, 0.9, 5.336640479133429, false, 157, 2,
     {0.01, 4.446e-1, 2.635, 0.00333}, {10000, 4.355e-1, 1.110e-4, 13920.3}},
    // 371 A * 1e-8 * 900 = 0.003339; 151.41 mm * 0.1 * 900 = 13626.9.
    {"srim2013_31Mg_in_CD2.txt", 12, 31, 0.9, 5.336640479133429, false, 157, 2,
     {0.01, 4.373e-1, 2.657, 0.003339}, {10000, 4.434e-1, 1.145e-4, 13626.9}},
    // 999.999 eV = 9.99999e-4 MeV; 98 A * 1e-8 * 2702 = 0.00264796; 4.90 m = 490 cm * 2702.
    {"srim2013_4He_in_Al.txt", 2, 4, 2.702, 26.981599470428264, false, 183, 1,
     {9.99999e-4, 7.956e-2, 7.504e-2, 0.00264796}, {10000, 6.460e-3, 4.442e-7, 1323980}},
    // keV/micron at 11.344: 24.99 / 1134.4 = 0.0220293; 498.8 / 1134.4 = 0.439704;
    // 25 A * 1e-8 * 11344 = 0.002836. 600 MeV: 20050 / 1134.4 = 17.674542;
    // 35.22 um = 3.522e-3 cm * 11344 = 39.953568. M = 0.30449 / 8.8158e-4 / u = 207.99946.
    {"srim2013_94Rb_in_Pb_keVmicron.txt", 37, 94, 11.344, 207.9994601336329, false, 141, 1,
     {0.002, 0.02202926657263752, 0.439703808180536, 0.002836},
     {600, 17.67454160789845, 0.01794781382228491, 39.953568}},
    // SRModule. 27 A * 1e-8 * 3210 = 0.0008667; 59.41 um = 5.941e-3 cm * 3210 = 19.07061.
    {"srmodule2012_Xe_in_SiC.txt", 54, 131.293, 3.21, 20.04770659696806, false, 159, 2,
     {9.99999e-4, 1.599e-1, 2.126, 0.0008667}, {1200, 6.301e1, 4.859e-2, 19.07061}},
};

class SharedSrimTable : public ::testing::TestWithParam<SrimWant> {};

TEST_P(SharedSrimTable, ReadsIonTargetAndRowsInTheValuesUnits) {
  const SrimWant& want = GetParam();
  const StoppingTable t = read_ok(want.file);
  ASSERT_EQ(t.rows.size(), want.rows);
  EXPECT_EQ(t.format, TableFormat::srim);
  EXPECT_EQ(t.ion_z, want.z);
  EXPECT_EQ(t.ion_mass_u, want.mass_u);
  ASSERT_TRUE(t.density_g_cm3);
  EXPECT_EQ(*t.density_g_cm3, want.density);
  EXPECT_EQ(t.gas, want.gas);
  EXPECT_EQ(t.composition.size(), want.elements);
  ASSERT_TRUE(t.mean_atomic_mass_u);
  EXPECT_NEAR(*t.mean_atomic_mass_u, want.mean_mass_u, 1e-9 * want.mean_mass_u);
  const RowWant* wants[2] = {&want.first, &want.last};
  const StoppingRow* rows[2] = {&t.rows.front(), &t.rows.back()};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "first row" : "last row");
    expect_near_rel(rows[k]->energy_mev, wants[k]->energy_mev, "energy");
    expect_near_rel(rows[k]->electronic, wants[k]->electronic, "electronic");
    expect_near_rel(rows[k]->nuclear, wants[k]->nuclear, "nuclear");
    ASSERT_TRUE(rows[k]->range);
    expect_near_rel(*rows[k]->range, wants[k]->range_mg_cm2, "range");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryShippedFile, SharedSrimTable, ::testing::ValuesIn(srim_files),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(SharedSrimTable, CompositionProgramAndStragglingOfTheCd2Target) {
  const StoppingTable t = read_ok("srim2013_1H_in_CD2.txt");
  EXPECT_EQ(t.program, "SRIM-2013.00");
  ASSERT_EQ(t.composition.size(), 2u);
  EXPECT_EQ(t.composition[0].symbol, "H");
  EXPECT_EQ(t.composition[0].z, 1);
  EXPECT_DOUBLE_EQ(t.composition[0].atom_fraction, 0.6667);
  EXPECT_DOUBLE_EQ(t.composition[0].mass_fraction, 0.1437);
  EXPECT_EQ(t.composition[1].symbol, "C");
  EXPECT_EQ(t.composition[1].z, 6);
  // Line 103, "10.00 MeV ... 1.42 mm 63.58 um 33.79 um": 63.58e-4 cm * 900 = 5.7222,
  // 33.79e-4 * 900 = 3.0411 mg/cm2.
  const StoppingRow& r = t.rows[103 - 25];
  EXPECT_DOUBLE_EQ(r.energy_mev, 10);
  EXPECT_NEAR(*r.longitudinal_straggling, 5.7222, 1e-12);
  EXPECT_NEAR(*r.lateral_straggling, 3.0411, 1e-12);
}

TEST(SharedSrimTable, EnergiesWrittenUnalignedInEveryUnit) {
  // 12C in CsI: "1.1 eV", "2.49999 eV", "10.9999 eV" start wherever their digits
  // do; eV, keV, MeV and GeV in one table, each turned into MeV.
  const StoppingTable t = read_ok("srim2008_12C_in_CsI.txt");
  bool saw_2_49999 = false;
  for (const StoppingRow& r : t.rows) saw_2_49999 |= r.energy_mev == 2.49999e-6;
  EXPECT_TRUE(saw_2_49999);
  // Line 207: "10.00 MeV 2.398E+00 3.219E-03 9.99 um": 9.99e-4 cm * 4510 = 4.50549.
  const StoppingRow& r = t.rows[207 - 26];
  EXPECT_DOUBLE_EQ(r.energy_mev, 10);
  EXPECT_DOUBLE_EQ(r.electronic, 2.398);
  EXPECT_NEAR(*r.range, 4.50549, 1e-12);
}

TEST(SharedSrimTable, TheSrmoduleIonLineRepeatedAndItsSpellings) {
  const StoppingTable t = read_ok("srmodule2012_Xe_in_SiC.txt");
  EXPECT_EQ(t.program, "SRIM-2012.01");
  EXPECT_EQ(t.ion_z, 54);
  ASSERT_EQ(t.composition.size(), 2u);
  EXPECT_EQ(t.composition[0].symbol, "Si");
  EXPECT_EQ(t.composition[0].z, 14);
  EXPECT_DOUBLE_EQ(t.composition[0].atom_fraction, 0.5);
}

TEST(SharedSrimTable, OptionsThatAgreeWithTheFilePassAndOnesThatContradictItAreRefused) {
  TableOptions agree;
  agree.ion = TableIon{1, 1.00728};
  agree.density_g_cm3 = 0.9;
  agree.material = "CD2";
  EXPECT_EQ(read_ok("srim2013_1H_in_CD2.txt", agree).material, "CD2");

  TableOptions other_z;
  other_z.ion = TableIon{2, 4};
  const TableResult got = read_stopping_table(shared + "/srim2013_1H_in_CD2.txt", other_z);
  ASSERT_TRUE(std::holds_alternative<TableError>(got));
  EXPECT_EQ(std::get<TableError>(got).message(),
            shared + "/srim2013_1H_in_CD2.txt:8: the table is for Z = 1, the options give Z = 2");
}

}  // namespace
}  // namespace tamsor::stopping
