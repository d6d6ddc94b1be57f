// Angle finding and the cone check.
#pragma once

namespace tamsor {

/// The c.m. angle (radians) and laboratory angle (degrees) of C for one row:
/// directly for a c.m. angle, by bisection for a laboratory angle (forward side for
/// angle >= 0 over [0, cone edge], backward side for angle < 0 over [cone edge, pi],
/// at most 40 trials, ending below 1e-10 rad); the components of the last trial.
void fndang(double angle, double& lab_angle_out, int cm_flag, double& cm_angle_out,
            double& c_par, double& d_par, double& perp);

/// Checks the laboratory angles against the forward cone of half angle
/// `blank.cone_half_angle`: drops those beyond it and, whenever a real cone exists
/// (neither the no-cone marker 179.99999 nor the 90-degree hemisphere of equal
/// masses), builds the row list of forward solutions, then backward ones (entries
/// below zero), up to `param::max_rows`. Sets `row_count` to 0 with a message when
/// every angle lies beyond the cone; leaves the rows alone when there is no cone.
void chkang(double projectile_energy, int& row_count);

}  // namespace tamsor
