// The c.m. angles at which an outgoing particle leaves at a given laboratory
// angle, and the branch of its cone a c.m. angle lies on.
#pragma once

#include <string_view>

#include "engine/cone.h"
#include "engine/degrees.h"

namespace tamsor {

/// Which of the solutions of one laboratory angle a c.m. angle is.
enum class Branch { single, forward, backward };

/// "single", "forward", "backward".
std::string_view branch_name(Branch b);

/// The c.m. angles of X (its own) at which it leaves at a laboratory angle.
struct CmSolutions {
  int count = 0;
  CmAngle theta[2];
  Branch branch[2] = {Branch::single, Branch::single};
};

/// The c.m. angles of X for the laboratory angle theta_lab (deg, 0 to 180) in
/// its cone, the c.m. system moving with gamma_cm: with
/// tan th' = gamma_cm tan(theta_lab), th* = th' + asin(g sin th') forward and
/// th' + pi - asin(g sin th') backward. Both inside a forward cone (forward
/// first), none beyond it; the forward one alone for every angle and in the
/// hemisphere, where it is 2 th'. Exact where the geometry is: the laboratory
/// angle 0 is the c.m. angle 0 (and 180 backward in a cone), 180 is 180, and
/// the edge of the hemisphere, 90, is the c.m. angle 180.
CmSolutions cm_angles_of_lab(const Cone& cone, double gamma_cm, double theta_lab_deg);

/// The branch of X at its own c.m. angle theta_cm_deg in its cone: single
/// without a forward cone, else forward before the edge and backward beyond.
Branch branch_at(const Cone& cone, double theta_cm_deg);

}  // namespace tamsor
