#include "engine/as_printed/rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/as_printed/lab_angle_search.h"

namespace tamsor::printed {

void check_angles_against_cone(const Cone& cone, const std::vector<double>& angles,
                               RowList& list) {
  const int n = static_cast<int>(angles.size());
  list.all_outside = false;
  list.edge_moves.clear();
  list.angles.clear();
  // Room for the longest list at once: both solutions of every angle.
  list.angles.reserve(static_cast<std::size_t>(std::max(n, std::min(2 * n, max_rows))));
  for (double a : angles) list.angles.push_back(std::fabs(a));
  if (n <= 0) return;
  const double phi = cone.half_angle;
  bool beyond = false;
  for (std::size_t i = 0; i < angles.size(); ++i) {
    // An angle at the edge itself is moved just inside, for good.
    double a = angles[i];
    if (std::fabs(phi - a) < tolerance::angle_at_edge_deg) {
      a = phi - tolerance::inside_edge_deg;
      list.edge_moves.push_back({i, a});
    }
    if (a > phi) {
      beyond = true;
      break;
    }
  }
  // Equal masses scatter into a hemisphere: each angle has one solution only.
  const bool hemisphere = cone.kind == ConeKind::hemisphere;
  // Without an angle beyond the edge the list stands as it is when there is no
  // real cone; inside a real cone every angle still belongs to two solutions.
  if (!beyond && (cone.kind == ConeKind::none || hemisphere)) return;

  // The forward solutions of the angles inside the cone, then (but for the
  // hemisphere) the backward solution of each, in the same order, up to 400 rows.
  list.angles.clear();
  std::size_t next_move = 0;
  for (std::size_t i = 0; i < angles.size(); ++i) {
    double a = angles[i];
    if (next_move < list.edge_moves.size() && list.edge_moves[next_move].index == i)
      a = list.edge_moves[next_move++].angle;
    if (!(a > phi)) list.angles.push_back(a);
  }
  const int m = static_cast<int>(list.angles.size());
  if (m == 0) {
    list.all_outside = true;
    return;
  }
  if (hemisphere) return;
  if (m > max_rows) list.angles.resize(static_cast<std::size_t>(max_rows));
  for (int i = 0; i < m && m + i < max_rows; ++i)
    list.angles.push_back(list.angles[static_cast<std::size_t>(i)] - 180);
}

RowList check_angles_against_cone(const Cone& cone, const std::vector<double>& angles) {
  RowList list;
  check_angles_against_cone(cone, angles, list);
  return list;
}

double search_edge(const Channel& ch, const Cone& cone) {
  // Without a cone edge for this energy (c.m. angles, or an elastic channel,
  // including Q within 1e-7 MeV below zero) the forward search runs over the
  // whole c.m. range.
  double edge = cone.cm_edge;
  if (ch.q >= -tolerance::elastic_q_mev && edge < tolerance::unset_edge_deg) edge = 180;
  return edge;
}

void evaluate_d(const Channel& ch, const CmFrame& f, double e_c, double d_par, double perp,
                Row& row) {
  const double pstar = f.out.cd_cm_momentum;
  const double beta = f.cm_beta;
  const double gamma = f.cm_gamma;
  const double m_d = ch.m.d;
  // Transverse value for the angle of D; D straight along the beam would make it 0.
  double s = perp;
  if (std::fabs(perp) < tolerance::perp_sliver) s = tolerance::perp_substitute;
  const double e_d = f.lab_total_energy - e_c;
  row.d_lab_energy = e_d;
  double p_sq = e_d * e_d - m_d * m_d;
  row.negative_momentum_sq = false;
  row.serious = false;
  if (p_sq < 0) {
    // D at rest up to rounding, or a value that should not happen.
    row.negative_momentum_sq = true;
    if (std::fabs(std::fabs(e_d) / m_d - 1) < tolerance::rest_energy_ratio) p_sq = 0;
    if (p_sq < 0) {
      p_sq = -p_sq;
      row.serious = true;
    }
  }
  const double p_d = std::sqrt(p_sq);
  // D at rest: its momentum from the c.m. components, p* |(d_par, perp)|, carries
  // no cancellation, while E_D^2 - m_D^2 of a heavy or fast D keeps a rounding
  // residue far above the rest limit, and a Jacobian from it would be noise.
  const double p_from_components = pstar * std::sqrt(d_par * d_par + perp * perp);
  const bool at_rest = p_d < tolerance::zero_momentum_mev ||
                       p_from_components < tolerance::rest_momentum_mev;
  row.momentum_d = at_rest ? 0 : p_d;
  row.kin_energy_d = e_d - m_d;
  if (std::fabs(d_par) <= tolerance::d_along_beam) {
    row.lab_angle_d = 90;
  } else {
    double angle = std::atan(s / d_par) / rad_per_deg;
    if (d_par < 0) angle = angle + 180;
    row.lab_angle_d = angle;
  }
  row.has_jacobian_d = std::fabs(row.momentum_d) >= tolerance::rest_momentum_mev;
  row.jacobian_d = row.has_jacobian_d
                       ? solid_angle_factor(beta, gamma, pstar, row.momentum_d, e_d, d_par)
                       : std::numeric_limits<double>::quiet_NaN();
}

void evaluate_rows(const Channel& ch, const CmFrame& f, bool cm_mode, double edge,
                   const RowList& list, std::vector<Row>& rows) {
  const double pstar = f.out.cd_cm_momentum;
  const double beta = f.cm_beta;
  const double gamma = f.cm_gamma;
  const double m_c = ch.m.c;
  const double m_sq = m_c * m_c;
  for (std::size_t i = 0; i < list.angles.size(); ++i) {
    const double angle = list.angles[i];
    LabAngleSolution sol;
    if (cm_mode) {
      double a = angle;
      if (std::fabs(a) > tolerance::largest_angle_deg) a = tolerance::largest_angle_deg;
      sol.cm_angle = rad_per_deg * a;
      sol.k = components_at(f, sol.cm_angle, m_sq);
      sol.lab_angle = lab_angle_of_c(sol.k.c_par, sol.k.perp);
    } else {
      sol = find_lab_angle(f, m_c, edge, angle);
    }
    Row& row = rows[i];
    row.lab_angle_c = sol.lab_angle;
    const double c_par = sol.k.c_par, perp = sol.k.perp;
    const double p_c = pstar * std::sqrt(c_par * c_par + perp * perp);
    const double e_c = std::sqrt(p_c * p_c + m_c * m_c);
    row.kin_energy_c = e_c - m_c;
    row.jacobian_c = solid_angle_factor(beta, gamma, pstar, p_c, e_c, c_par);
    row.cm_angle_c = sol.cm_angle / rad_per_deg;
    evaluate_d(ch, f, e_c, sol.k.d_par, perp, row);
  }
}

}  // namespace tamsor::printed
