// The reaction inside a target: the beam at the depth, the engine's
// kinematics at the energy it has there, C and D out through the rest of the
// target and the further layers; checked by hand on constant stopping, on a
// power law for the two solutions of a cone, and for particles that stop.
#include "target/reaction_in_target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/exact_channels.h"
#include "engine/frame.h"
#include "setups.h"
#include "target/vertex.h"

namespace tamsor::target {
namespace {

using namespace exact_test;
using namespace test;
using stopping::StragglingModel;

constexpr double kDeg = std::numbers::pi / 180;

// 12C(d,p)13C to its 3.089 MeV level at 10 MeV, on constant stopping: the
// beam 0.05, the protons 0.03, 13C 1.0 MeV/(mg/cm2) in a 2 mg/cm2 CD2 target
// tilted by 30 degrees, the reaction at a quarter of its thickness; then a
// detector's dead layer facing the target (1 mg/cm2, protons 0.04) and a foil
// across the beam line (0.5 mg/cm2, protons 0.02, 13C 2.0).
struct ConstantStopping : testing::Test {
  std::shared_ptr<stopping::StoppingTable> beam = constant_table(0.05, 1, 2.014),
                                           p_target = constant_table(0.03, 1, 1.007),
                                           c13_target = constant_table(1.0, 6, 13.0),
                                           p_dead = constant_table(0.04, 1, 1.007),
                                           p_foil = constant_table(0.02, 1, 1.007),
                                           c13_foil = constant_table(2.0, 6, 13.0);
  static constexpr double dead_electrons = 3e20, foil_electrons = 2.5e20;
  Channel ch = channel(kD, kC12, kP, kC13 + 3.089);
  target::Setup setup;

