// The sine and cosine of an angle given in degrees, and the c.m. angle of a
// row as the kinematics takes it, with its sine and cosine and those of its half.
#pragma once

namespace tamsor {

/// sin(deg) and cos(deg) as sin and cos of deg * pi/180, except at a whole
/// multiple of 90 degrees, which gives the exact 0, 1 or -1 (pi/180 in double
/// precision would leave sin(180 deg) = 1.2e-16).
double sin_deg(double deg);
double cos_deg(double deg);

/// sin(deg) and cos(deg), the angle reduced in degrees first to within 45
/// degrees of a whole multiple of 90 (exactly: a remainder of doubles is
/// exact), so that an angle near 90 keeps its digits: cos(89.999 deg) through
/// radians is off by 1e-11 of itself, from the rounding of deg * pi/180. For
/// the few forms that need it, the hemisphere's near its edge.
double sin_deg_reduced(double deg);
double cos_deg_reduced(double deg);

/// A c.m. angle theta of one particle, with what the kinematics takes of it:
/// sin and cos of theta and of theta / 2 (the hemisphere's 1 + cos = 2 cos^2
/// and 1 - cos = 2 sin^2 keep their digits near 180 and 0 degrees).
struct CmAngle {
  double deg = 0;
  double rad = 0;
  double sin = 0, cos = 1;
  double sin_half = 0, cos_half = 1;
  /// The sines and cosines carry no rounding of the angle in radians: made
  /// from degrees or from the sine and cosine of the half angle.
  bool exact = true;
};

/// The angle given in degrees: sin_deg and cos_deg of it and of its half.
CmAngle cm_angle_deg(double deg);
/// The angle given in radians (a solution of the kinematics): sin and cos of
/// rad and of rad / 2; deg = rad / (pi/180).
CmAngle cm_angle_rad(double rad);
/// The angle whose half has the sine s and the cosine c (s^2 + c^2 = 1, s >= 0):
/// sin = 2 s c, cos = (c - s)(c + s).
CmAngle cm_angle_of_half(double s, double c);
/// The c.m. angle of the partner, 180 degrees minus theta: for an exact angle
/// by the identities sin(180 - x) = sin x, cos(180 - x) = -cos x (its half
/// swaps sine and cosine); otherwise from pi - rad.
CmAngle opposite(const CmAngle& theta);

}  // namespace tamsor
