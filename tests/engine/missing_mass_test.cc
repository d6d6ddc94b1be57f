// The excitation energy from a measured angle and energy of C: rows computed
// for a level give the level back; the sensitivities are the slopes; a point
// below the ground state gives its negative excitation energy, and a point no
// kinematics reaches its reason.
#include "engine/missing_mass.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/lab_angles.h"
#include "engine/row.h"
#include "exact_channels.h"

namespace tamsor {
namespace {

using namespace exact_test;

struct Case {
  const char* name;
  Masses ground;
  double level, t;
};

const Case cases[] = {
    {"12C(d,p)13C", {kD, kC12, kP, kC13}, 3.089, 10},
    {"2H(132Sn,p)133Sn", {kSn132, kD, kP, kSn133}, 0.854, 1320},
    {"7Li(p,n)7Be", {kP, kLi7, kN, kBe7}, 0.429, 2.6},
    {"12C(d,p)13C ground", {kD, kC12, kP, kC13}, 0, 10},
};

TEST(MissingMass, RowsOfALevelGiveTheLevelBack) {
  for (const Case& c : cases) {
    const Masses g = c.ground;
    const At x = at(channel(g.a, g.b, g.c, g.d + c.level), c.t);
    int points = 0;
    for (double lab = 0; lab <= 180; lab += 2.5) {
      const CmSolutions s = cm_angles_of_lab(x.c, x.f.cm_gamma, lab);
      for (int i = 0; i < s.count; ++i) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << lab << " deg, solution " << i);
        const RowValues v = row_at(x.ch, x.f, x.c, x.d, s.theta[i]);
        const MissingMass mm = missing_mass(c.ground, c.t, lab, v.t_c);
        ASSERT_TRUE(mm.excitation);
        EXPECT_NEAR(*mm.excitation, c.level, 2e-9);
        EXPECT_NEAR(mm.cm_angle_c, v.cm_angle_c, 1e-7);
        ++points;
      }
    }
    EXPECT_GT(points, 10) << c.name;
  }
}

TEST(MissingMass, SensitivitiesAreTheSlopes) {
  for (const Case& c : cases) {
    for (double lab : {5.0, 30.0, 60.0}) {
      const double t_c = 0.5 * c.t > 5 ? 5 : 0.5 * c.t;
      SCOPED_TRACE(testing::Message() << c.name << " at " << lab << " deg");
      const MissingMass mm = missing_mass(c.ground, c.t, lab, t_c);
      ASSERT_TRUE(mm.excitation);
      const double dt = 1e-4 * t_c, da = 1e-4;
      auto ex = [&](double a, double tc) { return *missing_mass(c.ground, c.t, a, tc).excitation; };
      EXPECT_NEAR(mm.d_ex_d_t, (ex(lab, t_c + dt) - ex(lab, t_c - dt)) / (2 * dt),
                  1e-6 * std::fabs(mm.d_ex_d_t) + 1e-9);
      EXPECT_NEAR(mm.d_ex_d_theta, (ex(lab + da, t_c) - ex(lab - da, t_c)) / (2 * da),
                  1e-5 * std::fabs(mm.d_ex_d_theta) + 1e-9);
    }
  }
}

// dEx/dT of the projectile at fixed T_C and angle, against the derivative of
// Ex(T) = sqrt((T + m_A + m_B - T_C - m_C)^2 - (p_A^2 + p_C^2 - 2 p_A p_C cos))
// - m_D taken numerically by mpmath at 50 digits (mpmath.diff) on the same
// doubles: normal and inverse kinematics, C forward and backward.
TEST(MissingMass, BeamSlopeIsTheDerivativeAtFixedTcAndAngle) {
  struct Ref {
    const char* name;
    Masses m;
    double t, angle, t_c, slope;
  };
  for (const Ref& r : {Ref{"12C(d,p)13C", {kD, kC12, kP, kC13}, 10, 30, 8, 0.9297269487956225049686587},
                       Ref{"12C(d,p)13C backward", {kD, kC12, kP, kC13}, 10, 150, 5,
                           0.7771964533274400627950807},
                       Ref{"2H(132Sn,p)133Sn", {kSn132, kD, kP, kSn133}, 1320, 100, 7.2,
                           0.006390340141020431843088144},
                       Ref{"7Li(p,n)7Be", {kP, kLi7, kN, kBe7}, 2.6, 45, 0.7,
                           0.9088794984148184905986487}}) {
    const MissingMass mm = missing_mass(r.m, r.t, r.angle, r.t_c);
    ASSERT_TRUE(mm.excitation) << r.name;
    EXPECT_NEAR(mm.d_ex_d_beam, r.slope, 1e-12 * r.slope) << r.name;
  }
}

