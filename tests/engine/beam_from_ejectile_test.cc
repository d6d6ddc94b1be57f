// The beam energy from a measured angle and energy of C, against the forward
// kinematics of the engine (c.m. angles boosted to the laboratory, the way
// every row is made) on random reactions of the shipped table, at the
// threshold, at a cone's edge and where no beam energy reaches the point.
#include "engine/beam_from_ejectile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <random>
#include <vector>

#include "engine/row.h"
#include "engine/threshold.h"
#include "exact_channels.h"
#include "table_reactions.h"

namespace tamsor {
namespace {

using exact_test::at;

// The kinetic energies of C at the lab angle theta in channel ch at beam
// energy t, one per solution of the angle, with its branch.
struct Forward {
  double t_c;
  Branch branch;
};
std::vector<Forward> forward(const Channel& ch, double t, double theta) {
  const exact_test::At x = at(ch, t);
  const CmSolutions s = cm_angles_of_lab(x.c, x.f.cm_gamma, theta);
  std::vector<Forward> out;
  for (int i = 0; i < s.count; ++i) {
    const RowValues v = row_at(ch, x.f, x.c, x.d, s.theta[i]);
    if (v.lab_angle_c) out.push_back({v.t_c, s.branch[i]});
  }
  return out;
}

std::string full(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", x);
  return b;
}

double relative(double x, double ref) { return std::fabs(x - ref) / std::fabs(ref); }

// dT_C/dT on the branch of index `branch` at the angle, by central differences.
double slope(const Channel& ch, double t, double theta, std::size_t branch) {
  const double h = 1e-6 * t;
  const std::vector<Forward> up = forward(ch, t + h, theta), down = forward(ch, t - h, theta);
  if (up.size() <= branch || down.size() <= branch) return INFINITY;
  return std::fabs(up[branch].t_c - down[branch].t_c) / (2 * h);
}

// The rounding the forward kinematics leaves in T_C on the branch of index
// `branch`: some u W (the c.m. momentum from W - m_C - m_D), and the rounding
// of the angle in radians, u theta, times dT_C/dtheta, which grows without
// bound towards a cone's edge (by central differences; infinite where the
// step leaves the cone).
double forward_rounding_in_t_c(const Channel& ch, double t, double theta, std::size_t branch) {
  const double u = std::numeric_limits<double>::epsilon();
  const double h = 1e-7;
  const std::vector<Forward> up = forward(ch, t, theta + h), down = forward(ch, t, std::fmax(0, theta - h));
  const double by_angle = up.size() <= branch || down.size() <= branch
                              ? INFINITY
                              : std::fabs(up[branch].t_c - down[branch].t_c) / (theta + h - std::fmax(0, theta - h));
  return 16 * u * at(ch, t).f.cm_energy + 4 * u * theta * by_angle;
}

// Forward then back: every energy of C the beam energy gives at the angle
// gives that beam energy back (within 1e-12 of it beyond the rounding the
// forward kinematics carries) on the branch it came from; and every beam
// energy found gives the measured energy of C at the angle forward (both,
// where there are two).
TEST(BeamFromEjectile, RoundTripsOnRandomReactionsOfTheTable) {
  std::mt19937_64 rng(29);
  std::uniform_real_distribution<double> unit(0, 1);
  int points = 0, pairs = 0, near_edge = 0;
  for (int n = 0; n < 4000; ++n) {
    const bool inverse = n % 2 == 1;
    const Reaction r = table_test::random_reaction(rng, inverse);
    const double level_d = unit(rng) < 0.5 ? 0 : 5 * unit(rng);
    const double level_c = r.particles[slot_c].a > 1 && unit(rng) < 0.2 ? 3 * unit(rng) : 0;
    const Channel ch = exit_channel(r, level_c, level_d);
    const double per_u = std::exp(std::log(0.05) + unit(rng) * std::log(200 / 0.05));
    const double t = closed_form_threshold(ch) + per_u * r.particles[slot_a].a;
    const double theta = 180 * unit(rng);
    const std::vector<Forward> rows = forward(ch, t, theta);
    for (std::size_t j = 0; j < rows.size(); ++j) {
      const Forward& f = rows[j];
      if (!(f.t_c > 0)) continue;
      ++points;
      const auto where = [&] {
        return "Z,A " + std::to_string(r.particles[slot_a].z) + "," + std::to_string(r.particles[slot_a].a) +
               " on " + std::to_string(r.particles[slot_b].z) + "," + std::to_string(r.particles[slot_b].a) +
               " -> " + std::to_string(r.particles[slot_c].z) + "," + std::to_string(r.particles[slot_c].a) +
               " T=" + full(t) + " theta=" + full(theta) + " T_C=" + full(f.t_c);
      };
      const BeamEnergies b = beam_energies_from_c(ch, theta, f.t_c);
      ASSERT_GE(b.count, 1) << where();
      if (b.count == 2) ++pairs;
      // 1e-12 of the beam energy, and the forward rounding of T_C carried into it.
      const double allowed = 1e-12 * t + forward_rounding_in_t_c(ch, t, theta, j) / slope(ch, t, theta, j);
      bool found = false;
      for (int i = 0; i < b.count; ++i) {
        const BeamSolution& s = b.solution[i];
        EXPECT_GE(s.energy, closed_form_threshold(ch)) << where();
        if (std::fabs(s.energy - t) <= allowed) {
          found = true;
          EXPECT_EQ(s.branch_c, f.branch) << where();
        }
        // Forward from the solution: the measured energy at the angle, within
        // what 1e-12 of the beam energy and the forward rounding move it.
        // Within 0.1 deg of the cone's edge at that energy the forward rows
        // lose the digits the cone's square root takes (the edge has its own
        // test below).
        const Cone cone = at(ch, s.energy).c;
        if (cone.kind == ConeKind::forward && cone.half_angle_deg - theta < 0.1) {
          ++near_edge;
          continue;
        }
        bool reproduced = false;
        const std::vector<Forward> back = forward(ch, s.energy, theta);
        for (std::size_t g = 0; g < back.size(); ++g)
          reproduced = reproduced || std::fabs(back[g].t_c - f.t_c) <= 1e-12 * s.energy * slope(ch, s.energy, theta, g) +
                                                                         forward_rounding_in_t_c(ch, s.energy, theta, g);
        EXPECT_TRUE(reproduced) << where() << " solution " << s.energy;
      }
      EXPECT_TRUE(found) << where() << " got " << b.solution[0].energy
                         << (b.count == 2 ? " and " + std::to_string(b.solution[1].energy) : "")
                         << " allowed " << allowed;
    }
  }
  // Both kinds of case were met: single and double solutions.
  EXPECT_GT(points, 3000);
  EXPECT_GT(pairs, 100);
  EXPECT_LT(near_edge, points / 100);
}

// At the threshold C moves with the c.m. system, along the beam, gamma_cm =
// (T + m_A + m_B) / (m_C + m_D): its energy there gives the threshold back.
TEST(BeamFromEjectile, GivesTheThresholdForCMovingWithTheCmSystem) {
  using namespace exact_test;
  for (const Channel& ch : {channel(kP, kLi7, kN, kBe7), channel(kPb208, kP, kT, kPb206)}) {
    const double t = closed_form_threshold(ch);
    if (!(t > 0)) continue;
    const double gamma = (t + ch.m.a + ch.m.b) / (ch.m.c + ch.m.d);
    const double t_c = ch.m.c * (gamma - 1);
    const BeamEnergies b = beam_energies_from_c(ch, 0, t_c);
    ASSERT_GE(b.count, 1);
    double nearest = INFINITY;
    for (int i = 0; i < b.count; ++i) nearest = std::fmin(nearest, relative(b.solution[i].energy, t));
    EXPECT_LE(nearest, 1e-9) << t;
  }
}

// 1H(12C,12C)1H: the carbon stays within a cone of about 4.8 degrees. Inside
// it one energy of C at one angle comes from two beam energies, one on each
// branch; at the edge they merge; beyond it no beam energy sends C there.
TEST(BeamFromEjectile, TwoBeamEnergiesInsideTheConeMergingAtItsEdge) {
  using namespace exact_test;
  const Channel ch = scattering(kC12, kP, false);
  const double t = 120;
  const exact_test::At x = at(ch, t);
  ASSERT_EQ(x.c.kind, ConeKind::forward);
  const std::vector<Forward> inside = forward(ch, t, 3);
  ASSERT_EQ(inside.size(), 2u);
  const BeamEnergies two = beam_energies_from_c(ch, 3, inside[0].t_c);
  ASSERT_EQ(two.count, 2);
  EXPECT_NE(two.solution[0].branch_c, two.solution[1].branch_c);
  EXPECT_TRUE(relative(two.solution[0].energy, t) <= 1e-12 || relative(two.solution[1].energy, t) <= 1e-12);

  const RowValues edge = row_at(ch, x.f, x.c, x.d, cm_angle_deg(x.c.edge_cm_deg));
  const BeamEnergies merged = beam_energies_from_c(ch, *edge.lab_angle_c, edge.t_c);
  ASSERT_GE(merged.count, 1);
  for (int i = 0; i < merged.count; ++i) EXPECT_LE(relative(merged.solution[i].energy, t), 1e-6);

  const BeamEnergies beyond = beam_energies_from_c(ch, 30, edge.t_c);
  EXPECT_EQ(beyond.count, 0);
  EXPECT_EQ(beyond.none, NoBeam::no_solution);
}

// The elastic peak of protons on 12C at 30 degrees gives one beam energy;
// points no kinematics reaches give none, with the reason.
TEST(BeamFromEjectile, OneBeamEnergyForAnElasticPeakAndNoneForPointsOutOfReach) {
  using namespace exact_test;
  const Channel ch = scattering(kP, kC12);
  const std::vector<Forward> peak = forward(ch, 10, 30);
  ASSERT_EQ(peak.size(), 1u);
  const BeamEnergies b = beam_energies_from_c(ch, 30, peak[0].t_c);
  ASSERT_EQ(b.count, 1);
  EXPECT_LE(relative(b.solution[0].energy, 10), 1e-13);
  EXPECT_EQ(b.solution[0].branch_c, Branch::single);

  struct Case {
    double theta, t_c;
    NoBeam why;
  };
  for (const Case& c : {Case{30, 0, NoBeam::no_kinetic_energy}, Case{30, -1, NoBeam::no_kinetic_energy},
                        Case{30, NAN, NoBeam::no_kinetic_energy}, Case{-1, 5, NoBeam::angle_out_of_range},
                        Case{181, 5, NoBeam::angle_out_of_range}}) {
    const BeamEnergies none = beam_energies_from_c(ch, c.theta, c.t_c);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.none, c.why) << c.theta << " " << c.t_c;
  }
}

}  // namespace
}  // namespace tamsor
