// Measured energies of C taken back to the vertex: the round trip from known
// vertices through the target and the layers and back, the sensitivities of
// the measured quantities against finite differences of the reconstruction,
// and the points that cannot be taken back.
#include "target/vertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/exact_channels.h"
#include "engine/exit_channel.h"
#include "setups.h"
#include "target/reaction_in_target.h"

namespace tamsor::target {
namespace {

using namespace exact_test;
using namespace test;

// Power-law stopping (S = a E^-0.8, MeV/(mg/cm2) with E in MeV) in a 2 mg/cm2
// CD2 target tilted by 20 degrees, the reaction in its middle, and a dead
// layer of 0.2 mg/cm2 facing the target.
struct Case {
  const char* name;
  Masses ground;
  double beam_energy;
  std::vector<double> levels;
  std::shared_ptr<stopping::StoppingTable> beam, c;
};

struct VertexTest : testing::Test {
  std::shared_ptr<stopping::StoppingTable> dead = power_table(0.3, 1, 1.007);
  std::vector<Case> cases{
      {"12C(d,p)13C", {kD, kC12, kP, kC13}, 12, {0, 3.089, 3.685}, power_table(0.4, 1, 2.014),
       power_table(0.25, 1, 1.007)},
      {"2H(132Sn,p)133Sn", {kSn132, kD, kP, kSn133}, 1320, {0, 0.854, 2.0},
       power_table(1800, 50, 132), power_table(0.25, 1, 1.007)},
  };
  target::Setup setup_of(const Case& c) const {
    target::Setup s;
    s.target.layer = {"CD2", 2, cd2_electrons_per_mg, 20};
    s.target.beam = ready(*c.beam);
    s.target.c = ready(*c.c);
    s.depth = ReactionDepth::middle();
    s.layers = {{{"dead layer", 0.2, 3e20, 0}, Placement::facing, ready(*dead), std::nullopt}};
    return s;
  }
};

Channel channel_of(const Masses& g, double level) { return channel(g.a, g.b, g.c, g.d + level); }

// Forward from known vertices (each level, every degree, C on both sides of
// the beam), then back on the arrays: the energy of C at the vertex and Ex
// within 1e-9 of the vertex energy of C.
TEST_F(VertexTest, RoundTripThroughTheLayersGivesTheVertexBack) {
  for (const Case& c : cases) {
    for (double azimuth : {0.0, 180.0}) {
      target::Setup setup = setup_of(c);
      setup.azimuth_c_deg = azimuth;
      std::vector<double> angle, measured, vertex_energy, level;
      for (double lv : c.levels) {
        for (double a = 0; a <= 180; a += 1) {
          const ReactionInTarget r = value(reaction_in_target(channel_of(c.ground, lv), setup, c.beam_energy, a));
          for (int i = 0; i < r.count; ++i) {
            const ProductOut& out = value(r.solution[i].c);
            if (out.stopped()) continue;
            angle.push_back(a);
            measured.push_back(*out.energy_at_detector_mev());
            vertex_energy.push_back(out.energy_at_vertex_mev);
            level.push_back(lv);
          }
        }
      }
      ASSERT_GT(angle.size(), 400u) << c.name;
      std::vector<Vertex> out(angle.size());
      value(vertices(c.ground, setup, c.beam_energy, angle, measured, out));
      double worst_t = 0, worst_ex = 0;
      for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_FALSE(out[i].error) << *out[i].error;
        ASSERT_TRUE(out[i].at_vertex.excitation) << c.name << " " << angle[i];
        worst_t = std::max(worst_t, std::fabs(out[i].c_energy_at_vertex_mev - vertex_energy[i]) / vertex_energy[i]);
        worst_ex = std::max(worst_ex, std::fabs(*out[i].at_vertex.excitation - level[i]) / vertex_energy[i]);
      }
      EXPECT_LT(worst_t, 1e-9) << c.name;
      EXPECT_LT(worst_ex, 1e-9) << c.name;
    }
  }
}

// The chain rule against central differences of the reconstruction itself:
// in the measured energy, in the measured angle (the paths through the tilted
// target change with it) and in the beam's energy before the target.
TEST_F(VertexTest, SensitivitiesAreTheSlopesOfTheReconstruction) {
  for (const Case& c : cases) {
    const target::Setup setup = setup_of(c);
    const BeamAtDepth beam = value(beam_at_depth(setup, c.beam_energy));
    for (double a : {10.0, 45.0, 100.0, 150.0}) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << a << " deg");
      const ReactionInTarget r = value(reaction_in_target(channel_of(c.ground, c.levels[1]), setup, c.beam_energy, a));
      ASSERT_GE(r.count, 1);
      const double t = *value(r.solution[0].c).energy_at_detector_mev();
      const Vertex v = vertex_of(c.ground, setup, beam, a, t);
      ASSERT_TRUE(v.at_vertex.excitation);
      auto ex = [&](const BeamAtDepth& b, double angle, double measured) {
        return *vertex_of(c.ground, setup, b, angle, measured).at_vertex.excitation;
      };
      const double ht = 1e-5 * t, ha = 1e-4, hb = 1e-5 * c.beam_energy;
      const double by_t = (ex(beam, a, t + ht) - ex(beam, a, t - ht)) / (2 * ht);
      const double by_a = (ex(beam, a + ha, t) - ex(beam, a - ha, t)) / (2 * ha);
      const double by_b = (ex(value(beam_at_depth(setup, c.beam_energy + hb)), a, t) -
                           ex(value(beam_at_depth(setup, c.beam_energy - hb)), a, t)) / (2 * hb);
      EXPECT_NEAR(v.d_ex_d_t_measured, by_t, 1e-6 * std::fabs(by_t));
      EXPECT_NEAR(v.d_ex_d_theta_measured, by_a, 1e-6 * std::fabs(by_a) + 1e-9);
      EXPECT_NEAR(v.d_ex_d_beam, by_b, 1e-6 * std::fabs(by_b));
      // The paths matter: at fixed T_C the slope in the angle is another one.
      EXPECT_GT(std::fabs(v.d_ex_d_theta_measured - v.at_vertex.d_ex_d_theta), 1e-4 * std::fabs(by_a));
    }
  }
}

