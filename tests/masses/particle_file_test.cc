// Particle files: the writer after a mass input from the table, the reader in
// both layouts, and what a damaged file does.

#include "masses/particle_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/session.h"
#include "dialogue/mass_input.h"
#include "dialogue/particle_file_input.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

using test_support::install_fixture_table;
using test_support::MemoryDisk;
using test_support::reaction_of;
using test_support::ScriptedConsole;

const std::string default_name = "N001001006012000001.par";

std::string f12(double v, int d) {
  char b[40];
  std::snprintf(b, sizeof b, "%12.*f", d, v);
  return b;
}

// A mass input from the fixture table for 12C(p,n)12N in `folder`, answering
// the level and particle-file questions with `answers`: its console, holding
// the screen and log of the mass input, and the reaction and session it leaves.
struct MassInput {
  ScriptedConsole io;
  Reaction reaction = reaction_of(1, 1, 6, 12, 0, 1);
  Session session;

  MassInput(MemoryDisk& folder, const std::string& answers) : io(answers, &folder) {
    install_fixture_table(folder);
    name_particle_file(session, default_name);
    EXPECT_TRUE(masses_from_table(io.con, reaction, session, false))
        << "the mass input from the fixture table failed:\n" << io.screen.str();
  }
};

// A reading of the particle file `name` in `folder`, into a reaction that an
// earlier one left (`before`).
struct Reading {
  ScriptedConsole io;
  Reaction reaction;
  Session session;
  bool read;

  Reading(MemoryDisk& folder, const std::string& name, const Reaction& before = Reaction())
      : io("", &folder), reaction(before) {
    name_particle_file(session, name);
    read = masses_from_particle_file(io.con, reaction, session.particle_file);
  }
};

TEST(ParticleFile, WrittenThenReadBackUnderTheDefaultName) {
  MemoryDisk folder;
  MassInput m(folder, "n\ny\n\nn\n");
  EXPECT_TRUE(m.reaction.levels.empty());
  const std::string title = m.reaction.title;

  // The excesses the look-up gives, as the file keeps them.
  ScriptedConsole again("", &folder);
  Reaction looked_up = reaction_of(1, 1, 6, 12, 0, 1);
  const std::optional<MassExcesses> excess = look_up_masses(again.con, looked_up);
  ASSERT_TRUE(excess);
  std::string expected = "C" + std::string(41, ' ') + "\n";
  expected += " " + title.substr(0, 49) + " uses " + " 931.4940610\n";
  expected += "     1.00000    12.00000     1.00000    12.00000\n";
  for (double e : *excess) expected += f12(e, 6);
  expected += "\n \n \n";
  EXPECT_EQ(folder.text(default_name), expected);
  EXPECT_NE(m.io.screen.str().find("  Enter filename, a19, for mass file, \".par\" is added,\n"
                                   "  or use N001001006012000001.par by default \n"),
            std::string::npos);

  Reaction before;
  before.mev_per_u = 1;  // the file's unit replaces it
  before.levels = {9};
  Reading back(folder, default_name, before);
  EXPECT_TRUE(back.read);
  EXPECT_TRUE(back.reaction.levels.empty());
  EXPECT_EQ(back.reaction.mev_per_u, 931.494061);
  std::string shifted = " " + title.substr(0, 49) + " uses";
  EXPECT_EQ(back.reaction.title, shifted);
  for (int s = 0; s < 4; ++s)
    EXPECT_NEAR(back.reaction.mass_u[s], m.reaction.mass_u[s], 0.6e-9) << s;
  EXPECT_EQ(back.io.screen.str(), "  Tries to open " + default_name + "\n  Opened " +
                                      default_name + "\n" + shifted + "  931.4940610\n");
  EXPECT_EQ(back.io.log.str(), "  Opened " + default_name + "\n" + shifted.substr(2, 27) + "\n");
}

