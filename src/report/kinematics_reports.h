// The reports of the kinematics, on the screen and then, record for record, in
// the response log: thresholds, energies below them, cones, cone ranges, angles
// beyond a cone; and the screen notes of a row whose D has a negative squared
// momentum.
#pragma once

#include "engine/as_printed/cone.h"
#include "engine/as_printed/cone_range.h"
#include "engine/as_printed/rows.h"
#include "engine/as_printed/threshold.h"

namespace tamsor {

class Console;

/// " Possible offset in ethr of: " W - M " MeV" when the threshold search ran out.
void report_threshold_offset(Console& con, const printed::Threshold& th);

/// An empty record and " Threshold for <level> MeV level is <threshold> MeV".
void report_threshold(Console& con, double level, double threshold);

/// " Projectile energy of <t> MeV with energy of exc. state=<level> MeV" and
/// " is below threshold of<threshold> MeV".
void report_below_threshold(Console& con, double t, double level, double threshold);

/// " For the 0 MeV level the half angle of the forward cone is 90 deg".
void report_hemisphere(Console& con);

/// " At <t> MeV half opening angle of cone is<half angle> degrees".
void report_cone(Console& con, double t, double half_angle);

/// " At E=<t> MeV all <n> angles outside of cone".
void report_angles_outside(Console& con, double t, int n);

/// The end of the cone range of the level: " For the <level> MeV level and
/// projectile energies bet" "ween threshold and " / "<end> MeV the outgoing
/// particles are in a forward cone", or "... with no high energy limit".
void report_cone_range(Console& con, double level, const printed::ConeRange& range);

/// The screen notes of a row whose E_D^2 - m_D^2 came out negative.
void note_negative_momentum(Console& con, const printed::Row& row, double m_d);

}  // namespace tamsor
