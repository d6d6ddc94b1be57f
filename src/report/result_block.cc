#include "report/result_block.h"

#include <cmath>
#include <cstring>

#include "engine/tolerances.h"
#include "io/console.h"
#include "report/results_layout.h"
#include "report/results_records.h"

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

template <const results_layout::HeadRecord& layout>
void head_line(Console& con, const HeadValues& head, bool exponent_form) {
  Record r = head_record<layout>(head, exponent_form);
  con.results_line(r.view());
}

// The writer's empty records are the table's.
static_assert(results_layout::opening.count == 0 && results_layout::column_gap.count == 0);
}  // namespace

void write_result_block(Console& con, const Reaction& reaction, const Channel& ch, double t,
                        const CmFrame& f, const std::vector<printed::Row>& rows, int row_count) {
  namespace layout = results_layout;
  const HeadValues head = head_values(reaction, ch, t, f);
  const double e = t;
  const bool excited = layout::excited_level(ch.level);
  const bool exponent_form = layout::exponent_energies(e);
  con.results_line("");
  Record r = head_record<layout::title_record>(head, exponent_form);
  con.results_line(r.view());

  r = head_record<layout::incident_record>(head, exponent_form);
  con.results_line(r.view());
  head_line<layout::target_record>(con, head, exponent_form);
  head_line<layout::outgoing_record>(con, head, exponent_form);
  head_line<layout::residual_record>(con, head, exponent_form);

  Record level = head_record<layout::excited_state_record>(head, exponent_form);
  if (excited) con.results_line(level.view());

  r = head_record<layout::incident_energy_record>(head, exponent_form);
  con.results_line(r.view());
  // The log names every energy that ran, in exponent form or not.
  Record logged;
  logged.text(" incident lab ENERGY: ").fixed(10, 4, e);
  con.log_line(logged.view());
  if (excited) con.log_line(level.view());

  r = head_record<layout::cm_heading>(head, exponent_form);
  con.results_line(r.view());
  r = head_record<layout::cm_total_energy_record>(head, exponent_form);
  con.results_line(r.view());
  r = head_record<layout::a_cm_record>(head, exponent_form);
  con.results_line(r.view());
  r = head_record<layout::b_cm_record>(head, exponent_form);
  con.results_line(r.view());
  head_line<layout::c_cm_record>(con, head, exponent_form);
  head_line<layout::d_cm_record>(con, head, exponent_form);
  con.results_line("");
  con.results_line(head_record<layout::column_heading_1>(head, exponent_form).view());
  con.results_line(head_record<layout::column_heading_2>(head, exponent_form).view());
  con.results_line(head_record<layout::column_heading_3>(head, exponent_form).view());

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
    add_row(con, block, row_record(rows[at], exponent_form).view());
  }
  send_rows(con, block);
  con.end_result_block();
}

}  // namespace tamsor
