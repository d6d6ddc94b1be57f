// Angle finding and the cone check: the c.m. angles of both solutions of a
// laboratory angle inside a forward cone, checked by boosting them back, and
// the row list the cone check builds from the stored angle list.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/console.h"
#include "kinematics/kinematics.h"
#include "output/angle_finding.h"
#include "state/state.h"
#include "support/invented_reaction.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

using namespace test_support;

struct Frame {
  double beta, gamma, ec, ed, p;
  double beta_c() const { return p / ec; }
  // Laboratory angle of C, degrees, for the c.m. angle th (radians).
  double lab_c(double th) const {
    return std::atan2(p * std::sin(th), gamma * (p * std::cos(th) + beta * ec)) / kDeg;
  }
  double half_angle() const {
    double bc = beta_c();
    return std::atan(bc / (gamma * std::sqrt(beta * beta - bc * bc))) / kDeg;
  }
  double edge() const { return std::acos(-beta_c() / beta) / kDeg; }
};
Frame frame(double ma, double mb, double mc, double md, double t) {
  double ea = t + ma, pa = std::sqrt(t * (t + 2 * ma));
  double s = ma * ma + mb * mb + 2 * mb * ea, w = std::sqrt(s);
  double lambda = (s - (mc + md) * (mc + md)) * (s - (mc - md) * (mc - md));
  return {pa / (ea + mb), (ea + mb) / w, (s + mc * mc - md * md) / (2 * w),
          (s + md * md - mc * mc) / (2 * w), std::sqrt(lambda) / (2 * w)};
}

class AngleFinding : public ::testing::Test, protected test_support::CapturedConsole {
 protected:
  Frame f{};

  // The records of one energy, with the cone edge of the closed form.
  void energy(double ma, double mb, double mc, double md, double t, bool cone = true) {
    reset_state();
    blank.rad_per_deg = std::atan(1.0) * 4 / 180;
    new1.mev_per_u = kMevPerU;
    blank.mass_mev(1) = ma, blank.mass_mev(2) = mb, blank.mass_mev(3) = mc, blank.mass_mev(4) = md;
    f = frame(ma, mb, mc, md, t);
    allgdt.q_value = (ma + mb) - (mc + md);
    allgdt.cm_beta = f.beta;
    allgdt.cm_gamma = f.gamma;
    allgdt.cd_cm_momentum = f.p;
    allgdt.c_cm_beta = f.p / f.ec;
    allgdt.d_cm_beta = f.p / f.ed;
    blank.cone_cm_angle = cone ? f.edge() : 180;
    blank.cone_half_angle = cone ? f.half_angle() : 180;
  }
  void angle_list(const std::vector<double>& a) {
    for (std::size_t i = 0; i < a.size(); ++i) blank.angle(int(i) + 1) = a[i];
    blank.angle_count = int(a.size());
  }
};

