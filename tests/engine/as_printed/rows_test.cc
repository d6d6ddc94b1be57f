// The rows of one level and energy: the row list against the cone, the edge
// the lab-angle search runs to, every row conserving energy and momentum with
// Jacobians that are the derivatives d cos(lab) / d cos(cm) of C and of D, and
// the quantities of D at rest.
#include "engine/as_printed/rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/as_printed/cone.h"
#include "engine/as_printed/lab_angle_search.h"
#include "engine/frames.h"

namespace tamsor::printed {
namespace {

using namespace engine_test;

Cone cone_of(ConeKind kind, double half_angle) {
  Cone c;
  c.kind = kind;
  c.half_angle = half_angle;
  return c;
}

// ---- the row list

TEST(RowList, InsideAConeEveryAngleGetsItsForwardThenItsBackwardSolution) {
  const double phi = 44.3;
  struct Case {
    const char* name;
    Cone cone;
    std::vector<double> angles;
    std::vector<double> list;
    bool all_outside;
  };
  const Case cases[] = {
      {"all inside a real cone", cone_of(ConeKind::forward, phi), {10, 20, 44.2},
       {10, 20, 44.2, 10 - 180, 20 - 180, 44.2 - 180}, false},
      {"one angle beyond", cone_of(ConeKind::forward, phi), {10, 50, 20},
       {10, 20, -170, -160}, false},
      {"beyond first", cone_of(ConeKind::forward, phi), {60, 10, 30}, {10, 30, -170, -150}, false},
      {"zero inside", cone_of(ConeKind::forward, phi), {0, 45}, {0, -180}, false},
      {"all beyond", cone_of(ConeKind::forward, phi), {50, 60, 70}, {}, true},
      {"no angles", cone_of(ConeKind::forward, phi), {}, {}, false},
      // Without a real cone the list is the angles as handed in, by magnitude...
      {"no cone", cone_of(ConeKind::none, 179.99999), {10, -20, 44.2}, {10, 20, 44.2}, false},
      {"hemisphere", cone_of(ConeKind::hemisphere, 90), {10, -20, 44.2}, {10, 20, 44.2}, false},
      // ...unless an angle lies beyond it: the hemisphere keeps one solution.
      {"hemisphere, one beyond", cone_of(ConeKind::hemisphere, 90), {30, 100, 60, 45},
       {30, 60, 45}, false},
      {"no cone, 180 beyond the marker", cone_of(ConeKind::none, 179.99999), {30, 180},
       {30, -150}, false},
  };
  RowList reused;  // one list through every case: nothing of a case stays for the next
  reused.angles.assign(7, 999.0);
  reused.all_outside = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> angles = c.angles;
    const RowList list = check_angles_against_cone(c.cone, angles);
    EXPECT_EQ(list.angles, c.list);
    EXPECT_EQ(list.all_outside, c.all_outside);
    std::vector<double> again = c.angles;
    check_angles_against_cone(c.cone, again, reused);
    EXPECT_EQ(reused.angles, c.list);
    EXPECT_EQ(reused.all_outside, c.all_outside);
  }
}

TEST(RowList, AngleAtTheEdgeIsMovedInsideUpToTheFirstAngleBeyond) {
  const double phi = 44.3;
  const std::vector<double> angles = {10, phi + 5e-6, phi - 5e-6, 50, phi + 6e-6, phi - 4e-6};
  RowList reused;  // the moves of an earlier check do not stay in the list
  reused.edge_moves = {{0, 1.0}, {5, 2.0}};
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "new list" : "reused list");
    RowList list;
    if (pass == 0) list = check_angles_against_cone(cone_of(ConeKind::forward, phi), angles);
    else check_angles_against_cone(cone_of(ConeKind::forward, phi), angles, reused);
    const RowList& got = pass == 0 ? list : reused;
    // Within 1e-5 of the edge before the first angle beyond it: moved 1e-7 inside.
    // After it nothing is moved; the set handed in stays as it was.
    ASSERT_EQ(got.edge_moves.size(), 2u);
    EXPECT_EQ(got.edge_moves[0].index, 1u);
    EXPECT_EQ(got.edge_moves[0].angle, phi - 1e-7);
    EXPECT_EQ(got.edge_moves[1].index, 2u);
    EXPECT_EQ(got.edge_moves[1].angle, phi - 1e-7);
    const std::vector<double> want = {10,       phi - 1e-7,       phi - 1e-7,       phi - 4e-6,
                                      10 - 180, phi - 1e-7 - 180, phi - 1e-7 - 180, phi - 4e-6 - 180};
    EXPECT_EQ(got.angles, want);
  }
  EXPECT_EQ(angles[1], phi + 5e-6);

  // Without a real cone the list is the set before its moves, though the moves
  // are still made.
  const RowList none = check_angles_against_cone(cone_of(ConeKind::none, 179.99999), {30, 179.999995});
  EXPECT_EQ(none.angles, (std::vector<double>{30, 179.999995}));
  ASSERT_EQ(none.edge_moves.size(), 1u);
  EXPECT_EQ(none.edge_moves[0].index, 1u);
  EXPECT_EQ(none.edge_moves[0].angle, 179.99999 - 1e-7);
}

