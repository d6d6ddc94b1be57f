// Excited levels of the residual nucleus D: the typed level table and the
// choice of consecutive levels for which the kinematics are computed.
#pragma once

#include <vector>

#include "dialogue/session.h"
#include "text/text_record.h"
#include "engine/reaction.h"

namespace tamsor {

class Console;

/// Typed entry of the level table of D during the mass input, into r.levels.
/// Returns the count as typed: 0 when no levels are wanted (or the first energy
/// is empty), 1 for the ground state alone (a table holding 0), a count at or
/// below 0 as it was typed (no table), else the number of energies taken (at
/// most 30; an empty answer ends the entry).
int enter_levels(Console& con, Reaction& r);

/// Lists the level table of D on the screen and asks for the number of levels
/// and the first one; the session's selection becomes those consecutive table
/// entries. A first level below 1 is 1, a count outside 1 .. table size is
/// brought into it, and a selection running past the end of the table is
/// shortened to the levels there (a first level past the end is the last level).
/// The table holds at least one level.
void choose_levels(Console& con, const Reaction& r, Session& session);

/// Appends table entries first .. first + 9 (counted from 0, at most to the end
/// of the table) to `r`, each in 8 columns with 5 decimals: one line of a level
/// listing.
void append_levels(Record& r, const std::vector<double>& table, std::size_t first);

}  // namespace tamsor