TEST_F(AngleFinding, BothSolutionsOfALabAngleInsideTheConeBoostBackToIt) {
  struct Case {
    const char* name;
    double ma, mb, mc, md, t;
  };
  const Case cases[] = {
      {"p + 7Li -> n + 7Be at 1.9 MeV", kP, kA7, kN, kBe7, 1.9},
      {"7Li + p -> n + 7Be at 30 MeV", kA7, kP, kN, kBe7, 30.0},
      {"12C + p elastic at 100 MeV", 12 * kMevPerU, kP, 12 * kMevPerU, kP, 100.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    energy(c.ma, c.mb, c.mc, c.md, c.t);
    double phi = f.half_angle(), edge = f.edge();
    for (double frac : {0.1, 0.5, 0.9, 0.999}) {
      double t = frac * phi;
      SCOPED_TRACE(t);
      double lab_f, th_f, lab_b, th_b, cp, dp, pp;
      fndang(t, lab_f, 0, th_f, cp, dp, pp);
      fndang(t - 180, lab_b, 0, th_b, cp, dp, pp);
      EXPECT_LT(th_f / kDeg, edge);
      EXPECT_GT(th_b / kDeg, edge);
      EXPECT_NEAR(f.lab_c(th_f), t, 1e-6);
      EXPECT_NEAR(f.lab_c(th_b), t, 1e-6);
      EXPECT_NEAR(lab_f, f.lab_c(th_f), 1e-9);
      EXPECT_NEAR(lab_b, f.lab_c(th_b), 1e-9);
      // The components are those of the c.m. angle returned.
      EXPECT_NEAR(pp, std::sin(th_b), 1e-12);
    }
  }
}

TEST_F(AngleFinding, ZeroDegreesGivesCmAngleZeroForwardAndNearlyPiBackward) {
  energy(kP, kA7, kN, kBe7, 1.9);
  double lab, th, cp, dp, pp;
  for (double tiny : {0.0, 5e-6}) {
    fndang(tiny, lab, 0, th, cp, dp, pp);
    EXPECT_EQ(th, 0);
    EXPECT_EQ(lab, 0);
  }
  fndang(-180, lab, 0, th, cp, dp, pp);  // the backward solution of 0 degrees
  EXPECT_NEAR(f.lab_c(th), 1e-5, 1e-7);
  EXPECT_GT(th / kDeg, 179);
}

TEST_F(AngleFinding, WithoutConeTheForwardSearchCoversTheWholeCmRange) {
  energy(2000, 10000, 1000, 10990, 10, false);
  for (double t : {20.0, 90.0, 150.0, 179.0}) {
    double lab, th, cp, dp, pp;
    fndang(t, lab, 0, th, cp, dp, pp);
    EXPECT_NEAR(f.lab_c(th), t, 1e-6) << t;
  }
}

TEST_F(AngleFinding, CmAnglesAreEvaluatedDirectlyAndClampedBelow180) {
  energy(kP, kA7, kN, kBe7, 1.9);
  double lab, th, cp, dp, pp;
  fndang(75, lab, 1, th, cp, dp, pp);
  EXPECT_DOUBLE_EQ(th, 75 * blank.rad_per_deg);
  EXPECT_NEAR(lab, f.lab_c(th), 1e-9);
  fndang(180, lab, 1, th, cp, dp, pp);
  EXPECT_DOUBLE_EQ(th, 179.99999 * blank.rad_per_deg);
}

TEST_F(AngleFinding, ConeCheckBuildsForwardThenBackwardRows) {
  const double phi = 44.3;
  struct Case {
    const char* name;
    std::vector<double> angles;
    int rows;                  // row count after the check
    std::vector<double> list;  // the row list
  };
  const Case cases[] = {
      {"one angle beyond", {10, 50, 20}, 4, {10, 20, -170, -160}},
      {"beyond first", {60, 10, 30}, 4, {10, 30, -170, -150}},
      {"zero inside", {0, 45}, 2, {0, -180}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    energy(kP, kA7, kN, kBe7, 1.9);
    blank.cone_half_angle = phi;
    angle_list(c.angles);
    int rows = blank.angle_count;
    chkang(1.9, rows);
    ASSERT_EQ(rows, c.rows);
    for (int i = 1; i <= rows; ++i) EXPECT_EQ(outp.lab_angle(i), c.list[i - 1]) << i;
    EXPECT_EQ(screen.str(), "");
  }
}

TEST_F(AngleFinding, ListInsideARealConeGetsBothSolutionsOfEveryAngle) {
  energy(kP, kA7, kN, kBe7, 1.9);
  blank.cone_half_angle = 44.3;
  angle_list({10, 20, 44.2});
  int rows = 3;
  chkang(1.9, rows);
  ASSERT_EQ(rows, 6);
  const double list[] = {10, 20, 44.2, 10 - 180, 20 - 180, 44.2 - 180};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(outp.lab_angle(i), list[i - 1]) << "row " << i;
  EXPECT_EQ(screen.str(), "");
}

TEST_F(AngleFinding, ListIsLeftAsItIsWithoutARealCone) {
  // The no-cone marker and the hemisphere of equal masses: one row per angle.
  for (double phi : {179.99999, 90.0}) {
    SCOPED_TRACE(phi);
    energy(kP, kA7, kN, kBe7, 2.0);
    blank.cone_half_angle = phi;
    angle_list({10, 20, 44.2});
    for (int i = 1; i <= 3; ++i) outp.lab_angle(i) = 1000 + i;
    int rows = 3;
    chkang(2.0, rows);
    EXPECT_EQ(rows, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(outp.lab_angle(i), 1000 + i);
  }
}

TEST_F(AngleFinding, AngleAtTheEdgeIsMovedInTheStoredListUpToTheFirstAngleBeyond) {
  const double phi = 44.3;
  energy(kP, kA7, kN, kBe7, 1.9);
  blank.cone_half_angle = phi;
  // Within 1e-5 above and below the edge before the first angle beyond it;
  // the same after it.
  angle_list({10, phi + 5e-6, phi - 5e-6, 50, phi + 6e-6, phi - 4e-6});
  int rows = 6;
  chkang(1.9, rows);
  EXPECT_EQ(blank.angle(2), phi - 1e-7);
  EXPECT_EQ(blank.angle(3), phi - 1e-7);
  EXPECT_EQ(blank.angle(5), phi + 6e-6);  // after the first angle beyond: kept, dropped
  EXPECT_EQ(blank.angle(6), phi - 4e-6);  // not moved, still inside
  ASSERT_EQ(rows, 8);
  const double list[] = {10, phi - 1e-7, phi - 1e-7, phi - 4e-6};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(outp.lab_angle(i), list[i - 1]);
    EXPECT_EQ(outp.lab_angle(4 + i), list[i - 1] - 180);
  }
}

TEST_F(AngleFinding, AllAnglesOutsideTheConeAreReportedAndGiveNoRows) {
  energy(kP, kA7, kN, kBe7, 1.9);
  blank.cone_half_angle = 44.3;
  angle_list({50, 60, 70});
  int rows = 3;
  chkang(1.9, rows);
  EXPECT_EQ(rows, 0);
  const std::string record = " At E=  1.90000 MeV all   3 angles outside of cone\n";
  EXPECT_EQ(screen.str(), record);
  EXPECT_EQ(log.str(), record);
}

TEST_F(AngleFinding, HemisphereConeGetsOnlyForwardRows) {
  energy(kP, kP, kP, kP, 10);
  blank.cone_half_angle = 90;
  angle_list({30, 100, 60});
  int rows = 3;
  chkang(10, rows);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(outp.lab_angle(1), 30);
  EXPECT_EQ(outp.lab_angle(2), 60);
}

TEST_F(AngleFinding, TwoHundredAnglesInsideTheConeGetFourHundredRows) {
  energy(kP, kA7, kN, kBe7, 1.9);
  blank.cone_half_angle = 44.3;
  std::vector<double> a;
  for (int i = 0; i < 199; ++i) a.push_back(0.2 * i);
  a.push_back(60);
  angle_list(a);
  int rows = 200;
  chkang(1.9, rows);
  EXPECT_EQ(rows, 398);
  for (int i = 1; i <= 199; ++i) EXPECT_EQ(outp.lab_angle(i), a[i - 1]);
  for (int i = 1; i <= 199; ++i) EXPECT_EQ(outp.lab_angle(199 + i), a[i - 1] - 180);
  // All 200 inside: both solutions of every one, 400 rows.
  a.back() = 40;
  angle_list(a);
  rows = 200;
  chkang(1.9, rows);
  EXPECT_EQ(rows, 400);
  EXPECT_EQ(outp.lab_angle(400), 40 - 180);
}

TEST_F(AngleFinding, MovedEdgeAngleStaysForTheLaterEnergiesAndGivesTwoRowsAtTheEdge) {
  // The whole series through the kinematics: two equal energies of 1.9 MeV.
  energy(kP, kA7, kN, kBe7, 1.9);
  double phi = f.half_angle();
  angle_list({20, phi + 3e-6, 60});
  int cm_flag = 0, count = 2, levels = 1, n = 3;
  double t0 = 1.9, step = 0, ground = kBe7, energy_p = std::sqrt(t0 * t0 + 2 * t0 * kP);
  rekine(cm_flag, count, energy_p, step, t0, ground, levels, n);
  EXPECT_NEAR(blank.angle(2), phi - 1e-7, 1e-8);
  EXPECT_EQ(blank.angle(3), 60);
  // The rows of the last energy: 20 and the edge angle, forward and backward;
  // both solutions of the edge angle lie next to the cone edge.
  EXPECT_NEAR(outp.cm_angle(2), f.edge(), 0.2);
  EXPECT_NEAR(outp.cm_angle(4), f.edge(), 0.2);
  EXPECT_LT(outp.cm_angle(2), f.edge());
  EXPECT_GT(outp.cm_angle(4), f.edge());
  EXPECT_NEAR(outp.lab_angle(2), phi - 1e-7, 1e-6);
  EXPECT_NEAR(outp.lab_angle(4), phi - 1e-7, 1e-6);
}

}  // namespace
}  // namespace tamsor
