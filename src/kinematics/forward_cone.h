// The forward cone of the outgoing particle C.
#pragma once

namespace tamsor {

/// Momentum components of C and D for the c.m. angle theta (radians), in units
/// of p*, and the solid-angle factor dOmega_lab/dOmega_cm of the particle of
/// squared rest energy mass_sq.
void rauwin(double theta, double& factor, double mass_sq, double& c_par, double& d_par,
            double& perp);

/// Half opening angle of the forward cone of particle k (blank.cone_half_angle)
/// and the c.m. angle where it is reached (blank.cone_cm_angle), by bisection on
/// the c.m. angle over [0, pi] on the sign of the solid-angle factor, at most 100 steps.
void phimax(int k);

}  // namespace tamsor
