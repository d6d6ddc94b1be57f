// The search for the c.m. angle of C that gives a requested laboratory angle.
#pragma once

#include "engine/as_printed/cm_frame.h"
#include "engine/as_printed/cone.h"

namespace tamsor::printed {

/// What the search returns: the laboratory angle of C (degrees), the c.m. angle
/// (radians) and the components of the last trial.
struct LabAngleSolution {
  double lab_angle;
  double cm_angle;
  Components k;
};

/// The c.m. angle of C for one laboratory angle in the frame f (rest energy of C
/// m_c; cm_edge the c.m. angle of the cone's edge in degrees).
/// Row list convention: angle >= 0 asks for the forward solution of laboratory
/// angle `angle` (bracket [0, cone edge]; a trial whose laboratory angle is below
/// the target keeps the upper half, otherwise the lower; a target of 1e-5 degrees
/// or less gives c.m. angle 0 at once; from the second trial on, a trial at
/// 3.1415915 rad or more where c_par changed sign ends the search and keeps the
/// laboratory angle of the trial before), angle < 0 the backward solution of
/// angle + 180 (bracket [cone edge, pi]; below the target keeps the lower half,
/// otherwise the upper). Targets are clamped to 179.99999 degrees. At most 40
/// trials, ending once the bracket is narrower than 1e-10 rad.
/// The trials whose outcome the closed-form c.m. angle of the target makes
/// certain are not evaluated; the results are those of the bisection with every
/// trial evaluated, bit for bit.
LabAngleSolution find_lab_angle(const CmFrame& f, double m_c, double cm_edge, double angle);

namespace detail {

/// The same search with every trial evaluated: the fallback of find_lab_angle
/// where the closed form cannot decide, and the form the comparison proves it
/// equal to; not for callers.
LabAngleSolution find_lab_angle_every_trial(const CmFrame& f, double m_c, double cm_edge,
                                            double angle);

}  // namespace detail

}  // namespace tamsor::printed
