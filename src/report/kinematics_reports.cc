#include "report/kinematics_reports.h"

#include "io/console.h"
#include "dialogue/text_record.h"

namespace tamsor {

void report_threshold_offset(const Threshold& th) {
  FreeRecord r;
  r.text(" Possible offset in ethr of: ").real(th.w_offset).text(" MeV");
  report_line(r.view());
}

void report_threshold(double level, double threshold) {
  Record r;
  r.text(" Threshold for ").fixed(9, 5, level).text(" MeV level is ");
  r.fixed(9, 5, threshold).text(" MeV");
  report_line("");
  report_line(r.view());
}

void report_below_threshold(double t, double level, double threshold) {
  Record first, second;
  first.text(" Projectile energy of ").fixed(9, 6, t).text(" MeV with energy of exc. ");
  first.text("state=").fixed(9, 4, level).text(" MeV");
  second.text(" is below threshold of").fixed(10, 6, threshold).text(" MeV");
  report_line(first.view());
  report_line(second.view());
}

void report_hemisphere() {
  Record r;
  r.text(" For the 0 MeV level the half angle of the forward cone").text(" is 90 deg");
  report_line(r.view());
}

void report_cone(double t, double half_angle) {
  Record r;
  r.text(" At ").fixed(9, 3, t).text(" MeV half opening angle of cone is").fixed(9, 3, half_angle);
  r.text(" degrees");
  report_line(r.view());
}

void report_angles_outside(double t, int n) {
  Record r;
  r.text(" At E=").fixed(9, 5, t).text(" MeV all ").integer(3, n);
  r.text(" angles outside of cone");
  report_line(r.view());
}

void report_cone_range(double level, const ConeRange& range) {
  if (range.upper_end) {
    Record first, second;
    first.text(" For the ").fixed(7, 4, level).text(" MeV level and projectile energies bet");
    first.text("ween threshold and ");
    second.fixed(11, 4, *range.upper_end).text(" MeV ");
    second.text("the outgoing particles are in a forward cone");
    report_line(first.view());
    report_line(second.view());
  } else {
    Record r;
    r.text(" For the ").fixed(7, 4, level).text(" MeV level the outgoing particles are ");
    r.text("in a forward cone with no high energy limit");
    report_line(r.view());
  }
}

void note_negative_momentum(const Row& row, double m_d) {
  if (!row.negative_momentum_sq) return;
  say(" Attention: sqrt of neg. value avoided");
  if (!row.serious) return;
  FreeRecord r;
  r.text(" ed,ww(4) ").real(row.d_lab_energy).real(m_d);
  screen_line(r.view());
  say(" Attention: neg. value might be serious");
}

}  // namespace tamsor
