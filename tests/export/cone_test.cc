#include "export/cone.h"

#include <gtest/gtest.h>

#include <sstream>

#include "export_test_util.h"

namespace tamsor::xport {
namespace {

using test_support::read_fixture;

TEST(Cone, HalfUnitOfThePrintedDigits) {
  struct Case {
    const char* printed;
    double half_unit;
  };
  for (const Case& c : {Case{"52.2281", 0.00005}, Case{"   0.00", 0.005},
                        Case{"1.0898E+04", 0.5}, Case{"1.000-120", 0.5e-123},
                        Case{"-5.4330E+00", 0.00005}, Case{"123792.4308331", 0.5e-7}}) {
    EXPECT_DOUBLE_EQ(half_unit(*read_field(c.printed)), c.half_unit) << c.printed;
  }
  EXPECT_EQ(half_unit(*read_field("******")), 0.0);
  EXPECT_EQ(half_unit(*read_field("NaN")), 0.0);
}

// 132Sn(d,p)133Sn at 1320 MeV in inverse kinematics, the ground-state block
// typed by hand. The proton is faster in the c.m. system than the c.m. system
// itself (beta* 0.2026 against 0.1433): no cone. 133Sn is held within a cone;
// from the masses alone (p* = 194.13000 MeV/c, p*_AB = 271.49535 MeV/c) the
// half angle is 0.62074 degrees, reached at the c.m. angle 90.627 degrees of
// 133Sn with a lab kinetic energy of 1290.011 MeV.
TEST(Cone, RecoilConeInInverseKinematics) {
  ResultsFile r = read_fixture("sn132_dp_ground_state.txt");
  ASSERT_EQ(r.blocks.size(), 1u);
  const Block& b = r.blocks[0];

  Cone c = cone_of(b, Particle::c);
  EXPECT_TRUE(c.known);
  EXPECT_FALSE(c.exists);
  EXPECT_EQ(cone_text(c), "");

  Cone d = cone_of(b, Particle::d);
  ASSERT_TRUE(d.known && d.exists);
  EXPECT_NEAR(d.half_angle, 0.62074, 0.00002);
  EXPECT_LT(d.half_angle_error, 0.0005);
  EXPECT_EQ(cone_text(d), "0.621");
  EXPECT_NEAR(d.edge_cm_angle, 90.627, 0.001);
  EXPECT_NEAR(d.edge_kinetic_energy, 1290.011, 0.002);

  // c.m. angles of 133Sn: 145.68, 45.00, 9.39; the first lies beyond the edge,
  // and only there is the printed Jacobian factor of D negative.
  using B = Branch;
  EXPECT_EQ(classify_branches(b, Particle::c), (std::vector<B>{B::single, B::single, B::single}));
  EXPECT_EQ(classify_branches(b, Particle::d),
            (std::vector<B>{B::backward, B::forward, B::forward}));
  for (const Row& row : b.rows)
    EXPECT_EQ(row.jacobian_d->value < 0, &row == &b.rows[0]) << "row at line " << row.line;
}

// 12C(p,gamma)13N at 2.0 MeV: 13N in a cone of 3.54366 degrees (from the
// masses: p* = 3.78740 MeV/c), edge at the c.m. angle 93.544 degrees with
// 0.15442 MeV; the photon D has no cone.
TEST(Cone, CaptureHasTheConeOfTheNucleusAndNoneOfThePhoton) {
  ResultsFile r = read_fixture("c12_p_gamma_capture.txt");
  ASSERT_EQ(r.blocks.size(), 1u);
  const Block& b = r.blocks[0];
  Cone c = cone_of(b, Particle::c);
  ASSERT_TRUE(c.exists);
  EXPECT_NEAR(c.half_angle, 3.54366, 0.0001);
  EXPECT_EQ(cone_text(c), "3.544");
  EXPECT_NEAR(c.edge_cm_angle, 93.544, 0.001);
  EXPECT_NEAR(c.edge_kinetic_energy, 0.15442, 0.00002);
  Cone d = cone_of(b, Particle::d);
  EXPECT_TRUE(d.known);
  EXPECT_FALSE(d.exists);

  using B = Branch;
  EXPECT_EQ(classify_branches(b, Particle::c),
            (std::vector<B>{B::forward, B::forward, B::forward, B::backward, B::backward,
                            B::backward}));
  EXPECT_EQ(classify_branches(b, Particle::d), std::vector<B>(6, B::single));
}

// The capture head with C 2 MeV above A + B (Q = -2 MeV, threshold 2.16810 MeV)
// at 2.1710 MeV, 1.0013 times the threshold, the lab energy the one field that
// tells the energy: from the printed masses and energy mpmath at 50 digits gives
// p* = 0.00267084090369 MeV/c, the half angle 0.0023961299784061 deg and the
// edge at 90.002396163271 deg. The c.m. momentum comes from the invariants: as
// the difference sqrt(E*^2 - m_C^2) of large energies it kept a few digits.
TEST(Cone, CaptureJustAboveItsThresholdFromTheInvariants) {
  ResultsFile r = read_fixture("capture_above_threshold.txt");
  ASSERT_EQ(r.blocks.size(), 1u);
  const Cone c = cone_of(r.blocks[0], Particle::c);
  ASSERT_TRUE(c.exists);
  EXPECT_FALSE(c.hemisphere);
  EXPECT_NEAR(c.half_angle, 0.0023961299784061, 1e-9 * 0.0024);
  EXPECT_NEAR(c.edge_cm_angle, 90.002396163271, 1e-9);
  // The printed lab energy's half unit, 5e-5 MeV of the 0.003 MeV above the
  // threshold, bounds the half angle to some percent.
  EXPECT_GT(c.half_angle_error, 1e-5);
  EXPECT_LT(c.half_angle_error, 1e-4);
  EXPECT_EQ(cone_text(c), "0.002");
}

// 7Li(p,n)7Be at 1.9 MeV (first block of the several-blocks fixture): from the
// masses the neutron cone is 44.40900 degrees (edge at c.m. 134.41 degrees,
// 0.015318 MeV) and the 7Be cone 5.77501 degrees (edge at the c.m. angle 95.775
// degrees of 7Be, 0.20664 MeV). Just above the threshold the c.m. momentum
// 5.2556 MeV/c of the head tells the energy best; it leaves the neutron's half
// angle uncertain by 0.0005 degrees, so it is given with two decimals.
TEST(Cone, ThresholdReactionConesOfBothParticles) {
  ResultsFile r = read_fixture("several_blocks.txt");
  const Block& b = r.blocks[0];
  Cone c = cone_of(b, Particle::c);
  ASSERT_TRUE(c.exists);
  EXPECT_NEAR(c.half_angle, 44.40900, 0.0006);
  EXPECT_GT(c.half_angle_error, 0.0005);
  EXPECT_LT(c.half_angle_error, 0.005);
  EXPECT_EQ(cone_text(c), "44.41");
  EXPECT_NEAR(c.edge_cm_angle, 134.41, 0.01);
  EXPECT_NEAR(c.edge_kinetic_energy, 0.015318, 0.00002);
  Cone d = cone_of(b, Particle::d);
  ASSERT_TRUE(d.exists);
  EXPECT_NEAR(d.half_angle, 5.77501, 0.0001);
  EXPECT_EQ(cone_text(d), "5.775");
  EXPECT_NEAR(d.edge_cm_angle, 95.775, 0.001);
  EXPECT_NEAR(d.edge_kinetic_energy, 0.20664, 0.00002);
  // The forward neutrons go with the backward 7Be, whose Jacobian factor is
  // negative (rows at c.m. 0, 75.60, 180, 164.40).
  using B = Branch;
  EXPECT_EQ(classify_branches(b, Particle::c),
            (std::vector<B>{B::forward, B::forward, B::backward, B::backward}));
  EXPECT_EQ(classify_branches(b, Particle::d),
            (std::vector<B>{B::backward, B::backward, B::forward, B::forward}));
}

// The cones are computed on the energy that the head's digits tell best, and
// shown with the decimals that field's rounding leaves: without p* the lab
// momentum (59.7415) tells it, without that too the lab energy (1.9000), which
// just above the threshold leaves the neutron's half angle uncertain by 0.07
// degrees.
TEST(Cone, TheFieldThatTellsTheEnergyBestSetsTheDecimals) {
  const Block b = read_fixture("several_blocks.txt").blocks[0];
  const Field stars = *read_field("*******");
  Block no_pstar = b;
  no_pstar.cd_cm_momentum = stars;
  Block lab_energy_only = no_pstar;
  lab_energy_only.lab_momentum = lab_energy_only.cm_energy = lab_energy_only.invariant_s = stars;
  struct Case {
    const char* what;
    const Block& block;
    const char *c, *d;
  };
  for (const Case& c : {Case{"the whole head", b, "44.41", "5.775"},
                        Case{"without p*", no_pstar, "44.41", "5.78"},
                        Case{"the lab energy alone", lab_energy_only, "44", "5.8"}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cone_text(cone_of(c.block, Particle::c)), c.c);
    EXPECT_EQ(cone_text(cone_of(c.block, Particle::d)), c.d);
    EXPECT_NEAR(cone_of(c.block, Particle::c).half_angle, 44.40900, 0.003);
  }
}

Row row(const char* cm, const char* jacobian_c) {
  Row r;
  r.cm_angle_c = *read_field(cm);
  r.jacobian_c = *read_field(jacobian_c);
  return r;
}

// Rows closer to the edge than the head can tell are placed by the sign of
// their Jacobian factor; away from it the c.m. angle alone decides.
TEST(Cone, RowsAtTheEdgeFollowTheSignOfTheirJacobian) {
  Block b = read_fixture("several_blocks.txt").blocks[0];  // neutron edge at c.m. 134.40995
  b.rows = {row("134.41", "-1.0E-04"), row("134.41", "1.0E-04"), row("134.41", "0.0000E+00"),
            row("134.40", "0.0000E+00"), row("100.00", "-2.0E+00"), row("140.00", "3.0E+00"),
            row("******", "1.0E+00")};
  using B = Branch;
  EXPECT_EQ(classify_branches(b, Particle::c),
            (std::vector<B>{B::backward, B::forward, B::backward, B::forward, B::forward,
                            B::backward, B::unknown}));
}

TEST(Cone, NoConeWhereTheHeadCannotTellAndTheHemisphereOfEqualMasses) {
  Block b = read_fixture("several_blocks.txt").blocks[0];
  const Field stars = *read_field("*******");
  // A rest energy the engine needs; every field that tells the energy.
  Block no_mass = b;
  no_mass.rest_energy[2] = stars;
  Block no_energy = b;
  no_energy.lab_energy = no_energy.lab_momentum = no_energy.cm_energy = stars;
  no_energy.invariant_s = no_energy.cd_cm_momentum = stars;
  for (const Block& unreadable : {no_mass, no_energy}) {
    EXPECT_FALSE(cone_of(unreadable, Particle::c).known);
    EXPECT_EQ(cone_text(cone_of(unreadable, Particle::c)), "");
    EXPECT_EQ(classify_branches(unreadable, Particle::d)[0], Branch::unknown);
  }
  // Any one field that tells the energy is enough.
  Block only_s = no_energy;
  only_s.invariant_s = b.invariant_s;
  EXPECT_TRUE(cone_of(only_s, Particle::c).exists);

  // Protons on protons: C and D move in the c.m. system exactly as fast as
  // the c.m. system, so every c.m. angle below 180 has its own lab angle below
  // 90: the hemisphere, 90 degrees to every digit the head has, one branch.
  Block pp = b;
  pp.rest_energy[1] = pp.rest_energy[2] = pp.rest_energy[3] = *read_field("938.2720484");
  pp.b_cm_energy = pp.c_cm_energy = pp.d_cm_energy = *read_field("939.1500");
  pp.ab_cm_momentum = pp.cd_cm_momentum = *read_field("40.5600");
  for (Particle p : {Particle::c, Particle::d}) {
    const Cone cone = cone_of(pp, p);
    EXPECT_TRUE(cone.known && cone.exists && cone.hemisphere);
    EXPECT_EQ(cone.half_angle, 90);
    EXPECT_EQ(cone.edge_cm_angle, 180);
    EXPECT_EQ(cone.half_angle_error, 0);
    EXPECT_EQ(cone_text(cone), "90.000");
    EXPECT_EQ(classify_branches(pp, p), std::vector<Branch>(4, Branch::single));
  }
}

TEST(Cone, TextKeepsTheDecimalsTheHeadSupports) {
  struct Case {
    double angle, error;
    const char* text;
  };
  for (const Case& c : {Case{44.40904, 0.0004, "44.409"}, Case{44.40904, 0.0006, "44.41"},
                        Case{44.40904, 0.004, "44.41"}, Case{44.40904, 0.02, "44.4"},
                        Case{89.7, 0.7, "90"}, Case{0.0, 0.0, "0.000"}}) {
    Cone cone;
    cone.known = cone.exists = true;
    cone.half_angle = c.angle;
    cone.half_angle_error = c.error;
    EXPECT_EQ(cone_text(cone), c.text) << c.angle << " +- " << c.error;
  }
  EXPECT_EQ(branch_name(Branch::unknown), "");
  EXPECT_EQ(branch_name(Branch::backward), "backward");
}

}  // namespace
}  // namespace tamsor::xport
