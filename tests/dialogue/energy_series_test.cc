// The calculation of an angle set and the cone-range reports of a level choice:
// which reports and blocks each level and energy gives, with the printed
// thresholds, half angles and cone-range ends against closed forms and
// independent searches.
#include "dialogue/energy_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/as_printed/cm_frame.h"
#include "support/invented_reaction.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

using namespace test_support;

int count_prefix(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (const auto& l : lines_of(text))
    if (l.rfind(prefix, 0) == 0) ++n;
  return n;
}
// The table rows of every result block: the records after a column head.
std::vector<std::string> table_rows(const std::string& text) {
  std::vector<std::string> rows;
  bool in_table = false;
  for (const auto& l : lines_of(text)) {
    if (l.empty()) in_table = false;
    else if (in_table) rows.push_back(l);
    if (l.rfind("  angle   angle", 0) == 0) in_table = true;
  }
  return rows;
}

// The c.m. system of A on B at rest, from the invariant S.
struct Frame {
  double beta, gamma, ec, p;
};
Frame frame(double ma, double mb, double mc, double md, double t) {
  double ea = t + ma, pa = std::sqrt(t * (t + 2 * ma));
  double s = ma * ma + mb * mb + 2 * mb * ea, w = std::sqrt(s);
  double lambda = (s - (mc + md) * (mc + md)) * (s - (mc - md) * (mc - md));
  return {pa / (ea + mb), (ea + mb) / w, (s + mc * mc - md * md) / (2 * w),
          std::sqrt(std::max(lambda, 0.0)) / (2 * w)};
}

class EnergySeriesRun : public ::testing::Test, protected ScriptedConsole {
 protected:
  Reaction reaction;
  std::vector<double> angles;
  PrintedReplay replay;

  void masses(double ma, double mb, double mc, double md) {
    reaction = reaction_with_masses(ma, mb, mc, md);
  }
  // One angle set as the angle input hands it over.
  void run(bool cm, double t0, double step, int count, std::vector<double> set,
           std::vector<double> levels = {0}) {
    angles = set;
    const double m_a = channel_at(reaction, 0).m.a;
    const EnergySeries series{t0, step, count, printed::series_momentum(t0, m_a)};
    run_energy_series(con, reaction, levels, cm, angles, series, replay);
  }
};

TEST_F(EnergySeriesRun, EveryEnergyBelowTheThresholdIsReportedAndTheRestTabulated) {
  masses(kP, kA7, kN, kBe7);
  double thr = closed_threshold(kP, kA7, kN, kBe7);
  ASSERT_GT(thr, 1.7);
  ASSERT_LT(thr, 1.9);
  // 1.0, 1.3, 1.6 below the threshold; 1.9, 2.2 above.
  run(true, 1.0, 0.3, 5, {0, 90});
  auto s = lines_of(screen.str());
  // The threshold first: an empty record and the report.
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0], "");
  EXPECT_EQ(s[1].substr(0, 38), " Threshold for   0.00000 MeV level is ");
  EXPECT_NEAR(std::stod(s[1].substr(38, 9)), thr, 6e-6);
  EXPECT_EQ(count_prefix(screen.str(), " Projectile energy of "), 3);
  EXPECT_EQ(count_prefix(screen.str(), " is below threshold of"), 3);
  EXPECT_NE(screen.str().find(" Projectile energy of  1.300000 MeV"), std::string::npos);
  EXPECT_NE(screen.str().find(" Projectile energy of  1.600000 MeV"), std::string::npos);
  EXPECT_EQ(count_prefix(log.str(), " Projectile energy of "), 3);
  EXPECT_EQ(count_prefix(results.str(), " incident lab energy"), 2);
  EXPECT_EQ(count_prefix(log.str(), " incident lab ENERGY: "), 2);
}

