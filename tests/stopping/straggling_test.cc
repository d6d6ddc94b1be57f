// Bohr's straggling against a hand value, SRIM's from its range straggling
// against a closed form, and a stack of layers with both, in quadrature.
#include "stopping/straggling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stopping/layer_stack.h"
#include "stopping/table_fixtures.h"

namespace tamsor::stopping {
namespace {

using fixtures::table_of;
using fixtures::zero;

// Protons through 0.5 mg/cm2 CD2, 3.00577203974e20 electrons per mg:
// Omega^2 = 4 pi (1.43996e-13 MeV cm)^2 x 1.50288601987e20 /cm2
//         = 12.5663706 x 2.07348480e-26 x 1.50288602e20 = 3.91594664e-5 MeV^2,
// Omega = 6.25775e-3 MeV.
TEST(Straggling, BohrsWidthAgainstAHandValue) {
  EXPECT_NEAR(bohr_sigma_mev(1, 3.00577203974259e20, 0.5), 6.2577525014244e-3, 1e-15);
  // Z^2 under the root: a charge of 50 gives 50 times the width.
  EXPECT_NEAR(bohr_sigma_mev(50, 3.00577203974259e20, 0.5), 50 * 6.2577525014244e-3, 1e-13);
}

// Constant stopping S and range straggling sigma_R = c E^m: E_out = E_in - S t,
// sigma_E = S sqrt(c^2 (E_in^2m - E_out^2m)).
TEST(Straggling, SrimWidthFromTheRangeStragglingOfTheTwoEnergies) {
  const double S = 0.2, c = 0.004, m = 1.6;
  StoppingTable t = table_of([&](double) { return S; }, zero, 0.1, 100, 1.3);
  for (StoppingRow& r : t.rows) r.longitudinal_straggling = c * std::pow(r.energy_mev, m);
  const StoppingFor s = std::get<StoppingFor>(stopping_for(t, {1, 1}));
  const Passage p = std::get<Passage>(pass_through(s, 20, 30));
  ASSERT_NEAR(p.energy_out_mev, 14, 1e-12);
  const double by_hand = S * std::sqrt(c * c * (std::pow(20, 2 * m) - std::pow(14, 2 * m)));
  EXPECT_NEAR(std::get<double>(srim_sigma_mev(s, p)), by_hand, 1e-12 * by_hand);
  // A table without the column names no SRIM width.
  for (StoppingRow& r : t.rows) r.longitudinal_straggling.reset();
  EXPECT_TRUE(std::holds_alternative<LossError>(srim_sigma_mev(s, p)));
}

// A range straggling made by Bohr's law itself: with constant stopping S,
// sigma_R^2(E) = integral of K / S^3 dE = K E / S^3, K = dOmega^2/dx. Its
// energy width over any path is Bohr's, sqrt(K t), for the table's own
// nuclide and for a heavier or a lighter one of its Z at equal velocity.
TEST(Straggling, SrimWidthFromABohrColumnIsBohrsForEveryNuclideOfTheZ) {
  const double S = 0.05, n_e = 3e20;
  const double K = bohr_sigma_mev(2, n_e, 1) * bohr_sigma_mev(2, n_e, 1);
  StoppingTable t = table_of([&](double) { return S; }, zero, 0.1, 200, 1.2, 2, 4);
  for (StoppingRow& r : t.rows)
    r.longitudinal_straggling = std::sqrt(K * r.energy_mev / (S * S * S));
  for (double mass : {4.0, 3.0, 6.0}) {
    const StoppingFor s = std::get<StoppingFor>(stopping_for(t, {2, mass}));
    const Passage p = std::get<Passage>(pass_through(s, 40, 0.8));
    EXPECT_NEAR(std::get<double>(srim_sigma_mev(s, p)), bohr_sigma_mev(2, n_e, 0.8),
                1e-9 * bohr_sigma_mev(2, n_e, 0.8))
        << mass << " u";
  }
}

// Two layers of constant stopping crossed at 30 degrees through a target
// tilted by 30 degrees the other way: each path is t / cos 60.
TEST(Straggling, StackLosesLayerByLayerAndAddsWidthsInQuadrature) {
  const StoppingTable a = table_of([](double) { return 0.1; }, zero, 0.1, 100, 1.5);
  StoppingTable b = table_of([](double) { return 0.3; }, zero, 0.1, 100, 1.5);
  for (StoppingRow& r : b.rows) r.longitudinal_straggling = 0.01 * r.energy_mev;
  const StoppingFor sa = std::get<StoppingFor>(stopping_for(a, {1, 1}));
  const StoppingFor sb = std::get<StoppingFor>(stopping_for(b, {1, 1}));
  std::vector<Crossing> layers{{{"target", 2, 3e20, -30}, sa, StragglingModel::bohr},
                               {{"foil", 5, 0, -30}, sb, StragglingModel::srim_table}};
  const StackPassage p = std::get<StackPassage>(through_layers(layers, 10, 30, 0));
  ASSERT_EQ(p.layers.size(), 2u);
  EXPECT_NEAR(p.layers[0].energy_out_mev, 10 - 0.1 * 4, 1e-12);
  EXPECT_NEAR(p.energy_out_mev, 10 - 0.1 * 4 - 0.3 * 10, 1e-12);
  const double bohr = bohr_sigma_mev(1, 3e20, 4);
  const double srim = 0.3 * std::sqrt(0.01 * 0.01 * (9.6 * 9.6 - 6.6 * 6.6));
  EXPECT_NEAR(p.layers[0].straggling_sigma_mev, bohr, 1e-15);
  EXPECT_EQ(p.layers[1].straggling, StragglingModel::srim_table);
  EXPECT_NEAR(p.layers[1].straggling_sigma_mev, srim, 1e-12);
  EXPECT_NEAR(p.straggling_sigma_mev, std::sqrt(bohr * bohr + srim * srim), 1e-12);
  // Back through both layers from the energy measured behind them.
  EXPECT_NEAR(std::get<double>(energy_before_layers(layers, p.energy_out_mev, 30, 0)), 10, 1e-11);

  // Stopped in the foil: the passage ends there, with the depth in it.
  const StackPassage stopped = std::get<StackPassage>(through_layers(layers, 3, 30, 0));
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.stopped_in, 1u);
  EXPECT_EQ(stopped.energy_out_mev, 0);
  EXPECT_NEAR(stopped.layers[1].stop_depth_mg_cm2, std::get<double>(range_of(sb, 2.6)), 1e-12);

  // Bohr's model for a layer with no electrons per mg, a path parallel to a
  // layer: refused, naming the layer.
  layers[1].straggling = StragglingModel::bohr;
  EXPECT_NE(std::get<LossError>(through_layers(layers, 10, 30, 0)).message.find("foil"),
            std::string::npos);
  EXPECT_NE(std::get<LossError>(through_layers(layers, 10, 60, 0)).message.find("parallel"),
            std::string::npos);
}

}  // namespace
}  // namespace tamsor::stopping
