#include "kinematics/kinematics.h"

namespace tamsor {

void rekine(int&, int&, double&, double&, double&, double&, int&, int&) {}
void threshold_report(double) {}

}  // namespace tamsor