TEST_F(EnergySeriesRun, SeriesIsTheFirstEnergyPlusTheStepTimesTheCount) {
  masses(2000, 10000, 1000, 10990);
  run(true, 10, 0.1, 3, {45});
  EXPECT_EQ(log.str(),
            " incident lab ENERGY:    10.0000\n"
            " incident lab ENERGY:    10.1000\n"
            " incident lab ENERGY:    10.2000\n");
  // Each block prints the momentum of its own energy.
  std::vector<std::string> momenta;
  for (const auto& l : lines_of(results.str()))
    if (l.rfind(" incident lab energy", 0) == 0) momenta.push_back(l.substr(55));
  ASSERT_EQ(momenta.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    double t = 10 + k * 0.1;
    EXPECT_NEAR(std::stod(momenta[k]), std::sqrt(t * t + 2 * t * 2000), 5.1e-5);
  }
  // A step of 0 repeats the same energy with a table each time.
  log.str("");
  run(true, 10, 0, 3, {45});
  EXPECT_EQ(count_prefix(log.str(), " incident lab ENERGY:    10.0000"), 3);
}

TEST_F(EnergySeriesRun, OnlyAnEndothermicLevelGetsAThreshold) {
  // Ground state Q = +10 MeV, excited level at 15 MeV: Q = -5 MeV.
  masses(2000, 10000, 1000, 10990);
  run(true, 3.0, 0, 1, {45}, {0, 15});
  EXPECT_EQ(count_prefix(screen.str(), " Threshold for "), 1);
  const std::string head = " Threshold for  15.00000 MeV level is ";
  auto at = screen.str().find(head);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(std::stod(screen.str().substr(at + head.size(), 9)),
              closed_threshold(2000, 10000, 1000, 11005), 6e-6);
  // 3 MeV is above the ground-state gate and below the excited threshold (6.0 MeV).
  EXPECT_EQ(count_prefix(results.str(), " incident lab energy"), 1);
  EXPECT_EQ(count_prefix(screen.str(), " Projectile energy of "), 1);
}

TEST_F(EnergySeriesRun, TinyNegativeQIsZeroWithoutThreshold) {
  masses(1, 2, 1, 2 + 5e-13);
  run(true, 1.0, 0, 1, {30});
  EXPECT_EQ(screen.str().find("Threshold"), std::string::npos);
  EXPECT_EQ(count_prefix(results.str(), " incident lab energy"), 1);
}

TEST_F(EnergySeriesRun, ThresholdSearchThatRunsOutReportsItsOffsetFirst) {
  // A bracket of 1e7 MeV halved 40 times is still 9e-6 MeV wide, against a
  // tolerance of 1e-7 MeV on W: the search runs out.
  masses(1, 1e7, 1, 1.5e7);
  run(true, 1e7, 0, 1, {30});
  auto s = lines_of(screen.str());
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s[0].rfind("  Possible offset in ethr of: ", 0), 0u) << s[0];
  EXPECT_EQ(s[1], "");
  EXPECT_EQ(s[2].rfind(" Threshold for ", 0), 0u);
  EXPECT_EQ(lines_of(log.str())[0], s[0]);
}

TEST_F(EnergySeriesRun, ConeReportGivesTheHalfAngleOfTheClosedFormAndBothSolutions) {
  masses(kP, kA7, kN, kBe7);
  run(false, 1.9, 0, 1, {10, 30, 60});
  Frame f = frame(kP, kA7, kN, kBe7, 1.9);
  double bc = f.p / f.ec;
  ASSERT_GT(f.beta, bc);
  double phi = std::atan(bc / (f.gamma * std::sqrt(f.beta * f.beta - bc * bc))) / kDeg;
  std::string s = screen.str();
  auto at = s.find(" At ");
  ASSERT_NE(at, std::string::npos);
  std::string r = s.substr(at, s.find('\n', at) - at);
  EXPECT_EQ(r.substr(0, 13), " At     1.900");
  EXPECT_EQ(r.substr(13, 34), " MeV half opening angle of cone is");
  EXPECT_NEAR(std::stod(r.substr(47, 9)), phi, 5.1e-4);
  EXPECT_EQ(r.substr(56), " degrees");
  EXPECT_NE(log.str().find(r + "\n"), std::string::npos);
  // 60 degrees lies beyond the cone: the two others give forward and backward rows.
  EXPECT_EQ(table_rows(results.str()).size(), 4u) << results.str();

  // Every angle beyond the cone: the report, and no block.
  type("");
  run(false, 1.9, 0, 1, {60, 70});
  EXPECT_NE(screen.str().find(" At E=  1.90000 MeV all   2 angles outside of cone\n"),
            std::string::npos)
      << screen.str();
  EXPECT_EQ(results.str(), "");
}

