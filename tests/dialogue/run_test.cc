// Whole runs on a folder in memory: a short session from the particle entry to
// its result block, and the ends of a run with their status.

#include "dialogue/run.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_console.h"

namespace tamsor {
namespace {

using test_support::install_fixture_table;
using test_support::MemoryDisk;
using test_support::ScriptedConsole;

// 7Li(p,n)7Be from the invented table, nuclear masses, no levels and no
// particle file; one energy of 2 MeV and one c.m. angle of 30 degrees.
const std::string kDeck = "1 1 3 7 0 1\nn\nn\nn\nn\n2\n\n-1\n30\nn\nn\nn\n";

const std::string kScreenToTheBlock =
    "  default cst=931.494061 MeV/amu\n"
    "  Enter: Z, A of projectile, target, outgoing particle \n"
    "  Enter   ?   for help \n"
    "  File name N001001003007000001.par generated\n"
    "  Enter y[es] if you want to use your own mass file \n"
    "  Enter y[es] if you want to use ATOMIC masses \n"
    "  Input from 2012 Atomic Mass Tables\n"
    "  Opened mass12.dat\n"
    " 2021\n"
    "  From International Atomic Mass Table:\n"
    "           0          1n    8071.300000000000    \n"
    "           1          1H    7289.000000000000    \n"
    "           3          7Li   14907.10000000000    \n"
    "           4          7Be   15769.00000000000    \n"
    "  Enter y[es] for excited states of the residual nucleus \n"
    "  Enter y[es] if you want to generate an individual mass file \n"
    "    7Li(  1H ,  1n )  7Be     2021 nuclear masses, uses    931.4940610000000    \n"
    "\n"
    " Threshold for   0.00000 MeV level is   1.88072 MeV\n"
    " For the  0.0000 MeV level and projectile energies between threshold and \n"
    "     1.9204 MeV the outgoing particles are in a forward cone\n"
    "  Enter projectile energy (MeV), returns on blank \n"
    "  Energy step size (MeV), nr. of energies; default is 0.,1 \n"
    " Number of angles, NEGATIVE if C.M.: \n"
    " INPUT of one ANGLE: \n"
    "\n"
    " Threshold for   0.00000 MeV level is   1.88072 MeV\n"
    "  Enter y[es] if you want to enter additional angles \n";

const std::string kResults =
    "  Units of output data:\n"
    "  Energy (MeV)\n"
    "  Angle (degree)\n"
    "  Mass (MeV and/or amu)\n"
    "\n"
    "    7Li(  1H ,  1n )  7Be     2021 nuclear masses,   uses 931.49406 MeV/amu\n"
    " rest masses  incident    938.2720778(  1.007276500) calculated Q=  -1.6443796\n"
    "                target   6533.8327344(  7.014357909)\n"
    "          (outgoing) C    939.5653610(  1.008664897)\n"
    "          (residual) D   6534.1838308(  7.014734827)\n"
    " incident lab energy    2.0000    incident lab momentum     61.2951\n"
    "                     CENTER-OF-MASS PARAMETERS:\n"
    " total energy  7473.8535 beta(c.m.)0.0082 gamma(c.m.) 1.0000 S=  5.585849E+07\n"
    " part A:tot en   939.8010 mom    53.5857\n"
    " part B:tot en  6534.0525 mom    53.5857\n"
    " part C:tot en   939.6565 mom    13.0890 beta  0.0139 gam 1.0001 MQ   0.0139\n"
    " part D:tot en  6534.1969 mom    13.0890 beta  0.0020 gam 1.0000 MQ   0.0020\n"
    "\n"
    "                   particle C            particle D\n"
    "     cm     lab   kinetic   Jacobian     lab   kinetic  Jacobian\n"
    "  angle   angle    energy     factor   angle    energy    factor\n"
    "  30.00   18.97 2.157E-01 4.1476E-01    8.80     0.140-7.303E-02\n";

// The same session once to its last answer and once with the keyboard input
// ending after the first energy dialogue: both end with status 0 and leave the
// same files, the second saying why it ended.
TEST(Run, SessionOfOneBlockToItsEndOrTheEndOfTheInput) {
  struct Case {
    const char* why;
    std::string deck;
    std::string screen_after_block;
  } cases[] = {
      {"every question answered", kDeck,
       "  Enter y[es] if you want to continue with the same reaction \n"
       "  Enter y[es] if you want to continue with some other reaction \n"},
      {"the input ends at the additional-angles question",
       kDeck.substr(0, kDeck.size() - 6), "  End of keyboard input, run ended\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MemoryDisk folder;
    install_fixture_table(folder);
    ScriptedConsole io(c.deck, &folder);
    EXPECT_EQ(run(io.con), 0);
    EXPECT_EQ(io.screen.str(), kScreenToTheBlock + c.screen_after_block);
    EXPECT_EQ(folder.text("tamsout.txt"), kResults);
    const std::string log = folder.text("response.log");
    EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 2) + 1),
              " incident lab ENERGY:     2.0000\n");
    EXPECT_EQ(io.con.results, nullptr);
    EXPECT_EQ(io.con.log, nullptr);
  }
}

// The other ends of a run: an output file that cannot be opened, and a nuclear
// mass of a negative charge number; and an end of the input while a particle
// file is written, which closes it with the lines it holds.
TEST(Run, EndsWithTheirStatusAndTheFilesClosed) {
  const std::string opening = "  default cst=931.494061 MeV/amu\n";
  // A table that has a particle of charge -1 and mass number 1.
  std::string negative_table;
  for (int n = 1; n <= 39; ++n) negative_table += n == 8 ? "               2012\n" : "header\n";
  negative_table += "            -1    1 mu           1.0\n"
                    "             0    1 n         8071.3\n"
                    "             1    1 H         7289.0\n";
  struct Case {
    const char* why;
    std::string deck;
    const char* unwritable;  // a name taken by a folder
    int status;
    std::string screen_end;
    std::string particle_file;  // what the particle file holds, when one is written
  } cases[] = {
      {"results file", "", "tamsout.txt", 1, opening + "  ERROR when opening tamsout.txt\n", ""},
      {"response log", "", "response.log", 1, opening + "  ERROR when opening response.log\n",
       ""},
      {"Z below 0", "-1 1 1 1 0 1\nn\nn\n", "", 1,
       "  From International Atomic Mass Table:\n"
       "          -1          1mu   1.000000000000000    \n"
       "  Z-error\n",
       ""},
      {"input ending at the level questions of a particle file being written",
       "-1 1 1 1 0 1\nn\ny\nn\ny\n\ny\n3\n1.0\n", "", 0,
       "  Enter # of energy levels in residual nucleus \n"
       " Enter  3 level energies in MeV ? one per line\n"
       "  End of keyboard input, run ended\n",
       "C" + std::string(41, ' ') + "\n" +
           "    1H (  1mu,  1n )  1n      2012 atomic  masses, uses  931.4940610\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MemoryDisk folder;
    folder.files["mass12.dat"] = negative_table;
    if (*c.unwritable) folder.directories.insert(c.unwritable);
    ScriptedConsole io(c.deck, &folder);
    EXPECT_EQ(run(io.con), c.status);
    const std::string screen = io.screen.str();
    ASSERT_GE(screen.size(), c.screen_end.size());
    EXPECT_EQ(screen.substr(screen.size() - c.screen_end.size()), c.screen_end) << screen;
    EXPECT_EQ(folder.text("A***001001001000001.par"), c.particle_file);
    EXPECT_EQ(io.con.results, nullptr);
    EXPECT_EQ(io.con.log, nullptr);
  }
}

}  // namespace
}  // namespace tamsor
