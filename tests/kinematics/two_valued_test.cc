// Energy ranges with two-valued solutions: the highest projectile energy with a
// forward cone is where the c.m. velocity equals the velocity of C in the c.m.
// system; found here by an independent root search on beta_cm(T) - beta_C*(T).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/console.h"
#include "kinematics/two_valued.h"
#include "state/state.h"
#include "support/invented_reaction.h"

namespace tamsor {
namespace {

using namespace test_support;

// beta_cm - beta_C*: positive exactly where C is confined to a forward cone.
double cone_margin(double ma, double mb, double mc, double md, double t) {
  double ea = t + ma, pa = std::sqrt(t * (t + 2 * ma));
  double s = ma * ma + mb * mb + 2 * mb * ea, w = std::sqrt(s);
  double lambda = (s - (mc + md) * (mc + md)) * (s - (mc - md) * (mc - md));
  double p = std::sqrt(std::max(lambda, 0.0)) / (2 * w);
  double ec = (s + mc * mc - md * md) / (2 * w);
  return pa / (ea + mb) - p / ec;
}

// The energy above lo where the cone closes (margin from + to -).
double cone_end(double ma, double mb, double mc, double md, double lo, double hi) {
  for (int k = 0; k < 200; ++k) {
    double t = 0.5 * (lo + hi);
    (cone_margin(ma, mb, mc, md, t) > 0 ? lo : hi) = t;
  }
  return 0.5 * (lo + hi);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

class TwoValued : public ::testing::Test {
 protected:
  std::ostringstream screen, log;
  Console saved = con;
  void SetUp() override {
    con.screen = &screen;
    con.log = &log;
    con.results = nullptr;
  }
  void TearDown() override { con = saved; }
  double earlier_limit = 0;  // the limit an earlier level or reaction left

  // Masses as the run driver leaves them; D's ground state through its mass in u.
  void reaction(double ma, double mb, double mc, double md, std::vector<double> levels = {0}) {
    reset_state();
    blank.cone_limit_inv = earlier_limit;
    blank.rad_per_deg = std::atan(1.0) * 4 / 180;
    new1.mev_per_u = kMevPerU;
    const double m[] = {ma, mb, mc, md};
    for (int i = 1; i <= 4; ++i) {
      blank.mass_mev(i) = m[i - 1];
      blank.mass_u(i) = m[i - 1] / kMevPerU;
    }
    for (std::size_t i = 0; i < levels.size(); ++i) new1.level_energy(int(i) + 1) = levels[i];
    dblval(1, 2, 3, 4, int(levels.size()));
  }
};

TEST_F(TwoValued, EndothermicConeRangeEndsWhereTheCmMovesAsFastAsC) {
  reaction(kP, kA7, kN, kBe7);
  double thr = closed_threshold(kP, kA7, kN, kBe7);
  double end = cone_end(kP, kA7, kN, kBe7, thr + 1e-9, thr + 1);
  EXPECT_NEAR(allgdt.ethr, thr, 2e-7);
  EXPECT_NEAR(1 / blank.cone_limit_inv, end - 2.1e-6, 1e-8);
  EXPECT_GT(end, thr + 0.01);
  EXPECT_LT(end, thr + 0.1);
  auto s = lines_of(screen.str());
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], "");
  EXPECT_EQ(s[1].substr(0, 38), " Threshold for   0.00000 MeV level is ");
  EXPECT_NEAR(std::stod(s[1].substr(38)), thr, 6e-6);
  EXPECT_EQ(s[2],
            " For the  0.0000 MeV level and projectile energies between threshold and ");
  EXPECT_EQ(s[3].size(), 11u + 49);
  EXPECT_NEAR(std::stod(s[3].substr(0, 11)), end - 2.1e-6, 5.1e-5);
  EXPECT_EQ(s[3].substr(11), " MeV the outgoing particles are in a forward cone");
  EXPECT_EQ(log.str(), screen.str());
}

TEST_F(TwoValued, InverseKinematicsHasAConeWithNoHighEnergyLimit) {
  reaction(kA7, kP, kN, kBe7);
  double thr = closed_threshold(kA7, kP, kN, kBe7);
  EXPECT_NEAR(thr, 13.1, 0.2);
  EXPECT_NEAR(allgdt.ethr, thr, 1e-6);
  // The cone lasts through the whole search range.
  for (double t = thr + 1e-6; t <= thr + 10000; t += 50)
    ASSERT_GT(cone_margin(kA7, kP, kN, kBe7, t), 0) << t;
  EXPECT_EQ(blank.cone_limit_inv, 1 / 9999.9999);
  auto s = lines_of(screen.str());
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[2],
            " For the  0.0000 MeV level the outgoing particles are in a forward cone with "
            "no high energy limit");
}

