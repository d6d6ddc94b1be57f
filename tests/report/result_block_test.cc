// The result block: one block written record by record from given values and
// compared with the layout built by hand, the row forms and their limits, and
// the physics of whole printed tables checked within the precision they are
// printed with.
#include "report/result_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/energy_series.h"
#include "engine/as_printed/cm_frame.h"
#include "engine/as_printed/rows.h"
#include "support/invented_reaction.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

using namespace test_support;

// r{} zeroes the fields not named here. p_d has no column of its own but decides whether D's
// Jacobian is written.
printed::Row row(double cm, double lab_c, double t_c, double j_c, double lab_d, double t_d,
                 double j_d, double p_d) {
  printed::Row r{};
  r.cm_angle_c = cm, r.lab_angle_c = lab_c, r.kin_energy_c = t_c, r.jacobian_c = j_c;
  r.lab_angle_d = lab_d, r.kin_energy_d = t_d, r.jacobian_d = j_d, r.momentum_d = p_d;
  return r;
}

class ResultBlock : public ::testing::Test, protected ScriptedConsole {
 protected:
  // A head with round values, and rows that show the row forms.
  Reaction reaction;
  Channel channel;
  CmFrame frame{};
  std::vector<printed::Row> rows;

  void SetUp() override {
    reaction.title = "   7Li(  1H ,  1 n)  7Be     2012 nuclear masses, uses ";
    ASSERT_EQ(reaction.title.size(), 55u);
    reaction.mev_per_u = kMevPerU;
    // The 99 does not show up in the expected D record, which has 7.000000000: channel.m[3]
    // divided by mev_per_u, 6520.458427 / 931.494.
    reaction.mass_u = {1.0072, 7.0001, 1.0086, 99};
    channel.m = {938.25, 6520.5, 939.5, 6520.458427};
    // The masses above would give 938.25 + 6520.5 - 939.5 - 6520.458427 = -1.208427, yet the
    // expected head shows -1.5: the block prints the Q value it is handed.
    channel.q = -1.5;
    frame.lab_momentum = 59.7415;
    frame.cm_energy = 7473.766;
    frame.cm_beta = 0.008;
    frame.cm_gamma = 1.00003;
    frame.a_cm_energy = 939.7245;
    frame.b_cm_energy = 6534.0415;
    frame.ab_cm_momentum = 52.2281;
    frame.out.invariant_s = 5.585718e7;
    frame.out.c_cm_energy = 939.5801;
    frame.out.cd_cm_momentum = 5.2556;
    frame.out.c_cm_beta = 0.0056;
    frame.out.c_cm_gamma = 1.0;
    frame.out.c_cm_beta_gamma = 0.0056;
    frame.out.d_cm_energy = 6534.1859;
    frame.out.d_cm_beta = 0.0008;
    frame.out.d_cm_gamma = 1.0;
    frame.out.d_cm_beta_gamma = 0.0008;
    // The rows sit on the limits of the row forms. C's energy is in exponent form up to and
    // including 1 MeV and fixed above it. A Jacobian of 2e12 in either sign is printed as zero,
    // while 1e12 is kept. D's Jacobian is still written at a momentum of 1e-7 and left off at
    // 9.9e-8. A c.m. angle 1e-11 from that of the row before counts as the same.
    rows = {
        row(0, 0, 0.08673, 0.16948, 0, 0.169, -0.01252, 5),
        row(24.37, 10, 1.0, 2e12, 2.62, 0.173, -2e12, 1e-7),        // C at exactly 1 MeV
        row(75.6, 30, 1.0000001, 1e12, 5.71, 0.2, -1.593e-3, 9.9e-8),  // D at rest
        row(75.6 + 1e-11, 35, 2, 1, 6, 0.3, 1, 5),  // repeated c.m. angle: left out
        row(100, 40, 2, 1, 7, 0.3, 1, 5),
    };
  }

