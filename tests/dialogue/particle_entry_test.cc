// The reaction entered by charge and mass numbers, the help options and the
// individual particle file.

#include "dialogue/particle_entry.h"

#include <gtest/gtest.h>

#include "support/scripted_console.h"

namespace tamsor {
namespace {

using test_support::MemoryDisk;
using test_support::ScriptedConsole;

const std::string prompt =
    "  Enter: Z, A of projectile, target, outgoing particle \n  Enter   ?   for help \n";
const std::string options =
    "  Option to enter  L   for a Z-list of the elements or enter\n"
    "  I for individual input of the mass values, repeat as default \n";

// One typed dialogue and the state it must leave behind. The name is 23 characters: a letter, then
// Z and A of the three typed particles in three places each, then .par; the residual nucleus does
// not appear in it.
struct Entry {
  const char* answers;
  // In the order projectile, target, outgoing, residual. The last is not typed but follows from
  // the balance: for 1 1 6 12 0 1, Z is 1 + 6 - 0 = 7 and A is 1 + 12 - 1 = 12.
  int z[4], a[4];
  const char* name;
  int prompts;  // how often the particle prompt was shown
};

TEST(ParticleEntry, ReactionsAndTheResidualNucleus) {
  // An outgoing 0 0 ends up as the projectile 1 1, which gives elastic scattering. A residual of 0
  // 0 is accepted, but 2 4 1 2 3 7 leaves A = 4 + 2 - 7 = -1 and is asked again. The six numbers
  // may spread over several lines, and what follows the sixth is ignored. A Z of -1 does not fit
  // its three places and prints as three asterisks.
  const Entry cases[] = {
      {"1 1 6 12 0 1\n", {1, 6, 0, 7}, {1, 12, 1, 12}, "N001001006012000001.par", 1},
      {"1 1 6 12 0 0\n", {1, 6, 1, 6}, {1, 12, 1, 12}, "N001001006012001001.par", 1},
      {"1 1 6 12 7 13\n", {1, 6, 7, 0}, {1, 12, 13, 0}, "N001001006012007013.par", 1},
      {"2 4 1 2 3 7\n1 1 3 7 0 1\n", {1, 3, 0, 4}, {1, 7, 1, 7}, "N001001003007000001.par", 2},
      {"\n1 1 6\n\n12,0\t1 99 junk\n", {1, 6, 0, 7}, {1, 12, 1, 12}, "N001001006012000001.par", 1},
      {",1,1,6,12,0,1,,\r\n", {1, 6, 0, 7}, {1, 12, 1, 12}, "N001001006012000001.par", 1},
      {"1 0 6 12 0 1\n0 1 6 12 1 1\n", {0, 6, 1, 5}, {1, 12, 1, 12}, "N000001006012001001.par", 2},
      {"-1 0 6 12 0 0\n1 1 6 12 0 1\n", {1, 6, 0, 7}, {1, 12, 1, 12}, "N001001006012000001.par", 2},
      {"+1 1 -1 1 0 1\n", {1, -1, 0, 0}, {1, 1, 1, 1}, "N001001***001000001.par", 1},
      {"1 1 999999999 999999999 -999999999 1\n1 1 6 12 0 1\n",
       {1, 6, 0, 7}, {1, 12, 1, 12}, "N001001006012000001.par", 2},
  };
  for (const Entry& c : cases) {
    SCOPED_TRACE(c.answers);
    ScriptedConsole io(c.answers);
    Reaction r;
    Session session;
    enter_particles(io.con, r, session);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(r.particles[s].z, c.z[s]) << s;
      EXPECT_EQ(r.particles[s].a, c.a[s]) << s;
    }
    EXPECT_EQ(session.particle_file, c.name);
    // A rejected set brings the prompt back without a message of its own, while blank or continued
    // lines bring no new prompt.
    std::string expected;
    for (int k = 0; k < c.prompts; ++k) expected += prompt;
    expected += std::string("  File name ") + c.name + " generated\n";
    EXPECT_EQ(io.screen.str(), expected);
  }
}

// Anything but a list of integers leads to the options; L lists at most 20
// lines of the element file, each as 80 characters.
TEST(ParticleEntry, ElementListOption) {
  MemoryDisk folder;
  std::string elements;
  for (int k = 1; k <= 22; ++k) elements += "line " + std::to_string(k) + "\n";
  elements[0] = std::string(100, 'x')[0];
  folder.files["elements.txt"] = std::string(90, 'Z') + "\n" + elements;
  ScriptedConsole io("?\nL\n1,,1 6 12 0 1\nq\n1 1 6 12 0 1\n", &folder);
  Reaction r;
  Session session;
  enter_particles(io.con, r, session);
  std::string expected = prompt + options + std::string(80, 'Z') + "\n";
  // The file has 23 lines. The line of Z, cut from 90 to 80 characters, is the first of the 20
  // shown, so the numbered ones stop at 19.
  for (int k = 1; k <= 19; ++k) {
    std::string l = k == 1 ? "xine 1" : "line " + std::to_string(k);
    expected += l + std::string(80 - l.size(), ' ') + "\n";
  }
  expected += prompt + options + prompt + "  File name N001001006012000001.par generated\n";
  EXPECT_EQ(io.screen.str(), expected);
}

// A failed opening is reported and the dialogue returns to the prompt, so the reaction can still
// be entered.
TEST(ParticleEntry, ElementFileMissing) {
  MemoryDisk folder;
  ScriptedConsole io("x\nl\n1 1 6 12 0 1\n", &folder);
  Reaction r;
  Session session;
  enter_particles(io.con, r, session);
  EXPECT_EQ(io.screen.str(), prompt + options + "  ERROR when opening elements.txt\n" + prompt +
                                 "  File name N001001006012000001.par generated\n");
}

TEST(ParticleEntry, IndividualFileName) {
  const std::string ask =
      "  Mass values that are not in the International Atomic Mass\n"
      "  Tables are accessible via an individual input file with a\n"
      "  name in format a23 starting with I; enter file name \n";
  struct Case {
    const char* answers;
    // Padded with blanks or cut to 23 characters. Leading blanks, tabs and commas are skipped, and
    // a comma ends the name.
    const char* name;
    bool returned_at_once;
  } cases[] = {
      {"?\nI\nImy.par\n", "Imy.par                ", true},
      {"?\ni\n\n \t,\n  ,iDir/a.par, more\n", "iDir/a.par             ", true},
      {"?\nI\nIabcdefghijklmnopqrstuvwxyz\n", "Iabcdefghijklmnopqrstuv", true},
      {"?\nI\nmy.par\n1 1 6 12 0 1\n", "N001001006012000001.par", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    ScriptedConsole io(c.answers);
    Reaction r;
    Session session;
    enter_particles(io.con, r, session);
    EXPECT_EQ(session.particle_file, c.name);
    std::string screen = io.screen.str();
    std::string expected = prompt + options + ask;
    if (c.returned_at_once) {
      expected += "  File name " + std::string(c.name) + " was generated\n";
    } else {
      expected += "  File name my.par" + std::string(17, ' ') + " was generated\n" + prompt +
                  "  File name " + c.name + " generated\n";
    }
    EXPECT_EQ(screen, expected);
  }
}

}  // namespace
}  // namespace tamsor
