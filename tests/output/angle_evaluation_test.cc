// Per-angle evaluation: every row must conserve energy and momentum between
// A + B and C + D, and its Jacobian factors must be the derivatives
// d cos(lab) / d cos(cm) of C and of D, checked by closed form and by differences.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/console.h"
#include "output/angle_evaluation.h"
#include "state/state.h"
#include "support/invented_reaction.h"

namespace tamsor {
namespace {

using namespace test_support;

// c.m. frame of A on B at rest; a particle of c.m. energy e emitted at c.m.
// angle th has the laboratory components below.
struct Frame {
  double ea, pa, beta, gamma, ec, ed, p;
  double lab_cos(double e, double x) const {  // cos(lab) for cos(cm) = x
    double along = gamma * (p * x + beta * e), across = p * std::sqrt(1 - x * x);
    return along / std::hypot(along, across);
  }
  double lab_momentum(double e, double th) const {
    return std::hypot(gamma * (p * std::cos(th) + beta * e), p * std::sin(th));
  }
  double lab_angle(double e, double th) const {
    return std::atan2(p * std::sin(th), gamma * (p * std::cos(th) + beta * e)) / kDeg;
  }
  // gamma (1 + beta / beta* cos th) (p* / p_lab)^3
  double jacobian(double e, double th) const {
    double r = p / lab_momentum(e, th);
    return gamma * (1 + beta * e / p * std::cos(th)) * r * r * r;
  }
  double half_angle() const {
    double bc = p / ec;
    return std::atan(bc / (gamma * std::sqrt(beta * beta - bc * bc))) / kDeg;
  }
  double edge() const { return std::acos(-(p / ec) / beta) / kDeg; }
};
Frame frame(double ma, double mb, double mc, double md, double t) {
  double ea = t + ma, pa = std::sqrt(t * (t + 2 * ma));
  double s = ma * ma + mb * mb + 2 * mb * ea, w = std::sqrt(s);
  double lambda = (s - (mc + md) * (mc + md)) * (s - (mc - md) * (mc - md));
  return {ea, pa, pa / (ea + mb), (ea + mb) / w, (s + mc * mc - md * md) / (2 * w),
          (s + md * md - mc * mc) / (2 * w), std::sqrt(lambda) / (2 * w)};
}

class AngleEvaluation : public ::testing::Test {
 protected:
  std::ostringstream screen, results, log;
  Console saved = con;
  Frame f{};
  double ma = 0, mb = 0, mc = 0, md = 0, t = 0;

  void SetUp() override {
    con.screen = &screen;
    con.results = &results;
    con.log = &log;
  }
  void TearDown() override { con = saved; }

