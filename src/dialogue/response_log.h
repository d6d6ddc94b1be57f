// The response log: the heading of a reaction.
#pragma once

namespace tamsor {

class Console;

/// Writes " Log of responses: " and the first 50 characters of the title to the log.
void log_reaction_heading(Console& con);

}  // namespace tamsor
