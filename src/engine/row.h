// The laboratory quantities of C and D when C leaves at one c.m. angle.
#pragma once

#include <optional>

#include "engine/cm_frame.h"
#include "engine/cone.h"
#include "engine/degrees.h"
#include "engine/reaction.h"

namespace tamsor {

/// One row: C at c.m. angle cm_angle_c, D opposite. Angles in degrees, kinetic
/// energies in MeV (p^2 / (E + m)), momenta in MeV/c, velocities in c,
/// Jacobians dOmega_lab/dOmega_cm. A particle at rest in the laboratory (its
/// momentum below tolerance::rest_momentum_of_pstar of p*) has momentum,
/// kinetic energy and velocity 0, and no direction and no Jacobian.
struct RowValues {
  double cm_angle_c = 0;
  std::optional<double> lab_angle_c;
  double t_c = 0, p_c = 0, beta_c = 0;
  std::optional<double> j_c;
  double cm_angle_d = 0;
  std::optional<double> lab_angle_d;
  double t_d = 0, p_d = 0, beta_d = 0;
  std::optional<double> j_d;
};

/// The row of C at c.m. angle theta in the frame f of the channel ch, with the
/// cones of C and D of that frame. Along and across the beam, in units of p*,
/// C has gamma (cos th + g_C) and sin th, D gamma (g_D - cos th) and -sin th;
/// the laboratory momentum is p* times their length (N), the Jacobian
///   J = gamma (1 + g cos th_X) / N^3,
/// evaluated as (gamma p* / p)(1 - beta E cos(theta_lab) / p) except where
/// that cancels (tolerance::jacobian_bound_ratio, jacobian_cancellation).
/// Near the edge of its hemisphere (its c.m. angle beyond
/// tolerance::hemisphere_half_form_deg) a particle takes g = 1 as its cone
/// does, with 1 + cos th = 2 cos^2(th / 2) for C and 1 - cos th = 2 sin^2(th /
/// 2) for D, so that rows near 90 degrees in the laboratory keep their digits.
/// At the threshold (p* = 0) C and D move with the c.m. system, along the
/// beam, Jacobian 0.
RowValues row_at(const Channel& ch, const CmFrame& f, const Cone& cone_c, const Cone& cone_d,
                 const CmAngle& theta);

}  // namespace tamsor
