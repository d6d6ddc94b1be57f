// The Ex resolution budget, each term against a calculation of its own in
// long double: closed-form two-body kinematics, constant stopping by hand,
// the derivatives by central differences, the thickness by the midpoint rule
// on many depths; and the total in quadrature.
#include "target/resolution_budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/exact_channels.h"
#include "setups.h"

namespace tamsor::target {
namespace {

using namespace exact_test;
using namespace test;
using L = long double;

const L pi = std::numbers::pi_v<long double>;

// The kinetic energy of C at lab angle theta for a projectile of kinetic
// energy t on B at rest, D of rest energy md: E_tot E_C - p_A p_C cos = A,
// A = (s + m_C^2 - m_D^2) / 2, the root with the larger p_C.
L t_c_of(L ma, L mb, L mc, L md, L t, L theta_deg) {
  const L e = t + ma + mb, pa = std::sqrt(t * (t + 2 * ma)), c = std::cos(theta_deg * pi / 180);
  const L s = e * e - pa * pa, a = (s + mc * mc - md * md) / 2;
  const L den = e * e - pa * pa * c * c;
  const L pc = (a * pa * c + e * std::sqrt(a * a - mc * mc * den)) / den;
  return std::sqrt(pc * pc + mc * mc) - mc;
}

// Ex = sqrt((E_tot - E_C)^2 - |p_A - p_C|^2) - m_D(ground).
L ex_of(L ma, L mb, L mc, L md0, L t, L theta_deg, L tc) {
  const L e = t + ma + mb - tc - mc, pa2 = t * (t + 2 * ma), pc2 = tc * (tc + 2 * mc);
  const L c = std::cos(theta_deg * pi / 180);
  return std::sqrt(e * e - (pa2 + pc2 - 2 * std::sqrt(pa2 * pc2) * c)) - md0;
}

// 12C(d,p)13C to 3.089 MeV at 12 MeV; a 1 mg/cm2 CD2 target across the beam,
// the reaction assumed in its middle; constant stopping: the beam 0.08,
// protons 0.03 in the target and 0.04 in a 0.5 mg/cm2 dead layer facing it.
TEST(ResolutionBudget, EachTermAgainstItsOwnCalculation) {
  const L ma = kD, mb = kC12, mc = kP, md0 = kC13, md = kC13 + 3.089;
  const L t0 = 12, thick = 1, f0 = 0.5, sb = 0.08, sc = 0.03, sdl = 0.04, dl = 0.5;
  const L dead_electrons = 3e20;
  const auto beam = constant_table(0.08, 1, 2.014), p = constant_table(0.03, 1, 1.007),
             p_dead = constant_table(0.04, 1, 1.007);
  target::Setup setup;
  setup.target.layer = {"CD2", 1, cd2_electrons_per_mg, 0};
  setup.target.beam = ready(*beam);
  setup.target.c = ready(*p);
  setup.depth = ReactionDepth::middle();
  setup.layers = {{{"dead layer", 0.5, 3e20, 0}, Placement::facing, ready(*p_dead), std::nullopt}};
  BudgetInputs in;
  in.beam_energy_sigma_mev = 0.02;
  in.beam_divergence_sigma_deg = 0.1;
  in.detector_angle_sigma_deg = 0.3;
  in.detector_energy_sigma_mev = 0.025;
  const std::vector<double> angles{20, 60, 120};
  const std::vector<BudgetRow> rows = value(resolution_budget(
      channel(kD, kC12, kP, kC13 + 3.089), {kD, kC12, kP, kC13}, setup, 12, angles, in));
  ASSERT_EQ(rows.size(), 3u);

  const L e2 = 1.43996e-13L, bohr = 4 * pi * e2 * e2;
  for (const BudgetRow& row : rows) {
    const L th = row.lab_angle_deg;
    SCOPED_TRACE(testing::Message() << th << " deg");
    ASSERT_FALSE(row.error) << *row.error;
    // Across the beam C leaves through the back face forward, the front backward.
    auto path_c = [&](L f, L angle) {
      const L c = std::cos(angle * pi / 180);
      return (c > 0 ? 1 - f : f) * thick / std::fabs(c);
    };
    auto beam_at = [&](L e, L f) { return e - sb * f * thick; };
    // The measured energy of an event at depth f, and the Ex reconstructed
    // from it with the beam and the paths of the assumed depth f0.
    auto measured = [&](L e, L f, L angle) {
      return t_c_of(ma, mb, mc, md, beam_at(e, f), angle) - sc * path_c(f, angle) - sdl * dl;
    };
    auto reconstructed = [&](L e, L angle, L t_meas) {
      return ex_of(ma, mb, mc, md0, beam_at(e, f0), angle, t_meas + sc * path_c(f0, angle) + sdl * dl);
    };
    const L tm = measured(t0, f0, th);
    const L tv = tm + sc * path_c(f0, th) + sdl * dl;
    EXPECT_NEAR(row.c_energy_at_detector_mev, tm, 1e-10);
    EXPECT_NEAR(row.c_energy_at_vertex_mev, tv, 1e-10);

    const L h = 1e-4L;
    const L d_beam = (reconstructed(t0 + h, th, tm) - reconstructed(t0 - h, th, tm)) / (2 * h);
    const L d_kin = (ex_of(ma, mb, mc, md0, beam_at(t0, f0), th + h, tv) -
                     ex_of(ma, mb, mc, md0, beam_at(t0, f0), th - h, tv)) / (2 * h);
    const L d_angle = (reconstructed(t0, th + h, tm) - reconstructed(t0, th - h, tm)) / (2 * h);
    const L d_t = (reconstructed(t0, th, tm + h) - reconstructed(t0, th, tm - h)) / (2 * h);
    // The spread over a uniform depth, midpoint rule on 20000 depths.
    const int n = 20000;
    L sum = 0, sum_sq = 0;
    for (int k = 0; k < n; ++k) {
      const L ex = reconstructed(t0, th, measured(t0, (k + 0.5L) / n, th));
      sum += ex;
      sum_sq += ex * ex;
    }
    const L mean = sum / n, thickness = std::sqrt(sum_sq / n - mean * mean);
    const L sigma_beam = std::sqrt(bohr * cd2_electrons_per_mg * f0 * thick);
    const L sigma_c = std::sqrt(bohr * (cd2_electrons_per_mg * path_c(f0, th) + dead_electrons * dl));

    struct Expected {
      BudgetTerm term;
      L sigma, tolerance;
    };
    L sum_of_squares = 0;
    for (const Expected& x :
         {Expected{BudgetTerm::beam_energy, std::fabs(d_beam) * 0.02L, 1e-7},
          Expected{BudgetTerm::beam_divergence, std::fabs(d_kin) * 0.1L, 1e-7},
          Expected{BudgetTerm::detector_angle, std::fabs(d_angle) * 0.3L, 1e-7},
          Expected{BudgetTerm::detector_energy, std::fabs(d_t) * 0.025L, 1e-7},
          Expected{BudgetTerm::target_thickness, thickness, 1e-5},
          Expected{BudgetTerm::beam_straggling, std::fabs(d_beam) * sigma_beam, 1e-7},
          Expected{BudgetTerm::c_straggling, std::fabs(d_t) * sigma_c, 1e-7}}) {
      EXPECT_NEAR(row.term(x.term), static_cast<double>(x.sigma),
                  static_cast<double>(x.tolerance * x.sigma))
          << budget_term_name(x.term);
      sum_of_squares += x.sigma * x.sigma;
    }
    const L total = std::sqrt(sum_of_squares);
    EXPECT_NEAR(row.total_sigma_mev, static_cast<double>(total), 1e-6 * static_cast<double>(total));
    EXPECT_NEAR(row.total_fwhm_mev, static_cast<double>(2 * std::sqrt(2 * std::log(2.0L)) * total),
                2.4e-6 * static_cast<double>(total));
  }
}

// Inside a cone each solution gets its own row and its own budget; an angle
// beyond the cone, and a C that stops at some depth of a thick target, get a
// row that says why, and no terms.
TEST(ResolutionBudget, RowsPerSolutionAndRowsThatSayWhy) {
  const auto beam = constant_table(0.5, 6, 12.0), c13 = power_table(40.0, 6, 13.0);
  target::Setup setup;
  setup.target.layer = {"CD2", 0.5, cd2_electrons_per_mg, 0};
  setup.target.beam = ready(*beam);
  setup.target.c = ready(*c13);
  const Channel ch = channel(kC12, kD, kC13, kP);
  const std::vector<double> angles{2, 30};
  const std::vector<BudgetRow> rows =
      value(resolution_budget(ch, ch.m, setup, 120, angles, BudgetInputs{}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].branch, Branch::forward);
  EXPECT_EQ(rows[1].branch, Branch::backward);
  for (int i : {0, 1}) {
    ASSERT_FALSE(rows[i].error) << *rows[i].error;
    EXPECT_GT(rows[i].term(BudgetTerm::target_thickness), 0);
    EXPECT_GT(rows[i].term(BudgetTerm::beam_straggling), 0);
  }
  EXPECT_NE(rows[0].term(BudgetTerm::target_thickness), rows[1].term(BudgetTerm::target_thickness));
  ASSERT_TRUE(rows[2].error);
  EXPECT_NE(rows[2].error->find("outside the cone"), std::string::npos);

  // Protons of 12C(d,p) at 150 degrees through 200 mg/cm2 leave through the
  // front: from the back part of the target they do not get out.
  const auto d_beam = constant_table(0.01, 1, 2.014), p = power_table(0.25, 1, 1.007);
  setup.target.layer.areal_density_mg_cm2 = 200;
  setup.target.beam = ready(*d_beam);
  setup.target.c = ready(*p);
  setup.depth = ReactionDepth::front();
  const std::vector<double> back{150};
  const std::vector<BudgetRow> thick = value(
      resolution_budget(channel(kD, kC12, kP, kC13), {kD, kC12, kP, kC13}, setup, 12, back, BudgetInputs{}));
  ASSERT_EQ(thick.size(), 1u);
  ASSERT_TRUE(thick[0].error);
  EXPECT_NE(thick[0].error->find("target thickness: at the depth fraction"), std::string::npos)
      << *thick[0].error;
}

}  // namespace
}  // namespace tamsor::target
