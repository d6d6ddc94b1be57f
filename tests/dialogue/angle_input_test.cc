// Angle set input: individual angles, spacing in degrees and in the cosine,
// c.m. sets by a negative count and the low-energy-group option, typed on a
// scripted keyboard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/angle_input.h"
#include "dialogue/session.h"
#include "engine/as_printed/cm_frame.h"
#include "support/invented_reaction.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

using namespace test_support;

int count_lines(const std::string& text, const std::string& line) {
  int n = 0;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l))
    if (l == line) ++n;
  return n;
}

const std::string kList =
    " INPUT of ANGLE values: LINE-BY-LINE   or    \"<enter>\" for other OPTIONS ";
const std::string kOne = " INPUT of one ANGLE: ";
const std::string kSpacing = " Constant SPACING options: COSINE= 2, DEFAULT= degrees: ";
const std::string kRange = " Enter MIN. and MAX. angle of RANGE, DEFAULT= full range: ";
const std::string kLow = " LOW energy group OPTION= 1: ";
const std::string kCount = " Number of angles, NEGATIVE if C.M.: ";

// The rows of the result blocks in a results file: the records after a column
// head, up to the next empty record.
std::vector<std::string> table_rows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  bool in_table = false;
  for (std::string l; std::getline(in, l);) {
    if (l.empty()) in_table = false;
    else if (in_table) rows.push_back(l);
    if (l.rfind("  angle   angle", 0) == 0) in_table = true;
  }
  return rows;
}

class AngleInput : public ::testing::Test, protected ScriptedConsole {
 protected:
  void all_read() { EXPECT_TRUE(ScriptedConsole::all_read()) << "every answer read"; }

  // An exothermic reaction without a cone, for the kinematics that follows:
  // one energy of 20 MeV.
  const Reaction reaction = exothermic_reaction_without_cone();
  const EnergySeries at_20_mev{20, 0, 1, printed::series_momentum(20, 2000)};
};

struct SetCase {
  const char* name;
  int n, cm_flag;
  std::string keys;
  std::vector<double> angles;
  bool low_energy_question;
  std::string message;  // a line the screen must show, or empty
};

TEST_F(AngleInput, AngleSetsFromTheListAndSpacingOptions) {
  const double q = 179.999999 / 4;
  const SetCase cases[] = {
      {"five spaced angles over the full range", 5, 0, "\n\n\n", {0, q, 2 * q, 3 * q, 4 * q}, false,
       " Const. spacing OPTION: RANGE from   0.00 to 180.00 is divided into   4 portions "},
      {"three cosine-spaced angles 0 to 90", 3, 0, "\n2\n0,90\n\n", {0, 60, 90}, true,
       " COSINE option: RANGE from   0.00 to  90.00 is divided into   2 portions "},
      {"low-energy group adds 90.00000001", 10, 0, "\n\n10,80\n1\n",
       {10, 10 + 70 / 9.0, 10 + 140 / 9.0, 10 + 210 / 9.0, 10 + 280 / 9.0, 10 + 350 / 9.0,
        10 + 420 / 9.0, 10 + 490 / 9.0, 10 + 560 / 9.0, 80, 90.00000001},
       true, ""},
      {"a list ending beyond 90 gets no question", 3, 0, "\n\n60,120\n", {60, 90, 120}, false, ""},
      {"c.m. angles get no question", 3, 1, "\n\n0,80\n", {0, 40, 80}, false, ""},
      {"individual angles folded into 0..180", 3, 0, "-30\n200\n400\n", {30, 160, -40}, false, ""},
      {"an empty further angle is 0", 2, 0, "10\n\n", {10, 0}, false, ""},
      {"a range bound above 180 asks again", 3, 0, "\n\n190,10\n0,90\n\n", {0, 45, 90}, true, ""},
      {"a falling range", 3, 0, "\n\n90,30\n\n", {90, 60, 30}, true, ""},
      {"a negative lower bound starts at 0", 3, 0, "\n\n-20,90\n\n", {0, 45, 90}, true, ""},
      {"one angle must be typed", 1, 0, "\n25\n", {25}, false, ""},
      {"a count of 0 is one angle", 0, 0, "12\n", {12}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    type(c.keys);
    const std::vector<double> angles = choose_angles(con, c.n, c.cm_flag == 1);
    all_read();
    ASSERT_EQ(angles.size(), c.angles.size());
    for (std::size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], c.angles[i], 1e-9) << i;
    EXPECT_EQ(count_lines(screen.str(), kLow), c.low_energy_question ? 1 : 0);
    if (!c.message.empty()) {
      EXPECT_EQ(count_lines(screen.str(), c.message), 1) << screen.str();
    }
  }
}