TEST_F(EnergySeriesRun, ElasticChannelsOfEqualMassesReportTheHemisphere) {
  // Equal masses: the cone is the forward hemisphere, reported once per energy.
  masses(kP, kP, kP, kP);
  run(false, 10, 0, 1, {30});
  const std::string hemisphere =
      " For the 0 MeV level the half angle of the forward cone is 90 deg\n"
      " At    10.000 MeV half opening angle of cone is   90.000 degrees\n";
  EXPECT_EQ(screen.str(), hemisphere);
  EXPECT_EQ(log.str().substr(0, hemisphere.size()), hemisphere);
  EXPECT_EQ(table_rows(results.str()).size(), 1u);

  // A light projectile on a heavier target reaches every angle, silently.
  type("");
  masses(kP, 12 * kMevPerU, kP, 12 * kMevPerU);
  run(false, 10, 0, 1, {30, 150});
  EXPECT_EQ(screen.str(), "");
  EXPECT_EQ(table_rows(results.str()).size(), 2u);
}

TEST_F(EnergySeriesRun, CmAnglesGetNoConeSearchAndEveryAngleARow) {
  masses(kP, kA7, kN, kBe7);
  run(true, 1.9, 0, 1, {10, 90, 170});
  EXPECT_EQ(screen.str().find(" At "), std::string::npos);
  EXPECT_EQ(log.str().find(" At "), std::string::npos);
  auto r = table_rows(results.str());
  ASSERT_EQ(r.size(), 3u) << results.str();
  EXPECT_EQ(r[0].substr(0, 7), "  10.00");
  EXPECT_EQ(r[1].substr(0, 7), "  90.00");
  EXPECT_EQ(r[2].substr(0, 7), " 170.00");
}

// An angle typed beyond 360 degrees folds to a negative one (400 to -40).
TEST_F(EnergySeriesRun, NegativeAngleEntryIsEvaluatedByItsAbsoluteValue) {
  masses(2000, 10000, 1000, 10990);
  run(false, 10, 0, 1, {-40});
  EXPECT_NEAR(replay.rows()[0].lab_angle_c, 40, 1e-6);
  run(true, 10, 0, 1, {-40});
  EXPECT_NEAR(replay.rows()[0].cm_angle_c, 40, 1e-9);
}

TEST_F(EnergySeriesRun, LevelJustBelowAnElasticChannelGetsTheWholeCmRange) {
  // Q = -5e-8 MeV: the cone search takes its elastic path and sets no cone
  // edge; the search for the c.m. angle must still run over the whole range.
  masses(1000, 12000, 1000, 12000 + 5e-8);
  ASSERT_LT(channel_at(reaction, 0).q, -1e-8);
  ASSERT_GT(channel_at(reaction, 0).q, -1e-7);
  run(false, 10, 0, 1, {30});
  Frame f = frame(1000, 12000, 1000, 12000 + 5e-8, 10);
  double bc = f.p / f.ec;
  // Invert tan(lab) = sin / (gamma (cos + beta / beta_C*)) on its own.
  double lo = 0, hi = kPi;
  for (int k = 0; k < 200; ++k) {
    double th = 0.5 * (lo + hi);
    double lab = std::atan2(std::sin(th), f.gamma * (std::cos(th) + f.beta / bc));
    (lab < 30 * kDeg ? lo : hi) = th;
  }
  EXPECT_NEAR(replay.rows()[0].cm_angle_c, lo / kDeg, 1e-6);
  EXPECT_NEAR(replay.rows()[0].lab_angle_c, 30, 1e-6);
}

// ---- The cone-range reports of a level choice.

// beta_cm - beta_C*: positive exactly where C is confined to a forward cone.
double cone_margin(double ma, double mb, double mc, double md, double t) {
  Frame f = frame(ma, mb, mc, md, t);
  return f.beta - f.p / f.ec;
}
// The energy above lo where the cone closes (margin from + to -).
double cone_end(double ma, double mb, double mc, double md, double lo, double hi) {
  for (int k = 0; k < 200; ++k) {
    double t = 0.5 * (lo + hi);
    (cone_margin(ma, mb, mc, md, t) > 0 ? lo : hi) = t;
  }
  return 0.5 * (lo + hi);
}

