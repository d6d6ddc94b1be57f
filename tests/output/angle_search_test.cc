// The laboratory-angle search that decides trials from the closed form gives the
// bits of the search as written in the cases where the two could part: targets
// at and below 1e-5 degrees, the backward side, angles beyond the reach of a
// side, the cone edge, the break near 180 degrees, a state without a cone and
// states that give NaN components. (The comparison on random real reactions is
// tamsor_angle_search_comparison.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "output/angle_finding.h"
#include "output/angle_search.h"
#include "state/state.h"
#include "support/invented_reaction.h"

namespace tamsor {
namespace {

using namespace test_support;

struct Row {
  double lab, cm, c_par, d_par, perp;
};

// The records of one energy of A + B -> C + D at projectile energy t; the cone
// edge and half angle of the closed form, or none.
void energy(double ma, double mb, double mc, double md, double t, bool cone = true) {
  reset_state();
  blank.rad_per_deg = std::atan(1.0) * 4 / 180;
  blank.mass_mev(1) = ma, blank.mass_mev(2) = mb, blank.mass_mev(3) = mc, blank.mass_mev(4) = md;
  double ea = t + ma, pa = std::sqrt(t * (t + 2 * ma));
  double s = ma * ma + mb * mb + 2 * mb * ea, w = std::sqrt(s);
  double lambda = (s - (mc + md) * (mc + md)) * (s - (mc - md) * (mc - md));
  double p = std::sqrt(lambda) / (2 * w);
  double ec = (s + mc * mc - md * md) / (2 * w), ed = (s + md * md - mc * mc) / (2 * w);
  allgdt.q_value = (ma + mb) - (mc + md);
  allgdt.cm_beta = pa / (ea + mb);
  allgdt.cm_gamma = (ea + mb) / w;
  allgdt.cd_cm_momentum = p;
  allgdt.c_cm_beta = p / ec;
  allgdt.d_cm_beta = p / ed;
  double bc = p / ec, beta = allgdt.cm_beta;
  blank.cone_cm_angle = cone ? std::acos(-bc / beta) / kDeg : 180;
  blank.cone_half_angle =
      cone ? std::atan(bc / (allgdt.cm_gamma * std::sqrt(beta * beta - bc * bc))) / kDeg : 180;
}

Row fast(double entry) {
  Row r;
  search_lab_angle(entry, r.lab, r.cm, r.c_par, r.d_par, r.perp);
  return r;
}
Row as_written(double entry) {
  Row r;
  search_lab_angle_as_written(entry, r.lab, r.cm, r.c_par, r.d_par, r.perp);
  return r;
}

// Bit-for-bit agreement of every output of the row (NaN included).
void expect_same_row(double entry) {
  Row f = fast(entry), w = as_written(entry);
  const char* names[] = {"lab angle of C", "c.m. angle", "c_par", "d_par", "perp"};
  const double* fv = &f.lab;
  const double* wv = &w.lab;
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(std::memcmp(fv + k, wv + k, sizeof(double)), 0)
        << "entry " << entry << ": " << names[k] << " " << fv[k] << ", as written " << wv[k];
}

TEST(AngleSearch, SameBitsOnBothSidesAtTheEdgesOfTheTargetsAndBeyondReach) {
  energy(kP, kA7, kN, kBe7, 1.9);
  const double phi = blank.cone_half_angle;
  ASSERT_GT(phi, 40);
  ASSERT_LT(phi, 50);
  const std::vector<double> entries = {
      30, -150, 10, -170,                              // inside the cone, both sides
      1e-5, 0.99999e-5, 1.00001e-5, 0, 5e-6,         // at and below 1e-5 degrees
      -180, -180 + 1e-6, 180 - 1e-5 - 180,           // backward solutions of nearly 0
      phi - 1e-7, phi - 1e-7 - 180, phi - 1e-3,      // next to the cone edge
      phi, phi - 180, std::nextafter(phi, 100.0),    // at the edge
      phi + 1, phi + 1 - 180, 90, -90, 120, -60,     // beyond the reach of the side
      180, 179.99999, 200, -200,                      // clamped to 179.99999
  };
  for (double e : entries) expect_same_row(e);
  blank.cone_cm_angle = 180;  // a forward bracket reaching past the cone edge
  for (double e : entries) expect_same_row(e);
  energy(kP, kA7, kN, kBe7, 1.9);
  // A target beyond the half angle walks the forward search to the cone edge.
  Row beyond = as_written(phi + 1);
  EXPECT_NEAR(beyond.cm / kDeg, blank.cone_cm_angle, 1e-6);
}

TEST(AngleSearch, SameBitsWithoutConeOverTheWholeCmRange) {
  energy(2000, 10000, 1000, 10990, 10, false);
  for (double e : {20.0, 90.0, 150.0, 179.0, 179.9999, 179.99999, 180.0, -30.0, -179.0})
    expect_same_row(e);
  blank.cone_cm_angle = 179.99999;  // as the cone search leaves it without a cone
  for (double e : {20.0, 179.99998, 179.99999, -1e-6}) expect_same_row(e);
}

TEST(AngleSearch, SameBitsWhereTheForwardSearchBreaksNear180Degrees) {
  // C's velocity in the c.m. a hair above the c.m. velocity: c_par changes sign
  // at theta_0 within 1.2e-6 rad of 180 degrees, where a trial at 3.1415915 rad
  // or more that sees the change ends the search. theta_0 just above 3.1415915
  // lets a trial below it, decided without evaluation, come right before the
  // breaking trial.
  int broke = 0, entries = 0;
  for (double theta_0 : {3.1415926, 3.14159251, 3.14159160, 3.141591505}) {
    energy(kP, kP, kP, kP, 10, false);
    allgdt.c_cm_beta = allgdt.cm_beta / -std::cos(theta_0);
    for (double e : {179.99999, 180.0, 179.9999, 179.999, 179.99, 179.9, 170.0, 135.0, 90.0}) {
      expect_same_row(e);
      Row w = as_written(e);
      broke += w.lab != lab_angle_of_c(w.c_par, w.perp);
      ++entries;
    }
  }
  EXPECT_GT(broke, 3) << "of " << entries << " searches";
  // Equal velocities exactly: the hemisphere of elastic scattering of equal masses.
  energy(kP, kP, kP, kP, 10, false);
  for (double e : {45.0, 89.9, 90.0, 120.0, 179.99999}) expect_same_row(e);
}

TEST(AngleSearch, SameBitsWhenTheStateGivesNanComponents) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Spoil {
    const char* name;
    void (*apply)();
  };
  const Spoil spoils[] = {
      {"c.m. gamma NaN", [] { allgdt.cm_gamma = std::numeric_limits<double>::quiet_NaN(); }},
      {"C at rest in the c.m.", [] { allgdt.c_cm_beta = 0; }},
      {"cone edge NaN", [] { blank.cone_cm_angle = std::numeric_limits<double>::quiet_NaN(); }},
      {"c.m. velocity infinite", [] { allgdt.cm_beta = std::numeric_limits<double>::infinity(); }},
  };
  for (const auto& s : spoils) {
    SCOPED_TRACE(s.name);
    energy(kP, kA7, kN, kBe7, 1.9);
    s.apply();
    for (double e : {30.0, -150.0, 1e-6, 179.99999, nan}) expect_same_row(e);
  }
}

TEST(AngleSearch, FndangUsesTheSearchForLaboratoryAnglesOnly) {
  energy(kP, kA7, kN, kBe7, 1.9);
  Row f;
  fndang(-150, f.lab, 0, f.cm, f.c_par, f.d_par, f.perp);
  Row w = as_written(-150);
  EXPECT_EQ(f.cm, w.cm);
  EXPECT_EQ(f.lab, w.lab);
  fndang(60, f.lab, 1, f.cm, f.c_par, f.d_par, f.perp);  // a c.m. angle: no search
  EXPECT_EQ(f.cm, 60 * blank.rad_per_deg);
}

}  // namespace
}  // namespace tamsor
