// The forward cone of the outgoing particle: momentum components and solid-angle
// factor against the Lorentz boost, and the half angle and its c.m. angle
// against the closed form tan(phi) = 1 / (gamma sqrt(g^2 - 1)), g = beta / beta_C*.
#include "engine/as_printed/cone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/frames.h"

namespace tamsor::printed {
namespace {

using namespace engine_test;

TEST(Cone, ComponentsAndSolidAngleFactorFollowTheBoost) {
  struct Case {
    const char* name;
    double ma, mb, mc, md, t;
  };
  const Case cases[] = {
      {"p + 7Li -> n + 7Be inside the cone", kP, kA7, kN, kBe7, 1.9},
      {"p + 7Li -> n + 7Be without cone", kP, kA7, kN, kBe7, 3.0},
      {"7Li + p -> n + 7Be", kA7, kP, kN, kBe7, 20.0},
      {"exothermic, relativistic", 2000, 10000, 1000, 10990, 3000.0},
  };
  const double angles[] = {0.05, 0.3, 1.0, 1.6, 2.0, 2.5, 2.9, 3.1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Channel ch = channel(c.ma, c.mb, c.mc, c.md);
    const CmFrame f = frame_of(ch, c.t);
    const Invariant x = invariant(ch, c.t);
    for (double th : angles) {
      SCOPED_TRACE(th);
      const Components k = components_at(f, th, c.mc * c.mc);
      const double c_par = x.along(x.ec, th) / x.p, d_par = x.along(x.ed, kPi - th) / x.p;
      EXPECT_NEAR(k.perp, std::sin(th), 1e-15);
      EXPECT_NEAR(k.c_par, c_par, 1e-9 * std::fabs(c_par) + 1e-12);
      EXPECT_NEAR(k.d_par, d_par, 1e-9 * std::fabs(d_par) + 1e-12);
      EXPECT_NEAR(lab_angle_of_c(k.c_par, k.perp), x.lab_angle(x.ec, th), 1e-7);
      // dOmega_lab / dOmega_cm = d cos(lab) / d cos(cm): by differences, and in
      // closed form; the rows' form of the same factor agrees.
      const double numeric = x.jacobian_by_difference(x.ec, th, 1e-6);
      EXPECT_NEAR(k.factor, numeric, 1e-5 * std::fabs(numeric) + 1e-7);
      const double closed = x.jacobian(x.ec, th);
      EXPECT_NEAR(k.factor, closed, 1e-9 * std::fabs(closed) + 1e-12);
      const double p_lab = x.lab_momentum(x.ec, th);
      const double row_form = solid_angle_factor(f.cm_beta, f.cm_gamma, f.out.cd_cm_momentum,
                                                 p_lab, std::hypot(p_lab, c.mc), k.c_par);
      EXPECT_NEAR(row_form, closed, 1e-9 * std::fabs(closed) + 1e-12);
    }
  }
}

TEST(Cone, ComponentsAtZeroAndAtNegativeAngles) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const CmFrame f = frame_of(ch, 1.9);
  const double m_sq = kN * kN;
  const Components at_zero = components_at(f, 0, m_sq);
  EXPECT_EQ(at_zero.perp, 0);
  EXPECT_NEAR(at_zero.c_par, f.cm_gamma * (1 + f.cm_beta / f.out.c_cm_beta), 1e-12);
  EXPECT_GT(at_zero.factor, 0);
  EXPECT_EQ(lab_angle_of_c(at_zero.c_par, at_zero.perp), 0);
  // The transverse component is |sin th|: -th and 2 pi - th are th.
  const Components k = components_at(f, 0.7, m_sq);
  for (double th : {-0.7, 2 * kPi - 0.7}) {
    SCOPED_TRACE(th);
    const Components other = components_at(f, th, m_sq);
    EXPECT_NEAR(other.perp, std::sin(0.7), 1e-15);
    EXPECT_NEAR(other.c_par, k.c_par, 1e-12);
    EXPECT_NEAR(other.factor, k.factor, 1e-12);
  }
  // A component along the beam below zero is an angle above 90 degrees.
  EXPECT_NEAR(lab_angle_of_c(-1, 1), 135, 1e-12);
}

TEST(Cone, HalfAngleAndEdgeAgreeWithTheClosedFormAndAFineScan) {
  struct Case {
    const char* name;
    double ma, mb, mc, md, t;
  };
  const Case cases[] = {
      {"p + 7Li -> n + 7Be at 1.9 MeV", kP, kA7, kN, kBe7, 1.9},
      {"p + 7Li -> n + 7Be at 1.89 MeV", kP, kA7, kN, kBe7, 1.89},
      {"7Li + p -> n + 7Be at 20 MeV", kA7, kP, kN, kBe7, 20.0},
      {"7Li + p -> n + 7Be at 200 MeV", kA7, kP, kN, kBe7, 200.0},
      {"12C + p elastic at 50 MeV", 12 * kMevPerU, kP, 12 * kMevPerU, kP, 50.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Channel ch = channel(c.ma, c.mb, c.mc, c.md);
    const Invariant x = invariant(ch, c.t);
    ASSERT_GT(x.beta, x.beta_c());
    // The closed form is the largest laboratory angle of a fine scan.
    double scan = 0;
    for (int k = 0; k <= 200000; ++k) scan = std::max(scan, x.lab_angle(x.ec, kPi * k / 200000));
    EXPECT_NEAR(scan, x.half_angle(), 1e-6);
    const Cone cone = find_cone(ch, frame_of(ch, c.t));
    EXPECT_EQ(cone.kind, ConeKind::forward);
    EXPECT_NEAR(cone.half_angle, x.half_angle(), 1e-6);
    EXPECT_NEAR(cone.cm_edge, x.edge(), 1e-6);
    EXPECT_FALSE(cone.hemisphere_report);
    EXPECT_TRUE(cone.reported());
    EXPECT_TRUE(cone.limits_angles());
  }
}

TEST(Cone, HeavyProjectileElasticOnALightTargetHasHalfAngleArcsinOfTheMassRatio) {
  const double m12 = 12 * kMevPerU, mh = 1.00782503 * kMevPerU;
  const Channel ch = channel(m12, mh, m12, mh);
  for (double t : {1.0, 10.0, 100.0, 1000.0, 9000.0}) {
    SCOPED_TRACE(t);
    const Cone cone = find_cone(ch, frame_of(ch, t));
    EXPECT_EQ(cone.kind, ConeKind::forward);
    EXPECT_NEAR(cone.half_angle, std::asin(mh / m12) / kDeg, 1e-6);
    EXPECT_NEAR(cone.half_angle, 4.8, 0.05);
  }
}

TEST(Cone, HalfAngleJustBelowNinetyIsTheHemisphere) {
  // Elastic, the projectile heavier than the target by a relative r: the half
  // angle arcsin(m_B / m_A) lies sqrt(2 r) radians below 90 degrees, and the
  // component of C along the beam at the cone edge is of the order of 2 r. With
  // that component at most 1e-10, or the angle within 5e-5 of 90, it is 90.
  struct Case {
    double r;
    bool ninety;
  };
  for (const Case c : {Case{5e-14, true}, Case{1.37e-13, true}, Case{1e-12, true},
                       Case{1e-9, false}, Case{1e-8, false}}) {
    SCOPED_TRACE(c.r);
    const double mb = 1000, ma = mb * (1 + c.r);
    const Channel ch = channel(ma, mb, ma, mb);
    const Cone cone = find_cone(ch, frame_of(ch, 50));
    const double half = std::asin(mb / ma) / kDeg;
    ASSERT_LT(90 - half, 0.01);
    if (c.ninety) {
      EXPECT_EQ(cone.half_angle, 90);
      EXPECT_EQ(cone.kind, ConeKind::hemisphere);
    } else {
      EXPECT_NEAR(cone.half_angle, half, 1e-7);
      EXPECT_EQ(cone.kind, ConeKind::forward);
    }
    // Found by the search: not the hemisphere of equal masses, which is reported.
    EXPECT_FALSE(cone.hemisphere_report);
    EXPECT_TRUE(cone.reported());
  }
}

TEST(Cone, WithoutAConeBothAnglesHoldTheMarker) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const Invariant x = invariant(ch, 2.0);
  ASSERT_LT(x.beta, x.beta_c());
  const Cone cone = find_cone(ch, frame_of(ch, 2.0));
  EXPECT_EQ(cone.kind, ConeKind::none);
  EXPECT_EQ(cone.half_angle, 179.99999);
  EXPECT_EQ(cone.cm_edge, 179.99999);
  EXPECT_FALSE(cone.reported());
  EXPECT_TRUE(cone.limits_angles());
}

TEST(Cone, ElasticChannelsNeedNoSearch) {
  // Equal masses: the cone is the forward hemisphere, with its report.
  const Channel equal = channel(kP, kP, kP, kP);
  const Cone hemisphere = find_cone(equal, frame_of(equal, 10));
  EXPECT_EQ(hemisphere.kind, ConeKind::hemisphere);
  EXPECT_EQ(hemisphere.half_angle, 90);
  EXPECT_EQ(hemisphere.cm_edge, 0);
  EXPECT_TRUE(hemisphere.hemisphere_report);
  EXPECT_TRUE(hemisphere.reported());
  EXPECT_TRUE(hemisphere.limits_angles());

  // A light projectile on a heavier target reaches every angle, silently; so
  // does a level within 1e-7 MeV below the elastic channel.
  for (double extra : {0.0, 5e-8}) {
    SCOPED_TRACE(extra);
    const Channel light = channel(kP, 12 * kMevPerU, kP, 12 * kMevPerU + extra);
    const Cone every = find_cone(light, frame_of(light, 10));
    EXPECT_EQ(every.kind, ConeKind::every_angle);
    EXPECT_EQ(every.half_angle, 180);
    EXPECT_EQ(every.cm_edge, 0);
    EXPECT_FALSE(every.hemisphere_report);
    EXPECT_FALSE(every.reported());
    EXPECT_FALSE(every.limits_angles());
  }
}

}  // namespace
}  // namespace tamsor::printed
