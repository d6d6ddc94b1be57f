#include "masses/mass_input.h"

namespace tamsor {

void mssinp(int, int& level_count, int&) { level_count = 0; }

}  // namespace tamsor