  // The records as the kinematics leaves them for one energy.
  void energy(double a, double b, double c, double d, double e, bool cone) {
    reset_state();
    blank.rad_per_deg = std::atan(1.0) * 4 / 180;
    new1.mev_per_u = kMevPerU;
    ma = a, mb = b, mc = c, md = d, t = e;
    blank.mass_mev(1) = a, blank.mass_mev(2) = b, blank.mass_mev(3) = c, blank.mass_mev(4) = d;
    for (int i = 1; i <= 4; ++i) blank.mass_u(i) = blank.mass_mev(i) / kMevPerU;
    f = frame(a, b, c, d, e);
    allgdt.q_value = (a + b) - (c + d);
    allgdt.lab_momentum = f.pa;
    allgdt.cm_beta = f.beta;
    allgdt.cm_gamma = f.gamma;
    allgdt.cd_cm_momentum = f.p;
    allgdt.c_cm_energy = f.ec;
    allgdt.d_cm_energy = f.ed;
    allgdt.c_cm_beta = f.p / f.ec;
    allgdt.d_cm_beta = f.p / f.ed;
    resn.lab_total_energy = f.ea + b;
    blank.cone_cm_angle = cone ? f.edge() : 0;
    blank.cone_half_angle = cone ? f.half_angle() : 180;
  }
};

struct RowCase {
  const char* name;
  double ma, mb, mc, md, t;
  int cm_flag;
  bool cone;
  std::vector<double> rows;
};

TEST_F(AngleEvaluation, EveryRowConservesEnergyAndMomentumAndHasTheDerivativeAsJacobian) {
  const RowCase cases[] = {
      {"p + 7Li -> n + 7Be, both solutions", kP, kA7, kN, kBe7, 1.9, 0, true,
       {0, 10, 30, -180, -170, -150}},
      {"exothermic, c.m. angles", 2000, 10000, 1000, 10990, 10, 1, false,
       {0.5, 30, 90, 150, 179.5}},
      {"excited level of D, laboratory angles", 2000, 10000, 1000, 10990 + 4.44, 50, 0, false,
       {5, 60, 120, 170}},
      {"7Li + p -> n + 7Be, both solutions", kA7, kP, kN, kBe7, 30, 0, true,
       {2, 20, 40, -178, -160, -140}},
      {"exothermic, relativistic", 2000, 10000, 1000, 10990, 3000, 0, false, {10, 45, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    energy(c.ma, c.mb, c.mc, c.md, c.t, c.cone);
    int n = int(c.rows.size());
    for (int i = 1; i <= n; ++i) outp.lab_angle(i) = c.rows[i - 1];
    angclc(kMevPerU, c.cm_flag, n, 0, t);
    const double q = (ma + mb) - (mc + md);
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      double req = c.rows[i - 1];
      double th = outp.cm_angle(i) * kDeg;
      double tc = outp.kin_energy(i), td = outp2.kin_energy(i);
      double lab_c = outp.lab_angle(i) * kDeg, lab_d = outp2.lab_angle(i) * kDeg;
      // The requested angle is the one found.
      // (the backward solution of 0 degrees is searched at 1e-5 degrees)
      if (c.cm_flag == 1) {
        EXPECT_NEAR(outp.cm_angle(i), req, 1e-9);
      } else {
        EXPECT_NEAR(outp.lab_angle(i), req < 0 ? std::max(req + 180, 1e-5) : req, 1e-6);
      }
      // Energy: T_C + T_D = T + Q.
      EXPECT_NEAR(tc + td, t + q, 1e-9 * (t + std::fabs(q)) + 1e-9);
      // Momentum along and across the beam from the kinetic energies and angles.
      double pc = std::sqrt(tc * (tc + 2 * mc)), pd = std::sqrt(td * (td + 2 * md));
      double tol = 1e-7 * f.pa + 1e-9;
      EXPECT_NEAR(pc * std::cos(lab_c) + pd * std::cos(lab_d), f.pa, tol);
      EXPECT_NEAR(pc * std::sin(lab_c), pd * std::sin(lab_d), tol);
      // Laboratory quantities of the c.m. angle found.
      EXPECT_NEAR(outp.lab_angle(i), f.lab_angle(f.ec, th), 1e-8);
      // (D along the beam is given the transverse value 1.75e-7 for its angle)
      EXPECT_NEAR(outp2.lab_angle(i), f.lab_angle(f.ed, kPi - th), 1e-5);
      EXPECT_NEAR(outp2.momentum(i), f.lab_momentum(f.ed, kPi - th), 1e-8 * f.pa);
      // Jacobians: closed form, and central differences where the sine allows.
      double jc = f.jacobian(f.ec, th), jd = f.jacobian(f.ed, kPi - th);
      EXPECT_NEAR(outp.jacobian(i), jc, 1e-8 * std::fabs(jc) + 1e-10);
      EXPECT_NEAR(outp2.jacobian(i), jd, 1e-6 * std::fabs(jd) + 1e-10);
      if (std::sin(th) > 1e-3) {
        double x = std::cos(th), h = 1e-7;
        double nc = (f.lab_cos(f.ec, x + h) - f.lab_cos(f.ec, x - h)) / (2 * h);
        double nd = (f.lab_cos(f.ed, -x + h) - f.lab_cos(f.ed, -x - h)) / (2 * h);
        EXPECT_NEAR(outp.jacobian(i), nc, 1e-5 * std::fabs(nc) + 1e-8);
        EXPECT_NEAR(outp2.jacobian(i), nd, 1e-5 * std::fabs(nd) + 1e-8);
      }
      // Inside a cone: forward solutions positive, backward negative.
      if (c.cone) {
        EXPECT_EQ(outp.jacobian(i) > 0, req >= 0);
      }
    }
    EXPECT_EQ(screen.str(), "");
  }
}

TEST_F(AngleEvaluation, ConeEdgeDefaultOpensTheWholeCmRangeForElasticAndNearElasticQ) {
  struct Case {
    double q, edge_in, edge_out;
  };
  const Case cases[] = {
      {0, 0, 180},        {2.0, 5e-8, 180},       {-5e-8, 0, 180},
      {-1e-7, 0, 180},    {-1e-6, 0, 0},          {0, 135.25, 135.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.q);
    energy(2000, 10000, 1000, 10990, 10, false);
    allgdt.q_value = c.q;
    blank.cone_cm_angle = c.edge_in;
    angclc(kMevPerU, 0, 0, 0, t);
    EXPECT_EQ(blank.cone_cm_angle, c.edge_out);
  }
}

TEST_F(AngleEvaluation, ExcitedStateRecordsNeedALevelAboveTheRootOf1em7) {
  for (double level : {1e-3, 3e-4}) {
    SCOPED_TRACE(level);
    results.str("");
    log.str("");
    energy(2000, 10000, 1000, 10990 + level, 10, false);
    angclc(kMevPerU, 0, 0, level, t);
    const std::string record = " particle D is in excited state of energy   0.00";
    bool shown = level > 5e-4;
    EXPECT_EQ(results.str().find(record) != std::string::npos, shown);
    EXPECT_EQ(log.str().find(record) != std::string::npos, shown);
  }
}

TEST_F(AngleEvaluation, ResidualAtRestUpToRoundingHasZeroMomentumAndKeepsItsJacobian) {
  energy(kP, kA7, kN, kBe7, 1.9, false);
  outp2.jacobian(3) = 777;
  resn.lab_total_energy = md + 940;
  partd(3, 940 + 1e-9, 0.5, 0.2);
  EXPECT_EQ(outp2.momentum(3), 0);
  EXPECT_NEAR(outp2.kin_energy(3), -1e-9, 1e-11);
  EXPECT_EQ(outp2.jacobian(3), 777);
  EXPECT_EQ(screen.str(), "  Attention: sqrt of neg. value avoided\n");
}

// E_D one unit in the last place above m_D: E_D^2 - m_D^2 is positive and its root
// far above the rest limit, but the c.m. components say D is at rest.
TEST_F(AngleEvaluation, ResidualAtRestByItsCmComponentsGetsNoJacobianFromRounding) {
  const double m_c12 = 11174.8637674;
  energy(kP, m_c12, kP, m_c12, 100, false);
  const double e_d = std::nextafter(m_c12, 2 * m_c12);
  ASSERT_GT(std::sqrt(e_d * e_d - m_c12 * m_c12), 1e-4);
  outp2.jacobian(2) = 777;
  resn.lab_total_energy = e_d + 1000;
  partd(2, 1000, 0, 0);
  EXPECT_EQ(outp2.momentum(2), 0);
  EXPECT_EQ(outp2.kin_energy(2), e_d - m_c12) << "the energy keeps its residue";
  EXPECT_EQ(outp2.jacobian(2), 777) << "no Jacobian of D at rest";
  EXPECT_EQ(screen.str(), "");

  // A slowly moving heavy recoil, 0.095 MeV/c, keeps its momentum and Jacobian.
  const double p_d = 0.095;
  const double slow_e_d = std::sqrt(m_c12 * m_c12 + p_d * p_d);
  resn.lab_total_energy = slow_e_d + 1000;
  partd(3, 1000, p_d / allgdt.cd_cm_momentum, 0);
  EXPECT_NEAR(outp2.momentum(3), p_d, 1e-6);
  EXPECT_NE(outp2.jacobian(3), 777);
}

TEST_F(AngleEvaluation, SeriouslyNegativeSquaredMomentumIsFlippedAndReported) {
  energy(kP, kA7, kN, kBe7, 1.9, false);
  resn.lab_total_energy = 0.5 * md + 940;
  partd(1, 940, 0.5, 0.2);
  EXPECT_NEAR(outp2.momentum(1), std::sqrt(0.75) * md, 1e-9 * md);
  std::istringstream s(screen.str());
  std::string l1, l2, l3, rest;
  std::getline(s, l1), std::getline(s, l2), std::getline(s, l3);
  EXPECT_EQ(l1, "  Attention: sqrt of neg. value avoided");
  EXPECT_EQ(l2.rfind("  ed,ww(4) ", 0), 0u) << l2;
  EXPECT_EQ(l3, "  Attention: neg. value might be serious");
  EXPECT_FALSE(std::getline(s, rest));
}

TEST_F(AngleEvaluation, AngleOfTheResidualAlongAndAcrossTheBeam) {
  energy(kP, kA7, kN, kBe7, 1.9, false);
  resn.lab_total_energy = f.ea + mb;
  double ec = f.ea + mb - md - 1;  // D with 1 MeV of kinetic energy
  partd(1, ec, 5e-8, 0.3);
  EXPECT_EQ(outp2.lab_angle(1), 90);
  // D straight along the beam: the transverse value 1.75e-7 keeps the angle off 90.
  partd(2, ec, 2.0, 0);
  EXPECT_GT(outp2.lab_angle(2), 0);
  EXPECT_LT(outp2.lab_angle(2), 1e-4);
  partd(3, ec, -2.0, 0);
  EXPECT_GT(outp2.lab_angle(3), 180 - 1e-4);
  EXPECT_LT(outp2.lab_angle(3), 180);
}

}  // namespace
}  // namespace tamsor
