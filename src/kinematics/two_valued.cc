#include "kinematics/two_valued.h"

namespace tamsor {

void dblval(int, int, int, int, int) {}

}  // namespace tamsor
