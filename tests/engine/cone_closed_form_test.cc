#include "engine/cone_closed_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/as_printed/cone.h"

namespace tamsor {
namespace {

// Rest energies (MeV) of the 2012 table as the results files print them.
constexpr double kP = 938.2720484, kN = 939.5653781, kD2 = 1875.6128605;
constexpr double kLi7 = 6533.8327396, kBe7 = 6534.1838298, kC12 = 11174.8637674;
constexpr double kHe4 = 3727.3791278, kC13 = 12109.4814, kN13 = 12111.1927559;
constexpr double kSn132 = 122855.2670681, kSn133 = 123792.4308331;

struct Case {
  const char* what;
  Masses m;
  double t;  // projectile kinetic energy (MeV)
};

Channel channel_of(const Masses& m) {
  Channel ch;
  ch.m = m;
  ch.q = q_value(m);
  return ch;
}

CmFrame frame_of(const Channel& ch, double t) {
  const std::optional<CmFrame> f = printed::frame_at(ch.m, printed::projectile_momentum(t, ch.m.a));
  EXPECT_TRUE(f.has_value()) << "no frame at " << t << " MeV";
  return f.value_or(CmFrame{});
}

// The laboratory angle (deg) and kinetic energy (MeV) of C or D for the c.m.
// angle theta of C (rad), from the engine's momentum components.
struct Lab {
  double angle, kinetic_energy;
};
Lab lab_of(const Channel& ch, const CmFrame& f, Outgoing x, double theta) {
  const printed::Components k = printed::components_at(f, theta, 0);
  const double along = x == Outgoing::c ? k.c_par : k.d_par;
  const double m = x == Outgoing::c ? ch.m.c : ch.m.d;
  const double p = f.out.cd_cm_momentum * std::hypot(along, k.perp);
  return {std::atan2(k.perp, along) / rad_per_deg, std::sqrt(p * p + m * m) - m};
}

// The largest laboratory angle of X over the c.m. angles of C, by a scan of a
// thousand steps and golden-section search around its best step; with X's own
// c.m. angle there (deg) and its kinetic energy.
struct Maximum {
  double lab_angle, own_cm_angle, kinetic_energy;
};
Maximum largest_lab_angle(const Channel& ch, const CmFrame& f, Outgoing x) {
  const double pi = 180 * rad_per_deg;
  const int steps = 1000;
  int best = 0;
  for (int i = 1; i <= steps; ++i)
    if (lab_of(ch, f, x, pi * i / steps).angle > lab_of(ch, f, x, pi * best / steps).angle)
      best = i;
  double lo = pi * std::max(best - 1, 0) / steps, hi = pi * std::min(best + 1, steps) / steps;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 200 && hi - lo > 1e-13; ++i) {
    const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    if (lab_of(ch, f, x, a).angle < lab_of(ch, f, x, b).angle) lo = a;
    else hi = b;
  }
  const double theta = (lo + hi) / 2;
  const Lab at = lab_of(ch, f, x, theta);
  const double own = x == Outgoing::c ? theta / rad_per_deg : 180 - theta / rad_per_deg;
  return {at.angle, own, at.kinetic_energy};
}

// C in a forward cone: the closed form and the bisection of find_cone find the
// same half angle and edge.
TEST(ClosedFormCone, AgreesWithTheConeSearchForC) {
  for (const Case& c : {
           Case{"7Li(p,n)7Be at 1.9 MeV", {kP, kLi7, kN, kBe7}, 1.9},
           Case{"7Li(p,n)7Be at 1.92 MeV", {kP, kLi7, kN, kBe7}, 1.92},
           Case{"1H(12C,12C)1H at 50 MeV", {kC12, kP, kC12, kP}, 50},
           Case{"2H(12C,13C)1H at 100 MeV", {kC12, kD2, kC13, kP}, 100},
       }) {
    SCOPED_TRACE(c.what);
    const Channel ch = channel_of(c.m);
    const CmFrame f = frame_of(ch, c.t);
    const printed::Cone searched = printed::find_cone(ch, f);
    const ClosedCone closed = closed_form_cone(ch, f, Outgoing::c);
    ASSERT_EQ(searched.kind, printed::ConeKind::forward);
    ASSERT_TRUE(closed.confined);
    EXPECT_NEAR(closed.half_angle, searched.half_angle, 1e-8);
    EXPECT_NEAR(closed.cm_edge, searched.cm_edge, 1e-6);
    const Lab edge = lab_of(ch, f, Outgoing::c, closed.cm_edge * rad_per_deg);
    EXPECT_NEAR(closed.edge_kinetic_energy, edge.kinetic_energy, 1e-9 * edge.kinetic_energy);
  }
  // Heavy on light, elastic: the half angle is arcsin(m_B / m_A) at every energy.
  const Channel ch = channel_of({kC12, kP, kC12, kP});
  for (double t : {1.0, 50.0, 5000.0})
    EXPECT_NEAR(closed_form_cone(ch, frame_of(ch, t), Outgoing::c).half_angle,
                std::asin(kP / kC12) / rad_per_deg, 1e-9)
        << t << " MeV";
}

TEST(ClosedFormCone, NoConeOfCWhereTheSearchFindsNone) {
  for (const Case& c : {
           Case{"7Li(p,n)7Be at 2.0 MeV, above the cone range", {kP, kLi7, kN, kBe7}, 2.0},
           Case{"12C(d,p)13C at 10 MeV", {kD2, kC12, kP, kC13}, 10},
           Case{"12C(p,p)12C at 20 MeV", {kP, kC12, kP, kC12}, 20},
           Case{"1H(p,p)1H at 100 MeV: the hemisphere", {kP, kP, kP, kP}, 100},
       }) {
    SCOPED_TRACE(c.what);
    const Channel ch = channel_of(c.m);
    const CmFrame f = frame_of(ch, c.t);
    EXPECT_FALSE(printed::find_cone(ch, f).kind == printed::ConeKind::forward);
    EXPECT_FALSE(closed_form_cone(ch, f, Outgoing::c).confined);
  }
}

// D's cone against the largest laboratory angle of D found numerically.
TEST(ClosedFormCone, ConeOfDIsTheLargestLabAngleOfD) {
  for (const Case& c : {
           Case{"7Li(p,n)7Be at 1.9 MeV", {kP, kLi7, kN, kBe7}, 1.9},
           Case{"12C(p,gamma)13N at 2 MeV, 13N as D", {kP, kC12, 0, kN13}, 2.0},
           Case{"2H(132Sn,p)133Sn at 1320 MeV", {kSn132, kD2, kP, kSn133}, 1320},
           Case{"1H(12C,1H)12C at 50 MeV", {kC12, kP, kP, kC12}, 50},
           Case{"12C(d,p)13C at 10 MeV", {kD2, kC12, kP, kC13}, 10},
       }) {
    SCOPED_TRACE(c.what);
    const Channel ch = channel_of(c.m);
    const CmFrame f = frame_of(ch, c.t);
    const ClosedCone closed = closed_form_cone(ch, f, Outgoing::d);
    const Maximum found = largest_lab_angle(ch, f, Outgoing::d);
    ASSERT_TRUE(closed.confined);
    EXPECT_NEAR(closed.half_angle, found.lab_angle, 1e-9);
    EXPECT_NEAR(closed.cm_edge, found.own_cm_angle, 1e-4);
    EXPECT_NEAR(closed.edge_kinetic_energy, found.kinetic_energy, 1e-7 * found.kinetic_energy);
  }
}

// Where D is not confined its laboratory angle grows with its own c.m. angle,
// one c.m. angle to each laboratory angle: up to 180 degrees when D is faster in
// the c.m. system than the c.m. system, up to 90 for the recoil of elastic
// scattering, which moves there exactly as fast as the c.m. system.
TEST(ClosedFormCone, NoConeOfDWhereItsLabAngleOnlyGrows) {
  struct Unconfined {
    Case c;
    double largest;  // the laboratory angle D nears at its c.m. angle 180 (deg)
  };
  for (const Unconfined& u : {
           Unconfined{{"7Li(p,alpha)4He at 2 MeV", {kP, kLi7, kHe4, kHe4}, 2.0}, 180},
           Unconfined{{"12C(p,gamma)13N at 2 MeV, the photon as D", {kP, kC12, kN13, 0}, 2.0},
                      180},
           Unconfined{{"12C(p,p)12C at 20 MeV", {kP, kC12, kP, kC12}, 20}, 90},
           Unconfined{{"1H(p,p)1H at 100 MeV", {kP, kP, kP, kP}, 100}, 90},
           Unconfined{{"12C(p,p)12C at 0.001 MeV", {kP, kC12, kP, kC12}, 0.001}, 90},
       }) {
    const Case& c = u.c;
    SCOPED_TRACE(c.what);
    const Channel ch = channel_of(c.m);
    const CmFrame f = frame_of(ch, c.t);
    EXPECT_FALSE(closed_form_cone(ch, f, Outgoing::d).confined);
    double before = -1;
    for (int i = 1000; i >= 1; --i) {  // D's own c.m. angle rising to 180 degrees
      const double angle = lab_of(ch, f, Outgoing::d, 180 * rad_per_deg * i / 1000).angle;
      EXPECT_GT(angle, before) << "C at c.m. " << 180.0 * i / 1000 << " deg";
      before = angle;
    }
    EXPECT_NEAR(lab_of(ch, f, Outgoing::d, 1e-4).angle, u.largest, 1e-2);
  }
}

}  // namespace
}  // namespace tamsor
