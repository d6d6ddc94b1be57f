// The result block of one level and projectile energy in "tamsout.txt", and its
// records in the response log.
#pragma once

#include <vector>

#include "engine/cm_frame.h"
#include "engine/reaction.h"
#include "engine/as_printed/rows.h"

namespace tamsor {

class Console;

/// Appends the block of projectile energy t for the channel ch of reaction r to
/// the results file: the head (title, masses, Q-value, incident energy and
/// momentum, c.m. parameters), the column heads and rows[0 .. row_count-1] (a row
/// repeating the c.m. angle of the row before it is left out); and the energy
/// (and the level of D) to the response log.
void write_result_block(Console& con, const Reaction& r, const Channel& ch, double t,
                        const CmFrame& f, const std::vector<printed::Row>& rows, int row_count);

}  // namespace tamsor
