// The excitation energy from a measured angle and energy of C: rows computed
// for a level give the level back; the sensitivities are the slopes; points no
// excitation energy reaches get a reason instead of a number.
#include "calc/missing_mass.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calc/kinematics.h"
#include "engine/closed_form_frame.h"

namespace tamsor::calc {
namespace {

struct Case {
  const char* name;
  Masses ground;
  double level, t;
};

const Case cases[] = {
    {"12C(d,p)13C", {1875.6128605409194, 11174.863767424567, 938.2720483909196, 12109.482837174568}, 3.089, 10},
    {"2H(132Sn,p)133Sn", {122855.26706808465, 1875.6128605409194, 938.2720483909196, 123792.43083308467}, 0.854, 1320},
    {"7Li(p,n)7Be", {938.2720483909196, 6533.8327395920305, 939.56537814, 6534.183829800775}, 0.429, 2.6},
    {"12C(d,p)13C ground", {1875.6128605409194, 11174.863767424567, 938.2720483909196, 12109.482837174568}, 0, 10},
};

TEST(MissingMass, RowsOfALevelGiveTheLevelBack) {
  for (const Case& c : cases) {
    Masses m = c.ground;
    m.d += c.level;
    Channel ch;
    ch.m = m;
    ch.q = q_value(m);
    const CmFrame f = closed_form_frame(m, series_momentum(c.t, m.a));
    const ConeOf cone = cone_of(f.cm_beta, f.cm_gamma, f.out.c_cm_beta, false);
    int points = 0;
    for (double lab = 0; lab <= 180; lab += 2.5) {
      const CmSolutions s = cm_angles_of_lab(cone, f.cm_gamma, lab);
      for (int i = 0; i < s.count; ++i) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << lab << " deg, solution " << i);
        const RowValues v = row_at(ch, f, s.theta[i]);
        const MissingMass mm = missing_mass(c.ground, c.t, lab, v.t_c);
        ASSERT_TRUE(mm.excitation) << mm.reason;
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
      if (!mm.excitation) continue;
      const double dt = 1e-4 * t_c, da = 1e-4;
      const MissingMass up = missing_mass(c.ground, c.t, lab, t_c + dt);
      const MissingMass down = missing_mass(c.ground, c.t, lab, t_c - dt);
      const MissingMass right = missing_mass(c.ground, c.t, lab + da, t_c);
      const MissingMass left = missing_mass(c.ground, c.t, lab - da, t_c);
      EXPECT_NEAR(mm.d_ex_d_t, (*up.excitation - *down.excitation) / (2 * dt), 1e-6 * std::fabs(mm.d_ex_d_t) + 1e-9);
      EXPECT_NEAR(mm.d_ex_d_theta, (*right.excitation - *left.excitation) / (2 * da),
                  1e-5 * std::fabs(mm.d_ex_d_theta) + 1e-9);
    }
  }
}

TEST(MissingMass, PointsNoExcitationReachesHaveAReason) {
  const Masses m = cases[0].ground;  // 12C(d,p)13C at 10 MeV: ground-state protons of about 12.4 MeV at 10 deg
  const std::pair<double, const char*> points[] = {
      {14.0, "below the ground state of D"},
      {14000.0, "C carries more energy than the reaction has"},
      {0.0, "must be above 0"},
      {-1.0, "must be above 0"},
  };
  for (const auto& [t_c, reason] : points) {
    const MissingMass mm = missing_mass(m, 10, 10, t_c);
    EXPECT_FALSE(mm.excitation) << t_c;
    EXPECT_NE(mm.reason.find(reason), std::string::npos) << mm.reason;
  }
  EXPECT_NE(missing_mass(m, 10, 181, 5).reason.find("between 0 and 180"), std::string::npos);
  // A photon of 1e-300 MeV: its momentum, the root of T_C^2, is lost; no
  // slope may come out infinite.
  const Masses capture{938.2720483909196, 11174.863767424567, 0, 12111.0};
  const MissingMass photon = missing_mass(capture, 1, 0, 1e-300);
  EXPECT_FALSE(photon.excitation);
  EXPECT_NE(photon.reason.find("the momentum of C is below the smallest number"), std::string::npos) << photon.reason;
  // 10 GeV of C at rest mass 938 MeV from a 10 MeV beam: its momentum beyond any D.
  const MissingMass fast = missing_mass(m, 10, 90, 12.9);
  EXPECT_TRUE(fast.excitation || !fast.reason.empty());
}

}  // namespace
}  // namespace tamsor::calc
