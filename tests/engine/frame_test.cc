// The frame from the invariants and the exit channel: the threshold where W
// reaches m_C + m_D, the c.m. momentum of capture just above its threshold,
// and scattering with the entrance channel's momentum and Q = -levels.
#include "engine/frame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/as_printed/cm_frame.h"
#include "engine/as_printed/threshold.h"
#include "engine/exit_channel.h"
#include "engine/threshold.h"
#include "exact_channels.h"

namespace tamsor {
namespace {

using namespace exact_test;

TEST(Frame, TheClosedFormThresholdIsWhereWReachesTheRestEnergiesAndTheSearchStops) {
  const Channel capture = channel(3727.37937, 132170.0, 3727.37937 + 132170.0 + 2.0, 0.0);
  for (const Channel& ch : {channel(kP, kLi7, kN, kBe7), channel(kD, kC12, kP, kC13 + 3.089),
                            channel(kPb208, kP, kT, kPb206), capture}) {
    const double t = closed_form_threshold(ch);
    // The dialogue's search stops within 1e-7 MeV of W = m_C + m_D: 1e-7 W / m_B in T.
    EXPECT_NEAR(t, printed::find_threshold(ch).energy, 1e-7 * (ch.m.c + ch.m.d) / ch.m.b + 1e-12 * t);
    EXPECT_NEAR(frame_of(ch, lab_momentum(t, ch.m.a)).cm_energy, ch.m.c + ch.m.d,
                1e-11 * (ch.m.c + ch.m.d));
  }
  EXPECT_EQ(closed_form_threshold(channel(1, 2, 1, 2)), 0);  // elastic
}

// Capture 2 MeV below the entrance channel, with a photon as D, at 1 + 1e-5
// times its threshold (T = 2.0564385012301387 MeV): p* = 1.9999843279904612473e-5
// MeV/c from mpmath at 50 digits (the Kallen function of s, m_C^2, 0). W itself
// carries half a unit of its last digit, 1.5e-11 MeV of the 2e-5 MeV it lies
// above m_C: 1e-6 of p*. The dialogue's sqrt(E*^2 - m_C^2) leaves nothing.
TEST(Frame, CaptureJustAboveItsThresholdKeepsItsMomentum) {
  const Channel capture = channel(3727.37937, 132170.0, 3727.37937 + 132170.0 + 2.0, 0.0);
  const double t = closed_form_threshold(capture) * (1 + 1e-5);
  EXPECT_EQ(t, 2.0564385012301387);
  const double p = lab_momentum(t, capture.m.a);
  EXPECT_NEAR(frame_of(capture, p).out.cd_cm_momentum, 1.9999843279904612473e-5, 2e-6 * 2e-5);
  const std::optional<CmFrame> dialogue = printed::frame_at(capture.m, p);
  EXPECT_TRUE(!dialogue || std::fabs(dialogue->out.cd_cm_momentum / 2e-5 - 1) > 0.1);
}

// 7Li(p,n)7Be 1e-5 MeV above its threshold in W (W - m_C - m_D = 1.3e-9 W):
// p* = 0.12817556615632032698 MeV/c from the Kallen function at 50 digits on
// the same doubles. From W - m_C - m_D itself it carries the rounding of W,
// 2.8e-9 of itself; from (W - m_A - m_B) + Q some 1e-11.
TEST(Frame, JustAboveTheThresholdTheCmMomentumKeepsItsDigits) {
  const CmFrame f = frame_of(channel(kP, kLi7, kN, kBe7), 59.438243840566976);
  EXPECT_NEAR(f.out.cd_cm_momentum, 0.12817556615632032698, 1e-10 * 0.128);
}

TEST(Frame, ElasticScatteringTakesTheEntranceMomentumAtEveryEnergy) {
  for (double t : {1e-12, 1e-6, 0.05, 5.0, 1e4}) {
    for (bool swapped : {false, true}) {
      const CmFrame f = frame_of(scattering(kP, kC12, swapped), lab_momentum(t, kP));
      EXPECT_EQ(f.out.cd_cm_momentum, f.ab_cm_momentum) << t;
      EXPECT_GT(f.out.cd_cm_momentum, 0) << t;
    }
  }
}

TEST(ExitChannel, ScatteringIsTheEntrancePairAndItsQIsMinusTheLevels) {
  Reaction r;
  r.particles = {Nuclide{1, 1}, Nuclide{6, 12}, Nuclide{1, 1}, Nuclide{6, 12}};
  r.mass_u = {1.0072764687126863, 11.99670962520991, 1.0072764687126863, 11.99670962520991};
  EXPECT_TRUE(is_scattering(r));
  Channel ground = exit_channel(r, 0, 0);
  EXPECT_TRUE(ground.scattering);
  EXPECT_EQ(ground.q, 0);
  EXPECT_FALSE(std::signbit(ground.q));
  const Channel excited = exit_channel(r, 0.5, 4.439);
  EXPECT_EQ(excited.q, -(0.5 + 4.439));
  EXPECT_EQ(excited.m.c, r.mev_per_u * r.mass_u[slot_c] + 0.5);
  EXPECT_EQ(excited.m.d, r.mev_per_u * r.mass_u[slot_d] + 4.439);

  Reaction recoil = r;  // 12C(p,12C)p: the target nucleus detected
  recoil.particles = {Nuclide{1, 1}, Nuclide{6, 12}, Nuclide{6, 12}, Nuclide{1, 1}};
  recoil.mass_u = {r.mass_u[0], r.mass_u[1], r.mass_u[1], r.mass_u[0]};
  EXPECT_TRUE(is_scattering(recoil));

  Reaction pn = r;  // 12C(p,n)12N
  pn.particles = {Nuclide{1, 1}, Nuclide{6, 12}, Nuclide{0, 1}, Nuclide{7, 12}};
  pn.mass_u = {r.mass_u[0], r.mass_u[1], 1.0086649152989071, 12.0134};
  EXPECT_FALSE(is_scattering(pn));
  EXPECT_EQ(exit_channel(pn, 0, 0).q, q_value(exit_channel(pn, 0, 0).m));
}

}  // namespace
}  // namespace tamsor
