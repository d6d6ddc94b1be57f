// Energy input: the projectile energies of one energy dialogue.
#pragma once

#include "dialogue/session.h"
#include "engine/reaction.h"

namespace tamsor {

class Console;

/// Asks for the first projectile energy and a series (step, count), then runs
/// one angle set after another on that series, at the session's selected
/// levels, until the user wants no more angles. Returns at once on an empty
/// first answer.
void enter_energies(Console& con, const Reaction& r, Session& session);

}  // namespace tamsor
