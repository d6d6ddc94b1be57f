// The frame of one energy: c.m. motion and the c.m. quantities of all four
// particles against the invariant (four-vector) forms, and no frame below the
// rest energies of C and D.
#include "engine/as_printed/cm_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/frames.h"

namespace tamsor::printed {
namespace {

using namespace engine_test;

TEST(CmFrame, MotionAndCmQuantitiesOfAllFourParticlesMatchTheInvariantForms) {
  struct Case {
    const char* name;
    double ma, mb, mc, md, t;
  };
  // Each t must lie above its reaction's threshold, or there is no frame to compare. For the
  // massless projectile that threshold is ((3096.9 + 938.272)^2 - 938.272^2) / (2 * 938.272),
  // about 8208 MeV, so 9000 clears it.
  const Case cases[] = {
      {"endothermic near threshold", kP, kA7, kN, kBe7, 1.9},
      {"endothermic inverse", kA7, kP, kN, kBe7, 20.0},
      {"exothermic light on heavy", 2000, 10000, 1000, 10990, 10.0},
      {"elastic heavy on light", 11178, 938.272, 11178, 938.272, 250.0},
      {"high energy", kP, kA7, kN, kBe7, 5000.0},
      {"photon projectile", 0, 938.272, 3096.9, 938.272, 9000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Masses m{c.ma, c.mb, c.mc, c.md};
    const auto frame = frame_at(m, projectile_momentum(c.t, c.ma));
    // An empty frame ends the whole test here, before the dereference below.
    ASSERT_TRUE(frame.has_value());
    const CmFrame& f = *frame;
    const Invariant x = invariant(c.ma, c.mb, c.mc, c.md, c.t);
    // The 1e-12 floor keeps the tolerance above zero when the expected value is zero or tiny.
    auto near = [](double got, double want) {
      EXPECT_NEAR(got, want, 1e-10 * std::fabs(want) + 1e-12);
    };
    near(f.lab_momentum, x.pa);
    // The target is at rest in the laboratory, so it adds only its rest energy.
    near(f.lab_total_energy, x.ea + c.mb);
    near(f.cm_energy, x.w);
    near(f.out.invariant_s, x.s);
    near(f.cm_beta, x.beta);
    near(f.cm_gamma, x.gamma);
    near(f.a_cm_energy, x.ea_cm);
    near(f.b_cm_energy, x.eb_cm);
    near(f.ab_cm_momentum, x.pab_cm);
    near(f.out.c_cm_energy, x.ec);
    near(f.out.d_cm_energy, x.ed);
    near(f.out.cd_cm_momentum, x.p);
    near(f.out.c_cm_beta, x.p / x.ec);
    near(f.out.d_cm_beta, x.p / x.ed);
    near(f.out.d_cm_gamma, x.ed / c.md);
    near(f.out.d_cm_beta_gamma, x.p / c.md);
    // Gamma and beta*gamma divide by the rest mass, which a massless C lacks; its beta, p / E,
    // needs no such guard.
    if (c.mc > 0) {
      near(f.out.c_cm_gamma, x.ec / c.mc);
      near(f.out.c_cm_beta_gamma, x.p / c.mc);
    }
  }
}

TEST(CmFrame, NoFrameBelowTheRestEnergiesOfCAndD) {
  const Masses m{kP, kA7, kN, kBe7};
  // This is a laboratory kinetic energy, so it is scaled first and then turned into the momentum
  // that frame_at takes.
  const double thr = closed_threshold(kP, kA7, kN, kBe7);
  EXPECT_FALSE(frame_at(m, projectile_momentum(0.99 * thr, m.a)).has_value());
  EXPECT_FALSE(frame_at(m, 0).has_value());
  const auto above = frame_at(m, projectile_momentum(1.0001 * thr, m.a));
  ASSERT_TRUE(above.has_value());
  EXPECT_GE(above->cm_energy, kN + kBe7);
  // Exothermic: every momentum has a frame, at rest too.
  EXPECT_TRUE(frame_at(Masses{2000, 10000, 1000, 10990}, 0).has_value());
}

TEST(CmFrame, ProjectileMomentumOfBothFormsIsTheRelativisticOne) {
  for (double t : {1e-6, 1.9, 250.0, 1e4}) {
    // This is (t + m)^2 - m^2 in factored form. At t = 1e-6 the difference of squares would cancel
    // nearly all digits and miss the 1e-14 tolerance.
    const double want = std::sqrt(t * (t + 2 * kP));
    EXPECT_NEAR(projectile_momentum(t, kP), want, 1e-14 * want);
    EXPECT_NEAR(series_momentum(t, kP), want, 1e-14 * want);
    // A massless projectile carries its energy as momentum.
    EXPECT_EQ(projectile_momentum(t, 0), t);
  }
}

}  // namespace
}  // namespace tamsor::printed
