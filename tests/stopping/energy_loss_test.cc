// The stepper against closed forms, its step-halving criterion, the round
// trip of the inverse, stopped particles, the table's range and Z, the
// equal-velocity rule and the extrapolation.
#include "stopping/energy_loss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stopping/table_fixtures.h"

namespace tamsor::stopping {
namespace {

using fixtures::table_of;
using fixtures::zero;

template <class T>
T value(const LossResult<T>& r) {
  if (auto* e = std::get_if<LossError>(&r)) ADD_FAILURE() << e->message;
  return std::holds_alternative<T>(r) ? std::get<T>(r) : T{};
}

template <class T>
std::string error(const LossResult<T>& r) {
  if (!std::holds_alternative<LossError>(r)) {
    ADD_FAILURE() << "expected an error";
    return "";
  }
  return std::get<LossError>(r).message;
}

StoppingFor ready(const StoppingTable& t, Ion ion = {1, 1}, Beyond b = Beyond::refuse) {
  return value(stopping_for(t, ion, b));
}

// S = 2 MeV/(mg/cm2) from 1 to 100 MeV: every path is a straight line in E.
TEST(EnergyLoss, ConstantStoppingLosesStoppingTimesPathExactly) {
  const StoppingTable t =
      table_of([](double) { return 1.5; }, [](double) { return 0.5; }, 1, 100, 1.25);
  const StoppingFor s = ready(t);
  const Passage p = value(pass_through(s, 50, 3));
  EXPECT_FALSE(p.stopped);
  EXPECT_NEAR(p.energy_out_mev, 44, 44 * 1e-14);
  EXPECT_NEAR(value(path_for_loss(s, 50, 6)), 3, 3 * 1e-14);
  EXPECT_NEAR(value(energy_before(s, 44, 3)), 50, 50 * 1e-14);
  // The residual range below the first row is 2 E0 / S(E0) = 1 mg/cm2.
  EXPECT_NEAR(value(range_of(s, 50)), 1 + 49.0 / 2, 1e-12);
}

// S = a E^-k exactly log-log: x(E_lo, E_hi) = (E_hi^(1+k) - E_lo^(1+k)) / (a (1+k)),
// so E_out = (E_in^(1+k) - a (1+k) t)^(1/(1+k)).
TEST(EnergyLoss, PowerLawStoppingFollowsItsClosedForm) {
  const double a = 0.25, k = 0.78;
  const StoppingTable t =
      table_of([&](double e) { return a * std::pow(e, -k); }, zero, 0.1, 1000, 1.1);
  const StoppingFor s = ready(t);
  struct Case {
    double e_in, path;
  };
  for (Case c : {Case{10, 0.5}, Case{10, 100}, Case{250, 3000}, Case{0.5, 0.01}, Case{999, 1e-6}}) {
    const double exact = std::pow(std::pow(c.e_in, 1 + k) - a * (1 + k) * c.path, 1 / (1 + k));
    const Passage p = value(pass_through(s, c.e_in, c.path));
    EXPECT_NEAR(p.energy_out_mev, exact, exact * 1e-11) << c.e_in << " MeV, " << c.path;
  }
  for (auto [lo, hi] : {std::pair{0.1, 1000.0}, std::pair{0.37, 0.41}, std::pair{3.3, 777.0}}) {
    const double x = (std::pow(hi, 1 + k) - std::pow(lo, 1 + k)) / (a * (1 + k));
    EXPECT_NEAR(value(path_between(s, lo, hi)), x, x * 1e-12);
  }
  const double e0 = 0.1;
  const double range = 2 * e0 / (a * std::pow(e0, -k)) +
                       (std::pow(40.0, 1 + k) - std::pow(e0, 1 + k)) / (a * (1 + k));
  EXPECT_NEAR(value(range_of(s, 40)), range, range * 1e-11);
}

// Electronic and nuclear parts of different slopes: their sum is no power
// law, and the Gauss-Legendre steps must converge.
StoppingTable two_part_table() {
  return table_of([](double e) { return 0.9 * std::pow(e, 0.45) / (1 + 0.3 * e * e); },
                  [](double e) { return 0.02 / (e + 0.05); }, 0.01, 500, 1.4);
}

TEST(EnergyLoss, HalvingTheStepsChangesThePathByLessThanOnePartInAMillion) {
  const StoppingTable t = two_part_table();
  const StoppingFor s = ready(t);
  double worst = 0;
  for (double lo : {0.0, 0.013, 0.2, 1.7, 33.0})
    for (double hi : {0.05, 2.0, 41.0, 499.0}) {
      if (hi <= lo) continue;
      const double as_prepared = value(path_between(s, lo, hi));
      const double once = detail::path_with_step_factor(s, lo, hi, 1);
      const double halved = detail::path_with_step_factor(s, lo, hi, 2);
      EXPECT_DOUBLE_EQ(as_prepared, once);
      worst = std::max(worst, std::fabs(halved - once) / once);
    }
  EXPECT_LT(worst, 1e-6);
  std::printf("largest change of a path when the steps are halved: %.3g relative\n", worst);
}

TEST(EnergyLoss, InverseRoundTripsTheForwardToOnePartInABillion) {
  const StoppingTable t = two_part_table();
  const StoppingFor s = ready(t);
  double worst = 0;
  int points = 0;
  for (double e_in = 0.02; e_in < 500; e_in *= 1.07) {
    const double range = value(range_of(s, e_in));
    for (double f : {1e-9, 1e-5, 1e-3, 0.02, 0.3, 0.7, 0.93}) {
      const double path = f * range;
      const LossResult<Passage> p = pass_through(s, e_in, path);
      if (std::holds_alternative<LossError>(p)) continue;  // leaves below the table
      const double out = std::get<Passage>(p).energy_out_mev;
      const double back = value(energy_before(s, out, path));
      worst = std::max(worst, std::fabs(back - e_in) / e_in);
      // and the other way: the path of the loss is the path given (where the
      // loss, a difference of two energies, keeps 1e-9 of its digits)
      if (f >= 1e-5)
        worst = std::max(worst, std::fabs(value(path_for_loss(s, e_in, e_in - out)) - path) / path);
      ++points;
    }
  }
  EXPECT_GT(points, 700);
  EXPECT_LT(worst, 1e-9);
}

TEST(EnergyLoss, ParticleStopsInsideWithItsDepthNeverANegativeEnergy) {
  const StoppingTable t = two_part_table();
  const StoppingFor s = ready(t);
  const double range = value(range_of(s, 5));
  for (double path : {range, range * (1 + 1e-15), range * 1.5, 1e6}) {
    const Passage p = value(pass_through(s, 5, path));
    EXPECT_TRUE(p.stopped) << path;
    EXPECT_EQ(p.energy_out_mev, 0);
    EXPECT_DOUBLE_EQ(p.stop_depth_mg_cm2, range);
    EXPECT_EQ(p.loss(), 5);
  }
  // Just short of the range it leaves with a little energy, below the table:
  // refused, as nothing is extrapolated unless asked; with extrapolation its
  // energy comes out positive.
  EXPECT_NE(error(pass_through(s, 5, range * (1 - 1e-6))).find("below the table"),
            std::string::npos);
  const StoppingFor x = ready(t, {1, 1}, Beyond::extrapolate);
  const Passage p = value(pass_through(x, 5, range * (1 - 1e-6)));
  EXPECT_FALSE(p.stopped);
  EXPECT_GT(p.energy_out_mev, 0);
  EXPECT_LT(p.energy_out_mev, s.lowest_energy_mev());
}

TEST(EnergyLoss, TableOfAnotherZIsRefused) {
  const StoppingTable t = table_of([](double) { return 1.0; }, zero, 1, 10, 2, 12, 30, "30Mg.txt");
  const std::string m = error(stopping_for(t, {11, 30}));
  EXPECT_NE(m.find("30Mg.txt"), std::string::npos);
  EXPECT_NE(m.find("Z=12"), std::string::npos);
  EXPECT_NE(m.find("Z=11"), std::string::npos);
}

// A table for 30 u serving 31 u: the stopping at E is the table's at E 30/31.
TEST(EnergyLoss, TableServesAnotherNuclideOfItsZAtEqualVelocity) {
  const StoppingTable t =
      table_of([](double e) { return 40 * std::pow(e, -0.6); }, zero, 1, 1000, 1.2, 12, 30);
  const StoppingFor same = ready(t, {12, 30});
  const StoppingFor other = ready(t, {12, 31});
  EXPECT_TRUE(same.scaling_note.empty());
  EXPECT_NE(other.scaling_note.find("equal velocity"), std::string::npos) << other.scaling_note;
  EXPECT_DOUBLE_EQ(other.energy_scale, 30.0 / 31.0);
  EXPECT_DOUBLE_EQ(value(stopping_at(other, 310)), value(stopping_at(same, 300)));
  // Its range at equal velocity is m_ion / m_table times the table's.
  EXPECT_NEAR(value(range_of(other, 310)), value(range_of(same, 300)) * 31 / 30,
              1e-12 * value(range_of(other, 310)));
  // and its energies are those of the table's rows times 31/30
  EXPECT_DOUBLE_EQ(other.highest_energy_mev(), t.rows.back().energy_mev * 31 / 30);
}

TEST(EnergyLoss, StoppingAtARowIsTheRowAndBetweenRowsLogLog) {
  StoppingTable t = table_of([](double) { return 1.0; }, zero, 1, 4, 2);
  t.rows[1].electronic = 4;  // rows (1, 1), (2, 4), (4, 1): slopes +2 and -2
  t.rows[1].nuclear = 0.5;   // nuclear 0 at the ends: linear there
  const StoppingFor s = ready(t);
  EXPECT_EQ(value(stopping_at(s, 2)), 4.5);
  EXPECT_DOUBLE_EQ(value(stopping_at(s, std::sqrt(2.0))), 2 + 0.5 * (std::sqrt(2.0) - 1));
  EXPECT_DOUBLE_EQ(value(stopping_at(s, 3)), 4 * std::pow(1.5, -2) + 0.5 * 0.5);
}

TEST(EnergyLoss, EnergiesBeyondTheTableAreRefusedWithItsRange) {
  const StoppingTable t =
      table_of([](double e) { return 3 * std::pow(e, -0.7); }, zero, 0.01, 100, 10);
  const StoppingFor s = ready(t);
  for (const std::string& m :
       {error(stopping_at(s, 150)), error(stopping_at(s, 0.005)), error(pass_through(s, 101, 1)),
        error(energy_before(s, 200, 1)), error(energy_before(s, 90, 1e4)),
        error(path_between(s, 0.001, 1))}) {
    EXPECT_NE(m.find("fixture.txt"), std::string::npos) << m;
    EXPECT_NE(m.find("0.01 .. 100 MeV"), std::string::npos) << m;
  }
  for (const std::string& m : {error(pass_through(s, -1, 1)), error(pass_through(s, 1, -0.1)),
                               error(pass_through(s, 1, NAN)), error(path_for_loss(s, 1, 2))})
    EXPECT_FALSE(m.empty());
}

// Above the last row each part goes on with the log-log slope of the last
// two rows; below the first the stopping goes with the velocity.
TEST(EnergyLoss, ExtrapolationFollowsTheLastSlopeAboveAndTheVelocityBelow) {
  StoppingTable t = table_of([](double e) { return 3 * std::pow(e, -0.7); }, zero, 0.01, 100, 10);
  const double s10 = 3 * std::pow(10, -0.7);
  t.rows.back().electronic = s10 * std::pow(10, -0.5);  // last slope -0.5 from 10 to 100 MeV
  const StoppingFor s = ready(t, {1, 1}, Beyond::extrapolate);
  EXPECT_NEAR(value(stopping_at(s, 1000)), s10 * std::pow(100, -0.5), 1e-15);
  EXPECT_NEAR(value(stopping_at(s, 0.0025)), 3 * std::pow(0.01, -0.7) * 0.5, 1e-13);
  // and the passages use it: from 1000 MeV over a thin path, dE = S t
  const Passage p = value(pass_through(s, 1000, 1e-3));
  EXPECT_NEAR(p.loss(), value(stopping_at(s, 1000)) * 1e-3, 1e-11);  // S S' t^2 / 2 ~ 6e-12
  EXPECT_NEAR(value(energy_before(s, p.energy_out_mev, 1e-3)), 1000, 1e-9);
}

}  // namespace
}  // namespace tamsor::stopping
