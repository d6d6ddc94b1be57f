// The reaction in a target on the real SRIM tables of one reaction,
// d(30Mg,p)31Mg in CD2 (beam, proton and recoil tables of one target, read
// where they lie beside the clone): the round trip of the vertex and a budget
// whose terms all come out, with SRIM's straggling for the protons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/exact_channels.h"
#include "setups.h"
#include "stopping/read_stopping_table.h"
#include "target/reaction_in_target.h"
#include "target/resolution_budget.h"
#include "target/vertex.h"

namespace tamsor::target {
namespace {

using namespace test;

// Built at namespace scope, so it exists before gtest constructs a fixture, whose member
// initializers call read().
const std::string shared = TAMSOR_STOPPING_TABLES;
// Rest energies of the 2012 table (MeV).
constexpr double kMg30 = 27929.811301681286, kMg31 = 28867.066752681283;
constexpr double kD = exact_test::kD, kP = exact_test::kP;

// A table that cannot be read is recorded as a non-fatal failure and comes back empty, so the
// caller goes on and must check rows before using it.
stopping::StoppingTable read(const std::string& name) {
  stopping::TableOptions options;
  options.material = "CD2";
  stopping::TableResult r = stopping::read_stopping_table(shared + "/" + name, options);
  if (auto* e = std::get_if<stopping::TableError>(&r)) ADD_FAILURE() << e->message();
  return std::holds_alternative<stopping::StoppingTable>(r) ? std::get<stopping::StoppingTable>(r)
                                                            : stopping::StoppingTable{};
}

struct D30MgP : testing::Test {
  // Member initializers run when the fixture is constructed, before SetUp, so each test reads the
  // three tables afresh.
  stopping::StoppingTable beam = read("srim2013_30Mg_in_CD2.txt"),
                          protons = read("srim2013_1H_in_CD2.txt"),
                          recoil = read("srim2013_31Mg_in_CD2.txt");
  target::Setup setup;
  // Order a, b, c, d: beam, target nucleus, detected proton, recoil in its ground state.
  Masses ground{kMg30, kD, kP, kMg31};
  double energy = 9.5 * 30;  // 9.5 MeV/u

  void SetUp() override {
    // The skip returns from SetUp and keeps the test body from running, so nothing below works on
    // an empty table.
    if (beam.rows.empty() || protons.rows.empty() || recoil.rows.empty()) GTEST_SKIP();
    const double electrons = value(stopping::electrons_per_mg(protons));
    setup.target.layer = {"CD2", 0.5, electrons, 0};
    setup.target.beam = {value(stopping::stopping_for(beam, {12, 29.9838855})),
                         stopping::StragglingModel::bohr};
    setup.target.c = {value(stopping::stopping_for(protons, {1, 1.00727647})),
                      stopping::StragglingModel::srim_table};
    setup.target.d = ParticleStopping{value(stopping::stopping_for(recoil, {12, 30.9900706})),
                                      stopping::StragglingModel::bohr};
    setup.depth = ReactionDepth::middle();
  }
};

TEST_F(D30MgP, RoundTripOnTheRealTables) {
  std::vector<double> angle, measured, at_vertex, level;
  for (double lv : {0.0, 0.221, 0.461}) {
    // The level is added to the recoil's mass here, while vertices() below gets the ground-state
    // masses; the level must therefore come back as excitation energy.
    Channel ch = exact_test::channel(kMg30, kD, kP, kMg31 + lv);
    for (double a = 5; a <= 175; a += 5) {
      const ReactionInTarget r = value(reaction_in_target(ch, setup, energy, a));
      // With exactly one solution per angle, solution[0] is unambiguous.
      ASSERT_EQ(r.count, 1);
      const ProductOut& c = value(r.solution[0].c);
      // Must precede the push_backs: the detector energy is dereferenced there, and the four
      // arrays have to stay index-aligned.
      if (c.stopped()) continue;
      EXPECT_EQ(c.travel.legs[0].straggling, stopping::StragglingModel::srim_table);
      EXPECT_GT(c.straggling_sigma_mev(), 0);
      ASSERT_TRUE(r.solution[0].d);
      EXPECT_TRUE(std::holds_alternative<ProductOut>(*r.solution[0].d));
      angle.push_back(a);
      measured.push_back(*c.energy_at_detector_mev());
      at_vertex.push_back(c.energy_at_vertex_mev);
      level.push_back(lv);
    }
  }
  // Three levels at 35 angles give 105 points; requiring more than 60 keeps the loop below from
  // passing on few or none.
  ASSERT_GT(angle.size(), 60u);
  std::vector<Vertex> out(angle.size());
  value(vertices(ground, setup, energy, angle, measured, out));
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_FALSE(out[i].error) << *out[i].error;
    EXPECT_NEAR(out[i].c_energy_at_vertex_mev, at_vertex[i], 1e-9 * at_vertex[i]);
    // The tolerance scales with the proton's energy, not the level, since the ground state's level
    // of 0 would allow no error at all.
    EXPECT_NEAR(*out[i].at_vertex.excitation, level[i], 1e-9 * at_vertex[i]);
  }
}

TEST_F(D30MgP, BudgetOfBackwardProtons) {
  BudgetInputs in;
  // 0.1% of 285 MeV, so 0.285 MeV.
  in.beam_energy_sigma_mev = 0.001 * energy;
  in.beam_divergence_sigma_deg = 0.1;
  in.detector_angle_sigma_deg = 0.5;
  in.detector_energy_sigma_mev = 0.03;
  const std::vector<double> angles{110, 140, 160};
  const std::vector<BudgetRow> rows = value(resolution_budget(
      exact_test::channel(kMg30, kD, kP, kMg31), ground, setup, energy, angles, in));
  ASSERT_EQ(rows.size(), 3u);
  for (const BudgetRow& row : rows) {
    ASSERT_FALSE(row.error) << *row.error;
    double sum = 0;
    for (double s : row.sigma) {
      // Strictly positive, so a term that silently came out as zero fails too.
      EXPECT_TRUE(s > 0 && std::isfinite(s)) << row.lab_angle_deg;
      sum += s * s;
    }
    // The terms add in quadrature: 0.03 and 0.04 alone would give 0.05.
    EXPECT_DOUBLE_EQ(row.total_sigma_mev, std::sqrt(sum));
  }
}

}  // namespace
}  // namespace tamsor::target
