// The cone of C or D: its half angle is the largest laboratory angle the rows
// reach, at the c.m. edge; one rule, g = 1 exactly, for a particle that moves
// as the target.
#include "engine/cone.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/as_printed/cone.h"
#include "engine/row.h"
#include "engine/threshold.h"
#include "exact_channels.h"

namespace tamsor {
namespace {

using namespace exact_test;

// The largest laboratory angle of X over a scan of c.m. angles, and X's own
// c.m. angle there (deg).
std::pair<double, double> largest_lab_angle(const At& x, Outgoing who) {
  double largest = 0, own = 0;
  for (int i = 0; i <= 200000; ++i) {
    const double th = 180.0 * i / 200000;
    const RowValues v = row_at(x.ch, x.f, x.c, x.d, cm_angle_deg(th));
    const std::optional<double> lab = who == Outgoing::c ? v.lab_angle_c : v.lab_angle_d;
    if (lab && *lab > largest) largest = *lab, own = who == Outgoing::c ? th : 180 - th;
  }
  return {largest, own};
}

TEST(ConeOfParticle, HalfAngleIsTheLargestLabAngleAtTheEdgeAsTheSearchFindsIt) {
  struct Case {
    const char* what;
    Channel ch;
    double t;
    Outgoing who;
  };
  for (const Case& c : {Case{"7Li(p,n) 1.9 MeV, n", channel(kP, kLi7, kN, kBe7), 1.9, Outgoing::c},
                        Case{"7Li(p,n) 1.91 MeV, n", channel(kP, kLi7, kN, kBe7), 1.91, Outgoing::c},
                        Case{"1H(208Pb,t) 1300 MeV, t", channel(kPb208, kP, kT, kPb206), 1300, Outgoing::c},
                        Case{"12C(d,p)13C* 0.431 MeV, p", channel(kD, kC12, kP, kC13 + 3.089), 0.431, Outgoing::c},
                        Case{"7Li(p,n) 1.9 MeV, 7Be", channel(kP, kLi7, kN, kBe7), 1.9, Outgoing::d},
                        Case{"2H(132Sn,p) 1320 MeV, 133Sn", channel(kSn132, kD, kP, kSn133), 1320, Outgoing::d}}) {
    SCOPED_TRACE(c.what);
    const At x = at(c.ch, c.t);
    const Cone& cone = c.who == Outgoing::c ? x.c : x.d;
    ASSERT_EQ(cone.kind, ConeKind::forward);
    const auto [largest, own] = largest_lab_angle(x, c.who);
    EXPECT_LE(largest, cone.half_angle_deg + 1e-9);
    EXPECT_NEAR(largest, cone.half_angle_deg, 1e-6);
    EXPECT_NEAR(own, cone.edge_cm_deg, 2e-3);
    if (c.who == Outgoing::c) {
      EXPECT_NEAR(printed::find_cone(c.ch, x.f).half_angle, cone.half_angle_deg, 1e-6);
    }
  }
}

// 1H(12C,12C)1H: the half angle from mpmath at 50 digits, the same at every
// energy (sin theta_max = m_B / m_A): 4.8163803408531986393 deg. Down to
// 1e-12 MeV the c.m. momentum of C and D is that of A and B.
TEST(ConeOfParticle, ScatteringKeepsItsConeDownToTheSmallestEnergies) {
  for (double t : {5.0, 1e-6, 1e-12}) {
    const At x = at(scattering(kC12, kP), t);
    ASSERT_EQ(x.c.kind, ConeKind::forward) << t;
    EXPECT_NEAR(x.c.half_angle_deg, 4.8163803408531986393, 1e-13) << t;
    const At light = at(scattering(kP, kC12), t);
    EXPECT_EQ(light.c.kind, ConeKind::every_angle) << t;
  }
}

TEST(ConeOfParticle, AParticleThatMovesAsTheTargetHasTheHemisphereWithGOne) {
  for (double t : {1e-12, 0.05, 100.0, 1e4}) {
    SCOPED_TRACE(t);
    const At pp = at(scattering(kP, kP), t);
    for (const Cone& cone : {pp.c, pp.d}) {
      EXPECT_EQ(cone.kind, ConeKind::hemisphere);
      EXPECT_EQ(cone.g, 1);
      EXPECT_EQ(cone.half_angle_deg, 90);
      EXPECT_EQ(cone.edge_cm_deg, 180);
    }
    // The recoil of elastic scattering on any mass; the ejectile on an equal one.
    EXPECT_EQ(at(scattering(kP, kC12), t).d.kind, ConeKind::hemisphere);
    EXPECT_EQ(at(scattering(kSn132, kP, true), t).c.kind, ConeKind::hemisphere);
  }
}

TEST(ConeOfParticle, AtRestInTheCmSystemAlongTheBeamAndAPhotonEverywhere) {
  // Below the threshold the frame has p* = 0: C and D move with the c.m. system.
  const Channel li = channel(kP, kLi7, kN, kBe7);
  const At still = at(li, 0.5 * closed_form_threshold(li));
  ASSERT_EQ(still.f.out.cd_cm_momentum, 0);
  EXPECT_EQ(still.c.kind, ConeKind::forward);
  EXPECT_TRUE(std::isinf(still.c.g));
  EXPECT_EQ(still.c.half_angle_deg, 0);
  EXPECT_EQ(still.c.edge_cm_deg, 90);
  const At capture = at(channel(kP, kC12, 12111.1927559, 0.0), 2.0);  // 12C(p,g)13N
  EXPECT_EQ(capture.d.kind, ConeKind::every_angle);
  EXPECT_EQ(capture.c.kind, ConeKind::forward);
}

}  // namespace
}  // namespace tamsor
