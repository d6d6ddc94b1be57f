// Rest energies given in MeV, taken as they are, and the excited entrance
// pair: an isomeric projectile or target adds its level to its mass, and in
// scattering Q is the difference of the levels exactly.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/exit_channel.h"
#include "engine/frame.h"
#include "engine/threshold.h"

namespace tamsor {
namespace {

// 26Al(p,p)26Al with the nuclear masses of the 2012 table (u), C = B and D = A.
Reaction proton_on_26al() {
  Reaction r;
  r.particles = {Nuclide{13, 26}, Nuclide{1, 1}, Nuclide{1, 1}, Nuclide{13, 26}};
  r.mass_u = {25.97948604, 1.0072764687126863, 1.0072764687126863, 25.97948604};
  return r;
}

TEST(RestEnergy, AMassGivenInMevIsTakenAsItIs) {
  // K+ at 493.677 MeV: divided by the unit and multiplied again it is 493.6770000000001.
  Reaction r;
  r.particles = {Nuclide{0, 0}, Nuclide{1, 1}, Nuclide{1, 0}, Nuclide{-1, 1}};
  r.mass_u = {0, 1.0072764687126863, 493.677 / standard_mev_per_u, 1115.683 / standard_mev_per_u};
  ASSERT_NE(r.mev_per_u * r.mass_u[slot_c], 493.677);
  r.rest_mev[slot_c] = 493.677;
  r.rest_mev[slot_d] = 1115.683;
  const Channel ch = exit_channel(r, 0, 0);
  EXPECT_EQ(ch.m.c, 493.677);
  EXPECT_EQ(ch.m.d, 1115.683);
  EXPECT_EQ(ch.m.b, r.mev_per_u * r.mass_u[slot_b]);  // a nucleus as before
  EXPECT_EQ(ch.q, (ch.m.b + 0.0) - (1115.683 + 493.677));
  EXPECT_EQ(exit_channel(r, 0, 2.0).m.d, 1115.683 + 2.0);
}

TEST(EntranceLevels, AddToTheMassesAndToQ) {
  Reaction r = proton_on_26al();
  r.particles[slot_c] = Nuclide{0, 1};  // 26Al(p,n)26Si
  r.particles[slot_d] = Nuclide{14, 26};
  r.mass_u[slot_c] = 1.0086649152989071;
  r.mass_u[slot_d] = 25.99262416;
  const Channel ground = exit_channel(r, 0, 0);
  const Channel isomer = exit_channel(r, 0, 0, {0.228305, 0});
  EXPECT_EQ(isomer.m.a, ground.m.a + 0.228305);
  EXPECT_EQ(isomer.m.b, ground.m.b);
  EXPECT_EQ(isomer.q, q_value(isomer.m));
  EXPECT_NEAR(isomer.q, ground.q + 0.228305, 1e-9);
  // The threshold by its definition, ((m_C + m_D)^2 - (m_A + m_B)^2) / (2 m_B).
  const Masses& m = isomer.m;
  const long double s_out = static_cast<long double>(m.c) + m.d, s_in = static_cast<long double>(m.a) + m.b;
  EXPECT_NEAR(closed_form_threshold(isomer), static_cast<double>((s_out * s_out - s_in * s_in) / (2 * m.b)),
              1e-9);
  const Channel target = exit_channel(r, 0, 0, {0, 1.5});
  EXPECT_EQ(target.m.b, ground.m.b + 1.5);
}

TEST(EntranceLevels, ScatteringTakesTheLevelsDifferenceAndConservesTheEnergy) {
  const Reaction r = proton_on_26al();
  struct Case {
    double a, b, c, d, q;
  };
  const Case cases[] = {
      {0.228305, 0, 0, 0, 0.228305},           // the isomer decays in the collision: superelastic
      {0.228305, 0, 0, 0.228305, 0.0},         // elastic on the isomer
      {0, 0, 0, 0.228305, -0.228305},          // inelastic to the isomer
      {0.228305, 0, 0, 1.057, 0.228305 - 1.057},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.q);
    // D is A here: its level is A's when the isomer survives.
    const Channel ch = exit_channel(r, k.c, k.d, {k.a, k.b});
    EXPECT_TRUE(ch.scattering);
    EXPECT_EQ(ch.q, k.q);
    for (double t : {0.0, 0.1, 5.0, 100.0}) {
      if (t < closed_form_threshold(ch)) continue;
      const CmFrame f = frame_of(ch, lab_momentum(t, ch.m.a));
      EXPECT_NEAR(f.out.c_cm_energy + f.out.d_cm_energy, f.cm_energy, 1e-12 * f.cm_energy) << t;
      if (k.q != 0) {
        EXPECT_NE(f.out.cd_cm_momentum, f.ab_cm_momentum) << t;
      }
    }
  }
}

}  // namespace
}  // namespace tamsor
