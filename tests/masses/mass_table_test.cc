// Look-up of the four particles in the mass table, in one forward pass, and the
// conversion of atomic mass excesses into nuclear rest masses.

#include "masses/mass_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/session.h"
#include "dialogue/mass_input.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

using test_support::install_fixture_table;
using test_support::MemoryDisk;
using test_support::ScriptedConsole;
using test_support::reaction_of;

constexpr double u = 931.494061;

// Independent arithmetic: electrons of an atom of charge z (their mass less
// 15.73 z^(7/3) eV of binding) in 1e-3 u.
double electrons(int z) {
  return z * 0.548579911 - std::cbrt(double(z) * z * z * z * z * z * z) * 15.73e-3 / u;
}
double nuclear_mass_u(int z, int a, double kev) {
  return a + 0.001 * (kev / u - (z == 0 ? 0 : electrons(z)));
}

TEST(ElectronCorrection, HeliumWorkedExample) {
  const double c = electron_correction(2, u);
  EXPECT_NEAR(c, electrons(2), 1e-15);
  // Two electrons of 0.548579911e-3 u less 15.73 * 2^(7/3) eV of binding.
  EXPECT_NEAR(c, 2 * 0.548579911 - 79.274232e-3 / u, 1e-9);
}

// 12C(4He,p)15N: slots in no mass order; the screen lines come in search order
// (A, then Z) and every result lands in its own slot.
TEST(MassLookup, SlotsInAnyOrderAreFoundInOnePass) {
  MemoryDisk folder;
  install_fixture_table(folder);
  ScriptedConsole io("n\nn\n", &folder);
  Reaction r = reaction_of(2, 4, 6, 12, 1, 1);
  Session session;
  const bool found = masses_from_table(io.con, r, session, false);
  ASSERT_TRUE(found);
  EXPECT_TRUE(r.levels.empty());
  EXPECT_EQ(io.screen.str(),
            "  Opened mass12.dat\n"
            " 2021\n"
            "  From International Atomic Mass Table:\n"
            "           1          1H    7289.000000000000    \n"
            "           2          4He   2424.900000000000    \n"
            "           6         12C   0.000000000000000E+00\n"
            "           7         15N    101.4000000000000    \n"
            "  Enter y[es] for excited states of the residual nucleus \n"
            "  Enter y[es] if you want to generate an individual mass file \n"
            "   12C (  4He,  1H ) 15N      2021 nuclear masses, uses    931.4940610000000    \n");
  EXPECT_EQ(io.log.str(),
            "  Opened mass12.dat\n"
            " From 2021 International Atomic Mass Table:\n"
            "   12C (  4He,  1H ) 15N      2021 nuclear masses, \n");
  EXPECT_EQ(r.title, "  12C (  4He,  1H ) 15N      2021 nuclear masses, uses ");
  EXPECT_EQ(r.title.substr(1, 3), " 12");
  EXPECT_EQ(r.title.substr(7, 3), "  4");
  EXPECT_EQ(r.title.substr(13, 3), "  1");
  EXPECT_EQ(r.title.substr(19, 3), " 15");
  EXPECT_DOUBLE_EQ(r.mass_u[slot_a], nuclear_mass_u(2, 4, 2424.9));
  EXPECT_DOUBLE_EQ(r.mass_u[slot_b], nuclear_mass_u(6, 12, 0.0));
  EXPECT_DOUBLE_EQ(r.mass_u[slot_c], nuclear_mass_u(1, 1, 7289.0));
  EXPECT_DOUBLE_EQ(r.mass_u[slot_d], nuclear_mass_u(7, 15, 101.4));
  EXPECT_EQ(session.particle_file[0], 'N');

  // The excesses the look-up returns, with the mass numbers, give the masses
  // back as a particle file does.
  ScriptedConsole again("", &folder);
  Reaction looked_up = reaction_of(2, 4, 6, 12, 1, 1);
  const std::optional<MassExcesses> excess = look_up_masses(again.con, looked_up);
  ASSERT_TRUE(excess);
  for (std::size_t s = 0; s < 4; ++s) {
    EXPECT_EQ(looked_up.mass_u[s], r.mass_u[s]);
    EXPECT_DOUBLE_EQ(r.mass_u[s], r.particles[s].a + 0.001 * (*excess)[s]);
  }
}

