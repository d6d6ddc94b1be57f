// The energy ranges of a forward cone: they end where the c.m. system moves
// exactly as fast as the particle in it, and the cone of each energy agrees.
#include "engine/cone_energies.h"

#include <gtest/gtest.h>

#include "engine/threshold.h"
#include "exact_channels.h"

namespace tamsor {
namespace {

using namespace exact_test;

double g_at(const Channel& ch, double t, Outgoing x) {
  const At a = at(ch, t);
  return a.f.cm_beta / (x == Outgoing::c ? a.f.out.c_cm_beta : a.f.out.d_cm_beta);
}

TEST(ConeEnergies, TheRangeOfCEndsWhereTheCmSystemOutrunsIt) {
  for (const Channel& ch : {channel(kP, kLi7, kN, kBe7), channel(kD, kC12, kP, kC13 + 3.089)}) {
    const std::vector<EnergyRange> r = cone_energy_ranges(ch, Outgoing::c);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].from, closed_form_threshold(ch));
    ASSERT_TRUE(r[0].to);
    const double end = *r[0].to;
    EXPECT_NEAR(g_at(ch, end, Outgoing::c), 1, 1e-9);
    EXPECT_EQ(at(ch, end * (1 - 1e-6)).c.kind, ConeKind::forward);
    EXPECT_EQ(at(ch, end * (1 + 1e-6)).c.kind, ConeKind::every_angle);
  }
  // A heavy beam elastically on a light target: a cone at every energy; a
  // light one on a heavy target never; the target's own mass the hemisphere.
  const std::vector<EnergyRange> inverse = cone_energy_ranges(channel(11174.86, 938.27, 11174.86, 938.27), Outgoing::c);
  ASSERT_EQ(inverse.size(), 1u);
  EXPECT_EQ(inverse[0].from, 0);
  EXPECT_FALSE(inverse[0].to);
  EXPECT_TRUE(cone_energy_ranges(channel(938.27, 11174.86, 938.27, 11174.86), Outgoing::c).empty());
  EXPECT_TRUE(cone_energy_ranges(scattering(kP, kC12), Outgoing::d).empty());
  EXPECT_TRUE(cone_energy_ranges(channel(kP, kC12, 12111.1927559, 0.0), Outgoing::d).empty());  // a photon
}

// The residual nucleus: at energies inside its ranges its cone is forward, outside not.
TEST(ConeEnergies, TheRangesOfDAgreeWithItsConeAtEachEnergy) {
  for (const Channel& ch : {channel(kP, kLi7, kN, kBe7), channel(kSn132, kD, kP, kSn133),
                            channel(kPb208, kP, kT, kPb206)}) {
    const std::vector<EnergyRange> r = cone_energy_ranges(ch, Outgoing::d);
    const double from = closed_form_threshold(ch);
    for (double t = from + 1e-3; t < 1e5; t *= 1.7) {
      bool inside = false;
      for (const EnergyRange& e : r) inside = inside || (t > e.from && (!e.to || t < *e.to));
      EXPECT_EQ(at(ch, t).d.kind == ConeKind::forward, inside) << t;
    }
  }
}

}  // namespace
}  // namespace tamsor
