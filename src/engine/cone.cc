/*
 * Sorts a particle's reach into three kinds by g, settling the cases that rounding or a zero
 * divisor would spoil before it divides.
 */
#include "engine/cone.h"

#include <limits>

namespace tamsor {

Cone cone_of(const Channel& ch, const CmFrame& f, Outgoing x) {
  const bool is_c = x == Outgoing::c;
  const double m_x = is_c ? ch.m.c : ch.m.d;
  const double beta_star = is_c ? f.out.c_cm_beta : f.out.d_cm_beta;
  Cone cone;
  if (moves_as_the_target(ch, m_x)) {
    cone.kind = ConeKind::hemisphere;
    cone.g = 1;
    cone.half_angle_deg = 90;
    cone.edge_cm_deg = 180;
    return cone;
  }
  if (beta_star == 0) {  // at rest in the c.m. system: along the beam only
    cone.kind = ConeKind::forward;
    cone.g = std::numeric_limits<double>::infinity();
    cone.half_angle_deg = 0;
    cone.edge_cm_deg = 90;
    return cone;
  }
  const double g = f.cm_beta / beta_star;
  cone.g = g;
  if (std::fabs(g - 1) <= tolerance::equal_velocity) {
    cone.kind = ConeKind::hemisphere;
    cone.g = 1;
    cone.half_angle_deg = 90;
    cone.edge_cm_deg = 180;
  } else if (g > 1) {
    cone.kind = ConeKind::forward;
    // The product (g - 1)(g + 1) keeps the digits of g^2 - 1 when g is close to 1. With g = 2 and
    // cm_gamma = 1 the half angle is atan(1 / sqrt(3)) = 30 degrees and the edge acos(-1 / 2) =
    // 120.
    cone.half_angle_deg = std::atan2(1.0, f.cm_gamma * std::sqrt((g - 1) * (g + 1))) / rad_per_deg;
    cone.edge_cm_deg = std::acos(-1 / g) / rad_per_deg;
  }
  return cone;
}

}  // namespace tamsor