TEST(MassLookup, PhotonOfRadiativeCaptureReadsNoTableLine) {
  // 12C(p,gamma)13N, entered 1 1 6 12 7 13: C is 13N and D the photon.
  MemoryDisk folder;
  install_fixture_table(folder);
  ScriptedConsole io("n\nn\n", &folder);
  Reaction r = reaction_of(1, 1, 6, 12, 7, 13);
  ASSERT_EQ(r.particles[slot_d].z, 0);
  ASSERT_EQ(r.particles[slot_d].a, 0);
  Session session;
  ASSERT_TRUE(masses_from_table(io.con, r, session, false)) << io.screen.str();
  EXPECT_EQ(io.screen.str(),
            "  Opened mass12.dat\n"
            " 2021\n"
            "  From International Atomic Mass Table:\n"
            "           0          0 g  0.000000000000000E+00\n"
            "           1          1H    7289.000000000000    \n"
            "           6         12C   0.000000000000000E+00\n"
            "           7         13N    5345.500000000000    \n"
            "  Enter y[es] for excited states of the residual nucleus \n"
            "  Enter y[es] if you want to generate an individual mass file \n"
            "   12C (  1H , 13N )  0 g     2021 nuclear masses, uses    931.4940610000000    \n");
  EXPECT_EQ(r.title.substr(19, 5), "  0 g");
  EXPECT_EQ(r.mass_u[slot_d], 0);
  EXPECT_DOUBLE_EQ(r.mass_u[slot_c], nuclear_mass_u(7, 13, 5345.5));
}

TEST(MassLookup, AtomicMassesKeepTheElectrons) {
  MemoryDisk folder;
  install_fixture_table(folder);
  ScriptedConsole io("", &folder);
  Reaction r = reaction_of(2, 4, 6, 12, 1, 1);
  r.atomic = true;
  const std::optional<MassExcesses> excess = look_up_masses(io.con, r);
  ASSERT_TRUE(excess);
  EXPECT_DOUBLE_EQ((*excess)[slot_a], 2424.9 / u);
  EXPECT_DOUBLE_EQ(r.mass_u[slot_d], 15 + 0.001 * (101.4 / u));
}