TEST_F(TwoValued, ElasticHeavyOnLightHasAConeAtEveryEnergy) {
  reaction(12 * kMevPerU, kP, 12 * kMevPerU, kP);
  EXPECT_EQ(allgdt.ethr, 0);
  EXPECT_EQ(blank.cone_limit_inv, 1 / 9999.9999);
  EXPECT_EQ(screen.str(),
            " For the  0.0000 MeV level the outgoing particles are in a forward cone with "
            "no high energy limit\n");
}

TEST_F(TwoValued, LevelJustBelowAnElasticChannelIsSearchedFromZeroWithoutThreshold) {
  reaction(12 * kMevPerU, kP, 12 * kMevPerU, kP + 5e-8);
  ASSERT_LT(allgdt.q_value, 0);
  EXPECT_EQ(allgdt.ethr, 0);
  EXPECT_EQ(screen.str().find("Threshold"), std::string::npos);
  EXPECT_EQ(blank.cone_limit_inv, 1 / 9999.9999);
}

TEST_F(TwoValued, LevelsWithoutAPossibleConeArePassedOver) {
  struct Case {
    const char* name;
    double ma, mb, mc, md;
  };
  const Case cases[] = {
      {"elastic, C with the target's mass", kP, 12 * kMevPerU, 12 * kMevPerU, kP},
      {"Q > 0 and a lighter projectile", 1000, 2000, 2000, 990},
      {"Q > 0 and C lighter than the target", 2000, 1000, 900, 2090},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen.str("");
    earlier_limit = 0.25;
    reaction(c.ma, c.mb, c.mc, c.md);
    EXPECT_EQ(blank.cone_limit_inv, 0.25);
    EXPECT_EQ(screen.str(), "");
  }
}

TEST_F(TwoValued, ExothermicLevelIsPassedOverAndTheEndothermicOneKeepsItsReport) {
  // 7Li + p -> alpha + alpha in round masses (Q = +17.35 MeV), with the
  // projectile and C heavier than the target. At the lowest energies the c.m.
  // system is slower than C in it: no cone there, so no range can be reported.
  const double m_li7 = 6533.83, m_p = 938.272, m_alpha = 3727.379;
  const double m_d = m_li7 + m_p - m_alpha - 17.35;
  ASSERT_LT(cone_margin(m_li7, m_p, m_alpha, m_d, 1e-6), 0);
  // A level 20 MeV up is endothermic (Q = -2.65 MeV): in a cone from its
  // threshold on, and, the projectile being heavier than the target, for good.
  double thr = closed_threshold(m_li7, m_p, m_alpha, m_d + 20);
  ASSERT_GT(cone_margin(m_li7, m_p, m_alpha, m_d + 20, thr + 1e-6), 0);
  ASSERT_GT(cone_margin(m_li7, m_p, m_alpha, m_d + 20, thr + 10000), 0);
  earlier_limit = 0.25;
  reaction(m_li7, m_p, m_alpha, m_d, {0, 20});
  auto s = lines_of(screen.str());
  ASSERT_EQ(s.size(), 3u) << screen.str();
  EXPECT_EQ(s[0], "");
  EXPECT_EQ(s[1].substr(0, 38), " Threshold for  20.00000 MeV level is ");
  EXPECT_EQ(s[2], " For the 20.0000 MeV level the outgoing particles are in a forward cone "
                  "with no high energy limit");
  EXPECT_EQ(screen.str(), log.str());
  EXPECT_NEAR(allgdt.ethr, thr, 2e-7);
  EXPECT_EQ(blank.cone_limit_inv, 1 / 9999.9999);
  // The exothermic ground state alone: no search, no report, the limit kept.
  screen.str("");
  log.str("");
  reaction(m_li7, m_p, m_alpha, m_d, {0});
  EXPECT_EQ(screen.str(), "");
  EXPECT_EQ(log.str(), "");
  EXPECT_EQ(blank.cone_limit_inv, 0.25);
}

TEST_F(TwoValued, EveryLevelIsReportedAndTheLastOneKeepsItsLimit) {
  reaction(kP, kA7, kN, kBe7, {0, 0.5});
  auto s = lines_of(screen.str());
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[1].substr(0, 38), " Threshold for   0.00000 MeV level is ");
  EXPECT_EQ(s[5].substr(0, 38), " Threshold for   0.50000 MeV level is ");
  EXPECT_EQ(s[6].substr(0, 17), " For the  0.5000 ");
  double thr = closed_threshold(kP, kA7, kN, kBe7 + 0.5);
  EXPECT_NEAR(allgdt.ethr, thr, 2e-7);
  double end = cone_end(kP, kA7, kN, kBe7 + 0.5, thr + 1e-9, thr + 1);
  EXPECT_NEAR(1 / blank.cone_limit_inv, end - 2.1e-6, 1e-8);
}

}  // namespace
}  // namespace tamsor
