// The row at a c.m. angle against the kinematics at 50 digits, a particle at
// rest without direction or Jacobian, and exact angles along the beam.
//
// The references come from mpmath at 50 digits, the same doubles in: s, W,
// beta and gamma of the c.m. system and p* from the Kallen function; the c.m.
// angle of the laboratory angle by root finding on atan2(p* sin, gamma (p* cos
// + beta E*)); T = sqrt(p^2 + m^2) - m; the Jacobian as sin(theta_lab)
// dtheta_lab / (sin(theta*) dtheta*) by numeric differentiation.
#include "engine/row.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/lab_angles.h"
#include "exact_channels.h"

namespace tamsor {
namespace {

using namespace exact_test;

struct Reference {
  const char* what;
  Channel ch;
  double t, lab_c, cm_c, t_c, j_c;
};

TEST(RowAtCmAngle, AgreesWithTheKinematicsAtFiftyDigits) {
  const Reference cases[] = {
      // C as fast in the c.m. system as the c.m. system: the hemisphere, whose
      // Jacobian near 90 degrees once lost its digits to g = 1 - 4.4e-15.
      {"1H(132Sn,p) 1320 MeV, 89.999 deg", scattering(kSn132, kP, true), 1320, 89.999,
       179.99802094091011146, 1.1907743183882639081e-8, 14628.678982207153932},
      {"1H(132Sn,p) 1320 MeV, 60 deg", scattering(kSn132, kP, true), 1320, 60,
       120.52089973399064592, 9.8238646534995882081, 0.50533246263884678598},
      {"1H(p,p) 100 MeV, 45 deg", scattering(kP, kP), 100, 45,
       91.487176277705914577, 48.702339591304408862, 0.35379169371575467991},
      // Scattering down to the smallest energies.
      {"12C(p,p) 5 MeV", scattering(kP, kC12), 5, 30, 32.417752315033534047, 4.8884276518379418587,
       0.86912889239376913057},
      {"12C(p,p) 50 keV", scattering(kP, kC12), 0.05, 30, 32.406179014748801094,
       0.04888714645334226656, 0.86968208099343999122},
      {"12C(p,p) 1e-12 MeV", scattering(kP, kC12), 1e-12, 30, 32.406062087005089495,
       9.7774350888606858764e-13, 0.86968767304331890346},
      {"1H(12C,12C) 5 MeV, forward", scattering(kC12, kP), 5, 3, 41.560470403327344101,
       4.8200771171785040037, 0.0048665686056875492857},
      {"1H(12C,12C) 1e-12 MeV, forward", scattering(kC12, kP), 1e-12, 3, 41.559255137566457852,
       9.6402318241329585865e-13, 0.0048668014626531307171},
      {"12C(p,p')12C* 4.439 MeV at 10 MeV", scattering(kP, kC12, false, 4.439), 10, 30,
       33.362464763400964479, 5.3343245595716056021, 0.82523705136155679769},
  };
  for (const Reference& r : cases) {
    SCOPED_TRACE(r.what);
    const At x = at(r.ch, r.t);
    const CmSolutions s = cm_angles_of_lab(x.c, x.f.cm_gamma, r.lab_c);
    ASSERT_GE(s.count, 1);
    const RowValues v = row_at(x.ch, x.f, x.c, x.d, s.theta[0]);
    EXPECT_NEAR(v.cm_angle_c, r.cm_c, 1e-12 * r.cm_c);
    EXPECT_NEAR(v.t_c, r.t_c, 1e-13 * r.t_c);
    ASSERT_TRUE(v.j_c);
    EXPECT_NEAR(*v.j_c, r.j_c, 1e-13 * r.j_c);
  }
  // A c.m. angle in degrees next to the edge of the hemisphere: 1H(p,p) at
  // 100 MeV, 179.9999 deg.
  const At pp = at(scattering(kP, kP), 100);
  const RowValues v = row_at(pp.ch, pp.f, pp.c, pp.d, cm_angle_deg(179.9999));
  EXPECT_NEAR(v.t_c, 7.6154354951713942928e-11, 1e-13 * 7.6e-11);
  EXPECT_NEAR(v.j_c.value_or(0), 294012.97971777729911, 1e-13 * 294012.98);
}

// 1H(132Sn,p)132Sn, C (the proton) at the c.m. angle 120 deg: the heavy recoil
// moves nearly with the c.m. system (g_D = 131), where 1 - beta E cos / p
// cancels to 1/g^2. J_D = gamma (1 + g_D cos th_D) / N^3 at 50 digits, the
// c.m. angle the exact 120 deg (its radians' rounding moves J_D by 1e-17).
TEST(RowAtCmAngle, ARecoilSlowInTheCmSystemKeepsTheDigitsOfItsJacobian) {
  struct Case {
    double t, j_d;
  };
  for (const Case& c : {Case{1e-5, 0.000029270452977218075691}, Case{0.1, 0.000029270453059714624663}}) {
    SCOPED_TRACE(c.t);
    const At x = at(scattering(kSn132, kP, true), c.t);
    const RowValues v = row_at(x.ch, x.f, x.c, x.d, cm_angle_deg(120));
    ASSERT_TRUE(v.j_d);
    EXPECT_NEAR(*v.j_d, c.j_d, 1e-14 * c.j_d);
  }
}

TEST(RowAtCmAngle, AParticleAtRestHasNoDirectionAndNoJacobian) {
  const At pp = at(scattering(kP, kP), 100);
  // C at the c.m. angle 180 (the laboratory angle 90): at rest; D takes it all, along the beam.
  const RowValues back = row_at(pp.ch, pp.f, pp.c, pp.d, cm_angle_deg(180));
  EXPECT_FALSE(back.lab_angle_c);
  EXPECT_FALSE(back.j_c);
  EXPECT_EQ(back.t_c, 0);
  EXPECT_EQ(back.p_c, 0);
  EXPECT_EQ(back.beta_c, 0);
  EXPECT_EQ(back.lab_angle_d, 0.0);
  EXPECT_NEAR(back.t_d, 100, 1e-12);
  // C along the beam: D at rest.
  const RowValues ahead = row_at(pp.ch, pp.f, pp.c, pp.d, cm_angle_deg(0));
  EXPECT_EQ(ahead.lab_angle_c, 0.0);
  EXPECT_FALSE(ahead.lab_angle_d);
  EXPECT_FALSE(ahead.j_d);
  EXPECT_EQ(ahead.p_d, 0);
  EXPECT_EQ(ahead.t_d, 0);
  // Just off the rest the particle moves, with a direction and a Jacobian.
  const RowValues near = row_at(pp.ch, pp.f, pp.c, pp.d, cm_angle_deg(179.9));
  EXPECT_TRUE(near.lab_angle_c && near.j_c);
  EXPECT_GT(near.t_c, 0);
}

TEST(RowAtCmAngle, AlongTheBeamBothParticlesHaveExactLabAngles) {
  // 7Li(p,n)7Be at 1.9 MeV: the backward neutron of the laboratory angle 0
  // leaves at c.m. 180, and 7Be with it along the beam.
  const At li = at(channel(kP, kLi7, kN, kBe7), 1.9);
  const CmSolutions s = cm_angles_of_lab(li.c, li.f.cm_gamma, 0);
  ASSERT_EQ(s.count, 2);
  for (int i = 0; i < 2; ++i) {
    const RowValues v = row_at(li.ch, li.f, li.c, li.d, s.theta[i]);
    EXPECT_EQ(v.lab_angle_c, 0.0);
    EXPECT_EQ(v.lab_angle_d, 0.0);
    EXPECT_EQ(v.cm_angle_d, i == 0 ? 180 : 0);
  }
  // 12C(p,p) at 5 MeV, the proton back along the beam: 180, the recoil 0.
  const At pc = at(scattering(kP, kC12), 5);
  const RowValues v = row_at(pc.ch, pc.f, pc.c, pc.d, cm_angles_of_lab(pc.c, pc.f.cm_gamma, 180).theta[0]);
  EXPECT_EQ(v.lab_angle_c, 180.0);
  EXPECT_EQ(v.lab_angle_d, 0.0);
}

TEST(RowAtCmAngle, AtTheThresholdBothMoveWithTheCmSystem) {
  const Channel li = channel(kP, kLi7, kN, kBe7);
  const At still = at(li, 0.5 * 1.8807690353551354);
  const RowValues v = row_at(still.ch, still.f, still.c, still.d, cm_angle_deg(40));
  EXPECT_EQ(v.lab_angle_c, 0.0);
  EXPECT_EQ(v.lab_angle_d, 0.0);
  EXPECT_EQ(v.j_c, 0.0);
  EXPECT_EQ(v.j_d, 0.0);
  // Each with the c.m. system's velocity.
  EXPECT_NEAR(v.beta_c, still.f.cm_beta, 1e-15);
  EXPECT_NEAR(v.beta_d, still.f.cm_beta, 1e-15);
}

}  // namespace
}  // namespace tamsor
