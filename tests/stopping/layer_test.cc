// Layers: thicknesses into areal densities, the path through a tilted layer,
// the electrons per mg of a material.
#include "stopping/layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tamsor::stopping {
namespace {

double deg(double d) { return d * std::numbers::pi / 180; }

TEST(Layer, ThicknessBecomesAnArealDensity) {
  StoppingTable si;
  si.density_g_cm3 = 2.3212;
  struct Case {
    Thickness t;
    std::optional<double> density;
    double mg_cm2;
  };
  for (const Case& c : {Case{{0.5, ThicknessUnit::mg_cm2}, std::nullopt, 0.5},
                        Case{{500, ThicknessUnit::ug_cm2}, std::nullopt, 0.5},
                        Case{{10, ThicknessUnit::um}, 0.9, 0.9},  // 10e-4 cm x 0.9 g/cm3
                        Case{{1, ThicknessUnit::mm}, 2.33, 233},  // 0.1 cm x 2.33 g/cm3
                        Case{{1000, ThicknessUnit::um}, std::nullopt, 232.12}})  // the table's
    EXPECT_NEAR(std::get<double>(areal_density_mg_cm2(c.t, c.density, &si)), c.mg_cm2,
                1e-12 * c.mg_cm2);
  for (auto r : {areal_density_mg_cm2({10, ThicknessUnit::um}, std::nullopt, nullptr),
                 areal_density_mg_cm2({10, ThicknessUnit::um}, -1.0, nullptr),
                 areal_density_mg_cm2({-1, ThicknessUnit::mg_cm2}, std::nullopt, nullptr)})
    EXPECT_TRUE(std::holds_alternative<LossError>(r));
}

// Beam along z, normal tilted towards +x; the particle at (theta, phi).
TEST(Layer, PathThroughATiltedLayerIsTheThicknessOverTheCosine) {
  struct Case {
    double tilt, theta, phi, path_per_mg;
  };
  for (const Case& c : {Case{0, 0, 0, 1}, Case{30, 0, 0, 1 / std::cos(deg(30))},
                        Case{0, 60, 123, 2}, Case{0, 120, 0, 2},  // backward: out through the front
                        Case{45, 45, 0, 1},                       // along the normal
                        Case{45, 45, 90, 1 / (std::cos(deg(45)) * std::cos(deg(45)))},
                        Case{30, 50, 180, 1 / std::cos(deg(80))}}) {
    const LossResult<double> r = path_along(2, c.tilt, c.theta, c.phi);
    ASSERT_TRUE(std::holds_alternative<double>(r)) << std::get<LossError>(r).message;
    EXPECT_NEAR(std::get<double>(r), 2 * c.path_per_mg, 1e-12)
        << c.tilt << " " << c.theta << " " << c.phi;
  }
  EXPECT_GT(normal_cosine(20, 10, 0), 0);
  EXPECT_LT(normal_cosine(20, 150, 0), 0);
  // Parallel to the surfaces: no finite path.
  for (auto [tilt, theta, phi] :
       {std::tuple{0.0, 90.0, 0.0}, std::tuple{45.0, 45.0, 180.0}, std::tuple{30.0, 120.0, 0.0}}) {
    const LossResult<double> r = path_along(2, tilt, theta, phi);
    ASSERT_TRUE(std::holds_alternative<LossError>(r)) << tilt << " " << theta;
    EXPECT_NE(std::get<LossError>(r).message.find("parallel"), std::string::npos);
  }
}

// CD2 as 2H:2, 12C:1: 8 electrons per 2 x 2.01410177812 + 12 u.
TEST(Layer, ElectronsPerMgFromConstituentsAndFromATablesComposition) {
  const double by_hand = 3.00577203974259e20;  // 8 / (16.02820355624 u x 1.66053906660e-21 mg/u)
  const auto cd2 = electrons_per_mg({{1, 2.01410177812, 2}, {6, 12, 1}});
  EXPECT_NEAR(std::get<double>(cd2), by_hand, 1e-12 * by_hand);
  StoppingTable t;
  t.path = "cd2.txt";
  t.composition = {{"H", 1, 2.0 / 3, 0}, {"C", 6, 1.0 / 3, 0}};
  t.mean_atomic_mass_u = (2 * 2.01410177812 + 12) / 3;
  EXPECT_NEAR(std::get<double>(electrons_per_mg(t)), by_hand, 1e-12 * by_hand);
  // A layer of that table takes its electrons from it, or from the
  // constituents typed, and its areal density from the table's density.
  t.density_g_cm3 = 0.9;
  const Layer l = std::get<Layer>(layer_of("target", {5, ThicknessUnit::um}, t, 30));
  EXPECT_NEAR(l.areal_density_mg_cm2, 0.45, 1e-15);
  EXPECT_NEAR(l.electrons_per_mg, by_hand, 1e-12 * by_hand);
  EXPECT_EQ(l.tilt_deg, 30);
  const Layer typed =
      std::get<Layer>(layer_of("target", {0.5, ThicknessUnit::mg_cm2}, StoppingTable{}, 0,
                               std::nullopt, {{1, 2.01410177812, 2}, {6, 12, 1}}));
  EXPECT_NEAR(typed.electrons_per_mg, by_hand, 1e-12 * by_hand);
  EXPECT_TRUE(std::holds_alternative<LossError>(layer_of("t", {1, ThicknessUnit::mg_cm2}, t, 90)));
  t.mean_atomic_mass_u.reset();
  EXPECT_EQ(std::get<Layer>(layer_of("t", {1, ThicknessUnit::mg_cm2}, t)).electrons_per_mg, 0);
  EXPECT_TRUE(std::holds_alternative<LossError>(electrons_per_mg(t)));
  EXPECT_TRUE(std::holds_alternative<LossError>(
      electrons_per_mg(std::vector<Constituent>{{1, 1.00782503223, 0}})));
  EXPECT_TRUE(std::holds_alternative<LossError>(electrons_per_mg(std::vector<Constituent>{})));
}

}  // namespace
}  // namespace tamsor::stopping
