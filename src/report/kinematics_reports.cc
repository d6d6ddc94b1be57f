/*
 * Words the findings of the kinematics as text records and hands them to the Console the caller
 * passes in; nothing is computed or kept here. Thresholds and cones go out through report_line,
 * one call per line, so the order of the calls is the order of the lines. The notes on a negative
 * squared momentum use say and screen_line instead.
 */
#include "report/kinematics_reports.h"

#include "io/console.h"
#include "text/text_record.h"

namespace tamsor {

void report_threshold_offset(Console& con, const printed::Threshold& th) {
  FreeRecord r;
  r.text(" Possible offset in ethr of: ").real(th.w_offset).text(" MeV");
  con.report_line(r.view());
}

void report_threshold(Console& con, double level, double threshold) {
  Record r;
  r.text(" Threshold for ").fixed(9, 5, level).text(" MeV level is ");
  r.fixed(9, 5, threshold).text(" MeV");
  con.report_line("");
  con.report_line(r.view());
}

void report_below_threshold(Console& con, double t, double level, double threshold) {
  Record first, second;
  first.text(" Projectile energy of ").fixed(9, 6, t).text(" MeV with energy of exc. ");
  first.text("state=").fixed(9, 4, level).text(" MeV");
  second.text(" is below threshold of").fixed(10, 6, threshold).text(" MeV");
  con.report_line(first.view());
  con.report_line(second.view());
}

void report_hemisphere(Console& con) {
  Record r;
  r.text(" For the 0 MeV level the half angle of the forward cone").text(" is 90 deg");
  con.report_line(r.view());
}

void report_cone(Console& con, double t, double half_angle) {
  Record r;
  r.text(" At ").fixed(9, 3, t).text(" MeV half opening angle of cone is").fixed(9, 3, half_angle);
  r.text(" degrees");
  con.report_line(r.view());
}

void report_angles_outside(Console& con, double t, int n) {
  Record r;
  r.text(" At E=").fixed(9, 5, t).text(" MeV all ").integer(3, n);
  r.text(" angles outside of cone");
  con.report_line(r.view());
}

void report_cone_range(Console& con, double level, const printed::ConeRange& range) {
  // The sentence takes two records with an upper end and one without. The end is dereferenced only
  // in this branch, where the test has shown that it holds a value.
  if (range.upper_end) {
    Record first, second;
    first.text(" For the ").fixed(7, 4, level).text(" MeV level and projectile energies bet");
    // Pieces are appended without a separator, so "bet" and "ween" join into "between" within one
    // record.
    first.text("ween threshold and ");
    second.fixed(11, 4, *range.upper_end).text(" MeV ");
    second.text("the outgoing particles are in a forward cone");
    con.report_line(first.view());
    con.report_line(second.view());
  } else {
    Record r;
    r.text(" For the ").fixed(7, 4, level).text(" MeV level the outgoing particles are ");
    r.text("in a forward cone with no high energy limit");
    con.report_line(r.view());
  }
}

void note_negative_momentum(Console& con, const printed::Row& row, double m_d) {
  if (!row.negative_momentum_sq) return;
  con.say(" Attention: sqrt of neg. value avoided");
  // The flag serious counts only for a row already marked negative. Without it the note stops at
  // one line; with it the energy and mass of D follow, the two values whose squares were
  // subtracted.
  if (!row.serious) return;
  FreeRecord r;
  r.text(" ed,ww(4) ").real(row.d_lab_energy).real(m_d);
  con.screen_line(r.view());
  con.say(" Attention: neg. value might be serious");
}

}  // namespace tamsor
