// Kinematics of one energy series and the threshold: c.m. motion and the c.m.
// quantities of all four particles against the invariant (four-vector) forms,
// the threshold against its closed form, and the gates and reports of a series.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/console.h"
#include "kinematics/kinematics.h"
#include "kinematics/threshold.h"
#include "state/state.h"
#include "support/invented_reaction.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

using namespace test_support;

// The c.m. system of A on B at rest, from the invariant S.
struct Frame {
  double pa, ea, s, w, beta, gamma;
  double ea_cm, eb_cm, pab_cm, ec_cm, ed_cm, p_cm;
};
Frame frame(double ma, double mb, double mc, double md, double t) {
  Frame f{};
  f.ea = t + ma;
  f.pa = std::sqrt(t * (t + 2 * ma));
  f.s = ma * ma + mb * mb + 2 * mb * f.ea;
  f.w = std::sqrt(f.s);
  f.beta = f.pa / (f.ea + mb);
  f.gamma = (f.ea + mb) / f.w;
  f.ea_cm = (f.s + ma * ma - mb * mb) / (2 * f.w);
  f.eb_cm = (f.s + mb * mb - ma * ma) / (2 * f.w);
  f.pab_cm = f.pa * mb / f.w;
  f.ec_cm = (f.s + mc * mc - md * md) / (2 * f.w);
  f.ed_cm = (f.s + md * md - mc * mc) / (2 * f.w);
  double lambda = (f.s - (mc + md) * (mc + md)) * (f.s - (mc - md) * (mc - md));
  f.p_cm = std::sqrt(lambda) / (2 * f.w);
  return f;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}
// The table rows of every result block: the records after the last column head.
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
int count_prefix(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (const auto& l : lines_of(text))
    if (l.rfind(prefix, 0) == 0) ++n;
  return n;
}

// Screen, results file and response log caught in strings for one test.
class Kinematics : public ::testing::Test, protected test_support::CapturedConsole {
 protected:
  double ma = 0, mb = 0, mc = 0, md = 0;

  void reaction(double a, double b, double c, double d) {
    reset_state();
    blank.rad_per_deg = std::atan(1.0) * 4 / 180;
    new1.mev_per_u = kMevPerU;
    ma = a, mb = b, mc = c, md = d;
    blank.mass_mev(1) = a, blank.mass_mev(2) = b, blank.mass_mev(3) = c, blank.mass_mev(4) = d;
    for (int i = 1; i <= 4; ++i) blank.mass_u(i) = blank.mass_mev(i) / kMevPerU;
    allgdt.q_value = (a + b) - (c + d);
  }

  // One call of the kinematics as the angle set input makes it.
  void run(int cm, double t0, double step, int count, const std::vector<double>& angles,
           int levels = 1) {
    for (std::size_t j = 0; j < angles.size(); ++j) blank.angle(int(j) + 1) = angles[j];
    int cm_flag = cm, energy_count = count, selected = levels, n = int(angles.size());
    double energy = std::sqrt(t0 * t0 + 2 * t0 * ma), energy_step = step, first = t0;
    double ground = md;
    rekine(cm_flag, energy_count, energy, energy_step, first, ground, selected, n);
  }
};

struct FrameCase {
  const char* name;
  double ma, mb, mc, md, t;
};

