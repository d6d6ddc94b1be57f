// Typed level tables of D and the choice of consecutive levels.

#include "masses/excited_levels.h"

#include <gtest/gtest.h>

#include "support/scripted_console.h"

namespace tamsor {
namespace {

using test_support::ScriptedConsole;

TEST(TypedLevels, CountsAndTheEmptyAnswer) {
  struct Case {
    const char* answers;
    int level_count;
    int asked;  // energies read
  } cases[] = {
      {"n\n", 0, 0},
      {"y\n\n", 0, 0},
      {"y\n1\n", 1, 0},
      {"y\n-3\n", -3, 0},
      {"y\n3.\n", 0, 0},                     // a count with a point gives no integer
      {"y\n5\n1.5\n2.5\n\n", 2, 2},          // empty answer ends the entry
      {"y\n5\n\n", 0, 0},
      {"y\n3\n0\n1\n2\n", 3, 3},             // 0 is the ground state, not the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    ScriptedConsole io(c.answers);
    new1.level_table(1) = 77;
    int level_count = 0;
    enter_levels(io.con, level_count);
    EXPECT_EQ(level_count, c.level_count);
    // A count of 1 is the ground state alone: its one-entry table holds 0.
    if (c.level_count == 1) {
      EXPECT_EQ(new1.level_table(1), 0);
    } else if (c.asked == 0 && c.level_count < 1) {
      EXPECT_EQ(new1.level_table(1), 77);
    }
    EXPECT_EQ(io.keyboard.peek(), EOF);  // every answer was used
  }
}

TEST(TypedLevels, FortyFiveAsksForThirty) {
  std::string answers = "y\n45\n";
  for (int i = 1; i <= 31; ++i) answers += std::to_string(i) + "\n";
  ScriptedConsole io(answers);
  int level_count = 0;
  enter_levels(io.con, level_count);
  EXPECT_EQ(level_count, 30);
  EXPECT_EQ(new1.level_table(30), 30);
  std::string rest;
  std::getline(io.keyboard, rest);
  EXPECT_EQ(rest, "31");
  EXPECT_EQ(io.screen.str(),
            "  Enter y[es] for excited states of the residual nucleus \n"
            "  Enter # of energy levels in residual nucleus \n"
            " Enter 30 level energy values (MeV): LINE-BY-LINE \"<enter>\" terminates input \n");
}

TEST(LevelSelection, ConsecutiveLevelsWithinTheTable) {
  struct Case {
    const char* answer;
    int selected;
    double energies[5];
  } cases[] = {
      {"", 1, {1.0}},
      {"3", 3, {1.0, 2.0, 3.0}},
      {"3,2", 3, {2.0, 3.0, 4.0}},
      {"9", 5, {1.0, 2.0, 3.0, 4.0, 5.0}},
      {"2,4", 2, {4.0, 5.0}},
      {"0,0", 1, {1.0}},
      // past the end: shortened to the levels there are
      {"4,3", 3, {3.0, 4.0, 5.0}},
      {"2,9", 1, {5.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScriptedConsole io(std::string(c.answer) + "\n");
    for (int i = 1; i <= 5; ++i) new1.level_table(i) = i;
    for (int i = 1; i <= 30; ++i) new1.level_energy(i) = -1;
    int level_count = 5, selected = 1;
    choose_levels(io.con, level_count, selected);
    EXPECT_EQ(level_count, 5);
    ASSERT_EQ(selected, c.selected);
    for (int i = 1; i <= selected; ++i) EXPECT_EQ(new1.level_energy(i), c.energies[i - 1]);
    EXPECT_EQ(new1.level_energy(selected + 1), -1);  // nothing beyond is copied
  }
}

TEST(LevelSelection, ListingOfTwelveLevels) {
  ScriptedConsole io("\n");
  for (int i = 1; i <= 12; ++i) new1.level_table(i) = i * 0.25;
  int level_count = 12, selected = 1;
  choose_levels(io.con, level_count, selected);
  EXPECT_EQ(io.screen.str(),
            " Data file contains 12 levels\n"
            " 0.25000 0.50000 0.75000 1.00000 1.25000 1.50000 1.75000 2.00000 2.25000 2.50000\n"
            " 2.75000 3.00000\n"
            " Enter nr. of levels, start nr. - default is first level \n\n\n");
}

}  // namespace
}  // namespace tamsor
