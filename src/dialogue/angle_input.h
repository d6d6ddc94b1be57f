// Angle set input: laboratory or c.m. angles of the outgoing particle C.
#pragma once

#include <vector>

#include "dialogue/energy_series.h"
#include "dialogue/session.h"
#include "engine/reaction.h"

namespace tamsor {

class Console;

/// Asks for the number of angles (negative for c.m. angles), takes the angle
/// set into the session and runs the kinematics of the energy series for it, at
/// every selected level.
void enter_angle_set(Console& con, const Reaction& r, Session& session,
                     const EnergySeries& series);

/// The angle set of n angles (n below 1 is 1): individual angles, or constant
/// spacing for n of 2 or more; for laboratory angles (not `cm_angles`), at most
/// 100 of them and none beyond 90 degrees, the low-energy-group option may add
/// an angle just beyond 90.
std::vector<double> choose_angles(Console& con, int n, bool cm_angles);

/// Individual angles: the first handed over, the rest one per line; each folded
/// into 0..180 degrees.
std::vector<double> enter_individual_angles(Console& con, double first_angle, int n);

/// n angles (at least 2) evenly spaced in degrees over a range the user gives.
std::vector<double> spaced_angles(Console& con, int n);

/// n angles (at least 2) evenly spaced in the cosine over a range the user gives.
std::vector<double> cosine_spaced_angles(Console& con, int n);

}  // namespace tamsor