// 2H(132Sn,p)133Sn at 10 MeV/u, a proton of 7.2 MeV at 100 deg: Ex =
// -0.10938998861237347816 MeV from mpmath at 50 digits (M^2 = (E_tot - E_C)^2
// - |p_A - p_C|^2).
TEST(MissingMass, BelowTheGroundStateTheExcitationIsNegative) {
  const MissingMass mm = missing_mass(cases[1].ground, 1320, 100, 7.2);
  ASSERT_TRUE(mm.excitation);
  EXPECT_TRUE(mm.below_ground_state());
  EXPECT_NEAR(*mm.excitation, -0.10938998861237347816, 1e-9);
  EXPECT_FALSE(mm.unreachable);
  EXPECT_LT(mm.d_ex_d_t, 0);
  // On the ground state itself, within the rounding of M_D: exactly 0.
  const At x = at(channel(kD, kC12, kP, kC13), 10);
  const RowValues v = row_at(x.ch, x.f, x.c, x.d, cm_angles_of_lab(x.c, x.f.cm_gamma, 10).theta[0]);
  const MissingMass ground = missing_mass(cases[0].ground, 10, 10, v.t_c);
  ASSERT_TRUE(ground.excitation);
  EXPECT_FALSE(ground.below_ground_state());
  EXPECT_NEAR(*ground.excitation, 0, 1e-9);
}

// 12C(12C,12C)12C at 1e-4 MeV, 40 deg, T_C 1e-10 MeV above the elastic one:
// Ex = -1.0000004278548522e-10 MeV at 50 digits on the same doubles, where
// sqrt(E_D^2 - p_D^2) - m_D rounds to 1.6e-10 and once gave the ground state.
TEST(MissingMass, JustBelowTheGroundStateTheExcitationKeepsItsDigits) {
  const MissingMass mm =
      missing_mass({kC12, kC12, kC12, kC12}, 1e-4, 40, 5.868250877486127e-05);
  ASSERT_TRUE(mm.excitation);
  EXPECT_TRUE(mm.below_ground_state());
  EXPECT_NEAR(*mm.excitation, -1.0000004278548522e-10, 1e-16);
}

TEST(MissingMass, APointNoKinematicsReachesKeepsItsReason) {
  const Masses m = cases[0].ground;  // 12C(d,p)13C at 10 MeV
  struct Point {
    double angle, t_c;
    Unreachable why;
  };
  for (const Point& p : {Point{10, 14000, Unreachable::more_than_available},
                         Point{10, 0, Unreachable::no_kinetic_energy},
                         Point{10, -1, Unreachable::no_kinetic_energy},
                         Point{181, 5, Unreachable::angle_out_of_range},
                         Point{170, 12000, Unreachable::beyond_kinematic_limit}}) {
    const MissingMass mm = missing_mass(m, 10, p.angle, p.t_c);
    EXPECT_FALSE(mm.excitation) << p.angle << " deg, " << p.t_c << " MeV";
    ASSERT_TRUE(mm.unreachable);
    EXPECT_EQ(*mm.unreachable, p.why) << p.angle << " deg, " << p.t_c << " MeV";
  }
  // A photon of 1e-300 MeV: its momentum, the root of T_C^2, is lost; no
  // slope may come out infinite.
  const Masses capture{938.2720483909196, 11174.863767424567, 0, 12111.0};
  const MissingMass photon = missing_mass(capture, 1, 0, 1e-300);
  EXPECT_FALSE(photon.excitation);
  ASSERT_TRUE(photon.unreachable);
  EXPECT_EQ(*photon.unreachable, Unreachable::momentum_underflow);
}

}  // namespace
}  // namespace tamsor
