#include "engine/lab_angles.h"

#include <algorithm>
#include <cmath>

namespace tamsor {

namespace {
constexpr double pi = 3.141592653589793;
}  // namespace

std::string_view branch_name(Branch b) {
  switch (b) {
    case Branch::forward: return "forward";
    case Branch::backward: return "backward";
    case Branch::single: break;
  }
  return "single";
}

CmSolutions cm_angles_of_lab(const Cone& cone, double gamma_cm, double theta_lab_deg) {
  CmSolutions s;
  auto one = [&s](const CmAngle& a, Branch b) {
    s.theta[s.count] = a;
    s.branch[s.count] = b;
    ++s.count;
  };
  const bool cone_limits = cone.kind != ConeKind::every_angle;
  if (cone_limits && theta_lab_deg > cone.half_angle_deg) return s;
  const bool two = cone.kind == ConeKind::forward && !std::isinf(cone.g);
  // Along the beam and at the hemisphere's edge the c.m. angles are exact.
  if (theta_lab_deg == 0) {
    one(cm_angle_deg(0), two ? Branch::forward : Branch::single);
    if (two) one(cm_angle_deg(180), Branch::backward);
    return s;
  }
  if (cone.kind == ConeKind::forward && std::isinf(cone.g)) {
    // At rest in the c.m. system: every c.m. angle goes along the beam.
    one(cm_angle_deg(0), Branch::single);
    return s;
  }
  if (theta_lab_deg == 180 && cone.kind == ConeKind::every_angle) {
    one(cm_angle_deg(180), Branch::single);
    return s;
  }
  if (theta_lab_deg == 90 && cone.kind == ConeKind::hemisphere) {
    one(cm_angle_deg(180), Branch::single);
    return s;
  }
  // tan th' = gamma tan(theta_lab), th' in [0, pi].
  const double th = std::atan2(gamma_cm * sin_deg(theta_lab_deg), cos_deg(theta_lab_deg));
  switch (cone.kind) {
    case ConeKind::every_angle:
      one(cm_angle_rad(th + std::asin(cone.g * std::sin(th))), Branch::single);
      break;
    case ConeKind::hemisphere: {
      // th* = 2 th' for g = 1. Near the edge th* nears 180 degrees, where
      // radians keep few digits of 1 + cos th* = 2 cos^2 th': there the half
      // angle comes from the sine and cosine of th' themselves, the laboratory
      // angle reduced in degrees (it nears 90).
      if (2 * th <= tolerance::hemisphere_half_form_deg * rad_per_deg) {
        one(cm_angle_rad(2 * th), Branch::single);
        break;
      }
      const double along = cos_deg_reduced(theta_lab_deg);
      const double across = gamma_cm * sin_deg_reduced(theta_lab_deg);
      const double length = std::sqrt(along * along + across * across);
      one(cm_angle_of_half(across / length, along / length), Branch::single);
      break;
    }
    case ConeKind::forward: {
      const double alpha = std::asin(std::min(1.0, cone.g * std::sin(th)));
      one(cm_angle_rad(th + alpha), Branch::forward);
      one(cm_angle_rad(th + pi - alpha), Branch::backward);
      break;
    }
  }
  return s;
}

Branch branch_at(const Cone& cone, double theta_cm_deg) {
  if (cone.kind != ConeKind::forward) return Branch::single;
  return theta_cm_deg < cone.edge_cm_deg ? Branch::forward : Branch::backward;
}

}  // namespace tamsor
