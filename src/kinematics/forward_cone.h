// The forward cone of the outgoing particle C.
#pragma once

namespace tamsor {

/// Jacobian factor dOmega_lab/dOmega_cm of a particle of laboratory momentum p
/// and total laboratory energy e whose momentum along the beam is par p*, in a
/// c.m. system of velocity beta and Lorentz factor gamma with c.m. momentum p*:
/// (gamma p* / p) (1 - beta e cos(theta_lab) / p), cos(theta_lab) = par p* / p.
/// Negative beyond the edge of a forward cone. The rows of C and of D take it
/// from here; the cone search (rauwin) and the cone-range search (dblval) keep
/// their own grouping of the same product, on whose sign they decide.
inline double solid_angle_factor(double beta, double gamma, double pstar, double p, double e,
                                 double par) {
  double cos_lab = par * pstar / p;
  return (gamma * pstar / p) * (1 - beta * e * cos_lab / p);
}

/// Momentum components of C and D for the c.m. angle theta (radians), in units
/// of p*, and the solid-angle factor dOmega_lab/dOmega_cm of the particle of
/// squared rest energy mass_sq.
void rauwin(double theta, double& factor, double mass_sq, double& c_par, double& d_par,
            double& perp);

/// Half opening angle of the forward cone of particle k (blank.cone_half_angle,
/// degrees) and the c.m. angle where it is reached (blank.cone_cm_angle, degrees).
/// Elastic channel (|Q| <= 1e-7 MeV) with m_C <= m_D: no search; the half angle
/// is 180 (every angle reached), or 90 with its report when m_A = m_D, and the
/// c.m. angle is left as it was.
/// Otherwise bisection on the c.m. angle over [0, pi] rad: a negative
/// solid-angle factor (beyond the cone's edge) moves the upper bound down, a
/// factor of 0 or more moves the lower bound up. Stops on a negative factor once
/// the bracket is 1e-10 rad wide (at exactly 1e-10 only below 88.5 degrees),
/// after at most 100 steps. The angles are those of the last trial; a half angle
/// within 5e-5 below 90, or a component along the beam within 1e-10 of 0, gives 90.
/// When the last trial's factor is not negative there is no cone: both fields
/// hold the no-cone value 179.99999.
void phimax(int k);

}  // namespace tamsor
