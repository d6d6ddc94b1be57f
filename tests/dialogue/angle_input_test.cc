// Angle set input: individual angles, spacing in degrees and in the cosine,
// c.m. sets by a negative count and the low-energy-group option, typed on a
// scripted keyboard.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/angle_input.h"
#include "io/console.h"
#include "state/state.h"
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

class AngleInput : public ::testing::Test, protected test_support::CapturedConsole {
 protected:
  void SetUp() override {
    // An exothermic reaction without a cone, for the kinematics that follows.
    exothermic_reaction_without_cone();
  }

  void type(const std::string& keys) {
    keyboard.clear();
    keyboard.str(keys);
    screen.str(""), results.str(""), log.str("");
  }
  void all_read() { EXPECT_EQ(keyboard.peek(), EOF) << "every answer read"; }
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
    int n = c.n, cm_flag = c.cm_flag;
    choose_angles(con, n, cm_flag);
    all_read();
    ASSERT_EQ(n, int(c.angles.size()));
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(blank.angle(i), c.angles[i - 1], 1e-9) << i;
    EXPECT_EQ(count_lines(screen.str(), kLow), c.low_energy_question ? 1 : 0);
    if (!c.message.empty()) {
      EXPECT_EQ(count_lines(screen.str(), c.message), 1) << screen.str();
    }
    EXPECT_EQ(cm_flag, c.cm_flag);
  }
}

TEST_F(AngleInput, PromptsOfTheListAndSpacingQuestions) {
  type("\n\n10,120\n");
  int n = 4, cm_flag = 0;
  choose_angles(con, n, cm_flag);
  EXPECT_EQ(screen.str(), kList + "\n" + kSpacing + "\n" + kRange + "\n" +
                              " Const. spacing OPTION: RANGE from  10.00 to 120.00 is divided into"
                              "   3 portions \n");
  type("\n7\n");
  n = 1;
  choose_angles(con, n, cm_flag);
  EXPECT_EQ(count_lines(screen.str(), kOne), 2);
  EXPECT_EQ(blank.angle(1), 7);
}

TEST_F(AngleInput, CosineSpacingToExactly180StaysFinite) {
  // Twelve angles: the repeated subtraction carries the last cosine just below -1.
  type("\n2\n0,180\n");
  int n = 12, cm_flag = 0;
  choose_angles(con, n, cm_flag);
  all_read();
  for (int i = 1; i <= 12; ++i) {
    double c = 1 - 2.0 * (i - 1) / 11;
    EXPECT_NEAR(blank.angle(i), std::acos(c) * 45 / std::atan(1.0), 1e-6) << i;
  }
  EXPECT_TRUE(std::isfinite(blank.angle(12)));
  EXPECT_NEAR(blank.angle(12), 180, 1e-9);
}

TEST_F(AngleInput, MoreThanAHundredAnglesGetNoLowEnergyGroupQuestion) {
  type("\n\n0,90\n");
  int n = 101, cm_flag = 0;
  choose_angles(con, n, cm_flag);
  all_read();
  EXPECT_EQ(n, 101);
  EXPECT_EQ(count_lines(screen.str(), kLow), 0);
}

struct CountCase {
  const char* name;
  std::string keys;
  int cm_flag;
  std::vector<double> angles;
  int count_prompts;
};

TEST_F(AngleInput, NumberOfAnglesDecidesTheModeAndTheCount) {
  const CountCase cases[] = {
      {"-5 is five c.m. angles", "-5\n\n\n0,80\n", 1, {0, 20, 40, 60, 80}, 1},
      {"0 is one laboratory angle", "0\n33\n", 0, {33}, 1},
      {"an empty count is one angle", "\n33\n", 0, {33}, 1},
      {"5. has no integer value: one angle", "5.\n33\n", 0, {33}, 1},
      {"-5. is one laboratory angle", "-5.\n33\n", 0, {33}, 1},
      {"201 asks again", "201\n2\n10\n20\n", 0, {10, 20}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    type(c.keys);
    int cm_flag = 7, selected = 0, energies = 1;
    double t0 = 20, p0 = std::sqrt(t0 * t0 + 2 * t0 * 2000), step = 0;
    enter_angle_set(con, cm_flag, selected, energies, p0, step, t0);
    all_read();
    EXPECT_EQ(cm_flag, c.cm_flag);
    EXPECT_EQ(selected, 1);
    ASSERT_EQ(blank.angle_count, int(c.angles.size()));
    for (int i = 1; i <= blank.angle_count; ++i) EXPECT_NEAR(blank.angle(i), c.angles[i - 1], 1e-9);
    EXPECT_EQ(count_lines(screen.str(), kCount), c.count_prompts);
    EXPECT_EQ(count_lines(screen.str(), kLow), 0);
    // The kinematics ran: one block with one row per angle.
    EXPECT_NE(results.str().find(" incident lab energy   20.0000"), std::string::npos);
    if (c.cm_flag == 1) {
      EXPECT_NEAR(outp.cm_angle(blank.angle_count), c.angles.back(), 1e-9);
    }
  }
}

TEST_F(AngleInput, TwoHundredAnglesAreAccepted) {
  type("200\n\n\n\n");
  int cm_flag = 0, selected = 1, energies = 1;
  double t0 = 20, p0 = std::sqrt(t0 * t0 + 2 * t0 * 2000), step = 0;
  enter_angle_set(con, cm_flag, selected, energies, p0, step, t0);
  all_read();
  EXPECT_EQ(blank.angle_count, 200);
  EXPECT_NEAR(blank.angle(199), 179.999999 * 198 / 199, 1e-9);
  // Without a cone the search leaves the marker 179.99999 as half angle, and the
  // cone check moves the last angle, 179.999999, which lies within 1e-5 of it.
  EXPECT_EQ(blank.angle(200), 179.99999 - 1e-7);
  EXPECT_EQ(count_lines(screen.str(), kCount), 1);
}

}  // namespace
}  // namespace tamsor
