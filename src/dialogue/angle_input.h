// Angle set input: laboratory or c.m. angles of the outgoing particle C.
#pragma once

namespace tamsor {

class Console;

/// Asks for the number of angles (negative for c.m. angles), fills the angle
/// list and runs the kinematics of the whole energy series for it.
void enter_angle_set(Console& con, int& cm_flag, int& selected_count, int& energy_count,
                     double& momentum, double& energy_step, double& first_energy);

/// Chooses between individual angles and constant spacing; may raise n to 1 and
/// add the extra angle of the low-energy-group option.
void choose_angles(Console& con, int& n, int& cm_flag);

/// Individual angles: the first handed over, the rest one per line; each folded
/// into 0..180 degrees.
void enter_individual_angles(Console& con, double first_angle, int n);

/// n angles evenly spaced in degrees over a range the user gives.
void spaced_angles(Console& con, int n);

/// n angles evenly spaced in the cosine over a range the user gives.
void cosine_spaced_angles(Console& con, int n);

}  // namespace tamsor
