// The mass input from the table: the reaction title with its edition and mass
// form, the first letter of the particle-file name, the log records, and the
// table's own mass unit.

#include "dialogue/mass_input.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_console.h"

namespace tamsor {
namespace {

using test_support::install_fixture_table;
using test_support::MemoryDisk;
using test_support::ScriptedConsole;
using test_support::reaction_of;

// 12C(4He,p)15N from the invented table (edition label "2021" in its line 8).
TEST(MassInput, TitleAndFileLetterOfNuclearAndAtomicMasses) {
  struct Case {
    bool atomic;
    const char* title;
    const char* file;
  } cases[] = {
      {false, "  12C (  4He,  1H ) 15N      2021 nuclear masses, uses ", "N002004006012001001.par"},
      {true, "  12C (  4He,  1H ) 15N      2021 atomic  masses, uses ", "A002004006012001001.par"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atomic);
    MemoryDisk folder;
    install_fixture_table(folder);
    ScriptedConsole io("n\nn\n", &folder);
    Reaction r = reaction_of(2, 4, 6, 12, 1, 1);
    r.title = "an earlier title";
    r.levels = {1, 2};
    Session session;
    name_particle_file(session, "?002004006012001001.par");
    ASSERT_TRUE(masses_from_table(io.con, r, session, c.atomic)) << io.screen.str();
    EXPECT_TRUE(r.levels.empty());
    EXPECT_EQ(r.atomic, c.atomic);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(session.particle_file, c.file);
    std::string title = c.title;
    // The log gets the first 50 characters of the title after the look-up lines.
    EXPECT_EQ(io.log.str(), "  Opened mass12.dat\n From 2021 International Atomic Mass Table:\n " +
                                title.substr(0, 50) + "\n");
    // The last screen line: the whole title and the mass unit.
    std::string screen = io.screen.str();
    EXPECT_EQ(screen.substr(screen.rfind("\n", screen.size() - 2) + 1),
              " " + title + "   931.4940610000000    \n");
  }
}

TEST(MassInput, TableMassesUseTheTableUnitAfterAParticleFileWithItsOwn) {
  MemoryDisk folder;
  install_fixture_table(folder);
  ScriptedConsole io("n\nn\n", &folder);
  Reaction r = reaction_of(2, 4, 6, 12, 1, 1);
  r.mev_per_u = 931.5;  // left by a particle file read before
  Session session;
  ASSERT_TRUE(masses_from_table(io.con, r, session, false));
  EXPECT_EQ(r.mev_per_u, 931.494061);
  // 4He: 4 u plus its excess of 2424.9 keV in the table's unit, less two electrons.
  double electrons = 2 * 0.548579911 - 79.274232e-3 / 931.494061;
  EXPECT_NEAR(r.mass_u[slot_a], 4 + 0.001 * (2424.9 / 931.494061 - electrons), 1e-12);
  EXPECT_NE(io.screen.str().find("2021 nuclear masses, uses    931.4940610000000"),
            std::string::npos);
}

}  // namespace
}  // namespace tamsor