TEST_F(VertexTest, PointsThatCannotBeTakenBackSayWhy) {
  const Case& c = cases[0];
  target::Setup setup = setup_of(c);
  const BeamAtDepth beam = value(beam_at_depth(setup, c.beam_energy));
  struct Bad {
    double angle, measured;
    const char* says;
  };
  for (const Bad& b : {Bad{181, 5, "between 0 and 180"}, Bad{30, 0, "above 0"},
                       Bad{30, 2e4, "MeV"}}) {
    const Vertex v = vertex_of(c.ground, setup, beam, b.angle, b.measured);
    ASSERT_TRUE(v.error) << b.angle << " " << b.measured;
    EXPECT_NE(v.error->find(b.says), std::string::npos) << *v.error;
  }
  // Along the plane of an untilted target C never reaches a detector.
  setup.target.layer.tilt_deg = 0;
  EXPECT_TRUE(vertex_of(c.ground, setup, beam, 90, 5).error);
  // Arrays of different lengths; a beam that stops before the depth.
  std::vector<double> one{30}, two{5, 6};
  std::vector<Vertex> out(1);
  EXPECT_NE(error_of(vertices(c.ground, setup, 12, one, two, out)).find("differ in number"),
            std::string::npos);
  setup.target.layer.areal_density_mg_cm2 = 1e4;
  EXPECT_NE(error_of(beam_at_depth(setup, 12)).find("stopped at"), std::string::npos);
}

}  // namespace
}  // namespace tamsor::target
