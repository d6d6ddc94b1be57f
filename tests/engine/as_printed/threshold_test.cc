// The threshold of an endothermic channel against its closed form, the last
// trial's c.m. motion, and the search that runs out of trials.
#include "engine/as_printed/threshold.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/frames.h"

namespace tamsor::printed {
namespace {

using namespace engine_test;

TEST(Threshold, MatchesTheClosedFormAndKeepsTheLastTrialsMotion) {
  const double m_pi = 139.570, m_deuteron = 1875.613;
  struct Case {
    const char* name;
    double ma, mb, mc, md;
    bool beyond_first_bracket;  // the closed form lies above -2 Q (m_A + m_B) / m_B
  };
  const Case cases[] = {
      {"p + 7Li -> n + 7Be", kP, kA7, kN, kBe7, false},
      {"7Li + p -> n + 7Be", kA7, kP, kN, kBe7, false},
      {"p + p -> d + pi+", kP, kP, m_deuteron, m_pi, false},
      {"large negative Q, heavy target", 4000, 50000, 4000, 50020, false},
      {"|Q| above 2 (m_A + m_B)", 1000, 1000, 3500, 3500, true},
      {"gamma + p -> J/psi + p", 0, 938.272, 3096.9, 938.272, true},
      {"208Pb(p,t)206Pb in inverse kinematics", 193687.0986, 938.2720, 2808.9212, 191895.7513,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Channel ch = channel(c.ma, c.mb, c.mc, c.md);
    ASSERT_LT(ch.q, 0);
    const double want = closed_threshold(c.ma, c.mb, c.mc, c.md);
    EXPECT_EQ(want > -2 * ch.q * (c.ma + c.mb) / c.mb, c.beyond_first_bracket);
    const Threshold th = find_threshold(ch);
    // |dW/dT| = m_B / W <= 1 at the threshold, so the tolerance of 1e-7 on W bounds
    // T to 1e-7 W / m_B.
    const double w = c.mc + c.md;
    EXPECT_NEAR(th.energy, want, 1.01e-7 * w / c.mb);
    EXPECT_TRUE(th.converged);
    EXPECT_LT(std::fabs(th.w_offset), 1e-7);
    // The motion kept is that of the threshold energy itself.
    const Invariant x = invariant(c.ma, c.mb, c.mc, c.md, th.energy);
    EXPECT_NEAR(th.lab_momentum, x.pa, 1e-9 * x.pa);
    EXPECT_NEAR(th.cm_energy, x.w, 1e-9 * x.w);
    EXPECT_NEAR(th.cm_beta, x.beta, 1e-9 * x.beta);
    EXPECT_NEAR(th.cm_gamma, x.gamma, 1e-12);
    EXPECT_NEAR(th.cm_energy, w, 1e-7);
    EXPECT_EQ(th.w_offset, th.cm_energy - w);
  }
  // The well-known threshold of pion production p + p -> d + pi+ is near 288 MeV,
  // that of J/psi photoproduction on the proton near 8.21 GeV.
  EXPECT_NEAR(find_threshold(channel(kP, kP, m_deuteron, m_pi)).energy, 288.0, 1.0);
  EXPECT_NEAR(find_threshold(channel(0, 938.272, 3096.9, 938.272)).energy, 8207.78, 0.01);
}

TEST(Threshold, TinyNegativeQIsFoundAtTheFirstTrial) {
  const Channel ch = channel(1000, 12000, 1000, 12000 + 1e-9);
  ASSERT_NEAR(ch.q, -1e-9, 1e-11);
  const Threshold th = find_threshold(ch);
  EXPECT_TRUE(th.converged);
  // The midpoint of [0, -2 Q (m_A + m_B) / m_B].
  EXPECT_EQ(th.energy, -ch.q * (1000 + 12000) / 12000);
}

TEST(Threshold, SearchThatRunsOutKeepsItsLastTrialAndTheRemainingOffset) {
  // A bracket of 1e7 MeV halved 40 times is still 9e-6 MeV wide, against a
  // tolerance of 1e-7 MeV on W (dW/dT = m_B / W, about 0.67 here): the search
  // runs out.
  const Channel ch = channel(1, 1e7, 1, 1.5e7);
  const Threshold th = find_threshold(ch);
  EXPECT_FALSE(th.converged);
  EXPECT_NEAR(th.energy, closed_threshold(1, 1e7, 1, 1.5e7), 1e-4);
  const double d = invariant(ch, th.energy).w - (1.5e7 + 1);
  EXPECT_GT(std::fabs(d), 1e-7);
  EXPECT_NEAR(th.w_offset, d, 1e-6 * std::fabs(d) + 1e-9);
  EXPECT_EQ(th.w_offset, th.cm_energy - (1.5e7 + 1));
}

}  // namespace
}  // namespace tamsor::printed
