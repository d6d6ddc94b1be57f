#include "dialogue/angle_input.h"

#include <cmath>
#include <vector>

#include "dialogue/numeric_input.h"
#include "text/text_record.h"
#include "io/console.h"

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

void enter_angle_set(Console& con, const Reaction& reaction, Session& session,
                     const EnergySeries& series) {
  int n;
  for (;;) {
    line(con, " Number of angles, NEGATIVE if C.M.: ");
    session.cm_angles = false;
    n = read_numeric_answer(con).first_integer;
    if (n < 0) {
      session.cm_angles = true;
      n = -n;
    }
    if (n > max_angles) continue;
    break;
  }
  session.angles = choose_angles(con, n, session.cm_angles);
  run_energy_series(con, reaction, session.levels, session.cm_angles, session.angles, series,
                    session.replay);
}

std::vector<double> choose_angles(Console& con, int n, bool cm_angles) {
  if (n < 1) n = 1;
  for (;;) {
    if (n == 1) {
      line(con, " INPUT of one ANGLE: ");
    } else {
      line(con, " INPUT of ANGLE values: LINE-BY-LINE   or    \"<enter>\" for other OPTIONS ");
    }
    const NumericAnswer first = read_numeric_answer(con);
    if (!first.empty) return enter_individual_angles(con, first.first_real, n);
    if (n >= 2) break;
  }
  line(con, " Constant SPACING options: COSINE= 2, DEFAULT= degrees: ");
  std::vector<double> angles = read_numeric_answer(con).first_integer == 2
                                   ? cosine_spaced_angles(con, n)
                                   : spaced_angles(con, n);

  // Low-energy-group option: an extra angle just beyond 90 degrees.
  if (cm_angles || n > 100) return angles;
  for (double a : angles)
    if (a > 90) return angles;
  line(con, " LOW energy group OPTION= 1: ");
  if (read_numeric_answer(con).first_integer == 1) angles.push_back(90.00000001);
  return angles;
}

std::vector<double> enter_individual_angles(Console& con, double first_angle, int n) {
  std::vector<double> angles;
  angles.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    double v = first_angle;
    if (i >= 2) v = read_numeric_answer(con).first_real;
    double a = std::fabs(v);
    while (a > 180) a = 360 - a;
    angles.push_back(a);
  }
  return angles;
}

std::vector<double> spaced_angles(Console& con, int n) {
  double a, b;
  ask_range(con, a, b);
  range_message(con, " Const. spacing OPTION: RANGE from ", a, b, n);
  double step = (b - a) / (n - 1);
  std::vector<double> angles;
  // Room for the extra angle of the low-energy-group option as well.
  angles.reserve(static_cast<std::size_t>(n) + 1);
  angles.resize(static_cast<std::size_t>(n));
  angles[0] = a;
  for (std::size_t i = 1; i < angles.size(); ++i) angles[i] = angles[i - 1] + step;
  return angles;
}

std::vector<double> cosine_spaced_angles(Console& con, int n) {
  double a, b;
  ask_range(con, a, b);
  range_message(con, " COSINE option: RANGE from ", a, b, n);
  double c1 = std::cos(a * rad_per_deg);
  double c2 = std::cos(b * rad_per_deg);
  double dc = (c1 - c2) / (n - 1);
  double c = c1;
  std::vector<double> angles;
  // Room for the extra angle of the low-energy-group option as well.
  angles.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    // Rounding in the repeated subtraction may carry c just past -1 or +1.
    double cc = c < -1 ? -1 : (c > 1 ? 1 : c);
    angles.push_back(std::acos(cc) / rad_per_deg);
    c = c - dc;
  }
  return angles;
}

}  // namespace tamsor
