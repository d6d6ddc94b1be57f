// The c.m. angle of C for a laboratory angle: both solutions inside a forward
// cone boosted back to the angle asked for, the whole c.m. range without a cone;
// and the search that decides trials from the closed form giving the bits of
// the search with every trial evaluated where the two could part (the random
// comparison on real reactions is tamsor_angle_search_comparison).
#include "engine/as_printed/lab_angle_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/as_printed/cone.h"
#include "engine/as_printed/rows.h"
#include "engine/frames.h"

namespace tamsor::printed {
namespace {

using namespace engine_test;

// Bit-for-bit agreement of every output of the two searches (NaN included).
void expect_same_bits(const CmFrame& f, double m_c, double edge, double entry) {
  const LabAngleSolution a = find_lab_angle(f, m_c, edge, entry);
  const LabAngleSolution b = detail::find_lab_angle_every_trial(f, m_c, edge, entry);
  const double fast[] = {a.lab_angle, a.cm_angle, a.k.c_par, a.k.d_par, a.k.perp, a.k.factor};
  const double every[] = {b.lab_angle, b.cm_angle, b.k.c_par, b.k.d_par, b.k.perp, b.k.factor};
  const char* names[] = {"lab angle of C", "c.m. angle", "c_par", "d_par", "perp", "factor"};
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(std::memcmp(&fast[k], &every[k], sizeof(double)), 0)
        << "entry " << entry << ", edge " << edge << ": " << names[k] << " " << fast[k]
        << ", every trial " << every[k];
}

TEST(LabAngleSearch, BothSolutionsOfAnAngleInsideTheConeBoostBackToIt) {
  struct Case {
    const char* name;
    double ma, mb, mc, md, t;
  };
  const Case cases[] = {
      {"p + 7Li -> n + 7Be at 1.9 MeV", kP, kA7, kN, kBe7, 1.9},
      {"7Li + p -> n + 7Be at 30 MeV", kA7, kP, kN, kBe7, 30.0},
      {"12C + p elastic at 100 MeV", 12 * kMevPerU, kP, 12 * kMevPerU, kP, 100.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Channel ch = channel(c.ma, c.mb, c.mc, c.md);
    const CmFrame f = frame_of(ch, c.t);
    const Invariant x = invariant(ch, c.t);
    const Cone cone = find_cone(ch, f);
    ASSERT_EQ(cone.kind, ConeKind::forward);
    for (double frac : {0.1, 0.5, 0.9, 0.999}) {
      const double angle = frac * cone.half_angle;
      SCOPED_TRACE(angle);
      const LabAngleSolution fwd = find_lab_angle(f, c.mc, cone.cm_edge, angle);
      const LabAngleSolution bwd = find_lab_angle(f, c.mc, cone.cm_edge, angle - 180);
      EXPECT_LT(fwd.cm_angle / kDeg, x.edge());
      EXPECT_GT(bwd.cm_angle / kDeg, x.edge());
      EXPECT_NEAR(x.lab_angle(x.ec, fwd.cm_angle), angle, 1e-6);
      EXPECT_NEAR(x.lab_angle(x.ec, bwd.cm_angle), angle, 1e-6);
      EXPECT_NEAR(fwd.lab_angle, x.lab_angle(x.ec, fwd.cm_angle), 1e-7);
      EXPECT_NEAR(bwd.lab_angle, x.lab_angle(x.ec, bwd.cm_angle), 1e-7);
      // The components are those of the c.m. angle returned.
      const Components k = components_at(f, bwd.cm_angle, c.mc * c.mc);
      EXPECT_EQ(bwd.k.perp, k.perp);
      EXPECT_EQ(bwd.k.c_par, k.c_par);
      EXPECT_EQ(bwd.k.d_par, k.d_par);
    }
  }
}

TEST(LabAngleSearch, ZeroDegreesIsCmAngleZeroForwardAndNearlyPiBackward) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const CmFrame f = frame_of(ch, 1.9);
  const Cone cone = find_cone(ch, f);
  for (double tiny : {0.0, 5e-6, 1e-5}) {
    SCOPED_TRACE(tiny);
    const LabAngleSolution s = find_lab_angle(f, kN, cone.cm_edge, tiny);
    EXPECT_EQ(s.cm_angle, 0);
    EXPECT_EQ(s.lab_angle, 0);
  }
  // The backward solution of 0 degrees is searched at 1e-5 degrees.
  const LabAngleSolution back = find_lab_angle(f, kN, cone.cm_edge, -180);
  EXPECT_NEAR(invariant(ch, 1.9).lab_angle(invariant(ch, 1.9).ec, back.cm_angle), 1e-5, 1e-7);
  EXPECT_GT(back.cm_angle / kDeg, 179);
}

TEST(LabAngleSearch, WithoutAConeTheForwardSearchCoversTheWholeCmRange) {
  const Channel ch = channel(2000, 10000, 1000, 10990);
  const CmFrame f = frame_of(ch, 10);
  const Invariant x = invariant(ch, 10);
  const Cone cone = find_cone(ch, f);
  ASSERT_EQ(cone.kind, ConeKind::none);
  for (double edge : {search_edge(ch, cone), 180.0}) {
    for (double angle : {20.0, 90.0, 150.0, 179.0}) {
      SCOPED_TRACE(angle);
      const LabAngleSolution s = find_lab_angle(f, 1000, edge, angle);
      EXPECT_NEAR(x.lab_angle(x.ec, s.cm_angle), angle, 1e-6);
    }
  }
}

TEST(LabAngleSearch, SameBitsOnBothSidesAtTheEdgesOfTheTargetsAndBeyondReach) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const CmFrame f = frame_of(ch, 1.9);
  const Cone cone = find_cone(ch, f);
  const double phi = cone.half_angle;
  ASSERT_GT(phi, 40);
  ASSERT_LT(phi, 50);
  const std::vector<double> entries = {
      30, -150, 10, -170,                            // inside the cone, both sides
      1e-5, 0.99999e-5, 1.00001e-5, 0, 5e-6,         // at and below 1e-5 degrees
      -180, -180 + 1e-6, 180 - 1e-5 - 180,           // backward solutions of nearly 0
      phi - 1e-7, phi - 1e-7 - 180, phi - 1e-3,      // next to the cone edge
      phi, phi - 180, std::nextafter(phi, 100.0),    // at the edge
      phi + 1, phi + 1 - 180, 90, -90, 120, -60,     // beyond the reach of the side
      180, 179.99999, 200, -200,                     // clamped to 179.99999
  };
  // The cone's own edge, and a forward bracket reaching past it.
  for (double edge : {cone.cm_edge, 180.0})
    for (double e : entries) expect_same_bits(f, kN, edge, e);
  // A target beyond the half angle walks the forward search to the cone edge.
  const LabAngleSolution beyond = detail::find_lab_angle_every_trial(f, kN, cone.cm_edge, phi + 1);
  EXPECT_NEAR(beyond.cm_angle / kDeg, cone.cm_edge, 1e-6);
}

TEST(LabAngleSearch, SameBitsWithoutAConeOverTheWholeCmRange) {
  const Channel ch = channel(2000, 10000, 1000, 10990);
  const CmFrame f = frame_of(ch, 10);
  for (double e : {20.0, 90.0, 150.0, 179.0, 179.9999, 179.99999, 180.0, -30.0, -179.0})
    expect_same_bits(f, 1000, 180, e);
  // The edge the cone search leaves without a cone.
  for (double e : {20.0, 179.99998, 179.99999, -1e-6}) expect_same_bits(f, 1000, 179.99999, e);
}

TEST(LabAngleSearch, SameBitsWhereTheForwardSearchBreaksNear180Degrees) {
  // Elastic scattering on a target heavier by a relative r: C moves in the c.m.
  // a hair faster than the c.m. system, g = beta / beta_C* ~ 1 - r, and c_par
  // changes sign at theta_0 = acos(-g), within 1.2e-6 rad of 180 degrees, where a
  // trial at 3.1415915 rad or more that sees the change ends the search.
  // (The energies keep the rounding of g below the r asked for.)
  struct Case {
    double t, r;
  };
  int broke = 0, searches = 0;
  for (const Case c : {Case{1000, 1.5e-15}, Case{1000, 1.2e-14}, Case{10, 5.5e-13},
                       Case{10, 6.6e-13}}) {
    SCOPED_TRACE(c.r);
    const Channel ch = channel(kP, kP * (1 + c.r), kP, kP * (1 + c.r));
    const CmFrame f = frame_of(ch, c.t);
    const Cone cone = find_cone(ch, f);
    // Masses within 1e-7 MeV: the hemisphere, with no c.m. edge of its own.
    ASSERT_EQ(cone.kind, ConeKind::hemisphere);
    const double edge = search_edge(ch, cone);
    ASSERT_EQ(edge, 180);
    const double theta_0 = std::acos(-f.cm_beta / f.out.c_cm_beta);
    ASSERT_GT(theta_0, 3.1415915);
    for (double e : {179.99999, 180.0, 179.9999, 179.999, 179.99, 179.9, 170.0, 135.0, 90.0}) {
      expect_same_bits(f, kP, edge, e);
      const LabAngleSolution s = detail::find_lab_angle_every_trial(f, kP, edge, e);
      broke += s.lab_angle != lab_angle_of_c(s.k.c_par, s.k.perp);
      ++searches;
    }
  }
  EXPECT_GT(broke, 3) << "of " << searches << " searches";
  // Equal masses: the hemisphere of elastic scattering, equal velocities exactly.
  const Channel equal = channel(kP, kP, kP, kP);
  const CmFrame f = frame_of(equal, 10);
  for (double e : {45.0, 89.9, 90.0, 120.0, 179.99999}) expect_same_bits(f, kP, 180, e);
}

TEST(LabAngleSearch, SameBitsWhenTheFrameGivesNanOrInfiniteComponents) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The lowest momentum with a frame: C (nearly) at rest in the c.m. system, or
  // the root of a rounding below zero.
  double lo = 0, hi = 2 * projectile_momentum(closed_threshold(kP, kA7, kN, kBe7), kP);
  while (std::nextafter(lo, hi) < hi) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (frame_at(ch.m, mid) ? hi : lo) = mid;
  }
  struct Spoiled {
    const char* name;
    CmFrame f;
    double edge;
  };
  const CmFrame good = frame_of(ch, 1.9);
  const double edge = find_cone(ch, good).cm_edge;
  const Spoiled frames[] = {
      {"momentum NaN", *frame_at(ch.m, nan), edge},
      {"momentum infinite", *frame_at(ch.m, inf), edge},
      {"at the threshold", *frame_at(ch.m, hi), edge},
      {"cone edge NaN", good, nan},
  };
  for (const auto& s : frames) {
    SCOPED_TRACE(s.name);
    for (double e : {30.0, -150.0, 1e-6, 179.99999, nan}) expect_same_bits(s.f, kN, s.edge, e);
  }
}

}  // namespace
}  // namespace tamsor::printed
