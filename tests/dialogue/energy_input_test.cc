// Energy input: the series of projectile energies of one energy dialogue,
// typed on a scripted keyboard and seen in the result blocks it produces.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/energy_input.h"
#include "dialogue/session.h"
#include "support/invented_reaction.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

using namespace test_support;

// Matches only at the start of a line, since rfind with position 0 cannot find the prefix further
// in, and keeps the matches in their printed order.
std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l))
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

class EnergyInput : public ::testing::Test, protected ScriptedConsole {
 protected:
  // An exothermic reaction without a cone: every energy gives a block.
  void dialogue(const std::string& keys) {
    // Later checks expect the screen and results of this dialogue alone, so typing the keys has to
    // come before the run.
    type(keys);
    // A new session each time, so no angle set carries over from an earlier dialogue.
    Session session;
    enter_energies(con, exothermic_reaction_without_cone(), session);
    EXPECT_TRUE(all_read()) << "every answer read";
  }
  std::vector<std::string> energies() {
    std::vector<std::string> e;
    // The prefix is 20 characters long, and the energy fills the ten columns after it, padding
    // included: "   20.0000".
    for (const auto& l : lines_with(results.str(), " incident lab energy"))
      e.push_back(l.substr(20, 10));
    return e;
  }
};

const std::string kFirst = "  Enter projectile energy (MeV), returns on blank ";
const std::string kSeries = "  Energy step size (MeV), nr. of energies; default is 0.,1 ";
const std::string kMore = "  Enter y[es] if you want to enter additional angles ";
// The negative count selects c.m. angles; a single angle has to be typed, so no spacing or range
// question uses up a key.
const std::string kOneCmAngle = "-1\n30\n";  // one c.m. angle of 30 degrees

TEST_F(EnergyInput, SeriesFromTheStepAndCountAnswer) {
  struct Case {
    const char* name;
    std::string series;
    std::vector<std::string> energies;
  };
  // Energy k is 20 + k * step: "-2.5,3" gives 20, 17.5 and 15. A lone number is the step, not the
  // count, so "10" still gives one energy.
  const Case cases[] = {
      {"step and count", "0.5,3", {"   20.0000", "   20.5000", "   21.0000"}},
      {"one number is a step with one energy", "10", {"   20.0000"}},
      {"a comma and a count repeat the energy", ",3", {"   20.0000", "   20.0000", "   20.0000"}},
      {"count 0 is one energy", "0.5,0", {"   20.0000"}},
      {"negative count is one energy", "0.5,-4", {"   20.0000"}},
      {"empty answer: step 0, one energy", "", {"   20.0000"}},
      {"negative step", "-2.5,3", {"   20.0000", "   17.5000", "   15.0000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogue("20\n" + c.series + "\n" + kOneCmAngle + "n\n");
    EXPECT_EQ(energies(), c.energies);
    EXPECT_EQ(screen.str().rfind(kFirst + "\n" + kSeries + "\n", 0), 0u);
    EXPECT_NE(screen.str().find(kMore + "\n"), std::string::npos);
  }
}

TEST_F(EnergyInput, FirstBlockHasTheMomentumOfTheFirstEnergy) {
  dialogue("20\n0.5,2\n" + kOneCmAngle + "n\n");
  auto l = lines_with(results.str(), " incident lab energy");
  ASSERT_EQ(l.size(), 2u);
  // The momentum stands from column 55 on and is sqrt(T^2 + 2 T m) with m = 2000 MeV: about
  // 283.5489 for 20 MeV and 287.0893 for 20.5 MeV. The tolerance is just over half a unit of the
  // fourth decimal.
  EXPECT_NEAR(std::stod(l[0].substr(55)), std::sqrt(20.0 * 20 + 2 * 20 * 2000.0), 5.1e-5);
  EXPECT_NEAR(std::stod(l[1].substr(55)), std::sqrt(20.5 * 20.5 + 2 * 20.5 * 2000.0), 5.1e-5);
}

TEST_F(EnergyInput, EmptyFirstAnswerReturnsAtOnce) {
  // The blank answer is the only key, so a further question would show up on the screen.
  dialogue("\n");
  EXPECT_EQ(screen.str(), kFirst + "\n");
  EXPECT_EQ(results.str(), "");
}

TEST_F(EnergyInput, FirstEnergyAbove1e9AsksBothQuestionsAgain) {
  // The step answer "1" is read before the energy is refused; 5 and an empty answer then serve the
  // second round.
  dialogue("1000000001.\n1\n5\n\n" + kOneCmAngle + "n\n");
  EXPECT_EQ(screen.str().rfind(kFirst + "\n" + kSeries + "\n" + kFirst + "\n" + kSeries + "\n", 0),
            0u);
  EXPECT_EQ(energies(), std::vector<std::string>{"    5.0000"});
  // 1e9 itself is accepted.
  dialogue("1000000000.\n\n" + kOneCmAngle + "n\n");
  // With four decimals 1e9 would need 15 characters, more than the ten columns, hence the exponent
  // form.
  EXPECT_EQ(energies(), std::vector<std::string>{" 1.000E+09"});
}

TEST_F(EnergyInput, AdditionalAnglesComputeTheSameSeriesAgain) {
  // The capital Y counts as yes. Two energies for each of two angle sets make four blocks, the
  // second set starting again at 20 MeV.
  dialogue("20\n0.5,2\n" + kOneCmAngle + "Y\n-1\n60\nn\n");
  EXPECT_EQ(energies(),
            (std::vector<std::string>{"   20.0000", "   20.5000", "   20.0000", "   20.5000"}));
  // C.m. angles stand in the first column, so a row can be found by its angle as prefix.
  auto rows = lines_with(results.str(), "  30.00");
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(lines_with(results.str(), "  60.00").size(), 2u);
  EXPECT_EQ(lines_with(screen.str(), kMore).size(), 2u);
}

}  // namespace
}  // namespace tamsor