  void write(double t, int row_count, double level = 0) {
    // channel.m[3] stays as it is: with level 0.001 the head still shows 6520.4584270 for D. The
    // excitation energy must therefore be in the mass before the block is written.
    channel.level = level;
    write_result_block(con, reaction, channel, t, frame, rows, row_count);
  }
};

TEST_F(ResultBlock, BlockOfAnExcitedLevelRecordByRecord) {
  write(1.9, 5, 0.001);
  const std::vector<std::string> want = {
      "",
      "    7Li(  1H ,  1 n)  7Be     2012 nuclear masses,   uses 931.49406 MeV/amu",
      " rest masses  incident    938.2500000(  1.007200000) calculated Q=  -1.5000000",
      "                target   6520.5000000(  7.000100000)",
      "          (outgoing) C    939.5000000(  1.008600000)",
      "          (residual) D   6520.4584270(  7.000000000)",
      " particle D is in excited state of energy   0.00100",
      " incident lab energy    1.9000    incident lab momentum     59.7415",
      "                     CENTER-OF-MASS PARAMETERS:",
      " total energy  7473.7660 beta(c.m.)0.0080 gamma(c.m.) 1.0000 S=  5.585718E+07",
      " part A:tot en   939.7245 mom    52.2281",
      " part B:tot en  6534.0415 mom    52.2281",
      " part C:tot en   939.5801 mom     5.2556 beta  0.0056 gam 1.0000 MQ   0.0056",
      " part D:tot en  6534.1859 mom     5.2556 beta  0.0008 gam 1.0000 MQ   0.0008",
      "",
      "                   particle C            particle D",
      "     cm     lab   kinetic   Jacobian     lab   kinetic  Jacobian",
      "  angle   angle    energy     factor   angle    energy    factor",
      "   0.00    0.00 8.673E-02 1.6948E-01    0.00     0.169-1.252E-02",
      "  24.37   10.00 1.000E+00 0.0000E+00    2.62     0.173 0.000E+00",
      "  75.60   30.00   1.00000 1.0000E+12    5.71     0.200",
      " 100.00   40.00   2.00000 1.0000E+00    7.00     0.300 1.000E+00",
  };
  EXPECT_EQ(lines_of(results.str()), want);
  // Energy first and level second, the reverse of their order in the table head.
  EXPECT_EQ(log.str(),
            " incident lab ENERGY:     1.9000\n"
            " particle D is in excited state of energy   0.00100\n");
  EXPECT_EQ(screen.str(), "");
}

