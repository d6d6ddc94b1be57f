#include "masses/excited_levels.h"

namespace tamsor {

void addexc(int&) {}
void excit(int&, int&) {}

}  // namespace tamsor
