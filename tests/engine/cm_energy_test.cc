// The c.m. kinetic energy of the entrance channel and the projectile energy
// of a c.m. energy or of a compound nucleus's level, against the invariant
// s = (m_A + m_B)^2 + 2 m_B T evaluated independently, on random pairs of the
// shipped table; at the threshold and below it.
#include "engine/cm_energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "engine/compound_energy.h"
#include "engine/frame.h"
#include "exact_channels.h"
#include "table_reactions.h"

namespace tamsor {
namespace {

double relative(double x, double ref) { return std::fabs(x - ref) / std::fabs(ref); }

// Both ways on random projectiles and targets of the table (normal and
// inverse kinematics, photon beams included), from 1e-9 to 1e4 MeV per
// nucleon: T* = W - m_A - m_B as the engine's frame has W, and back.
TEST(CmEnergy, RoundTripsAndMatchesTheFrameOnRandomPairsOfTheTable) {
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int n = 0; n < 20000; ++n) {
    const Reaction r = table_test::random_reaction(rng, n % 2 == 1, false);
    const double m_a = n % 7 == 0 ? 0.0 : r.mev_per_u * r.mass_u[slot_a];
    const double m_b = r.mev_per_u * r.mass_u[slot_b];
    const double t = std::exp(std::log(1e-9) + unit(rng) * std::log(1e13)) * std::max(1, r.particles[slot_a].a);
    const double t_cm = cm_kinetic_energy(m_a, m_b, t);
    EXPECT_LE(relative(lab_kinetic_energy(m_a, m_b, t_cm), t), 1e-12) << m_a << " on " << m_b << " T=" << t;
    const double t_lab = lab_kinetic_energy(m_a, m_b, t);
    EXPECT_LE(relative(cm_kinetic_energy(m_a, m_b, t_lab), t), 1e-12) << m_a << " on " << m_b << " T*=" << t;
    // W = T* + m_A + m_B is the frame's W, to its rounding.
    {
      Channel ch;
      ch.m = {m_a, m_b, m_a, m_b};
      const double w = frame_of(ch, lab_momentum(t, m_a)).cm_energy;
      EXPECT_LE(relative((t_cm + m_a) + m_b, w), 1e-15);
    }
  }
}

// Forward and back on random capture pairs of the table (the compound D):
// the beam energy of a level Ex gives W = M + Ex back, W from the engine's
// frame, Ex within 1e-12 of itself beyond the rounding of W (u W).
TEST(CompoundEnergy, RoundTripsOnRandomPairsOfTheTable) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> unit(0, 1);
  int checked = 0;
  while (checked < 5000) {
    const Reaction any = table_test::random_reaction(rng, unit(rng) < 0.5, false);
    const std::optional<Reaction> r = table_test::reaction_of(any.particles[slot_a], any.particles[slot_b], {0, 0});
    if (!r) continue;
    const double m_a = r->mev_per_u * r->mass_u[slot_a], m_b = r->mev_per_u * r->mass_u[slot_b];
    const double m = r->mev_per_u * r->mass_u[slot_d];
    const double s = compound_beam_energy(m_a, m_b, m, 0).separation;
    const double ex = s + std::exp(std::log(1e-6) + unit(rng) * std::log(1e8));
    const CompoundBeam b = compound_beam_energy(m_a, m_b, m, ex);
    ASSERT_TRUE(b.energy);
    Channel ch;
    ch.m = {m_a, m_b, 0, m};
    const double w = frame_of(ch, lab_momentum(*b.energy, m_a)).cm_energy;
    EXPECT_LE(std::fabs((w - m) - ex), 1e-12 * ex + 4 * std::numeric_limits<double>::epsilon() * w)
        << m_a << " on " << m_b << " Ex=" << ex;
    // And the c.m. energy of the beam energy is Ex - S to 1e-12.
    EXPECT_LE(relative(cm_kinetic_energy(m_a, m_b, *b.energy), ex - s), 1e-12);
    ++checked;
  }
}

// 12C(p,g)13N: the level of 13N at 2.3649 MeV lies 0.42 MeV above p + 12C
// (S_p = 1.94 MeV), the proton resonance at 457 keV; the beam energy is
// (W^2 - (m_p + m_C)^2) / (2 m_C), about 13/12 of T*. At Ex = S the beam is at rest; below it no beam reaches
// the level.
TEST(CompoundEnergy, CaptureResonanceThresholdAndBelow) {
  const Reaction r = *table_test::reaction_of({1, 1}, {6, 12}, {0, 0});
  const double m_a = r.mev_per_u * r.mass_u[slot_a], m_b = r.mev_per_u * r.mass_u[slot_b];
  const double m_c = r.mev_per_u * r.mass_u[slot_d];
  const CompoundBeam at_s = compound_beam_energy(m_a, m_b, m_c, 0);
  EXPECT_NEAR(at_s.separation, 1.9435, 1e-3);
  EXPECT_FALSE(at_s.energy);
  const CompoundBeam res = compound_beam_energy(m_a, m_b, m_c, 2.3649);
  ASSERT_TRUE(res.energy);
  EXPECT_NEAR(res.cm_kinetic, 2.3649 - at_s.separation, 1e-15);
  // Independently: s = (M_13N + Ex)^2 = (m_p + m_C)^2 + 2 m_C T.
  const double w = m_c + 2.3649;
  EXPECT_LE(relative(*res.energy, ((w - m_a - m_b) * (w + m_a + m_b)) / (2 * m_b)), 1e-10);
  EXPECT_NEAR(*res.energy, 0.457, 1e-3);  // the 457 keV resonance of 12C(p,g)13N
  const CompoundBeam threshold = compound_beam_energy(m_a, m_b, m_c, at_s.separation);
  ASSERT_TRUE(threshold.energy);
  EXPECT_LE(*threshold.energy, 1e-15);
  EXPECT_FALSE(compound_beam_energy(m_a, m_b, m_c, 1.0).energy);
}

}  // namespace
}  // namespace tamsor