TEST_F(ResultBlock, RepeatedCmAngleIsLeftOutAndTheRowsAfterItFollow) {
  struct Case {
    const char* name;
    std::vector<double> cm;
    std::vector<double> written;
  } cases[] = {
      {"an angle typed twice", {30, 30, 60, 90}, {30, 60, 90}},
      {"a run of clamped angles at the end", {170, 179.99999, 179.99999, 179.99999},
       {170, 179.99999}},
      {"repeats compared with the row before, written or not", {10, 10, 10, 20, 20}, {10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One console serves the whole loop, so the block of the case before would otherwise add to
    // the line count.
    results.str("");
    rows.clear();
    for (double cm : c.cm) rows.push_back(row(cm, 0, 2, 0, 0, 0, 0, 5));
    write(1.9, static_cast<int>(rows.size()));
    std::vector<std::string> lines = lines_of(results.str());
    ASSERT_EQ(lines.size(), 17 + c.written.size());  // head without excited state
    for (std::size_t k = 0; k < c.written.size(); ++k)
      EXPECT_NEAR(std::stod(lines[17 + k].substr(0, 7)), c.written[k], 0.005)
          << "row " << k + 1 << ": c.m. angle of C";
  }
}

TEST_F(ResultBlock, ColumnHeadsStandOverTheRowColumns) {
  write(1.9, 1);
  auto r = lines_of(results.str());
  ASSERT_EQ(r.size(), 18u);
  // Both helpers return one-based columns. find gives a zero-based start, so begins adds 1, while
  // start plus length is already the last column: `lab` at index 12 ends in column 15.
  auto begins = [](const std::string& l, const char* w) { return int(l.find(w)) + 1; };
  auto ends = [](const std::string& l, const char* w, std::size_t from = 0) {
    return int(l.find(w, from) + std::string(w).size());
  };
  EXPECT_EQ(begins(r[14], "particle C"), 20);
  EXPECT_EQ(begins(r[14], "particle D"), 42);
  EXPECT_EQ(ends(r[15], "lab"), 15);
  EXPECT_EQ(ends(r[15], "kinetic"), 25);
  EXPECT_EQ(ends(r[15], "Jacobian"), 36);
  EXPECT_EQ(int(r[15].size()), 64);
  int at = 0;
  // Walks through the seven words of the last head line. `at` is the index of the blank after a
  // word, which equals the one-based column of its last letter: the first word fills indexes 2 to
  // 6, so at is 7.
  for (int end : {7, 15, 25, 36, 44, 54, 64}) {
    std::size_t word = r[16].find_first_not_of(' ', at);
    at = int(r[16].find(' ', word));
    // No blank follows the last word; npos turns negative in the int, and the line length gives
    // the end instead.
    if (at < 0) at = int(r[16].size());
    EXPECT_EQ(at, end);
  }
  // The row under them: columns 2-7, 10-15, 16-25, 26-36, 39-44, 45-54, 55-64.
  EXPECT_EQ(r[17].size(), 64u);
  EXPECT_EQ(r[17].substr(1, 6), "  0.00");
  EXPECT_EQ(r[17].substr(15, 10), " 8.673E-02");
  // The minus sign takes the first column of the field, so the number touches the one before it;
  // rows must be read by position, not split at blanks.
  EXPECT_EQ(r[17].substr(54, 10), "-1.252E-02");
}

TEST_F(ResultBlock, FixedFormsUpTo9999Point9999AndExponentFormsAbove) {
  frame.lab_momentum = 10938.1;
  rows = {row(30, 12.5, 8123.4, 0.25, 40, 1234.6, 1.5, 3000),
          row(24.37, 10, 0.5, 2e12, 2.62, 0.173, -2e12, 1e-7)};  // C not above 1 MeV

  // This write and the one at 9999.9999 bracket the switch of forms. Above it the incident energy,
  // the incident momentum and D's kinetic energy change form as well as C's.
  write(10000, 2);
  auto r = lines_of(results.str());
  ASSERT_EQ(r.size(), 19u);
  EXPECT_EQ(r[6], " incident lab energy 1.000E+04    incident lab momentum  1.0938E+04");
  EXPECT_EQ(r[17], "  30.00   12.50 8.123E+03 2.5000E-01   40.00 1.235E+03 1.500E+00");
  EXPECT_EQ(r[18].substr(15, 10), " 5.000E-01");
  EXPECT_EQ(r[18].substr(44, 10), " 1.730E-01");
  // The log names the energy in its fixed field whatever the table's form.
  EXPECT_EQ(log.str(), " incident lab ENERGY: 10000.0000\n");

  results.str("");
  log.str("");
  write(9999.9999, 2);
  r = lines_of(results.str());
  ASSERT_EQ(r.size(), 19u);
  EXPECT_EQ(r[6], " incident lab energy 9999.9999    incident lab momentum  10938.1000");
  // 8123.40000 fills its ten-character field completely, which is why it runs into the angle
  // 12.50.
  EXPECT_EQ(r[17], "  30.00   12.508123.40000 2.5000E-01   40.00  1234.600 1.500E+00");
  EXPECT_EQ(r[18].substr(15, 10), " 5.000E-01");
  EXPECT_EQ(log.str(), " incident lab ENERGY:  9999.9999\n");
}

TEST_F(ResultBlock, LogNamesEveryEnergyAndItsLevelInExponentFormToo) {
  write(20000, 0, 4.439);
  EXPECT_EQ(log.str(),
            " incident lab ENERGY: 20000.0000\n"
            " particle D is in excited state of energy   4.43900\n");
}

TEST_F(ResultBlock, NoRowsGiveTheHeadAlone) {
  // A level of 3e-4 gets no record while 0.001 does in the first test, so the border lies between
  // them. The five rows of SetUp are still in place; the count of 0 holds them back.
  write(1.9, 0, 3e-4);  // a level this close to 0 is the ground state
  auto r = lines_of(results.str());
  ASSERT_EQ(r.size(), 17u);
  EXPECT_EQ(r.back(), "  angle   angle    energy     factor   angle    energy    factor");
  EXPECT_EQ(results.str().find("excited"), std::string::npos);
  EXPECT_EQ(log.str(), " incident lab ENERGY:     1.9000\n");
}

// ---- Whole printed tables against the physics, within the printed precision.

struct Printed {
  double m[4], q, e, p;
  struct Row {
    double cm, lab_c, t_c, j_c, lab_d, t_d, j_d;
    double dt_c, dj_c, dj_d;  // half a unit in the last printed digit
    bool has_j_d;
  };
  std::vector<Row> rows;
};

double num(const std::string& l, int from, int w) { return std::stod(l.substr(from, w)); }
// Half a unit of the last digit of an exponent field with `d` decimals.
double expo_half_unit(const std::string& field, int d) {
  // The last three characters are the sign and two digits of the exponent: 8.673E-02 gives -2, and
  // with d = 3 the half unit is 0.5 * 10^-5.
  int exponent = std::stoi(field.substr(field.size() - 3));
  return 0.5 * std::pow(10.0, exponent - d);
}

// Recognises records by their leading text and cuts fields by fixed column. A rest mass record
// opens a block, the last head line turns row reading on, and an empty line turns it off again.
std::vector<Printed> parse_blocks(const std::string& text) {
  std::vector<Printed> out;
  Printed* b = nullptr;
  bool table = false;
  for (const auto& l : lines_of(text)) {
    if (l.rfind(" rest masses  incident", 0) == 0) {
      out.emplace_back();
      // Taken again after each emplace_back, because a growing vector can move its blocks and
      // leave the old pointer dangling.
      b = &out.back();
      table = false;
      b->m[0] = num(l, 22, 15);
      b->q = num(l, 66, 12);
    } else if (b && l.rfind("                target", 0) == 0) {
      b->m[1] = num(l, 22, 15);
    } else if (b && l.rfind("          (outgoing) C", 0) == 0) {
      b->m[2] = num(l, 22, 15);
    } else if (b && l.rfind("          (residual) D", 0) == 0) {
      b->m[3] = num(l, 22, 15);
    } else if (b && l.rfind(" incident lab energy", 0) == 0) {
      b->e = num(l, 20, 10);
      b->p = num(l, 55, 12);
    } else if (b && l.rfind("  angle   angle", 0) == 0) {
      table = true;
    } else if (table && !l.empty()) {
      Printed::Row r{};
      r.cm = num(l, 1, 6), r.lab_c = num(l, 9, 6), r.t_c = num(l, 15, 10);
      r.j_c = num(l, 25, 11), r.lab_d = num(l, 38, 6), r.t_d = num(l, 44, 10);
      std::string tc = l.substr(15, 10);
      r.dt_c = tc.find('E') != std::string::npos ? expo_half_unit(tc, 3) : 0.5e-5;
      r.dj_c = expo_half_unit(l.substr(25, 11), 4);
      // A full row has 64 characters; without D's Jacobian it ends at 54, and the last field must
      // not be read.
      r.has_j_d = l.size() == 64;
      if (r.has_j_d) r.j_d = num(l, 54, 10), r.dj_d = expo_half_unit(l.substr(54, 10), 3);
      b->rows.push_back(r);
    } else {
      table = false;
    }
  }
  return out;
}

// The c.m. frame of a printed block.
struct Frame {
  double beta, gamma, ec, ed, p;
};
// Recomputes the frame from the printed masses and energy alone, so the checks do not lean on the
// frame the engine used. Below threshold lambda would be negative and p NaN.
Frame frame_of(const Printed& b) {
  double ma = b.m[0], mb = b.m[1], mc = b.m[2], md = b.m[3];
  double ea = b.e + ma, pa = std::sqrt(b.e * (b.e + 2 * ma));
  double s = ma * ma + mb * mb + 2 * mb * ea, w = std::sqrt(s);
  double lambda = (s - (mc + md) * (mc + md)) * (s - (mc - md) * (mc - md));
  return {pa / (ea + mb), (ea + mb) / w, (s + mc * mc - md * md) / (2 * w),
          (s + md * md - mc * mc) / (2 * w), std::sqrt(lambda) / (2 * w)};
}
// d cos(lab) / d cos(cm) = gamma (1 + beta / beta* cos th) (p* / p_lab)^3.
double jacobian(const Frame& f, double e, double th) {
  // Boosts the c.m. momentum to the laboratory; hypot of the two parts is p_lab. Since beta* = p /
  // e, the term f.beta * e / f.p is beta / beta*. The result is negative where the laboratory
  // angle shrinks as th grows, as for the backward solutions in a cone.
  double along = f.gamma * (f.p * std::cos(th) + f.beta * e), across = f.p * std::sin(th);
  double r = f.p / std::hypot(along, across);
  return f.gamma * (1 + f.beta * e / f.p * std::cos(th)) * r * r * r;
}
// Range of a function over [x - dx, x + dx], sampled finely.
template <class F>
std::pair<double, double> range(F fn, double x, double dx) {
  double lo = fn(x), hi = lo;
  for (int k = -10; k <= 10; ++k) {
    double v = fn(x + dx * k / 10);
    lo = std::min(lo, v), hi = std::max(hi, v);
  }
  return {lo, hi};
}

TEST(PrintedResultBlock, RowsConserveEnergyAndMomentumAndShowTheClosedFormJacobians) {
  const double a7 = 7 * kMevPerU, p = 938.272, n = 939.565;
  // Makes Q = p + a7 - n - be7 = -1.644 MeV.
  const double be7 = p + a7 - n + 1.644;
  struct Case {
    const char* name;
    double ma, mb, mc, md, level, t;
    bool cm;
    std::vector<double> angles;
    std::size_t rows;
  };
  // An angle inside a cone gives two rows and one beyond it none: in the first case 60 drops out
  // and the other four give 8. For carbon on hydrogen the largest angle has sine 938.272 / (12 *
  // 931.494), about 4.8 degrees, so 10 drops out and three angles give 6.
  const Case cases[] = {
      {"p + 7Li -> n + 7Be inside the cone", p, a7, n, be7, 0, 1.9, false, {0, 10, 30, 44, 60}, 8},
      {"7Li + p -> n + 7Be inside the cone", a7, p, n, be7, 0, 30, false, {2, 20, 40, 89}, 6},
      {"excited level, laboratory angles", 2000, 10000, 1000, 10990, 4.44, 50, false,
       {5, 60, 120, 170}, 4},
      {"exothermic, c.m. angles", 2000, 10000, 1000, 10990, 0, 10, true, {10, 90, 170}, 3},
      {"elastic 12C on 1H", 12 * kMevPerU, p, 12 * kMevPerU, p, 0, 120, false, {1, 3, 4.5, 10},
       6},
  };
  const double deg = std::acos(-1.0) / 180, half_deg = 0.005 * deg;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedConsole io;
    const Reaction r = reaction_with_masses(c.ma, c.mb, c.mc, c.md);
    std::vector<double> angles = c.angles;
    const EnergySeries series{c.t, 0, 1, printed::series_momentum(c.t, c.ma)};
    PrintedReplay replay;
    run_energy_series(io.con, r, {c.level}, c.cm, angles, series, replay);

    auto blocks = parse_blocks(io.results.str());
    ASSERT_EQ(blocks.size(), 1u);
    const Printed& b = blocks[0];
    ASSERT_EQ(b.rows.size(), c.rows);
    // The printed D mass already includes the level; 5e-8 is half a unit of its seventh decimal.
    EXPECT_NEAR(b.m[3], c.md + c.level, 5e-8);
    Frame f = frame_of(b);
    const double mc = b.m[2], md = b.m[3];
    auto mom = [](double t, double mass) {
      // The error estimate below subtracts half a unit from T, which can push a tiny energy under
      // zero; the clamp keeps sqrt from giving NaN.
      t = std::max(t, 0.0);
      return std::sqrt(t * (t + 2 * mass));
    };
    for (std::size_t i = 0; i < b.rows.size(); ++i) {
      SCOPED_TRACE(i + 1);
      const auto& row = b.rows[i];
      const double dt_d = 0.5e-3;
      // Energy: T_C + T_D = T + Q.
      EXPECT_NEAR(row.t_c + row.t_d, b.e + b.q, row.dt_c + dt_d + 0.5e-4 + 0.5e-7 + 1e-9);
      // Momentum along and across the beam; errors propagated from the printed digits.
      double pc = mom(row.t_c, mc), pd = mom(row.t_d, md);
      // Momentum is not linear in T, so half a unit down shifts it more than half a unit up; the
      // larger shift counts.
      double dpc = std::max(mom(row.t_c + row.dt_c, mc) - pc, pc - mom(row.t_c - row.dt_c, mc));
      double dpd = std::max(mom(row.t_d + dt_d, md) - pd, pd - mom(row.t_d - dt_d, md));
      double tc = row.lab_c * deg, td = row.lab_d * deg;
      double along = pc * std::cos(tc) + pd * std::cos(td);
      // First-order error of p cos(angle) for both particles, summed in absolute value so that
      // roundings may add up in the worst direction.
      double d_along = dpc * std::fabs(std::cos(tc)) + pc * std::fabs(std::sin(tc)) * half_deg +
                       dpd * std::fabs(std::cos(td)) + pd * std::fabs(std::sin(td)) * half_deg;
      EXPECT_NEAR(along, b.p, d_along + 0.5e-4 + 1e-9);
      // The two angles are measured on opposite sides of the beam, hence the minus; the beam has
      // no sideways momentum, so the difference must vanish.
      double across = pc * std::sin(tc) - pd * std::sin(td);
      double d_across = dpc * std::fabs(std::sin(tc)) + pc * std::fabs(std::cos(tc)) * half_deg +
                        dpd * std::fabs(std::sin(td)) + pd * std::fabs(std::cos(td)) * half_deg;
      EXPECT_NEAR(across, 0, d_across + 1e-9);
      // Jacobians at the printed c.m. angle.
      double th = row.cm * deg;
      // The c.m. angle is known only to 0.005 degrees, so the printed Jacobian is held against the
      // span of the closed form over that interval, widened by its own half unit.
      auto jc = range([&](double x) { return jacobian(f, f.ec, x); }, th, half_deg);
      EXPECT_GE(row.j_c, jc.first - row.dj_c);
      EXPECT_LE(row.j_c, jc.second + row.dj_c);
      if (row.has_j_d) {
        // D leaves opposite to C in the c.m. frame, so its angle is pi - x, and its own energy ed
        // enters.
        auto jd = range([&](double x) { return jacobian(f, f.ed, std::acos(-1.0) - x); }, th,
                        half_deg);
        EXPECT_GE(row.j_d, jd.first - row.dj_d);
        EXPECT_LE(row.j_d, jd.second + row.dj_d);
      }
    }
  }
}

}  // namespace
}  // namespace tamsor