TEST_F(Kinematics, CmMotionAndCmQuantitiesOfAllFourParticlesMatchTheInvariantForms) {
  const FrameCase cases[] = {
      {"endothermic near threshold", kP, kA7, kN, kBe7, 1.9},
      {"endothermic inverse", kA7, kP, kN, kBe7, 20.0},
      {"exothermic light on heavy", 2000, 10000, 1000, 10990, 10.0},
      {"elastic heavy on light", 11178, 938.272, 11178, 938.272, 250.0},
      {"high energy", kP, kA7, kN, kBe7, 5000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    results.str("");
    reaction(c.ma, c.mb, c.mc, c.md);
    run(1, c.t, 0, 1, {30});
    Frame f = frame(c.ma, c.mb, c.mc, c.md, c.t);
    auto near = [](double got, double want) { EXPECT_NEAR(got, want, 1e-10 * std::fabs(want) + 1e-12); };
    near(allgdt.lab_momentum, f.pa);
    near(resn.lab_total_energy, f.ea + c.mb);
    near(allgdt.cm_energy, f.w);
    near(allgdt.invariant_s, f.s);
    near(allgdt.cm_beta, f.beta);
    near(allgdt.cm_gamma, f.gamma);
    near(allgdt.a_cm_energy, f.ea_cm);
    near(allgdt.b_cm_energy, f.eb_cm);
    near(allgdt.ab_cm_momentum, f.pab_cm);
    near(allgdt.c_cm_energy, f.ec_cm);
    near(allgdt.d_cm_energy, f.ed_cm);
    near(allgdt.cd_cm_momentum, f.p_cm);
    near(allgdt.c_cm_beta, f.p_cm / f.ec_cm);
    near(allgdt.d_cm_beta, f.p_cm / f.ed_cm);
    near(allgdt.c_cm_gamma, f.ec_cm / c.mc);
    near(allgdt.d_cm_gamma, f.ed_cm / c.md);
    near(allgdt.c_cm_beta_gamma, f.p_cm / c.mc);
    near(allgdt.d_cm_beta_gamma, f.p_cm / c.md);
    near(allgdt.q_value, (c.ma + c.mb) - (c.mc + c.md));
    EXPECT_EQ(count_prefix(results.str(), " incident lab energy"), 1);
  }
}

struct ThresholdCase {
  const char* name;
  double ma, mb, mc, md;
};

TEST_F(Kinematics, ThresholdMatchesTheClosedFormAndLeavesItsLastTrial) {
  const double m_pi = 139.570, m_d = 1875.613;
  const ThresholdCase cases[] = {
      {"p + 7Li -> n + 7Be", kP, kA7, kN, kBe7},
      {"7Li + p -> n + 7Be", kA7, kP, kN, kBe7},
      {"p + p -> d + pi+", kP, kP, m_d, m_pi},
      {"large negative Q, heavy target", 4000, 50000, 4000, 50020},
      // Beyond the first bracket, 2 |Q| (m_A + m_B) / m_B: the bracket is widened.
      {"|Q| above 2 (m_A + m_B)", 1000, 1000, 3500, 3500},
      {"gamma + p -> J/psi + p", 0, 938.272, 3096.9, 938.272},
      {"208Pb(p,t)206Pb in inverse kinematics", 193687.0986, 938.2720, 2808.9212, 191895.7513},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reaction(c.ma, c.mb, c.mc, c.md);
    thresh(1, 2, 3, 4);
    double want = closed_threshold(c.ma, c.mb, c.mc, c.md);
    // |dW/dT| <= 1 at the threshold, so a tolerance of 1e-7 on W bounds T to
    // 1e-7 * W / m_B.
    double w = c.mc + c.md;
    EXPECT_NEAR(allgdt.ethr, want, 1.01e-7 * w / c.mb);
    EXPECT_EQ(screen.str(), "") << "converged within 40 trials";
    // The last trial state is that of the threshold energy itself.
    Frame f = frame(c.ma, c.mb, c.mc, c.md, allgdt.ethr);
    EXPECT_NEAR(allgdt.lab_momentum, f.pa, 1e-9 * f.pa);
    EXPECT_NEAR(allgdt.cm_energy, f.w, 1e-9 * f.w);
    EXPECT_NEAR(allgdt.cm_beta, f.beta, 1e-9 * f.beta);
    EXPECT_NEAR(allgdt.cm_gamma, f.gamma, 1e-12);
    EXPECT_NEAR(allgdt.cm_energy, w, 1e-7);
  }
  // The well-known threshold of pion production p + p -> d + pi+ is near 288 MeV.
  reaction(kP, kP, m_d, m_pi);
  thresh(1, 2, 3, 4);
  EXPECT_NEAR(allgdt.ethr, 288.0, 1.0);
}

TEST_F(Kinematics, ThresholdOfATinyNegativeQIsTheFirstTrial) {
  reaction(1000, 12000, 1000, 12000 + 1e-9);
  allgdt.q_value = -1e-9;
  thresh(1, 2, 3, 4);
  EXPECT_DOUBLE_EQ(allgdt.ethr, 1e-9 * (1000 + 12000) / 12000.0);
}

TEST_F(Kinematics, ThresholdSearchThatRunsOutReportsTheRemainingOffset) {
  // A bracket of 1e7 MeV halved 40 times is still 9e-6 MeV wide, against a
  // tolerance of 1e-7 MeV on W (dW/dT = m_B / W, about 0.67 here): the search runs
  // out and keeps its last trial.
  reaction(1, 1e7, 1, 1.5e7);
  thresh(1, 2, 3, 4);
  EXPECT_NEAR(allgdt.ethr, closed_threshold(1, 1e7, 1, 1.5e7), 1e-4);
  double d = frame(1, 1e7, 1, 1.5e7, allgdt.ethr).w - (1.5e7 + 1);
  auto screen_lines = lines_of(screen.str());
  ASSERT_EQ(screen_lines.size(), 1u);
  const std::string& r = screen_lines[0];
  EXPECT_EQ(r.rfind("  Possible offset in ethr of: ", 0), 0u) << r;
  EXPECT_EQ(r.substr(r.size() - 4), " MeV");
  EXPECT_GT(std::fabs(d), 1e-7);
  EXPECT_NEAR(std::stod(r.substr(30)), d, 1e-6 * std::fabs(d) + 1e-9);
  EXPECT_EQ(log.str(), screen.str());
}

TEST_F(Kinematics, BelowThresholdReportIsWrittenOnlyForTheFirstCount) {
  reaction(kP, kA7, kN, kBe7);
  allgdt.ethr = 1.880625;
  int counter = 0;
  belthr(1.25, 0.5, counter);
  EXPECT_EQ(counter, 1);
  const std::string want =
      " Projectile energy of  1.250000 MeV with energy of exc. state=   0.5000 MeV\n"
      " is below threshold of  1.880625 MeV\n";
  EXPECT_EQ(screen.str(), want);
  EXPECT_EQ(log.str(), want);
  belthr(1.25, 0.5, counter);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(screen.str(), want);
}

TEST_F(Kinematics, EveryEnergyBelowThresholdIsReportedAndTheRestTabulated) {
  reaction(kP, kA7, kN, kBe7);
  double thr = closed_threshold(kP, kA7, kN, kBe7);
  ASSERT_GT(thr, 1.7);
  ASSERT_LT(thr, 1.9);
  // 1.0, 1.3, 1.6 below the threshold; 1.9, 2.2 above.
  run(1, 1.0, 0.3, 5, {0, 90});
  auto s = lines_of(screen.str());
  // Threshold report first: an empty record and the report.
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(s[0], "");
  EXPECT_EQ(s[1].substr(0, 38), " Threshold for   0.00000 MeV level is ");
  EXPECT_NEAR(std::stod(s[1].substr(38, 9)), thr, 6e-6);
  EXPECT_EQ(s[1].substr(47), " MeV");
  EXPECT_EQ(count_prefix(screen.str(), " Projectile energy of "), 3);
  EXPECT_EQ(count_prefix(screen.str(), " is below threshold of"), 3);
  EXPECT_NE(screen.str().find(" Projectile energy of  1.300000 MeV"), std::string::npos);
  EXPECT_NE(screen.str().find(" Projectile energy of  1.600000 MeV"), std::string::npos);
  EXPECT_EQ(count_prefix(log.str(), " Projectile energy of "), 3);
  EXPECT_EQ(count_prefix(results.str(), " incident lab energy"), 2);
  EXPECT_EQ(count_prefix(log.str(), " incident lab ENERGY: "), 2);
}

TEST_F(Kinematics, EnergySeriesIsTheFirstEnergyPlusTheStepTimesTheCount) {
  reaction(2000, 10000, 1000, 10990);
  run(1, 10, 0.1, 3, {45});
  EXPECT_EQ(log.str(),
            " incident lab ENERGY:    10.0000\n"
            " incident lab ENERGY:    10.1000\n"
            " incident lab ENERGY:    10.2000\n");
  // Each block prints the momentum of its own energy.
  auto r = lines_of(results.str());
  std::vector<std::string> momenta;
  for (const auto& l : r)
    if (l.rfind(" incident lab energy", 0) == 0) momenta.push_back(l.substr(55));
  ASSERT_EQ(momenta.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    double t = 10 + k * 0.1;
    EXPECT_NEAR(std::stod(momenta[k]), std::sqrt(t * t + 2 * t * 2000), 5.1e-5);
  }
  // A step of 0 repeats the same energy with a table each time.
  log.str("");
  run(1, 10, 0, 3, {45});
  EXPECT_EQ(count_prefix(log.str(), " incident lab ENERGY:    10.0000"), 3);
}

TEST_F(Kinematics, TinyQIsExactlyZeroWithoutThreshold) {
  reaction(1, 2, 1, 2 + 5e-13);
  ASSERT_LT((1.0 + 2.0) - (1.0 + (2 + 5e-13)), 0.0);
  run(1, 1.0, 0, 1, {30});
  EXPECT_EQ(allgdt.q_value, 0.0);
  EXPECT_EQ(allgdt.ethr, 0.0);
  EXPECT_EQ(screen.str().find("Threshold"), std::string::npos);
  EXPECT_EQ(count_prefix(results.str(), " incident lab energy"), 1);
}

TEST_F(Kinematics, OnlyTheEndothermicLevelGetsAThreshold) {
  // Ground state Q = +10 MeV, excited level at 15 MeV: Q = -5 MeV.
  reaction(2000, 10000, 1000, 10990);
  new1.level_energy(1) = 0;
  new1.level_energy(2) = 15;
  run(1, 3.0, 0, 1, {45}, 2);
  EXPECT_EQ(count_prefix(screen.str(), " Threshold for "), 1);
  EXPECT_NE(screen.str().find(" Threshold for  15.00000 MeV level is "), std::string::npos);
  EXPECT_NEAR(allgdt.ethr, closed_threshold(2000, 10000, 1000, 11005), 2e-7);
  EXPECT_DOUBLE_EQ(blank.mass_mev(4), 10990 + 15.0);
  // 3 MeV is above the ground-state gate and below the excited threshold (6.0 MeV).
  EXPECT_EQ(count_prefix(results.str(), " incident lab energy"), 1);
  EXPECT_EQ(count_prefix(screen.str(), " Projectile energy of "), 1);
}

TEST_F(Kinematics, ConeRangeOfAnotherLevelSkipsNoEnergy) {
  // The kept cone range may belong to the last level the two-valued report
  // searched; an energy above this level's threshold is tabulated whatever it is.
  reaction(kP, kA7, kN, kBe7);
  for (double limit : {1.5, 1.92}) {
    SCOPED_TRACE(limit);
    results.str("");
    blank.cone_limit_inv = 1 / limit;  // 1.5 MeV lies below the threshold of about 1.88 MeV
    run(0, 1.9, 0.1, 3, {10, 30});
    std::string r = results.str();
    EXPECT_EQ(count_prefix(r, " incident lab energy"), 3);
    // 1.9 MeV lies in the cone range: both angles twice; 2.0 and 2.1 MeV once each.
    int rows_10 = 0, rows_30 = 0;
    std::istringstream lines(r);
    for (std::string line; std::getline(lines, line);) {
      if (line.size() < 54) continue;
      if (line.substr(7, 8) == "   10.00") ++rows_10;  // lab angle of C, columns 10-15
      if (line.substr(7, 8) == "   30.00") ++rows_30;
    }
    EXPECT_EQ(rows_10, 4);
    EXPECT_EQ(rows_30, 4);
  }
}

TEST_F(Kinematics, ConeReportGivesTheHalfAngleOfTheClosedForm) {
  reaction(kP, kA7, kN, kBe7);
  run(0, 1.9, 0, 1, {10, 30, 60});
  Frame f = frame(kP, kA7, kN, kBe7, 1.9);
  double bc = f.p_cm / f.ec_cm;
  ASSERT_GT(f.beta, bc);
  double phi = std::atan(bc / (f.gamma * std::sqrt(f.beta * f.beta - bc * bc))) * 45 /
               std::atan(1.0);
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
}

TEST_F(Kinematics, CmAnglesGetNoConeSearchAndEveryAngleARow) {
  reaction(kP, kA7, kN, kBe7);
  run(1, 1.9, 0, 1, {10, 90, 170});
  EXPECT_EQ(screen.str().find(" At "), std::string::npos);
  EXPECT_EQ(log.str().find(" At "), std::string::npos);
  // One row per angle after the 17 head records of a ground-state block.
  auto r = lines_of(results.str());
  ASSERT_EQ(r.size(), 17u + 3) << results.str();
  EXPECT_EQ(r[17].substr(0, 7), "  10.00");
  EXPECT_EQ(r[18].substr(0, 7), "  90.00");
  EXPECT_EQ(r[19].substr(0, 7), " 170.00");
}

TEST_F(Kinematics, NegativeAngleEntryIsEvaluatedByItsAbsoluteValue) {
  reaction(2000, 10000, 1000, 10990);
  run(0, 10, 0, 1, {-40});
  EXPECT_NEAR(outp.lab_angle(1), 40, 1e-6);
}

TEST_F(Kinematics, LevelJustBelowAnElasticChannelGetsTheWholeCmRange) {
  // Q = -5e-8 MeV: the cone search takes its elastic path and sets no cone
  // edge; the forward search must still run over the whole c.m. range.
  reaction(1000, 12000, 1000, 12000 + 5e-8);
  ASSERT_LT(allgdt.q_value, -1e-8);
  ASSERT_GT(allgdt.q_value, -1e-7);
  run(0, 10, 0, 1, {30});
  Frame f = frame(ma, mb, mc, md, 10);
  double bc = f.p_cm / f.ec_cm;
  // Invert tan(lab) = sin / (gamma (cos + beta / beta_C*)) on its own.
  double lo = 0, hi = std::acos(-1.0);
  for (int k = 0; k < 200; ++k) {
    double th = 0.5 * (lo + hi);
    double lab = std::atan2(std::sin(th), f.gamma * (std::cos(th) + f.beta / bc));
    (lab < 30 * blank.rad_per_deg ? lo : hi) = th;
  }
  EXPECT_NEAR(outp.cm_angle(1), lo / blank.rad_per_deg, 1e-6);
  EXPECT_NEAR(outp.lab_angle(1), 30, 1e-6);
}

}  // namespace
}  // namespace tamsor
