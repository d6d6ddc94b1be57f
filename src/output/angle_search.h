// The search for the c.m. angle of C that gives a requested laboratory angle.
#pragma once

namespace tamsor {

/// Laboratory angle of C in degrees, 0..180, from its momentum components.
double lab_angle_of_c(double c_par, double perp);

/// The bisection of the laboratory-angle search, every trial evaluated. Row list
/// convention: angle >= 0 asks for the forward solution of laboratory angle angle
/// (bracket [0, cone edge]; a trial whose laboratory angle is below the target
/// moves lo, otherwise hi; a target of 1e-5 degrees or less gives c.m. angle 0 at
/// once; from the second trial on, a trial at 3.1415915 rad or more where c_par
/// changed sign ends the search and keeps the laboratory angle of the trial
/// before), angle < 0 the backward solution of angle + 180 (bracket [cone edge,
/// pi]; below the target moves hi, otherwise lo). Targets are clamped to
/// 179.99999 degrees. At most 40 trials, ending once the bracket is narrower than
/// 1e-10 rad. Returns the laboratory angle (degrees), the c.m. angle (radians) and
/// the components of the last trial.
void search_lab_angle_as_written(double angle, double& lab_angle_out, double& cm_angle_out,
                                 double& c_par, double& d_par, double& perp);

/// The same search with the same results, bit for bit, evaluating only the
/// trials whose outcome the closed-form c.m. angle of the target leaves in doubt
/// and the last trial; the others take the outcome that the position of their
/// midpoint relative to that angle makes certain.
void search_lab_angle(double angle, double& lab_angle_out, double& cm_angle_out,
                      double& c_par, double& d_par, double& perp);

}  // namespace tamsor