TEST_F(AngleInput, PromptsOfTheListAndSpacingQuestions) {
  type("\n\n10,120\n");
  choose_angles(con, 4, false);
  EXPECT_EQ(screen.str(), kList + "\n" + kSpacing + "\n" + kRange + "\n" +
                              " Const. spacing OPTION: RANGE from  10.00 to 120.00 is divided into"
                              "   3 portions \n");
  type("\n7\n");
  EXPECT_EQ(choose_angles(con, 1, false), std::vector<double>{7});
  EXPECT_EQ(count_lines(screen.str(), kOne), 2);
}

TEST_F(AngleInput, CosineSpacingToExactly180StaysFinite) {
  // Twelve angles: the repeated subtraction carries the last cosine just below -1.
  type("\n2\n0,180\n");
  const std::vector<double> angles = choose_angles(con, 12, false);
  all_read();
  ASSERT_EQ(angles.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    double c = 1 - 2.0 * i / 11;
    EXPECT_NEAR(angles[i], std::acos(c) * 45 / std::atan(1.0), 1e-6) << i;
  }
  EXPECT_TRUE(std::isfinite(angles[11]));
  EXPECT_NEAR(angles[11], 180, 1e-9);
}

TEST_F(AngleInput, MoreThanAHundredAnglesGetNoLowEnergyGroupQuestion) {
  type("\n\n0,90\n");
  EXPECT_EQ(choose_angles(con, 101, false).size(), 101u);
  all_read();
  EXPECT_EQ(count_lines(screen.str(), kLow), 0);
}

struct CountCase {
  const char* name;
  std::string keys;
  bool cm_angles;
  std::vector<double> angles;
  int count_prompts;
};

TEST_F(AngleInput, NumberOfAnglesDecidesTheModeAndTheCount) {
  const CountCase cases[] = {
      {"-5 is five c.m. angles", "-5\n\n\n0,80\n", true, {0, 20, 40, 60, 80}, 1},
      {"0 is one laboratory angle", "0\n33\n", false, {33}, 1},
      {"an empty count is one angle", "\n33\n", false, {33}, 1},
      {"5. has no integer value: one angle", "5.\n33\n", false, {33}, 1},
      {"-5. is one laboratory angle", "-5.\n33\n", false, {33}, 1},
      {"201 asks again", "201\n2\n10\n20\n", false, {10, 20}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    type(c.keys);
    Session session;
    session.cm_angles = !c.cm_angles;
    enter_angle_set(con, reaction, session, at_20_mev);
    all_read();
    EXPECT_EQ(session.cm_angles, c.cm_angles);
    ASSERT_EQ(session.angles.size(), c.angles.size());
    for (std::size_t i = 0; i < c.angles.size(); ++i)
      EXPECT_NEAR(session.angles[i], c.angles[i], 1e-9);
    EXPECT_EQ(count_lines(screen.str(), kCount), c.count_prompts);
    EXPECT_EQ(count_lines(screen.str(), kLow), 0);
    // The kinematics ran: one block with one row per angle, the angle itself
    // in the column of c.m. angles for c.m. angles, else in that of lab angles.
    EXPECT_NE(results.str().find(" incident lab energy   20.0000"), std::string::npos);
    const std::vector<std::string> rows = table_rows(results.str());
    ASSERT_EQ(rows.size(), c.angles.size()) << results.str();
    char angle[8];
    std::snprintf(angle, sizeof angle, "%7.2f", c.angles.back());
    EXPECT_EQ(rows.back().substr(c.cm_angles ? 0 : 8, 7), angle);
  }
}

TEST_F(AngleInput, TwoHundredAnglesAreAccepted) {
  type("200\n\n\n\n");
  Session session;
  enter_angle_set(con, reaction, session, at_20_mev);
  all_read();
  ASSERT_EQ(session.angles.size(), 200u);
  EXPECT_NEAR(session.angles[198], 179.999999 * 198 / 199, 1e-9);
  // Without a cone the search leaves the marker 179.99999 as half angle, and the
  // cone check moves the last angle, 179.999999, which lies within 1e-5 of it,
  // for the series; the set as chosen stays.
  EXPECT_NEAR(session.angles[199], 179.999999, 1e-9);
  EXPECT_EQ(session.replay.angles()[199], 179.99999 - 1e-7);
  EXPECT_EQ(table_rows(results.str()).size(), 200u);
  EXPECT_EQ(count_lines(screen.str(), kCount), 1);
}

}  // namespace
}  // namespace tamsor
