// The response log: the heading of a reaction.
#pragma once

#include "engine/reaction.h"

namespace tamsor {

class Console;

/// Writes " Log of responses: " and the first 50 characters of the title to the log.
void log_reaction_heading(Console& con, const Reaction& r);

}  // namespace tamsor
