#include "output/angle_finding.h"

#include <cmath>

#include "dialogue/console.h"
#include "dialogue/text_record.h"
#include "kinematics/forward_cone.h"
#include "output/angle_search.h"
#include "state/param.h"
#include "state/state.h"

namespace tamsor {

void fndang(double angle, double& lab_angle_out, int cm_flag, double& cm_angle_out,
            double& c_par, double& d_par, double& perp) {
  double m_sq = blank.mass_mev(3) * blank.mass_mev(3);
  double factor;
  if (cm_flag == 1) {
    double a = angle;
    if (std::fabs(a) > 179.99999) a = 179.99999;
    double theta = blank.rad_per_deg * a;
    rauwin(theta, factor, m_sq, c_par, d_par, perp);
    lab_angle_out = lab_angle_of_c(c_par, perp);
    cm_angle_out = theta;
    return;
  }

  search_lab_angle(angle, lab_angle_out, cm_angle_out, c_par, d_par, perp);
}

void chkang(double projectile_energy, int& row_count) {
  int n = blank.angle_count;
  if (n <= 0) return;
  double phi = blank.cone_half_angle;
  bool beyond = false;
  for (int i = 1; i <= n; ++i) {
    // An angle at the edge itself is moved just inside, for good.
    if (std::fabs(phi - blank.angle(i)) < 1e-5) blank.angle(i) = phi - 1e-7;
    if (blank.angle(i) > phi) {
      beyond = true;
      break;
    }
  }
  // Equal masses scatter into a hemisphere: each angle has one solution only.
  bool hemisphere = std::fabs(phi - 90) < 1e-7;
  // Without an angle beyond the edge the list stands as it is when there is no
  // real cone (the no-cone marker 179.99999 or the hemisphere); inside a real
  // cone every angle still belongs to two solutions.
  if (!beyond && (phi >= 179.9999 || hemisphere)) return;

  int m = 0;
  for (int i = 1; i <= n; ++i)
    if (!(blank.angle(i) > phi)) outp.lab_angle(++m) = blank.angle(i);
  if (m == 0) {
    row_count = 0;
    Record r;
    r.text(" At E=").fixed(9, 5, projectile_energy).text(" MeV all ").integer(3, n);
    r.text(" angles outside of cone");
    report_line(r.view());
    return;
  }
  row_count = 2 * m;
  if (row_count > param::max_rows) row_count = param::max_rows;
  if (hemisphere) row_count = m;
  // The backward solution of each angle inside the cone, in the same order.
  for (int i = 1; i <= m; ++i) {
    int j = m + i;
    if (j > param::max_rows) break;
    outp.lab_angle(j) = outp.lab_angle(i) - 180;
  }
}

}  // namespace tamsor
