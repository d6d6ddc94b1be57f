#include "report/result_block.h"

#include <cmath>
#include <cstring>

#include "io/console.h"
#include "dialogue/text_record.h"
#include "engine/tolerances.h"

namespace tamsor {

namespace {
// The rows of a table are gathered here and go to the results file a block at
// a time: one call into the file for some four hundred rows rather than one per
// row. Every row is in the file before the table's end is flushed.
struct RowBlock {
  char text[1 << 15];
  std::size_t len = 0;
};

void send_rows(Console& con, RowBlock& rows) {
  con.results_lines(std::string_view(rows.text, rows.len));
  rows.len = 0;
}

void add_row(Console& con, RowBlock& rows, std::string_view row) {
  if (rows.len + row.size() + 1 > sizeof rows.text) send_rows(con, rows);
  std::memcpy(rows.text + rows.len, row.data(), row.size());
  rows.len += row.size();
  rows.text[rows.len++] = '\n';
}

void row_record(Console& con, RowBlock& rows, const Row& row, bool exponent_form) {
  double j_c = row.jacobian_c;
  double j_d = row.jacobian_d;
  if (std::fabs(j_c) > tolerance::jacobian_print_limit) j_c = 0;
  if (std::fabs(j_d) > tolerance::jacobian_print_limit) j_d = 0;
  Record r;
  r.text(" ").fixed(6, 2, row.cm_angle_c).blanks(2).fixed(6, 2, row.lab_angle_c);
  bool c_fixed = !exponent_form && row.kin_energy_c > 1;
  if (c_fixed) r.fixed(10, 5, row.kin_energy_c);
  else r.expo(10, 3, row.kin_energy_c);
  r.expo(11, 4, j_c).blanks(2).fixed(6, 2, row.lab_angle_d);
  if (exponent_form) r.expo(10, 3, row.kin_energy_d);
  else r.fixed(10, 3, row.kin_energy_d);
  // D at rest in the laboratory has no Jacobian factor.
  if (!(std::fabs(row.momentum_d) < tolerance::rest_momentum_mev)) r.expo(10, 3, j_d);
  add_row(con, rows, r.view());
}

void mass_record(Console& con, std::string_view head, double mass_mev, double mass_u) {
  Record r;
  r.text(head).fixed(15, 7, mass_mev).text("(").fixed(13, 9, mass_u).text(")");
  con.results_line(r.view());
}

void cm_particle_record(Console& con, std::string_view head, double energy, double momentum,
                        double beta, double gamma, double beta_gamma) {
  Record r;
  r.text(head).fixed(11, 4, energy).text(" mom").fixed(11, 4, momentum);
  r.text(" beta").fixed(8, 4, beta).text(" gam").fixed(7, 4, gamma);
  r.text(" MQ").fixed(9, 4, beta_gamma);
  con.results_line(r.view());
}
}  // namespace

void write_result_block(Console& con, const Reaction& reaction, const Channel& ch, double t,
                        const CmFrame& f, const std::vector<Row>& rows, int row_count) {
  const double mev_per_u = reaction.mev_per_u;
  const double excitation = ch.level;
  const double e = t;
  const bool excited = std::fabs(excitation * excitation) > tolerance::excited_test_mev2;
  const bool exponent_form = e > tolerance::fixed_form_limit_mev;
  con.results_line("");
  Record r;
  r.text(" ").text(std::string_view(reaction.title).substr(0, 50)).text("  uses ").fixed(9, 5, mev_per_u);
  r.text(" MeV/amu");
  con.results_line(r.view());

  r = Record{};
  r.text(" rest masses  incident").fixed(15, 7, ch.m.a).text("(");
  r.fixed(13, 9, reaction.mass_u[slot_a]).text(") calculated Q=").fixed(12, 7, ch.q);
  con.results_line(r.view());
  mass_record(con, "                target", ch.m.b, reaction.mass_u[slot_b]);
  mass_record(con, "          (outgoing) C", ch.m.c, reaction.mass_u[slot_c]);
  mass_record(con, "          (residual) D", ch.m.d, ch.m.d / mev_per_u);

  Record level;
  level.text(" particle D is in excited state of energy").fixed(10, 5, excitation);
  if (excited) con.results_line(level.view());

  r = Record{};
  if (!exponent_form) {
    r.text(" incident lab energy").fixed(10, 4, e).blanks(4).text("incident lab momentum");
    r.fixed(12, 4, f.lab_momentum);
    con.results_line(r.view());
  } else {
    r.text(" incident lab energy").expo(10, 3, e).blanks(4).text("incident lab momentum");
    r.expo(12, 4, f.lab_momentum);
    con.results_line(r.view());
  }
  // The log names every energy that ran, in exponent form or not.
  Record logged;
  logged.text(" incident lab ENERGY: ").fixed(10, 4, e);
  con.log_line(logged.view());
  if (excited) con.log_line(level.view());

  r = Record{};
  r.blanks(20).text(" CENTER-OF-MASS PARAMETERS:");
  con.results_line(r.view());
  r = Record{};
  r.text(" total energy").fixed(11, 4, f.cm_energy).text(" beta(c.m.)");
  r.fixed(6, 4, f.cm_beta).text(" gamma(c.m.)").fixed(7, 4, f.cm_gamma);
  r.text(" S=").expo(14, 6, f.out.invariant_s);
  con.results_line(r.view());
  r = Record{};
  r.text(" part A:tot en").fixed(11, 4, f.a_cm_energy).text(" mom");
  r.fixed(11, 4, f.ab_cm_momentum);
  con.results_line(r.view());
  r = Record{};
  r.text(" part B:tot en").fixed(11, 4, f.b_cm_energy).text(" mom");
  r.fixed(11, 4, f.ab_cm_momentum);
  con.results_line(r.view());
  cm_particle_record(con, " part C:tot en", f.out.c_cm_energy, f.out.cd_cm_momentum,
                     f.out.c_cm_beta, f.out.c_cm_gamma, f.out.c_cm_beta_gamma);
  cm_particle_record(con, " part D:tot en", f.out.d_cm_energy, f.out.cd_cm_momentum,
                     f.out.d_cm_beta, f.out.d_cm_gamma, f.out.d_cm_beta_gamma);
  con.results_line("");
  con.results_line("                   particle C            particle D");
  con.results_line("     cm     lab   kinetic   Jacobian     lab   kinetic  Jacobian");
  con.results_line("  angle   angle    energy     factor   angle    energy    factor");

  // The rows go out in blocks of 32 KiB: one call into the file for some four
  // hundred rows rather than one per row.
  RowBlock block;
  for (int i = 0; i < row_count; ++i) {
    // A row repeating the c.m. angle of the row before it (an angle typed twice,
    // or a run of angles clamped to the same value) is left out; the rows after
    // it follow.
    const auto at = static_cast<std::size_t>(i);
    if (i >= 1 && std::fabs(rows[at].cm_angle_c - rows[at - 1].cm_angle_c) <
                      tolerance::repeated_cm_angle_deg)
      continue;
    row_record(con, block, rows[at], exponent_form);
  }
  send_rows(con, block);
  con.end_result_block();
}

}  // namespace tamsor