TEST(RowList, BothSolutionsOfTwoHundredAnglesAreFourHundredRows) {
  const Cone cone = cone_of(ConeKind::forward, 44.3);
  std::vector<double> angles;
  for (int i = 0; i < 199; ++i) angles.push_back(0.2 * i);
  angles.push_back(60);
  RowList list = check_angles_against_cone(cone, angles);
  ASSERT_EQ(list.angles.size(), 398u);
  for (int i = 0; i < 199; ++i) {
    EXPECT_EQ(list.angles[i], angles[i]);
    EXPECT_EQ(list.angles[199 + i], angles[i] - 180);
  }
  angles.back() = 40;  // all 200 inside
  list = check_angles_against_cone(cone, angles);
  ASSERT_EQ(list.angles.size(), 400u);
  EXPECT_EQ(list.angles[399], 40 - 180);
}

TEST(RowList, SearchEdgeIsTheWholeCmRangeForElasticAndNearElasticQWithoutAnEdge) {
  struct Case {
    double q, edge_in, edge_out;
  };
  const Case cases[] = {
      {0, 0, 180},    {2.0, 5e-8, 180},   {-5e-8, 0, 180},          {-1e-7, 0, 180},
      {-1e-6, 0, 0},  {0, 135.25, 135.25}, {-1.6, 135.25, 135.25}, {0, 179.99999, 179.99999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Q " << c.q << ", edge " << c.edge_in);
    Channel ch;
    ch.q = c.q;
    Cone cone;
    cone.cm_edge = c.edge_in;
    EXPECT_EQ(search_edge(ch, cone), c.edge_out);
  }
}

// ---- the rows

TEST(Rows, EveryRowConservesEnergyAndMomentumAndHasTheDerivativesAsJacobians) {
  struct Case {
    const char* name;
    double ma, mb, mc, md, t;
    bool cm_mode;
    std::vector<double> list;
  };
  const Case cases[] = {
      {"p + 7Li -> n + 7Be, both solutions", kP, kA7, kN, kBe7, 1.9, false,
       {0, 10, 30, -180, -170, -150}},
      {"exothermic, c.m. angles", 2000, 10000, 1000, 10990, 10, true, {0.5, 30, 90, 150, 179.5}},
      {"excited level of D, laboratory angles", 2000, 10000, 1000, 10990 + 4.44, 50, false,
       {5, 60, 120, 170}},
      {"7Li + p -> n + 7Be, both solutions", kA7, kP, kN, kBe7, 30, false,
       {2, 20, 40, -178, -160, -140}},
      {"exothermic, relativistic", 2000, 10000, 1000, 10990, 3000, false, {10, 45, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Channel ch = channel(c.ma, c.mb, c.mc, c.md);
    const CmFrame f = frame_of(ch, c.t);
    const Invariant x = invariant(ch, c.t);
    const Cone cone = find_cone(ch, f);
    const bool in_cone = cone.kind == ConeKind::forward;
    RowList list;
    list.angles = c.list;
    std::vector<Row> rows(max_rows);
    evaluate_rows(ch, f, c.cm_mode, search_edge(ch, cone), list, rows);
    for (std::size_t i = 0; i < c.list.size(); ++i) {
      SCOPED_TRACE(i);
      const double req = c.list[i];
      const Row& r = rows[i];
      const double th = r.cm_angle_c * kDeg;
      // The angle asked for is the one found (the backward solution of 0 degrees
      // is searched at 1e-5 degrees).
      if (c.cm_mode) {
        EXPECT_NEAR(r.cm_angle_c, req, 1e-9);
      } else {
        EXPECT_NEAR(r.lab_angle_c, req < 0 ? std::fmax(req + 180, 1e-5) : req, 1e-6);
      }
      // Energy: T_C + T_D = T + Q.
      const double tc = r.kin_energy_c, td = r.kin_energy_d;
      EXPECT_NEAR(tc + td, c.t + ch.q, 1e-9 * (c.t + std::fabs(ch.q)) + 1e-9);
      // Momentum along and across the beam from the kinetic energies and angles.
      const double pc = std::sqrt(tc * (tc + 2 * c.mc)), pd = std::sqrt(td * (td + 2 * c.md));
      const double lab_c = r.lab_angle_c * kDeg, lab_d = r.lab_angle_d * kDeg;
      const double tol = 1e-7 * x.pa + 1e-9;
      EXPECT_NEAR(pc * std::cos(lab_c) + pd * std::cos(lab_d), x.pa, tol);
      EXPECT_NEAR(pc * std::sin(lab_c), pd * std::sin(lab_d), tol);
      EXPECT_NEAR(r.momentum_d, pd, tol);
      EXPECT_NEAR(r.d_lab_energy, td + c.md, 1e-9 * c.md);
      // The laboratory quantities are those of the c.m. angle found.
      EXPECT_NEAR(r.lab_angle_c, x.lab_angle(x.ec, th), 1e-7);
      EXPECT_NEAR(r.lab_angle_d, x.lab_angle(x.ed, kPi - th), 1e-5);
      EXPECT_NEAR(r.momentum_d, x.lab_momentum(x.ed, kPi - th), 1e-8 * x.pa);
      // Jacobians: closed form, and differences where the sine allows.
      const double jc = x.jacobian(x.ec, th), jd = x.jacobian(x.ed, kPi - th);
      EXPECT_NEAR(r.jacobian_c, jc, 1e-8 * std::fabs(jc) + 1e-10);
      EXPECT_NEAR(r.jacobian_d, jd, 1e-6 * std::fabs(jd) + 1e-10);
      if (std::sin(th) > 1e-3) {
        const double nc = x.jacobian_by_difference(x.ec, th);
        const double nd = x.jacobian_by_difference(x.ed, kPi - th);
        EXPECT_NEAR(r.jacobian_c, nc, 1e-5 * std::fabs(nc) + 1e-8);
        EXPECT_NEAR(r.jacobian_d, nd, 1e-5 * std::fabs(nd) + 1e-8);
      }
      // Inside a cone: forward solutions positive, backward negative.
      if (in_cone) {
        EXPECT_EQ(r.jacobian_c > 0, req >= 0);
      }
      EXPECT_FALSE(r.negative_momentum_sq);
      EXPECT_FALSE(r.serious);
    }
  }
}

TEST(Rows, CmAnglesAreTakenAsTheyAreAndLaboratoryAnglesAreSearched) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const CmFrame f = frame_of(ch, 1.9);
  const double edge = search_edge(ch, find_cone(ch, f));
  RowList list;
  list.angles = {75, 180, 150};
  Row untouched{};
  untouched.cm_angle_c = 777;
  std::vector<Row> rows(max_rows, untouched);
  evaluate_rows(ch, f, true, edge, list, rows);
  EXPECT_DOUBLE_EQ(rows[0].cm_angle_c, 75);
  EXPECT_DOUBLE_EQ(rows[1].cm_angle_c, 179.99999);  // clamped below 180
  EXPECT_DOUBLE_EQ(rows[2].cm_angle_c, 150);
  EXPECT_EQ(rows[0].lab_angle_c, lab_angle_of_c(components_at(f, 75 * rad_per_deg, kN * kN).c_par,
                                                components_at(f, 75 * rad_per_deg, kN * kN).perp));
  EXPECT_EQ(rows[3].cm_angle_c, 777) << "rows beyond the list are left alone";

  list.angles = {75, 30, -150};  // the backward solution of 30 degrees
  evaluate_rows(ch, f, false, edge, list, rows);
  const LabAngleSolution s = find_lab_angle(f, kN, edge, -150);
  EXPECT_EQ(rows[2].cm_angle_c, s.cm_angle / rad_per_deg);
  EXPECT_EQ(rows[2].lab_angle_c, s.lab_angle);
}

TEST(Rows, LevelJustBelowAnElasticChannelIsSearchedOverTheWholeCmRange) {
  // Q = -5e-8 MeV: the cone search takes its elastic path and sets no edge; the
  // forward search must still run over the whole c.m. range.
  const Channel ch = channel(1000, 12000, 1000, 12000 + 5e-8);
  ASSERT_LT(ch.q, -1e-8);
  ASSERT_GT(ch.q, -1e-7);
  const CmFrame f = frame_of(ch, 10);
  const Invariant x = invariant(ch, 10);
  RowList list;
  list.angles = {30, 150};
  std::vector<Row> rows(max_rows);
  evaluate_rows(ch, f, false, search_edge(ch, find_cone(ch, f)), list, rows);
  for (std::size_t i = 0; i < 2; ++i) {
    const double want = list.angles[i];
    SCOPED_TRACE(want);
    // tan(lab) = sin / (gamma (cos + beta / beta_C*)) inverted on its own.
    double lo = 0, hi = kPi;
    for (int k = 0; k < 200; ++k) {
      double th = 0.5 * (lo + hi);
      (x.lab_angle(x.ec, th) < want ? lo : hi) = th;
    }
    EXPECT_NEAR(rows[i].cm_angle_c, lo / kDeg, 1e-6);
    EXPECT_NEAR(rows[i].lab_angle_c, want, 1e-6);
  }
}

TEST(Rows, AngleMovedToTheEdgeGivesTwoRowsAtTheEdge) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const CmFrame f = frame_of(ch, 1.9);
  const Cone cone = find_cone(ch, f);
  const double phi = cone.half_angle;
  const RowList list = check_angles_against_cone(cone, {20, phi + 3e-6, 60});
  ASSERT_EQ(list.angles.size(), 4u);
  std::vector<Row> rows(max_rows);
  evaluate_rows(ch, f, false, search_edge(ch, cone), list, rows);
  // Both solutions of the edge angle lie next to the cone edge, one each side.
  EXPECT_LT(rows[1].cm_angle_c, cone.cm_edge);
  EXPECT_GT(rows[3].cm_angle_c, cone.cm_edge);
  EXPECT_NEAR(rows[1].cm_angle_c, cone.cm_edge, 0.2);
  EXPECT_NEAR(rows[3].cm_angle_c, cone.cm_edge, 0.2);
  EXPECT_NEAR(rows[1].lab_angle_c, phi - 1e-7, 1e-6);
  EXPECT_NEAR(rows[3].lab_angle_c, phi - 1e-7, 1e-6);
}

// ---- D

// The total laboratory energy of C that leaves D exactly e_d in the frame f.
double c_energy_leaving(const CmFrame& f, double e_d) {
  double e_c = f.lab_total_energy - e_d;
  for (int k = 0; k < 64 && f.lab_total_energy - e_c != e_d; ++k)
    e_c = std::nextafter(e_c, f.lab_total_energy - e_c > e_d ? 2 * e_c : 0.0);
  return e_c;
}

TEST(ResidualAtRest, EnergyJustBelowItsRestEnergyIsRestWithoutAJacobian) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const CmFrame f = frame_of(ch, 1.9);
  Row row{};
  row.jacobian_d = 777;
  row.has_jacobian_d = true;
  evaluate_d(ch, f, c_energy_leaving(f, kBe7 - 1e-9), 0.5, 0.2, row);
  EXPECT_TRUE(row.negative_momentum_sq);
  EXPECT_FALSE(row.serious);
  EXPECT_EQ(row.momentum_d, 0);
  EXPECT_NEAR(row.kin_energy_d, -1e-9, 1e-11);
  EXPECT_FALSE(row.has_jacobian_d);
  EXPECT_TRUE(std::isnan(row.jacobian_d)) << "nothing of the row before";
}

