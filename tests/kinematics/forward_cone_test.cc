// The forward cone of the outgoing particle: momentum components and solid-angle
// factor against the Lorentz boost, the half opening angle and its c.m. angle
// against the closed form tan(theta_max) = beta_C* / (gamma sqrt(beta^2 - beta_C*^2)).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "dialogue/console.h"
#include "kinematics/forward_cone.h"
#include "state/state.h"
#include "support/invented_reaction.h"

namespace tamsor {
namespace {

using namespace test_support;

// c.m. frame of A on B at rest from the invariant S; C at c.m. angle th.
struct Frame {
  double beta, gamma, ec, ed, p;  // c.m. velocity, Lorentz factor, E_C*, E_D*, p*
  double beta_c() const { return p / ec; }
  double beta_d() const { return p / ed; }
  // Laboratory components of C along and across the beam.
  double c_long(double th) const { return gamma * (p * std::cos(th) + beta * ec); }
  double d_long(double th) const { return gamma * (-p * std::cos(th) + beta * ed); }
  double lab_angle_c(double th) const { return std::atan2(p * std::sin(th), c_long(th)); }
};
Frame frame(double ma, double mb, double mc, double md, double t) {
  double ea = t + ma, pa = std::sqrt(t * (t + 2 * ma));
  double s = ma * ma + mb * mb + 2 * mb * ea, w = std::sqrt(s);
  double lambda = (s - (mc + md) * (mc + md)) * (s - (mc - md) * (mc - md));
  return {pa / (ea + mb), (ea + mb) / w, (s + mc * mc - md * md) / (2 * w),
          (s + md * md - mc * mc) / (2 * w), std::sqrt(lambda) / (2 * w)};
}

class ForwardCone : public ::testing::Test {
 protected:
  std::ostringstream screen, log;
  Console saved = con;
  Frame f{};
  double mc = 0;

  void SetUp() override {
    con.screen = &screen;
    con.log = &log;
    con.results = nullptr;
  }
  void TearDown() override { con = saved; }

