// The layout of the results file drives both its writer and the reader of
// tamsor-export: blocks written by the program's result-block writer read back
// through the export's reader, field by field, in every form a field takes.
#include "report/results_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "io/console.h"
#include "io/disk.h"
#include "engine/as_printed/cm_frame.h"
#include "engine/reaction.h"
#include "engine/as_printed/rows.h"
#include "export/cone.h"
#include "export/results_reader.h"
#include "report/result_block.h"

namespace tamsor::xport {
namespace {

namespace layout = results_layout;

// The masses stand in the order A, B, C, D, in u. The blanks around the title are deliberate: the
// test expects the outer ones gone after reading and the inner runs kept.
Reaction li7pn() {
  Reaction r;
  r.title = "    7Li(  1H ,  1 n)  7Be     2012 nuclear masses,     ";
  r.mass_u = {1.007276469, 7.014357915, 1.008664915, 7.014734826};
  return r;
}

// The angles only need to be distinct, not to obey kinematics: a c.m. angle of 20 gives lab angles
// 10 for C and 80 for D. D's kinetic energy is the same in every row, so its printed form can
// change only with the incident energy. Members not set here stay zero.
printed::Row row(double cm, double kin_c, double jacobian_c, double momentum_d, double jacobian_d) {
  printed::Row r{};
  r.cm_angle_c = cm;
  r.lab_angle_c = cm / 2;
  r.kin_energy_c = kin_c;
  r.jacobian_c = jacobian_c;
  r.lab_angle_d = 90 - cm / 2;
  r.kin_energy_d = 3.25;
  r.momentum_d = momentum_d;
  r.jacobian_d = jacobian_d;
  return r;
}

// What the program writes for these blocks, after the file's header.
std::string written(const Reaction& r, const std::vector<double>& levels,
                    const std::vector<double>& energies, const std::vector<printed::Row>& rows) {
  std::istringstream keyboard;
  std::ostringstream screen, results, log;
  WorkingFolder unused_folder;  // the writer opens no file
  Console con(keyboard, screen, unused_folder);
  con.results = &results;
  con.log = &log;
  // Levels run outside and energies inside; the test recovers both from a block's index and
  // depends on this order.
  for (double level : levels) {
    const Channel ch = channel_at(r, level);
    for (double t : energies) {
      const std::optional<CmFrame> f =
          printed::frame_at(ch.m, printed::projectile_momentum(t, ch.m.a));
      EXPECT_TRUE(f.has_value());
      // A missing frame is reported above and its block left out, so the file then holds fewer
      // blocks than the test counts on.
      if (f) write_result_block(con, r, ch, t, *f, rows, static_cast<int>(rows.size()));
    }
  }
  std::string file;
  for (std::string_view h : layout::file_header) file += std::string(h) + "\n";
  return file + results.str();
}

// Printing rounds, so the value may differ by half_unit of the field; the two small relative terms
// leave room for binary rounding in the comparison itself.
void expect_near(const Field& f, double expected, const std::string& what) {
  EXPECT_EQ(f.kind, Field::Kind::number) << what;
  EXPECT_LE(std::fabs(f.value - expected), half_unit(f) * (1 + 1e-9) + 1e-12 * std::fabs(expected))
      << what << ": printed " << f.printed << ", written from " << expected;
}

bool exponent_form(const Field& f) { return f.printed.find('E') != std::string::npos; }

TEST(ResultsLayout, WhatTheWriterWritesTheReaderReadsInEveryForm) {
  const Reaction r = li7pn();
  const std::vector<double> levels = {0, 0.0003, 0.429};  // the middle one has no record
  // The middle two values straddle the change of form: 9999.9999 is still expected without an
  // exponent, 10000 with one.
  const std::vector<double> energies = {2.5, 9999.9999, 10000, 25000};
  const std::vector<printed::Row> rows = {
      row(10, 1.25, 0.5, 12.0, -0.75),   // C above 1 MeV, D moving
      row(20, 1.0, 2e12, 0.0, 7.0),      // C at 1 MeV; a Jacobian beyond 1e12; D at rest
      row(30, 0.004, -3.5, 1e-7, 5e12),  // D just moving, its Jacobian beyond 1e12
  };
  std::istringstream in(written(r, levels, energies, rows));
  ResultsFile file;
  ReadError error;
  ASSERT_TRUE(read_results(in, file, error)) << error.line << ": " << error.message;
  // Three levels by four energies make 12 blocks. The loop indexes both lists by block number, so
  // a wrong count has to stop the test here.
  ASSERT_EQ(file.blocks.size(), levels.size() * energies.size());

  for (std::size_t k = 0; k < file.blocks.size(); ++k) {
    const Block& b = file.blocks[k];
    // Block index 6, for example, has level 6 / 4 = 1, that is 0.0003, and energy 6 % 4 = 2, that
    // is 10000.
    const double level = levels[k / energies.size()];
    const double t = energies[k % energies.size()];
    const bool high = t > 9999.9999;
    SCOPED_TRACE("block " + std::to_string(b.number) + ": level " + std::to_string(level) +
                 " MeV, " + std::to_string(t) + " MeV");
    // Expected values come from the same calls the writer's input came from, so a mismatch points
    // to writing or reading, not to the kinematics.
    const Channel ch = channel_at(r, level);
    const CmFrame f = *printed::frame_at(ch.m, printed::projectile_momentum(t, ch.m.a));

    EXPECT_EQ(b.title, "7Li(  1H ,  1 n)  7Be     2012 nuclear masses,");
    expect_near(b.mev_per_u, r.mev_per_u, "MeV per u");
    const double masses[] = {ch.m.a, ch.m.b, ch.m.c, ch.m.d};
    // D's mass in u is derived from the channel, which is made for this block's level; the other
    // three come straight from the reaction.
    const double masses_u[] = {r.mass_u[0], r.mass_u[1], r.mass_u[2], ch.m.d / r.mev_per_u};
    for (int i = 0; i < 4; ++i) {
      expect_near(b.rest_energy[i], masses[i], "rest energy " + std::to_string(i));
      expect_near(b.mass_u[i], masses_u[i], "mass in u " + std::to_string(i));
    }
    expect_near(b.q_value, ch.q, "Q-value");
    // A level of 0.001 MeV or less leaves no record, so 0 and 0.0003 read back as absent and 0.429
    // as present.
    EXPECT_EQ(b.level_energy.has_value(), level > 0.001);
    if (b.level_energy) expect_near(*b.level_energy, level, "level energy");
    expect_near(b.lab_energy, t, "incident lab energy");
    expect_near(b.lab_momentum, f.lab_momentum, "incident lab momentum");
    EXPECT_EQ(exponent_form(b.lab_energy), high);
    EXPECT_EQ(exponent_form(b.lab_momentum), high);
    expect_near(b.cm_energy, f.cm_energy, "c.m. total energy");
    expect_near(b.invariant_s, f.out.invariant_s, "invariant S");
    expect_near(b.ab_cm_momentum, f.ab_cm_momentum, "c.m. momentum of A and B");
    expect_near(b.cd_cm_momentum, f.out.cd_cm_momentum, "c.m. momentum of C and D");
    expect_near(b.d_cm_beta_gamma, f.out.d_cm_beta_gamma, "c.m. beta gamma of D");

    ASSERT_EQ(b.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const printed::Row& w = rows[i];
      const Row& got = b.rows[i];
      const std::string at = "row " + std::to_string(i + 1) + ": ";
      expect_near(got.cm_angle_c, w.cm_angle_c, at + "c.m. angle of C");
      expect_near(got.lab_angle_c, w.lab_angle_c, at + "lab angle of C");
      expect_near(got.kin_energy_c, w.kin_energy_c, at + "kinetic energy of C");
      // C has a second reason for an exponent: energies up to and including 1 MeV. At 2.5 MeV
      // incident, 1.25 is expected without one, 1.0 and 0.004 with one.
      EXPECT_EQ(exponent_form(got.kin_energy_c), high || w.kin_energy_c <= 1)
          << at << "kinetic energy of C " << got.kin_energy_c.printed;
      // A Jacobian beyond 1e12 in size is expected back as 0: 2e12 becomes 0, while -3.5 keeps its
      // value and sign.
      expect_near(got.jacobian_c, std::fabs(w.jacobian_c) > 1e12 ? 0 : w.jacobian_c,
                  at + "Jacobian of C");
      expect_near(got.lab_angle_d, w.lab_angle_d, at + "lab angle of D");
      expect_near(got.kin_energy_d, w.kin_energy_d, at + "kinetic energy of D");
      EXPECT_EQ(exponent_form(got.kin_energy_d), high) << at << got.kin_energy_d.printed;
      // The limit is inclusive: momentum 1e-7 still has a Jacobian, momentum 0 has none, whatever
      // value the row holds.
      ASSERT_EQ(got.jacobian_d.has_value(), w.momentum_d >= 1e-7) << at << "Jacobian of D";
      if (got.jacobian_d)
        expect_near(*got.jacobian_d, std::fabs(w.jacobian_d) > 1e12 ? 0 : w.jacobian_d,
                    at + "Jacobian of D");
    }
  }
}

}  // namespace
}  // namespace tamsor::xport