// The typed name: its first 19 characters as typed replace the default; an
// answer whose second character is blank keeps it.
TEST(ParticleFile, TypedNames) {
  struct Case {
    const char* answer;
    std::string name;
  } cases[] = {
      {"Iabcdefghijklmnopqrstuvw", "Iabcdefghijklmnopqr.par"},
      {"Ishort", "Ishort.par             "},       // trailing blanks dropped before .par
      {"Ia b   ", "Ia b.par               "},       // inner blanks kept
      {"I234567890123456789", "I234567890123456789.par"},
      {"x", default_name},
      {"", default_name},
      {"a b", default_name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    MemoryDisk folder;
    MassInput m(folder, std::string("n\ny\n") + c.answer + "\nn\n");
    EXPECT_EQ(m.session.particle_file, c.name);
    std::string on_disk = c.name.substr(0, c.name.find_last_not_of(' ') + 1);
    EXPECT_TRUE(folder.has(on_disk));
  }
}

// A file written under a typed name is found again: through the I option, which
// names the file with its ".par", and through the own-mass-file question, which
// opens the default name of the particle entry when that is the name typed.
TEST(ParticleFile, TypedNameReadsBackBothWays) {
  struct Case {
    const char* typed;
    const char* read_as;  // the 23-character name the reader is handed
  } cases[] = {
      {"Ishort", "Ishort.par             "},
      {"N001001006012000001", "N001001006012000001.par"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    MemoryDisk folder;
    MassInput m(folder, std::string("n\ny\n") + c.typed + "\nn\n");
    Reading back(folder, c.read_as);
    EXPECT_TRUE(back.read) << back.io.screen.str();
    for (int s = 0; s < 4; ++s)
      EXPECT_NEAR(back.reaction.mass_u[s], m.reaction.mass_u[s], 0.6e-9) << "slot " << s;
  }
}

TEST(ParticleFile, TwelveTypedLevelsTakeTwoLinesAndReadBack) {
  MemoryDisk folder;
  std::string answers = "n\ny\n\ny\n12\n";
  std::vector<double> typed;
  for (int i = 1; i <= 12; ++i) {
    answers += std::to_string(i) + ".5\n";
    typed.push_back(i + 0.5);
  }
  MassInput m(folder, answers);
  EXPECT_EQ(m.reaction.levels, typed);
  EXPECT_NE(m.io.screen.str().find("  Enter # of energy levels in residual nucleus \n"
                                   " Enter 12 level energies in MeV ? one per line\n"),
            std::string::npos);
  std::string file = folder.text(default_name);
  EXPECT_NE(file.find("    12.0000012\n"), std::string::npos);
  EXPECT_NE(file.find("\n 1.50000 2.50000 3.50000 4.50000 5.50000 6.50000 7.50000 8.50000 "
                      "9.5000010.50000\n11.5000012.50000\n \n \n"),
            std::string::npos)
      << file;

  Reading back(folder, default_name);
  EXPECT_TRUE(back.read);
  EXPECT_EQ(back.reaction.levels, typed);
}

// A level too wide for the five decimals of its field keeps as many as fit, or
// takes the exponent form, and reads back as written.
TEST(ParticleFile, LevelsTooWideForTheirFieldReadBackAsWritten) {
  MemoryDisk folder;
  {
    MassInput m(folder, "n\ny\n\ny\n5\n99.99999\n150\n-150.25\n1166.572\n20000000\n");
    EXPECT_EQ(m.reaction.levels.size(), 5u) << m.io.screen.str();
  }
  std::string file = folder.text(default_name);
  EXPECT_NE(file.find("\n99.99999150.0000-150.2501166.572 2.0E+07\n \n \n"), std::string::npos)
      << file;

  Reading back(folder, default_name);
  EXPECT_TRUE(back.read) << back.io.screen.str();
  const std::vector<double> read_back = {99.99999, 150, -150.25, 1166.572, 2e7};
  EXPECT_EQ(back.reaction.levels, read_back);
}

// Levels from the typed entry of the mass input: a count of 1 writes entry 1 as
// it stands; a negative count writes one empty line in place of the levels.
TEST(ParticleFile, LevelCountsFromTheTypedEntry) {
  struct Case {
    const char* count;
    const char* tail;
  } cases[] = {
      {"1", "    12.00000 1\n" /* then the excess line */},
      {"-3", "    12.00000-3\n"},
  };
  for (const Case& c : cases) {
    MemoryDisk folder;
    MassInput m(folder, std::string("y\n") + c.count + "\ny\n\n");
    std::string file = folder.text(default_name);
    EXPECT_NE(file.find(c.tail), std::string::npos) << file;
    std::string end = file.substr(file.rfind("\n", file.size() - 6));
    const char* expected_end = std::string(c.count) == "1" ? "\n 0.00000\n \n \n" : "\n\n \n \n";
    EXPECT_EQ(end, expected_end);
  }
}

TEST(ParticleFile, WriterCannotCreateTheFile) {
  MemoryDisk folder;
  folder.directories.insert(default_name);
  MassInput m(folder, "n\ny\n\n");
  EXPECT_NE(m.io.screen.str().find("  ERROR when opening " + default_name + "\n   12C"),
            std::string::npos)
      << m.io.screen.str();
}

// A disk that fails while the file is written (full after 60 bytes, inside the
// title line) or when it is closed: the screen says so once, the mass input
// goes on to its title as after a written file, and what reached the file stays.
TEST(ParticleFile, WriteOrCloseFailureIsReportedOnce) {
  MemoryDisk plain;
  const std::string plain_screen = MassInput(plain, "n\ny\n\nn\n").io.screen.str();
  const std::string whole = plain.text(default_name);
  ASSERT_GT(whole.size(), 60u);
  const std::string message = "  ERROR when writing " + default_name + "\n";
  ASSERT_EQ(plain_screen.find(message), std::string::npos);

  struct Case {
    const char* why;
    bool at_close;
    std::string kept;
  } cases[] = {
      {"disk full after 60 bytes", false, whole.substr(0, 60)},
      {"close fails", true, whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MemoryDisk folder;
    if (c.at_close) folder.fail_closing(default_name);
    else folder.fail_writing(default_name, 60);
    const std::string screen = MassInput(folder, "n\ny\n\nn\n").io.screen.str();
    EXPECT_EQ(folder.text(default_name), c.kept);
    std::size_t at = screen.find(message);
    ASSERT_NE(at, std::string::npos) << screen;
    EXPECT_EQ(screen.find(message, at + 1), std::string::npos) << "reported twice";
    // Apart from the message the dialogue is that of an unhindered run, and the
    // message follows the writer's last question.
    EXPECT_EQ(screen.substr(0, at) + screen.substr(at + message.size()), plain_screen);
    const std::string last = "  Enter y[es] for excited states of the residual nucleus \n";
    ASSERT_GE(at, last.size());
    EXPECT_EQ(screen.substr(at - last.size(), last.size()), last);
  }
}

// Hand-made files in the layout with title: line 2 holds the unit in columns
// 58 to 68.
std::string with_title(const std::string& unit, const std::string& count,
                       const std::string& levels) {
  std::string title = "   12C (  1H ,  1 n) 12N      2012 nuclear masses, uses";
  std::string line2 = title + "  " + unit;
  return "C\n" + line2 + "\n" + "     1.00000    12.00000     1.00000    12.00000" + count +
         "\n" + "    7.288970    0.000000    8.071317   17.338100\n" + levels;
}

TEST(ParticleFile, MassUnitKeptOrReplaced) {
  struct Case {
    const char* field;
    double unit;
  } cases[] = {
      {"931.5000000", 931.5}, {"932.0000000", 931.494061}, {"0", 931.494061},
      {"", 931.494061},       {"9315000000", 931.5},       {"931.4940610", 931.494061},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    MemoryDisk folder;
    folder.files["Iunit.par"] = with_title(c.field, "", "");
    Reading back(folder, "Iunit.par");
    EXPECT_TRUE(back.read);
    EXPECT_EQ(back.reaction.mev_per_u, c.unit);
    EXPECT_DOUBLE_EQ(back.reaction.mass_u[slot_c], 1 + 0.001 * 8.071317);
  }
}

TEST(ParticleFile, FortyFiveLevelsAreCutToThirty) {
  std::string levels;
  for (int line = 0; line < 5; ++line) {
    for (int k = 1; k <= 10; ++k) levels += " 1.00000";
    levels += "\n";
  }
  MemoryDisk folder;
  folder.files["Ilevels.par"] = with_title("931.4940610", "45", levels);
  Reading back(folder, "Ilevels.par");
  EXPECT_TRUE(back.read);
  EXPECT_EQ(back.reaction.levels, std::vector<double>(30, 1.0));
  EXPECT_NE(back.io.screen.str().find(
                "\n  Max. allowed number of levels=          30!!!! check *.par file\n"),
            std::string::npos)
      << back.io.screen.str();
}

// The layout without title: the first line is the base line (implied decimals
// without a point), echoed to the screen; title and unit stay as they were.
TEST(ParticleFile, LayoutWithoutTitle) {
  MemoryDisk folder;
  folder.files["Iplain.par"] = std::string("x") + "     100000" + "     1200000" +
                               "          1." + "     12.0000" + " 2\n" +
                               "     7288.97         0.0    8071.317     17338.1\n"
                               "     0.0   4.4  \n";
  Reaction before;
  before.title = " earlier title" + std::string(41, ' ');
  before.mev_per_u = 931.5;
  Reading back(folder, "Iplain.par", before);
  EXPECT_TRUE(back.read);
  EXPECT_EQ(back.reaction.levels, (std::vector<double>{0.0, 4.4}));
  EXPECT_EQ(back.reaction.title, before.title);
  EXPECT_EQ(back.reaction.mev_per_u, 931.5);
  EXPECT_DOUBLE_EQ(back.reaction.mass_u[slot_a], 1 + 0.001 * 7288.97);
  EXPECT_DOUBLE_EQ(back.reaction.mass_u[slot_b], 12 + 0.001 * 0.0);
  EXPECT_EQ(back.io.screen.str(),
            "  Tries to open Iplain.par             \n"
            "  Opened Iplain.par             \n"
            "     1.00000    12.00000     1.00000    12.00000 2\n" +
                before.title + "  931.5000000\n");
}

TEST(ParticleFile, DamagedFilesAreReported) {
  struct Case {
    const char* why;
    std::string text;
    int read_error_after = -1;  // lines read before the disk fails, or none
  } cases[] = {
      {"empty file", ""},
      {"title line missing", "C\n"},
      {"letters in a mass base", "C\n" + std::string(57, ' ') + "931.4940610\n  one\n"},
      {"asterisks in a mass excess", with_title("931.4940610", "", "").substr(0, 106) +
                                         "\n    ********    0.000000\n"},
      {"excess line missing", with_title("931.4940610", "", "").substr(0, 106) + "\n"},
      {"a 5 in column 49 reads 50 levels, the file has one line",
       with_title("931.4940610", "5 ", " 1.00000\n")},
      {"a lone sign as level count", with_title("931.4940610", " -", "")},
      {"level field with a letter", with_title("931.4940610", " 2", " 1.00000 4.4x000\n")},
      {"layout without title: letters in the first base", "x     one\n"},
      {"layout without title: letters in a later base", "x    100000          two\n"},
      {"layout without title: count of a lone sign", "x" + std::string(47, ' ') + " -\n"},
      {"a read error after the title line of a sound file", with_title("931.4940610", "", ""), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MemoryDisk folder;
    folder.files["Ibad.par"] = c.text;
    if (c.read_error_after >= 0) folder.fail_reading("Ibad.par", c.read_error_after);
    Reading back(folder, "Ibad.par");
    EXPECT_FALSE(back.read);
    std::string screen = back.io.screen.str();
    EXPECT_EQ(screen.substr(screen.rfind("\n", screen.size() - 2) + 1),
              "  ERROR when reading Ibad.par               \n");
  }
}

TEST(ParticleFile, MissingOrNotAFile) {
  for (bool directory : {false, true}) {
    MemoryDisk folder;
    if (directory) folder.directories.insert("Idir.par");
    Reading back(folder, "Idir.par");
    EXPECT_FALSE(back.read);
    EXPECT_EQ(back.io.screen.str(),
              "  Tries to open Idir.par               \n"
              "  ERROR when opening Idir.par               \n");
    EXPECT_EQ(back.io.log.str(), "");
  }
}

// A typed name with a NUL byte names no file: the writer reports it and writes
// nothing, and the file whose name stands before the NUL stays as it was.
TEST(ParticleFile, NameWithANulByteNamesNoFile) {
  MemoryDisk folder;
  folder.files["tamsout.txt"] = "results so far\n";
  MassInput m(folder, std::string("n\ny\ntamsout.txt\0x\nn\n", 20));
  EXPECT_NE(m.io.screen.str().find("  ERROR when opening tamsout.txt"), std::string::npos);
  EXPECT_EQ(folder.text("tamsout.txt"), "results so far\n");

  folder.files["Itamsout.txt"] = "C\n";
  Reading back(folder, std::string("Itamsout.txt\0", 13));
  EXPECT_FALSE(back.read);
  EXPECT_EQ(back.io.screen.str().find("Opened"), std::string::npos);
}

}  // namespace
}  // namespace tamsor