  // The shared records as the kinematics leaves them for one energy.
  void energy(double ma, double mb, double c, double md, double t) {
    reset_state();
    blank.rad_per_deg = std::atan(1.0) * 4 / 180;
    new1.mev_per_u = kMevPerU;
    blank.mass_mev(1) = ma, blank.mass_mev(2) = mb, blank.mass_mev(3) = c, blank.mass_mev(4) = md;
    mc = c;
    f = frame(ma, mb, c, md, t);
    allgdt.q_value = (ma + mb) - (c + md);
    if (std::fabs(allgdt.q_value) < 1e-12) allgdt.q_value = 0;
    allgdt.cm_beta = f.beta;
    allgdt.cm_gamma = f.gamma;
    allgdt.cd_cm_momentum = f.p;
    allgdt.c_cm_energy = f.ec;
    allgdt.d_cm_energy = f.ed;
    allgdt.c_cm_beta = f.beta_c();
    allgdt.d_cm_beta = f.beta_d();
  }
};

struct Reaction {
  const char* name;
  double ma, mb, mc, md, t;
};
const Reaction kReactions[] = {
    {"p + 7Li -> n + 7Be inside the cone", kP, kA7, kN, kBe7, 1.9},
    {"p + 7Li -> n + 7Be without cone", kP, kA7, kN, kBe7, 3.0},
    {"7Li + p -> n + 7Be", kA7, kP, kN, kBe7, 20.0},
    {"exothermic, relativistic", 2000, 10000, 1000, 10990, 3000.0},
};

TEST_F(ForwardCone, ComponentsAndSolidAngleFactorFollowTheBoost) {
  const double angles[] = {0.05, 0.3, 1.0, 1.6, 2.0, 2.5, 2.9, 3.1};
  for (const auto& r : kReactions) {
    SCOPED_TRACE(r.name);
    energy(r.ma, r.mb, r.mc, r.md, r.t);
    for (double th : angles) {
      SCOPED_TRACE(th);
      double factor, c_par, d_par, perp;
      rauwin(th, factor, mc * mc, c_par, d_par, perp);
      EXPECT_NEAR(perp, std::sin(th), 1e-15);
      EXPECT_NEAR(c_par, f.c_long(th) / f.p, 1e-9 * std::fabs(f.c_long(th) / f.p) + 1e-12);
      EXPECT_NEAR(d_par, f.d_long(th) / f.p, 1e-9 * std::fabs(f.d_long(th) / f.p) + 1e-12);
      // dOmega_lab / dOmega_cm = d cos(lab) / d cos(cm), by central differences.
      auto cos_lab = [&](double x) {
        double th_x = std::acos(x);
        return std::cos(f.lab_angle_c(th_x));
      };
      double x = std::cos(th), h = 1e-6;
      double numeric = (cos_lab(x + h) - cos_lab(x - h)) / (2 * h);
      EXPECT_NEAR(factor, numeric, 1e-5 * std::fabs(numeric) + 1e-7);
      // The closed form gamma (1 + beta / beta_C* cos) (p* / p_lab)^3.
      double p_lab = std::hypot(f.c_long(th), f.p * std::sin(th));
      double ratio = f.p / p_lab;
      double closed = f.gamma * (1 + f.beta / f.beta_c() * std::cos(th)) * ratio * ratio * ratio;
      EXPECT_NEAR(factor, closed, 1e-9 * std::fabs(closed) + 1e-12);
    }
  }
}

TEST_F(ForwardCone, ComponentsAtZeroAndAtNegativeSines) {
  energy(kP, kA7, kN, kBe7, 1.9);
  double factor, c_par, d_par, perp;
  rauwin(0, factor, mc * mc, c_par, d_par, perp);
  EXPECT_EQ(perp, 0);
  EXPECT_NEAR(c_par, f.gamma * (1 + f.beta / f.beta_c()), 1e-12);
  EXPECT_GT(factor, 0);
  double factor2, c2, d2, perp2;
  for (double th : {-0.7, 2 * kPi - 0.7}) {
    rauwin(th, factor2, mc * mc, c2, d2, perp2);
    rauwin(0.7, factor, mc * mc, c_par, d_par, perp);
    EXPECT_NEAR(perp2, std::sin(0.7), 1e-15);
    EXPECT_NEAR(c2, c_par, 1e-12);
    EXPECT_NEAR(factor2, factor, 1e-12);
  }
}

TEST_F(ForwardCone, HalfAngleAndEdgeAgreeWithTheClosedFormAndAFineScan) {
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
    energy(c.ma, c.mb, c.mc, c.md, c.t);
    phimax(3);
    double bc = f.beta_c();
    ASSERT_GT(f.beta, bc);
    double half = std::atan(bc / (f.gamma * std::sqrt(f.beta * f.beta - bc * bc))) / kDeg;
    double edge = std::acos(-bc / f.beta) / kDeg;
    // The closed form is the largest laboratory angle of a fine scan.
    double scan = 0;
    for (int k = 0; k <= 200000; ++k)
      scan = std::max(scan, f.lab_angle_c(kPi * k / 200000) / kDeg);
    EXPECT_NEAR(scan, half, 1e-6);
    EXPECT_NEAR(blank.cone_half_angle, half, 1e-6);
    EXPECT_NEAR(blank.cone_cm_angle, edge, 1e-6);
    EXPECT_EQ(screen.str(), "");
  }
}

TEST_F(ForwardCone, HeavyProjectileElasticOnALightTargetHasHalfAngleArcsinOfTheMassRatio) {
  const double mc12 = 12 * kMevPerU, mh = 1.00782503 * kMevPerU;
  for (double t : {1.0, 10.0, 100.0, 1000.0, 9000.0}) {
    SCOPED_TRACE(t);
    energy(mc12, mh, mc12, mh, t);
    phimax(3);
    EXPECT_NEAR(blank.cone_half_angle, std::asin(mh / mc12) / kDeg, 1e-6);
    EXPECT_NEAR(blank.cone_half_angle, 4.8, 0.05);
  }
}

TEST_F(ForwardCone, HalfAngleJustBelowNinetyIsNinety) {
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
    double mb = 1000, ma = mb * (1 + c.r);
    energy(ma, mb, ma, mb, 50);
    phimax(3);
    double half = std::asin(mb / ma) / kDeg;
    ASSERT_LT(90 - half, 0.01);
    if (c.ninety) {
      EXPECT_EQ(blank.cone_half_angle, 90);
    } else {
      EXPECT_NEAR(blank.cone_half_angle, half, 1e-7);
    }
    EXPECT_EQ(screen.str(), "");
  }
}

TEST_F(ForwardCone, NoConeLeavesTheMarkerInBothFields) {
  energy(kP, kA7, kN, kBe7, 2.0);
  ASSERT_LT(f.beta, f.beta_c());
  phimax(3);
  EXPECT_EQ(blank.cone_half_angle, 179.99999);
  EXPECT_EQ(blank.cone_cm_angle, 179.99999);
  EXPECT_EQ(screen.str(), "");
}

TEST_F(ForwardCone, ElasticChannelsTakeTheSpecialPath) {
  // Equal masses: the cone is the forward hemisphere, reported once per energy.
  energy(kP, kP, kP, kP, 10);
  blank.cone_cm_angle = 0;
  phimax(3);
  EXPECT_EQ(blank.cone_half_angle, 90);
  EXPECT_EQ(blank.cone_cm_angle, 0);
  const std::string record = " For the 0 MeV level the half angle of the forward cone is 90 deg\n";
  EXPECT_EQ(screen.str(), record);
  EXPECT_EQ(log.str(), record);

  // A light projectile on a heavier target reaches every angle, silently.
  screen.str("");
  log.str("");
  energy(kP, 12 * kMevPerU, kP, 12 * kMevPerU, 10);
  phimax(3);
  EXPECT_EQ(blank.cone_half_angle, 180);
  EXPECT_EQ(blank.cone_cm_angle, 0);
  EXPECT_EQ(screen.str(), "");
  EXPECT_EQ(log.str(), "");
}

}  // namespace
}  // namespace tamsor