  void SetUp() override {
    setup.target.layer = {"CD2", 2, cd2_electrons_per_mg, 30};
    setup.target.beam = ready(*beam);
    setup.target.c = ready(*p_target);
    setup.target.d = ready(*c13_target);
    setup.depth.fraction = 0.25;
    FurtherLayer dead{{"dead layer", 1, dead_electrons, 0}, Placement::facing, ready(*p_dead),
                      ready(*c13_foil)};
    FurtherLayer foil{{"foil", 0.5, foil_electrons, 0}, Placement::beam_frame, ready(*p_foil),
                      ready(*c13_foil)};
    setup.layers = {dead, foil};
  }
};

void expect_same_row(const RowValues& a, const RowValues& b) {
  EXPECT_EQ(a.cm_angle_c, b.cm_angle_c);
  EXPECT_EQ(a.lab_angle_c, b.lab_angle_c);
  EXPECT_EQ(a.t_c, b.t_c);
  EXPECT_EQ(a.p_c, b.p_c);
  EXPECT_EQ(a.j_c, b.j_c);
  EXPECT_EQ(a.lab_angle_d, b.lab_angle_d);
  EXPECT_EQ(a.t_d, b.t_d);
  EXPECT_EQ(a.j_d, b.j_d);
}

TEST_F(ConstantStopping, TheKinematicsAtTheDepthAreTheEnginesAtTheBeamsEnergyThere) {
  for (double fraction : {0.0, 0.25, 1.0}) {
    setup.depth.fraction = fraction;
    const ReactionInTarget r = value(reaction_in_target(ch, setup, 10, 35));
    ASSERT_TRUE(r.beam.energy_out_mev);
    const double e = *r.beam.energy_out_mev;
    if (fraction == 0) EXPECT_EQ(e, 10);  // at the front face the beam is the beam
    else EXPECT_NEAR(e, 10 - 0.05 * fraction * 2 / std::cos(30 * kDeg), 1e-12);
    const At x = at(ch, e);
    const CmSolutions s = cm_angles_of_lab(x.c, x.f.cm_gamma, 35);
    ASSERT_EQ(r.count, s.count);
    for (int i = 0; i < s.count; ++i)
      expect_same_row(r.solution[i].row, row_at(x.ch, x.f, x.c, x.d, s.theta[i]));
  }
}

TEST_F(ConstantStopping, WithoutMatterEverythingIsTheBareEngine) {
  setup.target.layer.areal_density_mg_cm2 = 0;
  setup.layers.clear();
  for (double angle : {0.0, 35.0, 90.0, 170.0}) {
    const ReactionInTarget r = value(reaction_in_target(ch, setup, 10, angle));
    ASSERT_EQ(r.count, 1);
    const SolutionInTarget& s = r.solution[0];
    const ProductOut& c = value(s.c);
    ASSERT_TRUE(c.energy_at_detector_mev());
    EXPECT_EQ(*c.energy_at_detector_mev(), s.row.t_c);
    EXPECT_EQ(c.loss_mev(), 0);
    EXPECT_EQ(c.straggling_sigma_mev(), 0);
    ASSERT_TRUE(s.d);
    const ProductOut& d = value(*s.d);
    ASSERT_TRUE(d.energy_at_detector_mev());
    EXPECT_EQ(*d.energy_at_detector_mev(), s.row.t_d);
    // Back from the detector: the engine's missing mass and its slopes.
    const Masses ground{kD, kC12, kP, kC13};
    const Vertex v = vertex_of(ground, setup, value(beam_at_depth(setup, 10)), angle, s.row.t_c);
    const MissingMass mm = missing_mass(ground, 10, angle, s.row.t_c);
    ASSERT_TRUE(v.at_vertex.excitation);
    EXPECT_EQ(*v.at_vertex.excitation, *mm.excitation);
    EXPECT_EQ(v.d_ex_d_t_measured, mm.d_ex_d_t);
    EXPECT_EQ(v.d_ex_d_theta_measured, mm.d_ex_d_theta);
    EXPECT_EQ(v.d_ex_d_beam, mm.d_ex_d_beam);
  }
}

// By hand: n . d = sin(theta) cos(phi) sin(30) + cos(theta) cos(30); C leaves
// through the back face (3/4 of the target) when it is positive, through the
// front (1/4) when negative; the dead layer is crossed straight, the foil
// along 0.5 / |cos(theta)|; Bohr's sigma^2 = 4 pi e^4 n_e per leg, added.
TEST_F(ConstantStopping, LossesAndStragglingAreStoppingTimesPathByHand) {
  const double e2 = 1.43996e-13;
  const double bohr = 4 * std::numbers::pi * e2 * e2;
  struct Case {
    double theta, phi;
    bool front;
  };
  for (const Case k : {Case{40, 0, false}, Case{40, 180, false}, Case{100, 0, false},
                       Case{100, 180, true}, Case{150, 0, true}}) {
    SCOPED_TRACE(testing::Message() << k.theta << " deg, azimuth " << k.phi);
    setup.azimuth_c_deg = k.phi;
    const ReactionInTarget r = value(reaction_in_target(ch, setup, 10, k.theta));
    ASSERT_EQ(r.count, 1);
    const double n_d = std::sin(k.theta * kDeg) * std::cos(k.phi * kDeg) * 0.5 +
                       std::cos(k.theta * kDeg) * std::cos(30 * kDeg);
    const double in_target = (k.front ? 0.25 : 0.75) * 2 / std::fabs(n_d);
    const double in_foil = 0.5 / std::fabs(std::cos(k.theta * kDeg));
    const ProductOut& c = value(r.solution[0].c);
    EXPECT_EQ(c.way.through_front, k.front);
    EXPECT_NEAR(c.way.legs[0].path_mg_cm2, in_target, 1e-13);
    const double expected = c.energy_at_vertex_mev - 0.03 * in_target - 0.04 * 1 - 0.02 * in_foil;
    ASSERT_TRUE(c.energy_at_detector_mev());
    EXPECT_NEAR(*c.energy_at_detector_mev(), expected, 1e-11);
    EXPECT_NEAR(c.loss_mev(), c.energy_at_vertex_mev - expected, 1e-11);
    const double sigma =
        std::sqrt(bohr * (cd2_electrons_per_mg * in_target + dead_electrons * 1 + foil_electrons * in_foil));
    EXPECT_NEAR(c.straggling_sigma_mev(), sigma, 1e-12 * sigma);
    for (const stopping::Passage& leg : c.travel.legs) EXPECT_EQ(leg.straggling, StragglingModel::bohr);

    // D on the other side of the beam, at its own lab angle.
    ASSERT_TRUE(r.solution[0].d);
    const ProductOut& d = value(*r.solution[0].d);
    const double theta_d = *r.solution[0].row.lab_angle_d;
    EXPECT_EQ(d.lab_angle_deg, theta_d);
    const double n_d_d = std::sin(theta_d * kDeg) * std::cos((k.phi + 180) * kDeg) * 0.5 +
                         std::cos(theta_d * kDeg) * std::cos(30 * kDeg);
    const double d_target = (n_d_d < 0 ? 0.25 : 0.75) * 2 / std::fabs(n_d_d);
    const double d_out = r.solution[0].row.t_d - 1.0 * d_target - 2.0 * 1 -
                         2.0 * 0.5 / std::fabs(std::cos(theta_d * kDeg));
    if (d_out > 0) {
      ASSERT_TRUE(d.energy_at_detector_mev());
      EXPECT_NEAR(*d.energy_at_detector_mev(), d_out, 1e-11);
    } else {
      EXPECT_TRUE(d.stopped());
    }
  }
}

// 2H(12C,13C)1H at 120 MeV: 13C within a forward cone, two solutions at 2
// degrees. Both leave along the same line, each losing what its own energy
// loses on the power law S = a E^-0.8: E_out = (E^1.8 - 1.8 a t)^(1/1.8);
// the protons of the two solutions go out at different angles, each along
// its own path.
TEST(ReactionInTarget, BothSolutionsOfAConeGoOutEachWithItsOwnPath) {
  const auto beam = constant_table(0.5, 6, 12.0);
  const auto c13 = power_table(40.0, 6, 13.0);
  const auto protons = power_table(0.25, 1, 1.007);
  target::Setup setup;
  setup.target.layer = {"CD2", 1.5, cd2_electrons_per_mg, 25};
  setup.target.beam = ready(*beam);
  setup.target.c = ready(*c13);
  setup.target.d = ready(*protons);
  setup.depth = ReactionDepth::middle();
  const ReactionInTarget r = value(reaction_in_target(channel(kC12, kD, kC13, kP), setup, 120, 2));
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.solution[0].branch, Branch::forward);
  EXPECT_EQ(r.solution[1].branch, Branch::backward);
  const double a = 40.0, t = 0.5 * 1.5 / stopping::normal_cosine(25, 2, 0);
  double d_paths[2];
  for (int i = 0; i < 2; ++i) {
    const ProductOut& c = value(r.solution[i].c);
    EXPECT_NEAR(c.way.legs[0].path_mg_cm2, t, 1e-13);
    const double e = c.energy_at_vertex_mev;
    ASSERT_TRUE(c.energy_at_detector_mev());
    EXPECT_NEAR(*c.energy_at_detector_mev(), std::pow(std::pow(e, 1.8) - 1.8 * a * t, 1 / 1.8),
                1e-8 * e);
    const ProductOut& d = value(*r.solution[i].d);
    const double n_d = stopping::normal_cosine(25, *r.solution[i].row.lab_angle_d, 180);
    d_paths[i] = d.way.legs[0].path_mg_cm2;
    EXPECT_NEAR(d_paths[i], 0.5 * 1.5 / std::fabs(n_d), 1e-12);  // half the target either way
  }
  EXPECT_NE(value(r.solution[0].c).energy_at_vertex_mev, value(r.solution[1].c).energy_at_vertex_mev);
  EXPECT_GT(std::fabs(d_paths[0] - d_paths[1]), 1e-3);
}

TEST_F(ConstantStopping, AParticleThatStopsIsStoppedWithWhereNeverAZeroEnergy) {
  // In the dead layer: C enters it with E and rests its range (E + E_0) / S
  // along, E_0 = 1e-3 MeV the first row (the residual range 2 E_0 / S).
  setup.layers[0].layer.areal_density_mg_cm2 = 1000;
  setup.layers[0].layer.name = "thick dead layer";
  {
    const ReactionInTarget r = value(reaction_in_target(ch, setup, 10, 40));
    const ProductOut& c = value(r.solution[0].c);
    ASSERT_TRUE(c.stopped());
    EXPECT_FALSE(c.energy_at_detector_mev());
    EXPECT_EQ(c.travel.stopped->leg, 1u);
    const double entering = c.travel.legs[0].energy_out_mev;
    EXPECT_NEAR(c.travel.stopped->depth_mg_cm2, (entering + 1e-3) / 0.04, 1e-9);
    EXPECT_EQ(c.loss_mev(), c.energy_at_vertex_mev);
    EXPECT_EQ(c.travel.legs.size(), 2u);
  }
  // Along the target's plane (no tilt, 90 degrees): C never leaves it and
  // rests at its range inside the target.
  setup.target.layer.tilt_deg = 0;
  {
    const ReactionInTarget r = value(reaction_in_target(ch, setup, 10, 90));
    const ProductOut& c = value(r.solution[0].c);
    EXPECT_TRUE(c.way.along_target_plane);
    ASSERT_TRUE(c.stopped());
    EXPECT_EQ(c.travel.stopped->leg, 0u);
    EXPECT_NEAR(c.travel.stopped->depth_mg_cm2, (c.energy_at_vertex_mev + 1e-3) / 0.03, 1e-9);
  }
  // The beam itself, in a target thicker than its range: no reaction.
  setup.target.layer.areal_density_mg_cm2 = 1000;
  setup.depth = ReactionDepth::middle();
  const ReactionInTarget r = value(reaction_in_target(ch, setup, 10, 40));
  EXPECT_TRUE(r.beam_stopped());
  EXPECT_NEAR(r.beam.stopped->depth_mg_cm2, (10 + 1e-3) / 0.05, 1e-9);
  EXPECT_EQ(r.count, 0);
}

TEST_F(ConstantStopping, RefusalsNameTheirReason) {
  EXPECT_NE(error_of(reaction_in_target(ch, setup, 10, 181)).find("between 0 and 180"),
            std::string::npos);
  // Beyond the beam's table (1e4 MeV at most).
  EXPECT_NE(error_of(reaction_in_target(ch, setup, 2e4, 40)).find("beam: "), std::string::npos);
  setup.target.layer.tilt_deg = 90;
  EXPECT_NE(error_of(reaction_in_target(ch, setup, 10, 40)).find("edge-on"), std::string::npos);
  // Bohr's straggling asked of a layer whose electrons are not known: C's
  // result says so, D's still comes out.
  setup.target.layer.tilt_deg = 0;
  setup.layers[0].layer.electrons_per_mg = 0;
  const ReactionInTarget r = value(reaction_in_target(ch, setup, 10, 40));
  EXPECT_NE(error_of(r.solution[0].c).find("C: layer dead layer: "), std::string::npos);
  EXPECT_NE(error_of(r.solution[0].c).find("electrons per mg"), std::string::npos);
}

TEST_F(ConstantStopping, DBehindItsOwnLayersCrossesThoseAndNotCs) {
  // D's detector behind 0.05 mg/cm2 facing it (13C 2.0 MeV/(mg/cm2)), the
  // target 0.1 mg/cm2 so that D gets out; C's way stays as it was.
  setup.target.layer.areal_density_mg_cm2 = 0.1;
  const ReactionInTarget shared = value(reaction_in_target(ch, setup, 10, 40));
  FurtherLayer own{{"D's foil", 0.05, foil_electrons, 0}, Placement::facing, {}, ready(*c13_foil)};
  setup.layers_d = std::vector<FurtherLayer>{own};
  const ReactionInTarget r = value(reaction_in_target(ch, setup, 10, 40));
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(*value(r.solution[0].c).energy_at_detector_mev(),
            *value(shared.solution[0].c).energy_at_detector_mev());
  const ProductOut& d = value(*r.solution[0].d);
  ASSERT_EQ(d.way.legs.size(), 2u);
  EXPECT_EQ(d.way.legs[1].name, "D's foil");
  const double theta_d = *r.solution[0].row.lab_angle_d;
  const double n_d = -std::sin(theta_d * kDeg) * 0.5 + std::cos(theta_d * kDeg) * std::cos(30 * kDeg);
  const double in_target = (n_d < 0 ? 0.25 : 0.75) * 0.1 / std::fabs(n_d);
  ASSERT_TRUE(d.energy_at_detector_mev());
  EXPECT_NEAR(*d.energy_at_detector_mev(), r.solution[0].row.t_d - 1.0 * in_target - 2.0 * 0.05, 1e-11);
  // An empty stack of its own: D's detector with nothing in front of it.
  setup.layers_d = std::vector<FurtherLayer>{};
  const ReactionInTarget bare = value(reaction_in_target(ch, setup, 10, 40));
  EXPECT_NEAR(*value(*bare.solution[0].d).energy_at_detector_mev(), r.solution[0].row.t_d - 1.0 * in_target,
              1e-11);
}

}  // namespace
}  // namespace tamsor::target
