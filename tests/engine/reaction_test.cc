// The rest energies and Q-value of one level of D.
#include "engine/reaction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamsor {
namespace {

// The level is added in MeV after the unit conversion, so it is not scaled by mev_per_u, and the
// EXPECT_EQ checks demand the same rounding as the expressions written here.
TEST(Reaction, ChannelConvertsTheMassesWithTheReactionsUnitAndAddsTheLevelToD) {
  Reaction r;
  r.mass_u = {1.007276469, 7.014357915, 1.008664915, 7.014734826};
  for (double unit : {standard_mev_per_u, ame2020_mev_per_u}) {
    SCOPED_TRACE(unit);
    r.mev_per_u = unit;
    const Channel ch = channel_at(r, 0.429);
    EXPECT_EQ(ch.level, 0.429);
    EXPECT_EQ(ch.m.a, unit * r.mass_u[slot_a]);
    EXPECT_EQ(ch.m.b, unit * r.mass_u[slot_b]);
    EXPECT_EQ(ch.m.c, unit * r.mass_u[slot_c]);
    EXPECT_EQ(ch.m.d, unit * r.mass_u[slot_d] + 0.429);
    EXPECT_EQ(d_ground_mass(r), unit * r.mass_u[slot_d]);
    EXPECT_EQ(ch.q, (ch.m.b + ch.m.a) - (ch.m.d + ch.m.c));
    // By hand: 8.021634384 u going in less 8.023399741 u coming out is -0.001765357 u, about
    // -1.644 MeV; the 0.01 leaves room for both units.
    EXPECT_NEAR(ch.q, -1.644 - 0.429, 0.01);
  }
}

TEST(Reaction, QValueOfMagnitudeBelow1em12IsExactlyZero) {
  struct Case {
    double d;
    bool zero;
  };
  // With a + b = 3 and c = 1, d = 2 + 5e-13 gives a raw Q near -5e-13, which must become 0, while
  // 2 + 3e-12 gives about -3e-12 and must come back unrounded.
  for (const Case c : {Case{2 + 5e-13, true}, Case{2 - 5e-13, true}, Case{2, true},
                       Case{2 + 3e-12, false}, Case{2 - 3e-12, false}}) {
    SCOPED_TRACE(c.d - 2);
    const Masses m{1, 2, 1, c.d};
    const double raw = (m.b + m.a) - (m.d + m.c);
    if (c.zero) {
      EXPECT_EQ(q_value(m), 0.0);
    } else {
      EXPECT_EQ(q_value(m), raw);
      EXPECT_NE(raw, 0.0);
    }
  }
}

}  // namespace
}  // namespace tamsor