// The 2020 evaluation gives its excesses against 931.49410242 MeV per u: a table
// labelled "2020" converts with that unit and leaves it for the masses in MeV;
// any other label keeps 931.494061.
TEST(MassLookup, TableOfThe2020EvaluationConvertsWithItsOwnUnit) {
  const struct {
    const char* label;
    double unit;
  } cases[] = {{"2020", 931.49410242}, {"2012", u}, {"2021", u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryDisk folder;
    std::string text;
    for (int n = 1; n <= 39; ++n)
      text += n == 8 ? std::string("               ") + c.label + "\n" : "header\n";
    // Z in columns 10-14, A in 15-19, symbol 21-22, mass excess 29-41.
    text += "             1    1 H          7288.97106\n";
    folder.files["mass12.dat"] = text;
    ScriptedConsole io("", &folder);
    Reaction r = reaction_of(1, 1, 1, 1, 1, 1);  // 1H(p,p)1H
    const std::optional<MassExcesses> looked_up = look_up_masses(io.con, r);
    ASSERT_TRUE(looked_up) << io.screen.str();
    EXPECT_EQ(r.mev_per_u, c.unit);
    const double excess = 7288.97106 / c.unit;
    const double electron = 0.548579911 - 15.73e-3 / c.unit;
    EXPECT_DOUBLE_EQ((*looked_up)[slot_a], excess - electron);
    EXPECT_DOUBLE_EQ(r.mass_u[slot_a], 1 + 0.001 * (excess - electron));
  }
}

// Elastic scattering: each nuclide fills two slots and is found twice, because
// the search for the next slot starts again at the matched line. The neutron
// gets no electron correction.
TEST(MassLookup, NuclideInTwoSlotsIsFoundTwice) {
  MemoryDisk folder;
  install_fixture_table(folder);
  ScriptedConsole io("", &folder);
  Reaction r = reaction_of(0, 1, 6, 12, 0, 1);
  const std::optional<MassExcesses> excess = look_up_masses(io.con, r);
  ASSERT_TRUE(excess);
  EXPECT_NE(io.screen.str().find("           0          1n    8071.300000000000    \n"
                                 "           0          1n    8071.300000000000    \n"
                                 "           6         12C   0.000000000000000E+00\n"
                                 "           6         12C   0.000000000000000E+00\n"),
            std::string::npos)
      << io.screen.str();
  EXPECT_DOUBLE_EQ((*excess)[slot_a], 8071.3 / u);
  EXPECT_DOUBLE_EQ((*excess)[slot_c], 8071.3 / u);
  EXPECT_DOUBLE_EQ(r.mass_u[slot_b], nuclear_mass_u(6, 12, 0.0));
}

struct Unavailable {
  const char* why;
  int reaction[6];  // Z, A of projectile, target, outgoing particle
  const char* screen;  // the whole screen of the failed look-up
};

TEST(MassLookup, NotAvailableEndsTheMassInput) {
  const Unavailable cases[] = {
      {"charge above 118, before the table is opened",
       {1, 1, 119, 300, 1, 1},
       " ERROR: mass value with Z= 119 and A= 300 not available in the 2012 International "
       "Atomic Mass Tables\n"},
      {"estimated value marked with #",
       {1, 1, 2, 3, 0, 1},
       "  Opened mass12.dat\n 2021\n  From International Atomic Mass Table:\n"
       "           0          1n    8071.300000000000    \n"
       "           1          1H    7289.000000000000    \n"
       "           2          3He   14931.20000000000    \n"
       " ERROR: mass value with Z=   3 and A=   3 not available in the 2012 International "
       "Atomic Mass Tables\n"},
      {"broken mass field",
       {1, 1, 92, 238, 0, 1},
       "  Opened mass12.dat\n 2021\n  From International Atomic Mass Table:\n"
       "           0          1n    8071.300000000000    \n"
       "           1          1H    7289.000000000000    \n"
       "          92        238U    47308.00000000000    \n"
       " ERROR: mass value with Z=  93 and A= 238 not available in the 2012 International "
       "Atomic Mass Tables\n"},
      {"nuclide missing: the search reads to the end of the table",
       {1, 1, 6, 14, 0, 1},
       "  Opened mass12.dat\n 2021\n  From International Atomic Mass Table:\n"
       "           0          1n    8071.300000000000    \n"
       "           1          1H    7289.000000000000    \n"
       " ERROR: mass value with Z=   6 and A=  14 not available in the 2012 International "
       "Atomic Mass Tables\n"},
  };
  for (const Unavailable& c : cases) {
    SCOPED_TRACE(c.why);
    MemoryDisk folder;
    install_fixture_table(folder);
    ScriptedConsole io("", &folder);
    const int* z_a = c.reaction;
    Reaction r = reaction_of(z_a[0], z_a[1], z_a[2], z_a[3], z_a[4], z_a[5]);
    r.levels = {7};
    Session session;
    const bool found = masses_from_table(io.con, r, session, false);
    EXPECT_FALSE(found);
    EXPECT_EQ(r.levels, std::vector<double>{7});  // no level entry happened
    EXPECT_EQ(io.screen.str(), c.screen);
    EXPECT_EQ(io.log.str().find("masses"), std::string::npos);  // no title in the log
  }
}

TEST(MassLookup, TableMissingOrNotAFile) {
  for (bool directory : {false, true}) {
    MemoryDisk folder;
    if (directory) folder.directories.insert("mass12.dat");
    ScriptedConsole io("", &folder);
    Reaction r = reaction_of(1, 1, 6, 12, 0, 1);
    Session session;
    const bool found = masses_from_table(io.con, r, session, false);
    EXPECT_FALSE(found);
    EXPECT_EQ(io.screen.str(), "  ERROR when opening mass12.dat\n");
    EXPECT_EQ(io.log.str(), "");
  }
}

// A table that ends in its header: the first slot of the search order is not
// available; the label shows only when line 8 was there.
TEST(MassLookup, ShortTable) {
  struct Case {
    int lines;
    const char* screen;
  } cases[] = {
      {5, "  Opened mass12.dat\n"
          " ERROR: mass value with Z=   0 and A=   1 not available in the 2012 International "
          "Atomic Mass Tables\n"},
      {20, "  Opened mass12.dat\n 2021\n"
           " ERROR: mass value with Z=   0 and A=   1 not available in the 2012 International "
           "Atomic Mass Tables\n"},
  };
  for (const Case& c : cases) {
    MemoryDisk folder;
    std::ifstream in(std::filesystem::path(TAMSOR_FIXTURES) / "mass_fixture.dat");
    std::string line, text;
    for (int k = 0; k < c.lines && std::getline(in, line); ++k) text += line + "\n";
    folder.files["mass12.dat"] = text;
    ScriptedConsole io("", &folder);
    Reaction r = reaction_of(1, 1, 6, 12, 0, 1);
    Session session;
    const bool found = masses_from_table(io.con, r, session, false);
    EXPECT_FALSE(found);
    EXPECT_EQ(io.screen.str(), c.screen);
  }
}

// A read error of the table (a damaged disk) ends the look-up like the end of
// the table: the slot being searched is not available, and what was shown of
// the header and the slots found before stays.
// A read error ends the look-up as a table that cannot be opened does, also
// when it cuts a line: the part read is not taken (the cut Li line would give
// 7Li a mass excess of 149 keV).
TEST(MassLookup, ReadFailureEndsTheLookUp) {
  const std::string error = "  ERROR when reading mass12.dat\n";
  const std::string n_and_h = "  Opened mass12.dat\n 2021\n  From International Atomic Mass Table:\n"
                              "           0          1n    8071.300000000000    \n"
                              "           1          1H    7289.000000000000    \n";
  const std::string table = test_support::source_file(std::string(TAMSOR_FIXTURES) +
                                                      "/mass_fixture.dat");
  const std::size_t li7 = table.find("             3    7 Li");
  struct Case {
    const char* why;
    int lines;          // read before the error, or
    std::size_t bytes;  // when lines is -1
    std::string screen;
  } cases[] = {
      {"at the first line", 0, 0, "  Opened mass12.dat\n" + error},
      {"in the header", 20, 0, "  Opened mass12.dat\n 2021\n" + error},
      {"after 1H", 41, 0, n_and_h + error},
      {"inside the mass excess of 7Li", -1, li7 + 36, n_and_h + error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MemoryDisk folder;
    install_fixture_table(folder);
    if (c.lines >= 0) folder.fail_reading("mass12.dat", c.lines);
    else folder.fail_reading_after_bytes("mass12.dat", c.bytes);
    ScriptedConsole io("", &folder);
    Reaction r = reaction_of(1, 1, 3, 7, 0, 1);  // 7Li(p,n)7Be: searched n, 1H, 7Li, 7Be
    Session session;
    EXPECT_FALSE(masses_from_table(io.con, r, session, false));
    EXPECT_EQ(io.screen.str(), c.screen);
    // No title reaches the log.
    EXPECT_EQ(io.log.str().find("masses"), std::string::npos);
  }
}

// Lines whose Z or A columns do not read are passed over; a blank column is 0,
// and a mass excess without a point has five implied decimals.
TEST(MassLookup, ColumnsReadAsTheTableLayoutSays) {
  MemoryDisk folder;
  std::string text;
  for (int n = 1; n <= 39; ++n) text += n == 8 ? "               2012\n" : "header\n";
  // Z in columns 10-14, A in 15-19, symbol 21-22, mass excess 29-41.
  auto row = [](const char* z, const char* a, const char* el, const char* excess) {
    char line[64];
    std::snprintf(line, sizeof line, "%9s%5s%5s %-2s%6s%13s\n", "", z, a, el, "", excess);
    return std::string(line);
  };
  text += row("x0", "1", "n", "1.0");       // letter in Z: passed over
  text += row("", "1", "n", "807130000");   // blank Z reads 0; five implied decimals
  text += row("1", "1", "H", "7289.0");
  text += row("1", "3", "H", "1.5e3");      // exponent forms
  text += row("2", "3", "He", "2.5D+3");
  folder.files["mass12.dat"] = text;
  ScriptedConsole io("", &folder);
  Reaction r = reaction_of(0, 1, 2, 3, 1, 1);  // 3He(n,p)3H
  r.atomic = true;
  const std::optional<MassExcesses> excess = look_up_masses(io.con, r);
  ASSERT_TRUE(excess) << io.screen.str();
  EXPECT_DOUBLE_EQ((*excess)[slot_a], 8071.3 / u);
  EXPECT_DOUBLE_EQ((*excess)[slot_b], 2500 / u);
  EXPECT_DOUBLE_EQ((*excess)[slot_d], 1500 / u);
}

// The atomic mass excess (keV) of Z, A as the table file gives it, read here by
// plain column slicing and strtod, independently of the program's field reader.
double tabulated_excess(const std::filesystem::path& table, int z, int a) {
  std::ifstream in(table);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (n < 40 || line.size() < 41) continue;
    if (std::atoi(line.substr(9, 5).c_str()) == z && std::atoi(line.substr(14, 5).c_str()) == a)
      return std::strtod(line.substr(28, 13).c_str(), nullptr);
  }
  return std::nan("");
}

// The full 2012 table: protons on lithium-7 giving neutrons, nuclear masses.
TEST(MassLookup, LithiumSevenPNOnTheFullTable) {
  // The 2012 table shipped with the program, or the one MASS_TABLE names.
  const char* table = std::getenv("MASS_TABLE");
  std::filesystem::path path =
      std::filesystem::absolute(table && *table ? table : TAMSOR_SHIPPED_TABLE);
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path << " is not the mass table";
  MemoryDisk folder;
  folder.files["mass12.dat"] = test_support::source_file(path.string());
  ScriptedConsole io("n\nn\n", &folder);
  Reaction r = reaction_of(1, 1, 3, 7, 0, 1);
  Session session;
  const bool found = masses_from_table(io.con, r, session, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(io.screen.str(),
            "  Opened mass12.dat\n"
            " 2012\n"
            "  From International Atomic Mass Table:\n"
            "           0          1 n   8071.317140000000    \n"
            "           1          1H    7288.970590000000    \n"
            "           3          7Li   14907.10520000000    \n"
            "           4          7Be   15768.99900000000    \n"
            "  Enter y[es] for excited states of the residual nucleus \n"
            "  Enter y[es] if you want to generate an individual mass file \n"
            "    7Li(  1H ,  1 n)  7Be     2012 nuclear masses, uses    931.4940610000000    \n");
  // Tabulated atomic mass excesses (keV) of p, 7Li, n, 7Be.
  double p = tabulated_excess(path, 1, 1), li7 = tabulated_excess(path, 3, 7);
  double n = tabulated_excess(path, 0, 1), be7 = tabulated_excess(path, 4, 7);
  EXPECT_DOUBLE_EQ(r.mass_u[slot_a], nuclear_mass_u(1, 1, p));
  EXPECT_DOUBLE_EQ(r.mass_u[slot_b], nuclear_mass_u(3, 7, li7));
  EXPECT_DOUBLE_EQ(r.mass_u[slot_c], 1 + 0.001 * n / u);
  EXPECT_DOUBLE_EQ(r.mass_u[slot_d], nuclear_mass_u(4, 7, be7));
  // Q from the nuclear masses: the atomic Q (about -1644.24 keV), corrected for
  // the electron binding energies (15.73 eV (1 + 3^(7/3) - 4^(7/3))).
  double q = (r.mass_u[slot_a] + r.mass_u[slot_b] - r.mass_u[slot_c] - r.mass_u[slot_d]) * u;
  double atomic_q = (p + li7 - n - be7) / 1000;
  double binding = 15.73e-6 * (1 + std::cbrt(2187.0) - std::cbrt(16384.0));
  EXPECT_NEAR(q, atomic_q + binding, 1e-9);
  EXPECT_NEAR(q, -1.644, 0.001);
}

}  // namespace
}  // namespace tamsor
