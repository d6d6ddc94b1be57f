// The energy range of a forward cone for one level: its end, where C emitted
// backward in the c.m. system comes to rest in the laboratory,
//   T_end = (m_D^2 - (m_A + m_B - m_C)^2) / (2 (m_B - m_C)),
// the threshold found first, the levels passed over and the lower end of each
// bracket.
#include "engine/as_printed/cone_range.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/frames.h"

namespace tamsor::printed {
namespace {

using namespace engine_test;

// C at rest in the laboratory: D takes E_A + m_B - m_C and the projectile's momentum.
double cone_end(const Masses& m) {
  const double k = m.a + m.b - m.c;
  return (m.d * m.d - k * k) / (2 * (m.b - m.c));
}

TEST(ConeRange, EndothermicRangeEndsWhereCBackwardComesToRest) {
  for (double level : {0.0, 0.5}) {
    SCOPED_TRACE(level);
    const Channel ch = channel(kP, kA7, kN, kBe7 + level, level);
    const double thr = closed_threshold(kP, kA7, kN, kBe7 + level);
    const double end = cone_end(ch.m);
    ASSERT_GT(end, thr + 0.01);
    ASSERT_LT(end, thr + 0.1);
    // Inside the range the c.m. system outruns C; beyond it, not.
    EXPECT_GT(invariant(ch, end - 1e-6).beta, invariant(ch, end - 1e-6).beta_c());
    EXPECT_LT(invariant(ch, end + 1e-6).beta, invariant(ch, end + 1e-6).beta_c());

    const ConeRange range = find_cone_range(ch, 0);
    ASSERT_TRUE(range.threshold.has_value());
    EXPECT_TRUE(range.threshold->converged);
    EXPECT_NEAR(range.threshold->energy, thr, 2e-7);
    EXPECT_EQ(range.bracket_low, range.threshold->energy);
    EXPECT_TRUE(range.searched);
    EXPECT_TRUE(range.cone_seen);
    ASSERT_TRUE(range.upper_end.has_value());
    // The end is given 2.1e-6 MeV inside the range.
    EXPECT_NEAR(*range.upper_end, end - 2.1e-6, 1e-8);
  }
}

TEST(ConeRange, ConeWithNoHighEnergyLimit) {
  struct Case {
    const char* name;
    double ma, mb, mc, md;
    bool threshold;
  };
  const Case cases[] = {
      // m_B < m_C: C backward never comes to rest above the threshold.
      {"inverse kinematics 7Li + p -> n + 7Be", kA7, kP, kN, kBe7, true},
      {"elastic heavy on light", 12 * kMevPerU, kP, 12 * kMevPerU, kP, false},
      {"just below the elastic channel", 12 * kMevPerU, kP, 12 * kMevPerU, kP + 5e-8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Channel ch = channel(c.ma, c.mb, c.mc, c.md);
    const double low = c.threshold ? closed_threshold(c.ma, c.mb, c.mc, c.md) : 0;
    // The cone lasts through the whole range searched.
    for (double t = low + 1e-6; t <= low + 10000; t += 50)
      ASSERT_GT(invariant(ch, t).beta, invariant(ch, t).beta_c()) << t;
    const ConeRange range = find_cone_range(ch, 0.25);
    EXPECT_EQ(range.threshold.has_value(), c.threshold);
    EXPECT_TRUE(range.searched);
    EXPECT_TRUE(range.cone_seen);
    EXPECT_FALSE(range.upper_end.has_value());
    if (c.threshold) {
      EXPECT_NEAR(range.threshold->energy, low, 1e-6);
      EXPECT_NEAR(low, 13.1, 0.2);
      EXPECT_EQ(range.bracket_low, range.threshold->energy);
    } else {
      // Searched from 0, whatever the level before handed on.
      EXPECT_EQ(range.bracket_low, 0);
    }
  }
}

TEST(ConeRange, LevelsWithoutAPossibleRangeArePassedOverAndKeepTheLowerEnd) {
  // 7Li + p -> alpha + alpha in round masses (Q = +17.35 MeV).
  const double m_li7 = 6533.83, m_alpha = 3727.379;
  const double m_d = m_li7 + kP - m_alpha - 17.35;
  struct Case {
    const char* name;
    double ma, mb, mc, md;
  };
  const Case cases[] = {
      {"elastic, C with the target's mass", kP, 12 * kMevPerU, 12 * kMevPerU, kP},
      {"Q > 0 and a lighter projectile", 1000, 2000, 2000, 990},
      {"Q > 0 and C lighter than the target", 2000, 1000, 900, 2090},
      // At the lowest energies the c.m. system is slower than C in it.
      {"Q > 0, projectile and C heavier than the target", m_li7, kP, m_alpha, m_d},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ConeRange range = find_cone_range(channel(c.ma, c.mb, c.mc, c.md), 0.25);
    EXPECT_FALSE(range.threshold.has_value());
    EXPECT_FALSE(range.searched);
    EXPECT_FALSE(range.cone_seen);
    EXPECT_EQ(range.bracket_low, 0.25);
  }
  // 20 MeV up the level is endothermic (Q = -2.65 MeV): in a cone from its
  // threshold on, and, the projectile being heavier than the target, for good.
  const Channel excited = channel(m_li7, kP, m_alpha, m_d + 20, 20);
  const ConeRange range = find_cone_range(excited, 0.25);
  ASSERT_TRUE(range.threshold.has_value());
  EXPECT_NEAR(range.threshold->energy, closed_threshold(m_li7, kP, m_alpha, m_d + 20), 2e-7);
  EXPECT_TRUE(range.cone_seen);
  EXPECT_FALSE(range.upper_end.has_value());
}

TEST(ConeRange, QOfExactlyMinus1em7IsSearchedFromTheLowerEndHandedOn) {
  // Neither endothermic (Q < -1e-7) nor elastic (Q > -1e-7) by the search's
  // tests: no threshold, and the bracket starts at the lower end handed in.
  Channel ch = channel(12 * kMevPerU, kP, 12 * kMevPerU, kP);
  ch.q = -1e-7;
  const ConeRange range = find_cone_range(ch, 3.5);
  EXPECT_FALSE(range.threshold.has_value());
  EXPECT_TRUE(range.searched);
  EXPECT_TRUE(range.cone_seen);
  EXPECT_EQ(range.bracket_low, 3.5);
}

TEST(ConeRange, PossibleForEndothermicElasticOfAHeavyProjectileAndSomeExothermicLevels) {
  struct Case {
    const char* name;
    double ma, mb, mc, md;
    bool possible;
  };
  const Case cases[] = {
      {"endothermic", kP, kA7, kN, kBe7, true},
      {"elastic, projectile heavier", 12 * kMevPerU, kP, 12 * kMevPerU, kP, true},
      {"elastic, equal masses", kP, kP, kP, kP, true},
      {"elastic, projectile lighter", kP, 12 * kMevPerU, kP, 12 * kMevPerU, false},
      {"exothermic, projectile and C at least as heavy as the target", 2000, 1000, 1500, 1490,
       true},
      {"exothermic, C lighter than the target", 2000, 1000, 900, 2090, false},
      {"exothermic, projectile lighter than the target", 1000, 2000, 2000, 990, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cone_range_possible(channel(c.ma, c.mb, c.mc, c.md)), c.possible);
  }
}

}  // namespace
}  // namespace tamsor::printed
