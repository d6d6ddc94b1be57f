// The closed forms of tamsor-calc against the engine's searches and against
// what they stand for: the threshold where W reaches m_C + m_D, the half angle
// as the largest laboratory angle, c.m. angles that give the laboratory angle
// back, the cone range ending where beta_cm = beta*_C.
#include "calc/kinematics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/closed_form_frame.h"
#include "engine/as_printed/cone.h"
#include "engine/cone_closed_form.h"
#include "engine/as_printed/cone_range.h"
#include "engine/as_printed/lab_angle_search.h"
#include "engine/as_printed/rows.h"
#include "engine/as_printed/threshold.h"
#include "engine/threshold.h"

namespace tamsor::calc {
namespace {

Channel channel(double a, double b, double c, double d) {
  Channel ch;
  ch.m = {a, b, c, d};
  ch.q = q_value(ch.m);
  return ch;
}

// Rest energies (MeV) as tamsor-calc takes them from the 2012 table.
const Channel li7_pn = channel(938.2720483909196, 6533.8327395920305, 939.56537814, 6534.183829800775);
const Channel c12_dp_excited = channel(1875.6128605409194, 11174.863767424567, 938.2720483909196,
                                       12109.482837174568 + 3.089);
const Channel pb208_pt = channel(193687.57421119232, 938.2720483909196, 2808.9210059109196,
                                 191822.54910119233);
// Capture with a photon as D, 2 MeV below the entrance channel.
const Channel capture = channel(3727.37937, 132170.0, 3727.37937 + 132170.0 + 2.0, 0.0);

CmFrame frame(const Channel& ch, double t) {
  return closed_form_frame(ch.m, printed::series_momentum(t, ch.m.a));
}

TEST(Threshold, ClosedFormIsWhereTheSearchStops) {
  for (const Channel& ch : {li7_pn, c12_dp_excited, pb208_pt, capture}) {
    const double t = closed_form_threshold(ch);
    const printed::Threshold th = printed::find_threshold(ch);
    // The search stops within 1e-7 MeV of W = m_C + m_D: 1e-7 W / m_B in T.
    EXPECT_NEAR(t, th.energy, 1e-7 * (ch.m.c + ch.m.d) / ch.m.b + 1e-12 * t);
    EXPECT_NEAR(closed_form_frame(ch.m, printed::projectile_momentum(t, ch.m.a)).cm_energy,
                ch.m.c + ch.m.d, 1e-11 * (ch.m.c + ch.m.d));
  }
  EXPECT_EQ(closed_form_threshold(channel(1, 2, 1, 2)), 0);  // elastic
}

TEST(Cone, HalfAngleIsTheLargestLabAngleAndTheEnginesToo) {
  const std::pair<Channel, double> cases[] = {
      {li7_pn, 1.9}, {li7_pn, 1.91}, {pb208_pt, 1300}, {c12_dp_excited, 0.431}};
  for (const auto& [ch, t] : cases) {
    SCOPED_TRACE(t);
    const CmFrame f = frame(ch, t);
    const ConeOf cone = cone_of(f.cm_beta, f.cm_gamma, f.out.c_cm_beta, false);
    ASSERT_EQ(cone.kind, ConeOf::Kind::forward);
    double largest = 0, at = 0;
    for (int i = 0; i <= 200000; ++i) {
      const double th = 3.141592653589793 * i / 200000;
      const double lab = row_at(ch, f, th).lab_angle_c;
      if (lab > largest) largest = lab, at = th / rad_per_deg;
    }
    EXPECT_LE(largest, cone.half_angle_deg + 1e-9);
    EXPECT_NEAR(largest, cone.half_angle_deg, 1e-6);
    EXPECT_NEAR(at, cone.edge_cm_deg, 2e-3);
    EXPECT_NEAR(printed::find_cone(ch, printed::frame_at(ch.m, f.lab_momentum).value()).half_angle,
                cone.half_angle_deg, 1e-6);
  }
}

TEST(Cone, RecoilOfElasticScatteringStaysInItsHemisphere) {
  const Channel elastic = channel(938.2720483909196, 11174.863767424567, 938.2720483909196,
                                  11174.863767424567);
  const CmFrame f = frame(elastic, 50);
  const ConeOf d = cone_of(f.cm_beta, f.cm_gamma, f.out.d_cm_beta, moves_as_the_target(elastic, elastic.m.d));
  EXPECT_EQ(d.kind, ConeOf::Kind::hemisphere);
  EXPECT_EQ(cone_of(f.cm_beta, f.cm_gamma, f.out.c_cm_beta, moves_as_the_target(elastic, elastic.m.c)).kind,
            ConeOf::Kind::none);
  for (double th = 0.01; th < 3.14; th += 0.01) EXPECT_LE(row_at(elastic, f, th).lab_angle_d, 90 + 1e-9);
}

TEST(CmAngles, BothSolutionsGiveTheLabAngleBackAndMatchTheSearch) {
  const std::pair<Channel, double> cases[] = {
      {li7_pn, 1.9}, {li7_pn, 2.5}, {pb208_pt, 1300}, {c12_dp_excited, 0.432}, {c12_dp_excited, 12}, {capture, 200}};
  for (const auto& [ch, t] : cases) {
    const CmFrame f = frame(ch, t);
    const CmFrame engine_frame = printed::frame_at(ch.m, f.lab_momentum).value();
    const ConeOf cone = cone_of(f.cm_beta, f.cm_gamma, f.out.c_cm_beta, false);
    const printed::Cone engine_cone = printed::find_cone(ch, engine_frame);
    for (double lab = 0; lab <= 180; lab += 0.37) {
      SCOPED_TRACE(testing::Message() << t << " MeV, " << lab << " deg");
      const CmSolutions s = cm_angles_of_lab(cone, f.cm_gamma, lab);
      if (lab > cone.half_angle_deg) {
        EXPECT_EQ(s.count, 0);
        continue;
      }
      ASSERT_EQ(s.count, cone.kind == ConeOf::Kind::forward ? 2 : 1);
      for (int i = 0; i < s.count; ++i) {
        EXPECT_NEAR(row_at(ch, f, s.theta[i]).lab_angle_c, lab, 1e-9);
        // Not at the search's edge, nor at 180 degrees, to which it cannot go (179.99999).
        if (std::fabs(lab - cone.half_angle_deg) < 1e-3 || (lab == 0 && s.branch[i] == Branch::backward))
          continue;
        const double search_angle = s.branch[i] == Branch::backward ? lab - 180 : lab;
        const double edge = printed::search_edge(ch, engine_cone);
        EXPECT_NEAR(printed::find_lab_angle(engine_frame, ch.m.c, edge, search_angle).cm_angle /
                        rad_per_deg,
                    s.theta[i] / rad_per_deg, 1e-6);
      }
      if (s.count == 2) {
        EXPECT_LT(s.theta[0], s.theta[1]);
      }
    }
  }
}

TEST(ConeRange, EndsWhereTheCmSystemOutrunsC) {
  for (const Channel& ch : {li7_pn, c12_dp_excited}) {
    const std::vector<EnergyRange> r = cone_ranges_of_c(ch);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].from, closed_form_threshold(ch));
    ASSERT_TRUE(r[0].to);
    const double end = *r[0].to;
    const CmFrame at = frame(ch, end);
    EXPECT_NEAR(at.cm_beta / at.out.c_cm_beta, 1, 1e-9);
    EXPECT_GT(frame(ch, end * (1 - 1e-6)).cm_beta, frame(ch, end * (1 - 1e-6)).out.c_cm_beta);
    EXPECT_LT(frame(ch, end * (1 + 1e-6)).cm_beta, frame(ch, end * (1 + 1e-6)).out.c_cm_beta);
    // The dialogue's search reports 2.1e-6 MeV inside its range.
    EXPECT_NEAR(*printed::find_cone_range(ch, 0).upper_end, end, 3e-6);
  }
  // A heavy beam elastically on a light target: a cone at every energy.
  const std::vector<EnergyRange> inverse = cone_ranges_of_c(channel(11174.86, 938.27, 11174.86, 938.27));
  ASSERT_EQ(inverse.size(), 1u);
  EXPECT_EQ(inverse[0].from, 0);
  EXPECT_FALSE(inverse[0].to);
  // A light beam on a heavy target, elastic: never.
  EXPECT_TRUE(cone_ranges_of_c(channel(938.27, 11174.86, 938.27, 11174.86)).empty());
}

TEST(PairMomentum, KeepsTheMomentumOfCaptureJustAboveThreshold) {
  const double t = closed_form_threshold(capture) * (1 + 1e-5);
  const CmFrame f = frame(capture, t);
  long double w = f.cm_energy, m = capture.m.c;
  const long double exact = (w * w - m * m) / (2 * w);  // photon D: p* = (W^2 - m_C^2) / 2W
  EXPECT_NEAR(f.out.cd_cm_momentum / static_cast<double>(exact), 1, 1e-9);
  // The engine's sqrt(E*^2 - m_C^2) keeps little of it.
  const double engine = printed::frame_at(capture.m, f.lab_momentum)->out.cd_cm_momentum;
  EXPECT_GT(std::fabs(engine / static_cast<double>(exact) - 1), 1e-6);
}

}  // namespace
}  // namespace tamsor::calc
