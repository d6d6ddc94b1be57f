// Mass input from the table, with the reaction title.
#pragma once

#include "dialogue/session.h"
#include "engine/reaction.h"

namespace tamsor {

class Console;

/// The masses of the particles of `r` from the table, nuclear or `atomic`: builds
/// the title, looks the masses up, logs the title, takes typed levels of D into
/// r.levels and offers a particle file (its name in the session, whose first
/// letter becomes N or A). Returns false when the look-up failed.
bool masses_from_table(Console& con, Reaction& r, Session& session, bool atomic);

}  // namespace tamsor
