#include "output/result_tables.h"

#include <cmath>
#include <cstring>

#include "dialogue/console.h"
#include "dialogue/text_record.h"
#include "state/state.h"

namespace tamsor {

namespace {
// Energies above this are written in exponent form in the results file.
constexpr double fixed_form_limit = 9999.9999;

// The rows of a table are gathered here and go to the results file a block at
// a time: one call into the file for some four hundred rows rather than one per
// row. Every row is in the file before the table's end is flushed.
struct RowBlock {
  char text[1 << 15];
  std::size_t len = 0;
};
RowBlock rows;

void send_rows() {
  results_lines(std::string_view(rows.text, rows.len));
  rows.len = 0;
}

void add_row(std::string_view row) {
  if (rows.len + row.size() + 1 > sizeof rows.text) send_rows();
  std::memcpy(rows.text + rows.len, row.data(), row.size());
  rows.len += row.size();
  rows.text[rows.len++] = '\n';
}

void row_record(int i, bool exponent_form) {
  double j_c = outp.jacobian(i);
  double j_d = outp2.jacobian(i);
  if (std::fabs(j_c) > 1e12) j_c = 0;
  if (std::fabs(j_d) > 1e12) j_d = 0;
  Record r;
  r.text(" ").fixed(6, 2, outp.cm_angle(i)).blanks(2).fixed(6, 2, outp.lab_angle(i));
  bool c_fixed = !exponent_form && outp.kin_energy(i) > 1;
  if (c_fixed) r.fixed(10, 5, outp.kin_energy(i));
  else r.expo(10, 3, outp.kin_energy(i));
  r.expo(11, 4, j_c).blanks(2).fixed(6, 2, outp2.lab_angle(i));
  if (exponent_form) r.expo(10, 3, outp2.kin_energy(i));
  else r.fixed(10, 3, outp2.kin_energy(i));
  // D at rest in the laboratory has no Jacobian factor.
  if (!(std::fabs(outp2.momentum(i)) < 1e-7)) r.expo(10, 3, j_d);
  add_row(r.view());
}

void mass_record(std::string_view head, double mass_mev, double mass_u) {
  Record r;
  r.text(head).fixed(15, 7, mass_mev).text("(").fixed(13, 9, mass_u).text(")");
  results_line(r.view());
}

void cm_particle_record(std::string_view head, double energy, double momentum, double beta,
                        double gamma, double beta_gamma) {
  Record r;
  r.text(head).fixed(11, 4, energy).text(" mom").fixed(11, 4, momentum);
  r.text(" beta").fixed(8, 4, beta).text(" gam").fixed(7, 4, gamma);
  r.text(" MQ").fixed(9, 4, beta_gamma);
  results_line(r.view());
}
}  // namespace

void output(double mev_per_u, double excitation, double excitation_test,
            double projectile_energy, int row_count) {
  const double e = projectile_energy;
  const bool excited = std::fabs(excitation_test) > 1e-7;
  const bool exponent_form = e > fixed_form_limit;

  results_line("");
  Record r;
  r.text(" ").text(comtit.title.sub(1, 50)).text("  uses ").fixed(9, 5, mev_per_u);
  r.text(" MeV/amu");
  results_line(r.view());

  r = Record{};
  r.text(" rest masses  incident").fixed(15, 7, blank.mass_mev(1)).text("(");
  r.fixed(13, 9, blank.mass_u(1)).text(") calculated Q=").fixed(12, 7, allgdt.q_value);
  results_line(r.view());
  mass_record("                target", blank.mass_mev(2), blank.mass_u(2));
  mass_record("          (outgoing) C", blank.mass_mev(3), blank.mass_u(3));
  mass_record("          (residual) D", blank.mass_mev(4), blank.mass_mev(4) / mev_per_u);

  Record level;
  level.text(" particle D is in excited state of energy").fixed(10, 5, excitation);
  if (excited) results_line(level.view());

  r = Record{};
  if (!exponent_form) {
    r.text(" incident lab energy").fixed(10, 4, e).blanks(4).text("incident lab momentum");
    r.fixed(12, 4, allgdt.lab_momentum);
    results_line(r.view());
  } else {
    r.text(" incident lab energy").expo(10, 3, e).blanks(4).text("incident lab momentum");
    r.expo(12, 4, allgdt.lab_momentum);
    results_line(r.view());
  }
  // The log names every energy that ran, in exponent form or not.
  Record logged;
  logged.text(" incident lab ENERGY: ").fixed(10, 4, e);
  log_line(logged.view());
  if (excited) log_line(level.view());

  r = Record{};
  r.blanks(20).text(" CENTER-OF-MASS PARAMETERS:");
  results_line(r.view());
  r = Record{};
  r.text(" total energy").fixed(11, 4, allgdt.cm_energy).text(" beta(c.m.)");
  r.fixed(6, 4, allgdt.cm_beta).text(" gamma(c.m.)").fixed(7, 4, allgdt.cm_gamma);
  r.text(" S=").expo(14, 6, allgdt.invariant_s);
  results_line(r.view());
  r = Record{};
  r.text(" part A:tot en").fixed(11, 4, allgdt.a_cm_energy).text(" mom");
  r.fixed(11, 4, allgdt.ab_cm_momentum);
  results_line(r.view());
  r = Record{};
  r.text(" part B:tot en").fixed(11, 4, allgdt.b_cm_energy).text(" mom");
  r.fixed(11, 4, allgdt.ab_cm_momentum);
  results_line(r.view());
  cm_particle_record(" part C:tot en", allgdt.c_cm_energy, allgdt.cd_cm_momentum,
                     allgdt.c_cm_beta, allgdt.c_cm_gamma, allgdt.c_cm_beta_gamma);
  cm_particle_record(" part D:tot en", allgdt.d_cm_energy, allgdt.cd_cm_momentum,
                     allgdt.d_cm_beta, allgdt.d_cm_gamma, allgdt.d_cm_beta_gamma);
  results_line("");
  results_line("                   particle C            particle D");
  results_line("     cm     lab   kinetic   Jacobian     lab   kinetic  Jacobian");
  results_line("  angle   angle    energy     factor   angle    energy    factor");

  for (int i = 1; i <= row_count; ++i) {
    // A row repeating the c.m. angle of the row before it (an angle typed twice,
    // or a run of angles clamped to the same value) is left out; the rows after
    // it follow.
    if (i >= 2 && std::fabs(outp.cm_angle(i) - outp.cm_angle(i - 1)) < 1e-10) continue;
    row_record(i, exponent_form);
  }
  send_rows();
  flush_outputs();
}

}  // namespace tamsor
