// The stepper on every SRIM table of the shared folder: against SRIM's own
// range column, its step-halving criterion and the round trip of the inverse
// on the real rows; and two losses worked out by hand from the rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "stopping/energy_loss.h"
#include "stopping/layer.h"
#include "stopping/read_stopping_table.h"
#include "stopping/straggling.h"

namespace tamsor::stopping {
namespace {

const std::string shared = TAMSOR_STOPPING_TABLES;

StoppingTable read_ok(const std::string& path) {
  TableResult got = read_stopping_table(path, {});
  if (const auto* bad = std::get_if<TableError>(&got)) {
    ADD_FAILURE() << bad->message();
    return {};
  }
  return std::get<StoppingTable>(got);
}

StoppingFor ready(const StoppingTable& t, Ion ion) {
  LossResult<StoppingFor> s = stopping_for(t, ion);
  if (auto* e = std::get_if<LossError>(&s)) ADD_FAILURE() << e->message;
  return std::holds_alternative<StoppingFor>(s) ? std::get<StoppingFor>(s) : StoppingFor{};
}

std::vector<std::string> srim_files() {
  std::vector<std::string> files;
  for (const auto& f : std::filesystem::directory_iterator(shared)) {
    const std::string name = f.path().filename().string();
    if (name.rfind("srim", 0) == 0 || name.rfind("srmodule", 0) == 0)
      files.push_back(f.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

/// SRIM's range column read backwards: the energy whose range is r, the
/// column interpolated log-log between its rows (NaN below the first row).
double energy_of_srim_range(const StoppingTable& t, double r) {
  for (std::size_t i = 0; i + 1 < t.rows.size(); ++i) {
    const double r0 = *t.rows[i].range, r1 = *t.rows[i + 1].range;
    if (r >= r0 && r <= r1) {
      const double k =
          std::log(r1 / r0) / std::log(t.rows[i + 1].energy_mev / t.rows[i].energy_mev);
      return t.rows[i].energy_mev * std::pow(r / r0, 1 / k);
    }
  }
  return NAN;
}

// For every row from 1 MeV per u up, E_in the row's energy and a path t of a
// tenth and of half its range: E_out of the stepper against E_out from SRIM's
// range column, R(E_out) = R(E_in) - t. The two differ by what the table
// cannot carry, not by the stepper (whose own error, by the step halving, is
// below 1e-12):
//  - SRIM prints ranges with 3 to 4 significant digits ("1.42 mm" at 10 MeV
//    protons in CD2: up to 0.5/142 = 0.35% of R), and dE/E = (dR/R) /
//    (d ln R / d ln E) with d ln R / d ln E about 1.7 to 2: up to 0.2% of E_out
//    from the digits alone;
//  - the rows are 4 to 10% apart in energy, and the stopping between them is
//    interpolated log-log, where SRIM integrated its own smooth function:
//    about 0.1% on the path over an interval where the slope changes;
//  - SRIM's range is the projected range, shorter than the path the stepper
//    follows where nuclear collisions deflect the ion; this grows towards low
//    energies and heavy ions, and with half the range E_out reaches them.
// Below 1 MeV per u the projected range is no measure of the path (at 11 keV
// the stepper's range of a proton in CD2, with its residual range below the
// first row, is 1.55 times SRIM's projected range; for 12C in CsI at a few eV,
// where nuclear stopping rules, 8 times): those rows are left out of the bound
// but printed, with the ranges themselves.
TEST(SrimTables, StepperAgreesWithSrimsRangeColumnWithinTheTablesPrecision) {
  const std::vector<std::string> files = srim_files();
  ASSERT_GE(files.size(), 16u);
  double worst_tenth = 0, worst_half = 0;
  for (const std::string& path : files) {
    const StoppingTable t = read_ok(path);
    if (t.rows.empty()) continue;
    const StoppingFor s = ready(t, {t.ion_z, t.ion_mass_u});
    double tenth = 0, half = 0, low = 0, range = 0;
    int compared = 0;
    for (const StoppingRow& row : t.rows) {
      ASSERT_TRUE(row.range) << path;
      const double r = *row.range;
      range = std::max(range, std::fabs(std::get<double>(range_of(s, row.energy_mev)) - r) / r);
      for (double f : {0.1, 0.5}) {
        const double srim_out = energy_of_srim_range(t, r * (1 - f));
        if (!(srim_out >= t.rows.front().energy_mev)) continue;
        const LossResult<Passage> p = pass_through(s, row.energy_mev, f * r);
        if (!std::holds_alternative<Passage>(p)) continue;  // leaves below the table
        const double d = std::fabs(std::get<Passage>(p).energy_out_mev - srim_out) / srim_out;
        if (row.energy_mev < t.ion_mass_u) {
          low = std::max(low, d);
          continue;
        }
        ++compared;
        (f == 0.1 ? tenth : half) = std::max(f == 0.1 ? tenth : half, d);
      }
    }
    EXPECT_GT(compared, 20) << path;
    std::printf(
        "%-48s %3zu rows  E_out vs SRIM's range, from 1 MeV/u: t = R/10 %.2e, t = R/2 %.2e;"
        " below 1 MeV/u %.2e; range itself %.2e\n",
        std::filesystem::path(path).filename().c_str(), t.rows.size(), tenth, half, low, range);
    worst_tenth = std::max(worst_tenth, tenth);
    worst_half = std::max(worst_half, half);
  }
  // Measured: 0.46% and 3.6%, both 206Hg in Au (3.5% for 94Rb in Pb), where
  // with half the range the ion leaves at 0.3 to 0.5 MeV/u and its projected
  // range falls short of its path; light ions stay below 0.4% and 0.7%.
  EXPECT_LT(worst_tenth, 0.006);
  EXPECT_LT(worst_half, 0.04);
}

// The integration on the real rows: halving every step moves no path by
// 1e-6, and the inverse takes every energy out back to its energy in.
TEST(SrimTables, StepHalvingAndRoundTripOnEveryTable) {
  double halving = 0, round_trip = 0;
  int points = 0;
  for (const std::string& path : srim_files()) {
    const StoppingTable t = read_ok(path);
    if (t.rows.empty()) continue;
    const StoppingFor s = ready(t, {t.ion_z, t.ion_mass_u});
    const double lo = s.lowest_energy_mev(), hi = s.highest_energy_mev();
    for (double e_in = lo * 1.5; e_in < hi; e_in *= 1.37) {
      const double once = detail::path_with_step_factor(s, lo, e_in, 1);
      const double halved = detail::path_with_step_factor(s, lo, e_in, 2);
      halving = std::max(halving, std::fabs(halved - once) / once);
      const double range = std::get<double>(range_of(s, e_in));
      for (double f : {1e-7, 1e-4, 0.01, 0.1, 0.5, 0.9}) {
        const LossResult<Passage> p = pass_through(s, e_in, f * range);
        if (!std::holds_alternative<Passage>(p)) continue;
        const double back =
            std::get<double>(energy_before(s, std::get<Passage>(p).energy_out_mev, f * range));
        round_trip = std::max(round_trip, std::fabs(back - e_in) / e_in);
        ++points;
      }
    }
  }
  std::printf("on %d points: halving the steps %.2e, round trip %.2e (relative)\n", points, halving,
              round_trip);
  EXPECT_GT(points, 2000);
  EXPECT_LT(halving, 1e-6);
  EXPECT_LT(round_trip, 1e-9);
}

// 10 MeV protons through 0.5 mg/cm2 of CD2 (srim2013_1H_in_CD2.txt, rows
//   9.00 MeV 4.731E-02 2.250E-05,  10.00 MeV 4.341E-02 2.046E-05):
//   S(10) = 4.341e-2 + 2.046e-5 = 0.04343046; first loss 0.5 S = 0.0217152,
//   mid-path energy 10 - 0.0108576 = 9.989142 MeV; slopes ln(4.341/4.731) /
//   ln(10/9) = -0.816556 and ln(2.046/2.250) / ln(10/9) = -0.901194, so
//   S(9.989142) = 4.341e-2 x 1.000887 + 2.046e-5 x 1.000980 = 0.0434690;
//   loss = 0.5 x 0.0434690 = 0.0217345 MeV, E_out = 9.978266 MeV (an
//   integration to 30 digits of the same interpolation: 0.02173452).
// Bohr's straggling with the table's own composition (H 66.67%, C 33.33%) and
//   mean atomic mass 8.8617 / 1.0000 / 1.66053906660 = 5.33666 u:
//   (0.6667 + 0.3333 x 6) / (5.33666 x 1.66053906660e-21) = 2.6665 / 8.8617e-21
//   = 3.00902e20 e/mg, Omega^2 = 4 pi (1.43996e-13)^2 x 1.50451e20 = 12.56637 x
//   2.073485e-26 x 1.50451e20 = 3.92017e-5 MeV^2, Omega = 6.2611 keV.
TEST(SrimTables, TenMevProtonsThroughHalfAMilligramOfCd2ByHand) {
  const StoppingTable t = read_ok(shared + "/srim2013_1H_in_CD2.txt");
  const StoppingFor s =
      ready(t, {1, 1.00727646688});  // a proton, the table's "1 amu" at equal velocity
  const StoppingFor own = ready(t, {1, 1});
  const Passage p = std::get<Passage>(pass_through(own, 10, 0.5));
  EXPECT_NEAR(p.loss(), 0.0217345, 1e-7);
  EXPECT_NEAR(p.loss(), 0.02173452, 1e-8);
  // The proton's own mass: the table at 10 / 1.00728 = 9.9278 MeV, a little
  // more stopping.
  const Passage proton = std::get<Passage>(pass_through(s, 10, 0.5));
  EXPECT_GT(proton.loss(), p.loss());
  EXPECT_LT(proton.loss(), p.loss() * 1.01);
  const double n_e = std::get<double>(electrons_per_mg(t));
  EXPECT_NEAR(n_e, 3.00902e20, 1e15);
  EXPECT_NEAR(bohr_sigma_mev(1, n_e, 0.5), 6.2611e-3, 1e-7);
  // The same from CD2 typed as 2H:2, 12C:1 with the masses of the mass table.
  const double typed = std::get<double>(electrons_per_mg({{1, 2.01410177812, 2}, {6, 12, 1}}));
  EXPECT_NEAR(typed / n_e, 1, 2e-3);
}

// There is no Sn table in the shared folder; the equal-velocity rule is
// checked with the 30Mg and 31Mg tables of the same target instead: 31Mg at
// 10 MeV/u (310 MeV) through 0.5 mg/cm2 of CD2.
//   From the 30Mg table (30 u, rows 275.00 MeV 6.238E+00 2.928E-03 and
//   300.00 MeV 5.872E+00 2.708E-03): the table's energy is 310 x 30/31 = 300
//   MeV, S = 5.872 + 0.002708 = 5.874708, first loss 2.937354; mid-path
//   310 - 1.468677 = 308.531 MeV, in the table 298.579 MeV; slopes
//   ln(5.872/6.238) / ln(300/275) = -0.694911, ln(2.708/2.928) / ln(300/275)
//   = -0.897665: S = 5.872 x 1.003305 + 0.002708 x 1.004272 = 5.894130,
//   loss 2.947065; once more from the mid-path 308.5265 MeV (298.5740 in
//   the table): S = 5.891475 + 0.00271963 = 5.894195, loss 2.947097 MeV (an
//   integration to 30 digits: 2.947099).
//   From the 31Mg table itself (300.00 MeV 6.009E+00 2.791E-03, 325.00 MeV
//   5.680E+00 2.598E-03; 275.00 MeV 6.380E+00 3.017E-03): to 30 digits
//   2.947211 MeV: the two tables agree to 4e-5, as SRIM's stopping depends on
//   the velocity alone.
TEST(SrimTables, MagnesiumThirtyOneAtTenMevPerNucleonByHandFromTheThirtyTable) {
  const StoppingTable mg30 = read_ok(shared + "/srim2013_30Mg_in_CD2.txt");
  const StoppingTable mg31 = read_ok(shared + "/srim2013_31Mg_in_CD2.txt");
  const StoppingFor by_30 = ready(mg30, {12, 31});
  const StoppingFor by_31 = ready(mg31, {12, 31});
  EXPECT_FALSE(by_30.scaling_note.empty());
  EXPECT_TRUE(by_31.scaling_note.empty());
  const double loss_30 = std::get<Passage>(pass_through(by_30, 310, 0.5)).loss();
  const double loss_31 = std::get<Passage>(pass_through(by_31, 310, 0.5)).loss();
  EXPECT_NEAR(loss_30, 2.947097, 3e-6);
  EXPECT_NEAR(loss_30, 2.947099, 1e-6);
  EXPECT_NEAR(loss_31, 2.947211, 1e-6);
  EXPECT_NEAR(loss_30 / loss_31, 1, 1e-4);
  // A table of another Z is refused.
  EXPECT_TRUE(std::holds_alternative<LossError>(stopping_for(mg30, {11, 31})));
}

}  // namespace
}  // namespace tamsor::stopping
