// The c.m. angles of a laboratory angle: each gives the laboratory angle back
// in its row, forward before the edge and backward beyond it; exact along the
// beam and at the hemisphere's edge.
#include "engine/lab_angles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/row.h"
#include "exact_channels.h"

namespace tamsor {
namespace {

using namespace exact_test;

TEST(LabAngles, EverySolutionGivesTheLabAngleBackOnItsBranch) {
  // Two MeV heavier than the entrance pair and with a massless D, so the round trip also covers a
  // photon as the partner.
  const Channel capture = channel(3727.37937, 132170.0, 3727.37937 + 132170.0 + 2.0, 0.0);
  const std::pair<Channel, double> cases[] = {
      {channel(kP, kLi7, kN, kBe7), 1.9},       {channel(kP, kLi7, kN, kBe7), 2.5},
      {channel(kPb208, kP, kT, kPb206), 1300},  {channel(kD, kC12, kP, kC13 + 3.089), 12},
      {capture, 200},                           {scattering(kP, kP), 100},
      {scattering(kSn132, kP, true), 1320},     {scattering(kC12, kP), 5}};
  for (const auto& [ch, t] : cases) {
    const At x = at(ch, t);
    for (const Outgoing who : {Outgoing::c, Outgoing::d}) {
      const Cone& cone = who == Outgoing::c ? x.c : x.d;
      // The steps of 0.37 meet neither 90 nor 180 (the last is 486 * 0.37 = 179.82); those exact
      // angles are left to the next test.
      for (double lab = 0; lab <= 180; lab += 0.37) {
        SCOPED_TRACE(testing::Message() << t << " MeV, " << lab << " deg, " << (who == Outgoing::c ? "C" : "D"));
        const CmSolutions s = cm_angles_of_lab(cone, x.f.cm_gamma, lab);
        // For 12C on 1H the half angle is 4.816 deg: C still has two solutions at 13 * 0.37 = 4.81
        // and none at 5.18. A particle that reaches every angle has no such limit.
        if (cone.kind != ConeKind::every_angle && lab > cone.half_angle_deg) {
          EXPECT_EQ(s.count, 0);
          continue;
        }
        ASSERT_EQ(s.count, cone.kind == ConeKind::forward ? 2 : 1);
        for (int i = 0; i < s.count; ++i) {
          // The solutions are c.m. angles of the particle asked for, while row_at takes that of C;
          // for D the angle is turned to its partner first.
          const CmAngle theta_c = who == Outgoing::c ? s.theta[i] : opposite(s.theta[i]);
          const RowValues v = row_at(x.ch, x.f, x.c, x.d, theta_c);
          const std::optional<double> back = who == Outgoing::c ? v.lab_angle_c : v.lab_angle_d;
          ASSERT_TRUE(back);
          EXPECT_NEAR(*back, lab, 1e-9);
          // The branch goes by the particle's own c.m. angle, so s.theta[i] is passed here and not
          // theta_c.
          EXPECT_EQ(branch_at(cone, s.theta[i].deg), s.branch[i]);
        }
        if (s.count == 2) {
          EXPECT_LT(s.theta[0].deg, s.theta[1].deg);
        }
      }
    }
  }
}

TEST(LabAngles, AlongTheBeamAndAtTheHemispheresEdgeTheCmAnglesAreExact) {
  const At li = at(channel(kP, kLi7, kN, kBe7), 1.9);  // the neutron in a forward cone
  const At pc = at(scattering(kP, kC12), 5);            // every angle for p, the hemisphere for 12C
  const At pp = at(scattering(kP, kP), 100);
  struct Case {
    const char* what;
    // A reference into li, pc or pp, which must outlive the cases.
    const Cone& cone;
    double gamma, lab;
    std::vector<double> cm;
  };
  // At 0 deg a forward cone gives two angles, since even a particle emitted backward is carried
  // forward. In the hemisphere the backward one comes to rest instead, so 180 belongs to its edge
  // at 90.
  for (const Case& c : {Case{"cone, 0", li.c, li.f.cm_gamma, 0, {0, 180}},
                        Case{"every angle, 0", pc.c, pc.f.cm_gamma, 0, {0}},
                        Case{"every angle, 180", pc.c, pc.f.cm_gamma, 180, {180}},
                        Case{"hemisphere, 0", pc.d, pc.f.cm_gamma, 0, {0}},
                        Case{"hemisphere, 90", pp.c, pp.f.cm_gamma, 90, {180}},
                        Case{"hemisphere, 180", pp.c, pp.f.cm_gamma, 180, {}},
                        Case{"cone, 180", li.c, li.f.cm_gamma, 180, {}}}) {
    const CmSolutions s = cm_angles_of_lab(c.cone, c.gamma, c.lab);
    ASSERT_EQ(s.count, static_cast<int>(c.cm.size())) << c.what;
    for (int i = 0; i < s.count; ++i) {
      EXPECT_EQ(s.theta[i].deg, c.cm[static_cast<std::size_t>(i)]) << c.what;
      // Each expected angle is 0 or 180, where the sine must be exactly 0; std::sin of pi as a
      // double leaves about 1.2e-16.
      EXPECT_EQ(s.theta[i].sin, 0) << c.what;
    }
  }
}

}  // namespace
}  // namespace tamsor
