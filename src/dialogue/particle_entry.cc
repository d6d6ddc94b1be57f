#include "dialogue/particle_entry.h"

namespace tamsor {

void partid() {}

}  // namespace tamsor
