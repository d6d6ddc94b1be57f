#include "masses/particle_file.h"

namespace tamsor {

void mssout(int&) {}
void filinp(int& level_count, int&) { level_count = 0; }

}  // namespace tamsor
