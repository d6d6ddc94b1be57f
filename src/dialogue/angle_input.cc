#include "dialogue/angle_input.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "io/console.h"
#include "dialogue/numeric_input.h"
#include "dialogue/text_record.h"
#include "dialogue/energy_series.h"
#include "state/param.h"
#include "state/state.h"

namespace tamsor {

namespace {

void line(Console& con, std::string_view text) {
  Record r;
  r.text(text);
  con.screen_line(r.view());
}

// The range question of both spacing modes: lower and upper bound, defaults
// 0 and 179.999999 degrees, a bound above 180 asks again.
void ask_range(Console& con, double& a, double& b) {
  for (;;) {
    line(con, " Enter MIN. and MAX. angle of RANGE, DEFAULT= full range: ");
    const NumericAnswer range = read_numeric_answer(con);
    a = range.first_real;
    b = range.second_real;
    if (a <= 0) a = 0;
    if (b <= 0) b = 179.999999;
    if (a > 180 || b > 180) continue;
    return;
  }
}

void range_message(Console& con, std::string_view head, double a, double b, int n) {
  Record r;
  r.text(head).fixed(6, 2, a).text(" to ").fixed(6, 2, b).text(" is divided into");
  r.integer(4, n - 1).text(" portions ");
  con.screen_line(r.view());
}

}  // namespace

void enter_angle_set(Console& con, int& cm_flag, int& selected_count, int& energy_count,
                     double& momentum, double& energy_step, double& first_energy) {
  int n;
  for (;;) {
    line(con, " Number of angles, NEGATIVE if C.M.: ");
    cm_flag = 0;
    n = read_numeric_answer(con).first_integer;
    if (n < 0) {
      cm_flag = 1;
      n = -n;
    }
    if (n > param::max_angles) continue;
    break;
  }
  choose_angles(con, n, cm_flag);
  blank.angle_count = n;
  if (selected_count < 1) selected_count = 1;
  std::vector<double> angles(blank.angle.v, blank.angle.v + n);
  static std::vector<Row> rows(max_rows);
  run_energy_series(con, reaction_from_records(), selected_levels(selected_count), cm_flag == 1,
                    angles, first_energy, energy_step, energy_count, momentum, rows);
  for (int i = 1; i <= n; ++i) blank.angle(i) = angles[static_cast<std::size_t>(i - 1)];
}

void choose_angles(Console& con, int& n, int& cm_flag) {
  if (n < 1) n = 1;
  for (;;) {
    if (n == 1) {
      line(con, " INPUT of one ANGLE: ");
    } else {
      line(con, " INPUT of ANGLE values: LINE-BY-LINE   or    \"<enter>\" for other OPTIONS ");
    }
    const NumericAnswer first = read_numeric_answer(con);
    if (!first.empty) {
      enter_individual_angles(con, first.first_real, n);
      return;
    }
    if (n >= 2) break;
  }
  line(con, " Constant SPACING options: COSINE= 2, DEFAULT= degrees: ");
  if (read_numeric_answer(con).first_integer == 2) cosine_spaced_angles(con, n);
  else spaced_angles(con, n);

  // Low-energy-group option: an extra angle just beyond 90 degrees.
  if (cm_flag == 1 || n > 100) return;
  for (int i = 1; i <= n; ++i)
    if (blank.angle(i) > 90) return;
  line(con, " LOW energy group OPTION= 1: ");
  if (read_numeric_answer(con).first_integer == 1) {
    n = n + 1;
    blank.angle(n) = 90.00000001;
  }
}

void enter_individual_angles(Console& con, double first_angle, int n) {
  for (int i = 1; i <= n; ++i) {
    double v = first_angle;
    if (i >= 2) v = read_numeric_answer(con).first_real;
    blank.angle(i) = std::fabs(v);
    while (blank.angle(i) > 180) blank.angle(i) = 360 - blank.angle(i);
  }
}

void spaced_angles(Console& con, int n) {
  double a, b;
  ask_range(con, a, b);
  range_message(con, " Const. spacing OPTION: RANGE from ", a, b, n);
  double step = (b - a) / (n - 1);
  blank.angle(1) = a;
  for (int i = 2; i <= n; ++i) blank.angle(i) = blank.angle(i - 1) + step;
}

void cosine_spaced_angles(Console& con, int n) {
  double a, b;
  ask_range(con, a, b);
  range_message(con, " COSINE option: RANGE from ", a, b, n);
  double c1 = std::cos(a * blank.rad_per_deg);
  double c2 = std::cos(b * blank.rad_per_deg);
  double dc = (c1 - c2) / (n - 1);
  double c = c1;
  for (int i = 1; i <= n; ++i) {
    // Rounding in the repeated subtraction may carry c just past -1 or +1.
    double cc = c < -1 ? -1 : (c > 1 ? 1 : c);
    blank.angle(i) = std::acos(cc) / blank.rad_per_deg;
    c = c - dc;
  }
}

}  // namespace tamsor
