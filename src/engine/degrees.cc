#include "engine/degrees.h"

#include <cmath>

#include "engine/reaction.h"

namespace tamsor {

namespace {

constexpr double pi = 3.141592653589793;

// deg as quarter turns q (0 to 3) and a rest x within 45 degrees, both exact:
// deg = 90 q + x modulo 360.
struct Reduced {
  int quarter;
  double rest_rad;
};
Reduced reduce(double deg) {
  const double r = std::remainder(deg, 360.0);  // exact, in [-180, 180]
  const double n = std::nearbyint(r / 90);      // -2 to 2
  const double x = r - 90 * n;                  // exact: r and 90 n are within a factor 2
  const int q = static_cast<int>(n);
  return {q < 0 ? q + 4 : q, x * rad_per_deg};
}

}  // namespace

double sin_deg_reduced(double deg) {
  const Reduced a = reduce(deg);
  double v = 0;
  switch (a.quarter) {
    case 0: v = std::sin(a.rest_rad); break;
    case 1: v = std::cos(a.rest_rad); break;
    case 2: v = -std::sin(a.rest_rad); break;
    default: v = -std::cos(a.rest_rad); break;
  }
  return v + 0.0;  // no negative zero
}

double cos_deg_reduced(double deg) {
  const Reduced a = reduce(deg);
  double v = 0;
  switch (a.quarter) {
    case 0: v = std::cos(a.rest_rad); break;
    case 1: v = -std::sin(a.rest_rad); break;
    case 2: v = -std::cos(a.rest_rad); break;
    default: v = std::sin(a.rest_rad); break;
  }
  return v + 0.0;
}

namespace {

bool whole_quarter_turn(double deg) { return std::remainder(deg, 90.0) == 0; }

}  // namespace

double sin_deg(double deg) {
  if (whole_quarter_turn(deg)) return sin_deg_reduced(deg);
  return std::sin(deg * rad_per_deg);
}

double cos_deg(double deg) {
  if (whole_quarter_turn(deg)) return cos_deg_reduced(deg);
  return std::cos(deg * rad_per_deg);
}

CmAngle cm_angle_deg(double deg) {
  CmAngle a;
  a.deg = deg;
  a.rad = deg * rad_per_deg;
  a.sin = sin_deg(deg);
  a.cos = cos_deg(deg);
  // The halves serve the hemisphere's 1 + cos = 2 cos^2 near 180 degrees,
  // where the half angle nears 90 and keeps its digits only reduced.
  a.sin_half = sin_deg_reduced(deg / 2);
  a.cos_half = cos_deg_reduced(deg / 2);
  a.exact = true;
  return a;
}

CmAngle cm_angle_rad(double rad) {
  CmAngle a;
  a.deg = rad / rad_per_deg;
  a.rad = rad;
  a.sin = std::sin(rad);
  a.cos = std::cos(rad);
  a.sin_half = std::sin(rad / 2);
  a.cos_half = std::cos(rad / 2);
  a.exact = false;
  return a;
}

CmAngle cm_angle_of_half(double s, double c) {
  CmAngle a;
  a.rad = 2 * std::atan2(s, c);
  a.deg = a.rad / rad_per_deg;
  a.sin = 2 * s * c;
  a.cos = (c - s) * (c + s);
  a.sin_half = s;
  a.cos_half = c;
  a.exact = true;
  return a;
}

CmAngle opposite(const CmAngle& theta) {
  if (!theta.exact) return cm_angle_rad(pi - theta.rad);
  CmAngle a;
  a.deg = 180 - theta.deg;
  a.rad = a.deg * rad_per_deg;
  a.sin = theta.sin;
  a.cos = 0.0 - theta.cos;
  a.sin_half = theta.cos_half;
  a.cos_half = theta.sin_half;
  a.exact = true;
  return a;
}

}  // namespace tamsor
