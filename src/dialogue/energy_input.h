// Energy input: the projectile energies of one energy dialogue.
#pragma once

namespace tamsor {

class Console;

/// Asks for the first projectile energy and a series (step, count), then runs
/// one angle set after another on that series until the user wants no more
/// angles. Returns at once on an empty first answer.
void enter_energies(Console& con, int& cm_flag, int& selected_count);

}  // namespace tamsor
