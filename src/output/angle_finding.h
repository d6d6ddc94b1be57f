// Angle finding and the cone check.
#pragma once

namespace tamsor {

/// The c.m. angle (radians) and laboratory angle (degrees) of C for one row:
/// directly for a c.m. angle, by bisection for a laboratory angle (forward side for
/// angle >= 0 over [0, cone edge], backward side for angle < 0 over [cone edge, pi],
/// at most 40 trials, ending below 1e-10 rad); the components of the last trial.
void fndang(double angle, double& lab_angle_out, int cm_flag, double& cm_angle_out,
            double& c_par, double& d_par, double& perp);

/// Drops the laboratory angles beyond the cone's half angle and, when it did so,
/// builds the row list of forward and backward solutions.
void chkang(double projectile_energy, int& row_count);

}  // namespace tamsor