// E_D one unit in the last place above m_D: E_D^2 - m_D^2 is positive and its root
// far above the rest limit, but the c.m. components say D is at rest.
TEST(ResidualAtRest, AtRestByItsCmComponentsGetsNoJacobianFromRounding) {
  const double m_c12 = 11174.8637674;
  const Channel ch = channel(kP, m_c12, kP, m_c12);
  const CmFrame f = frame_of(ch, 100);
  const double e_d = std::nextafter(m_c12, 2 * m_c12);
  ASSERT_GT(std::sqrt(e_d * e_d - m_c12 * m_c12), 1e-4);
  const double e_c = c_energy_leaving(f, e_d);
  ASSERT_EQ(f.lab_total_energy - e_c, e_d);
  Row row{};
  evaluate_d(ch, f, e_c, 0, 0, row);
  EXPECT_FALSE(row.negative_momentum_sq);
  EXPECT_EQ(row.momentum_d, 0);
  EXPECT_EQ(row.kin_energy_d, e_d - m_c12) << "the energy keeps its residue";
  EXPECT_FALSE(row.has_jacobian_d) << "no Jacobian of D at rest";

  // A slowly moving heavy recoil, 0.095 MeV/c, keeps its momentum and Jacobian.
  const double p_d = 0.095;
  evaluate_d(ch, f, c_energy_leaving(f, std::sqrt(m_c12 * m_c12 + p_d * p_d)),
             p_d / f.out.cd_cm_momentum, 0, row);
  EXPECT_NEAR(row.momentum_d, p_d, 1e-6);
  EXPECT_TRUE(row.has_jacobian_d);
  EXPECT_TRUE(std::isfinite(row.jacobian_d));
}

