// Typed level tables of D and the choice of consecutive levels.

#include "dialogue/excited_levels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/session.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

using test_support::ScriptedConsole;

TEST(TypedLevels, CountsAndTheEmptyAnswer) {
  struct Case {
    const char* answers;
    int count;                   // as returned
    std::vector<double> table;   // the level table left
  } cases[] = {
      {"n\n", 0, {}},
      {"y\n\n", 0, {}},
      {"y\n1\n", 1, {0}},  // the ground state alone: a table holding 0
      {"y\n-3\n", -3, {}},
      {"y\n3.\n", 0, {}},  // a count with a point gives no integer
      {"y\n5\n1.5\n2.5\n\n", 2, {1.5, 2.5}},  // an empty answer ends the entry
      {"y\n5\n\n", 0, {}},
      {"y\n3\n0\n1\n2\n", 3, {0, 1, 2}},  // 0 is the ground state, not the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    ScriptedConsole io(c.answers);
    Reaction r;
    r.levels = {77, 78};  // a table left by an earlier reaction
    EXPECT_EQ(enter_levels(io.con, r, LevelEntry::mass_input), c.count);
    EXPECT_EQ(r.levels, c.table);
    EXPECT_TRUE(io.all_read());
  }
}

TEST(TypedLevels, FortyFiveAsksForThirty) {
  std::string answers = "y\n45\n";
  for (int i = 1; i <= 31; ++i) answers += std::to_string(i) + "\n";
  ScriptedConsole io(answers);
  Reaction r;
  EXPECT_EQ(enter_levels(io.con, r, LevelEntry::mass_input), 30);
  ASSERT_EQ(r.levels.size(), 30u);
  EXPECT_EQ(r.levels.back(), 30);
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
    std::vector<double> selected;
  } cases[] = {
      {"", {1.0}},
      {"3", {1.0, 2.0, 3.0}},
      {"3,2", {2.0, 3.0, 4.0}},
      {"9", {1.0, 2.0, 3.0, 4.0, 5.0}},
      {"2,4", {4.0, 5.0}},
      {"0,0", {1.0}},
      // past the end: shortened to the levels there are
      {"4,3", {3.0, 4.0, 5.0}},
      {"2,9", {5.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScriptedConsole io(std::string(c.answer) + "\n");
    Reaction r;
    r.levels = {1, 2, 3, 4, 5};
    Session session;
    session.levels = {-1, -1, -1, -1, -1, -1};
    choose_levels(io.con, r, session);
    EXPECT_EQ(session.levels, c.selected);
  }
}

TEST(LevelSelection, ListingOfTwelveLevels) {
  ScriptedConsole io("\n");
  Reaction r;
  for (int i = 1; i <= 12; ++i) r.levels.push_back(i * 0.25);
  Session session;
  choose_levels(io.con, r, session);
  EXPECT_EQ(io.screen.str(),
            " Data file contains 12 levels\n"
            " 0.25000 0.50000 0.75000 1.00000 1.25000 1.50000 1.75000 2.00000 2.25000 2.50000\n"
            " 2.75000 3.00000\n"
            " Enter nr. of levels, start nr. - default is first level \n\n\n");
}

}  // namespace
}  // namespace tamsor
