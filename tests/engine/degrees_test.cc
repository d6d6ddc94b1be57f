// Sines and cosines in degrees: exact at whole multiples of 90, otherwise the
// sine and cosine of the angle in radians; reduced in degrees, the digits kept
// near a multiple of 90, against sin and cos of the angle at 50 digits.
#include "engine/degrees.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/reaction.h"

namespace tamsor {
namespace {

TEST(Degrees, WholeMultiplesOf90AreExactAndNeverNegativeZero) {
  for (int k = -8; k <= 8; ++k) {
    const double deg = 90.0 * k;
    const int q = ((k % 4) + 4) % 4;
    const double want_sin[4] = {0, 1, 0, -1}, want_cos[4] = {1, 0, -1, 0};
    EXPECT_EQ(sin_deg(deg), want_sin[q]) << deg;
    EXPECT_EQ(cos_deg(deg), want_cos[q]) << deg;
    EXPECT_EQ(sin_deg_reduced(deg), want_sin[q]) << deg;
    EXPECT_EQ(cos_deg_reduced(deg), want_cos[q]) << deg;
    EXPECT_FALSE(std::signbit(sin_deg(deg)) && sin_deg(deg) == 0) << deg;
    EXPECT_FALSE(std::signbit(cos_deg(deg)) && cos_deg(deg) == 0) << deg;
  }
}

// The references: mpmath at 50 digits, sin and cos of (the double) deg * pi / 180.
TEST(Degrees, NearAMultipleOf90TheDigitsAreKept) {
  struct Case {
    double deg, sin, cos;
  };
  for (const Case& c : {Case{89.999, 0.99999999984769129011, 0.000017453292519140536418},
                        Case{179.999, 0.000017453292519140536418, -0.99999999984769129011},
                        Case{90.001, 0.99999999984769129011, -0.000017453292519140536418},
                        Case{135.5, 0.70090926429985090017, -0.71325044915418157514}}) {
    EXPECT_NEAR(sin_deg_reduced(c.deg), c.sin, 4e-16 * std::fabs(c.sin)) << c.deg;
    EXPECT_NEAR(cos_deg_reduced(c.deg), c.cos, 4e-16 * std::fabs(c.cos)) << c.deg;
  }
  // Every other angle: sin and cos of the angle in radians, as they always
  // were, bit for bit (near 90 the radians lose 1e-11 of the cosine).
  for (double deg : {30.0, 44.9, 89.999, 135.5, 179.999, 270.5, -60.0}) {
    EXPECT_EQ(sin_deg(deg), std::sin(deg * rad_per_deg)) << deg;
    EXPECT_EQ(cos_deg(deg), std::cos(deg * rad_per_deg)) << deg;
  }
  EXPECT_GT(std::fabs(cos_deg(89.999) - 0.000017453292519140536418), 1e-13 * 1.7e-5);
}

TEST(Degrees, ThePartnerAndTheHalfAngleOfAnExactAngleStayExact) {
  const CmAngle zero = cm_angle_deg(0), back = opposite(zero);
  EXPECT_EQ(back.deg, 180);
  EXPECT_EQ(back.sin, 0);
  EXPECT_EQ(back.cos, -1);
  EXPECT_EQ(back.sin_half, 1);
  EXPECT_EQ(back.cos_half, 0);
  const CmAngle edge = cm_angle_of_half(1, 0);  // the hemisphere's edge, 180 degrees
  EXPECT_EQ(edge.sin, 0);
  EXPECT_EQ(edge.cos, -1);
  const CmAngle a = cm_angle_deg(120), b = opposite(a);
  EXPECT_EQ(b.deg, 60);
  EXPECT_EQ(b.sin, a.sin);
  EXPECT_EQ(b.cos, -a.cos);
  // An angle in radians goes to pi - rad, as the lab-angle solutions always did.
  EXPECT_EQ(opposite(cm_angle_rad(1.0)).rad, 3.141592653589793 - 1.0);
}

}  // namespace
}  // namespace tamsor