TEST(ResidualAtRest, ElasticRowAtCmAngleZeroLeavesTheTargetAtRest) {
  const double m_c12 = 11174.8637674;
  const Channel ch = channel(kP, m_c12, kP, m_c12);
  const CmFrame f = frame_of(ch, 100);
  RowList list;
  list.angles = {0, 90};
  std::vector<Row> rows(max_rows);
  evaluate_rows(ch, f, true, 180, list, rows);
  EXPECT_EQ(rows[0].momentum_d, 0);
  EXPECT_FALSE(rows[0].has_jacobian_d);
  EXPECT_NEAR(rows[0].kin_energy_d, 0, 1e-9);
  EXPECT_NEAR(rows[0].kin_energy_c, 100, 1e-9);
  EXPECT_GT(rows[1].momentum_d, 1);
  EXPECT_TRUE(rows[1].has_jacobian_d);
}

TEST(ResidualAtRest, SeriouslyNegativeSquaredMomentumIsFlipped) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const CmFrame f = frame_of(ch, 1.9);
  Row row{};
  evaluate_d(ch, f, c_energy_leaving(f, 0.5 * kBe7), 0.5, 0.2, row);
  EXPECT_TRUE(row.negative_momentum_sq);
  EXPECT_TRUE(row.serious);
  EXPECT_NEAR(row.momentum_d, std::sqrt(0.75) * kBe7, 1e-9 * kBe7);
  // A next call starts with clean flags.
  evaluate_d(ch, f, c_energy_leaving(f, kBe7 + 1), 0.5, 0.2, row);
  EXPECT_FALSE(row.negative_momentum_sq);
  EXPECT_FALSE(row.serious);
}

TEST(ResidualAtRest, AngleOfDAlongAndAcrossTheBeam) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const CmFrame f = frame_of(ch, 1.9);
  const double e_c = c_energy_leaving(f, kBe7 + 1);  // D with 1 MeV of kinetic energy
  Row row{};
  evaluate_d(ch, f, e_c, 5e-8, 0.3, row);
  EXPECT_EQ(row.lab_angle_d, 90);
  // D straight along the beam: the transverse value 1.75e-7 keeps the angle off 0 and 180.
  evaluate_d(ch, f, e_c, 2.0, 0, row);
  EXPECT_GT(row.lab_angle_d, 0);
  EXPECT_LT(row.lab_angle_d, 1e-4);
  evaluate_d(ch, f, e_c, -2.0, 0, row);
  EXPECT_GT(row.lab_angle_d, 180 - 1e-4);
  EXPECT_LT(row.lab_angle_d, 180);
}

}  // namespace
}  // namespace tamsor::printed