class ConeRanges : public ::testing::Test, protected ScriptedConsole {
 protected:
  std::vector<std::string> report(double ma, double mb, double mc, double md,
                                  std::vector<double> levels = {0}) {
    type("");
    PrintedReplay replay;
    report_cone_ranges(con, reaction_with_masses(ma, mb, mc, md), levels, replay);
    EXPECT_EQ(log.str(), screen.str());
    return lines_of(screen.str());
  }
};

TEST_F(ConeRanges, EndothermicRangeEndsWhereTheCmMovesAsFastAsC) {
  auto s = report(kP, kA7, kN, kBe7);
  double thr = closed_threshold(kP, kA7, kN, kBe7);
  double end = cone_end(kP, kA7, kN, kBe7, thr + 1e-9, thr + 1);
  ASSERT_GT(end, thr + 0.01);
  ASSERT_LT(end, thr + 0.1);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], "");
  EXPECT_EQ(s[1].substr(0, 38), " Threshold for   0.00000 MeV level is ");
  EXPECT_NEAR(std::stod(s[1].substr(38)), thr, 6e-6);
  EXPECT_EQ(s[2], " For the  0.0000 MeV level and projectile energies between threshold and ");
  EXPECT_EQ(s[3].size(), 11u + 49);
  EXPECT_NEAR(std::stod(s[3].substr(0, 11)), end - 2.1e-6, 5.1e-5);
  EXPECT_EQ(s[3].substr(11), " MeV the outgoing particles are in a forward cone");
}

TEST_F(ConeRanges, RangesWithoutAHighEnergyLimit) {
  const std::string no_limit =
      " For the  0.0000 MeV level the outgoing particles are in a forward cone with no high "
      "energy limit";
  // Inverse kinematics: a cone from the threshold on, through the whole search range.
  double thr = closed_threshold(kA7, kP, kN, kBe7);
  for (double t = thr + 1e-6; t <= thr + 10000; t += 50)
    ASSERT_GT(cone_margin(kA7, kP, kN, kBe7, t), 0) << t;
  auto s = report(kA7, kP, kN, kBe7);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_NEAR(std::stod(s[1].substr(38)), thr, 6e-6);
  EXPECT_EQ(s[2], no_limit);
  // Elastic, heavy on light: a cone at every energy, no threshold.
  EXPECT_EQ(report(12 * kMevPerU, kP, 12 * kMevPerU, kP), std::vector<std::string>{no_limit});
  // Just below the elastic channel: searched from 0 without a threshold.
  EXPECT_EQ(report(12 * kMevPerU, kP, 12 * kMevPerU, kP + 5e-8),
            std::vector<std::string>{no_limit});
}

TEST_F(ConeRanges, LevelsWithoutAPossibleConeArePassedOver) {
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
    EXPECT_TRUE(report(c.ma, c.mb, c.mc, c.md).empty());
  }
}

TEST_F(ConeRanges, ExothermicLevelIsPassedOverAndAnEndothermicOneReported) {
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
  auto s = report(m_li7, m_p, m_alpha, m_d, {0, 20});
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], "");
  EXPECT_EQ(s[1].substr(0, 38), " Threshold for  20.00000 MeV level is ");
  EXPECT_EQ(s[2], " For the 20.0000 MeV level the outgoing particles are in a forward cone "
                  "with no high energy limit");
  // The exothermic ground state alone: no search, no report.
  EXPECT_TRUE(report(m_li7, m_p, m_alpha, m_d, {0}).empty());
}

TEST_F(ConeRanges, EveryLevelIsReported) {
  auto s = report(kP, kA7, kN, kBe7, {0, 0.5});
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[1].substr(0, 38), " Threshold for   0.00000 MeV level is ");
  EXPECT_EQ(s[5].substr(0, 38), " Threshold for   0.50000 MeV level is ");
  EXPECT_EQ(s[6].substr(0, 17), " For the  0.5000 ");
  double thr = closed_threshold(kP, kA7, kN, kBe7 + 0.5);
  double end = cone_end(kP, kA7, kN, kBe7 + 0.5, thr + 1e-9, thr + 1);
  EXPECT_NEAR(std::stod(s[7].substr(0, 11)), end - 2.1e-6, 5.1e-5);
}

}  // namespace
}  // namespace tamsor
