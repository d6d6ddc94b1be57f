// Excited levels of the residual nucleus D: the typed level table and the
// choice of consecutive levels for which the kinematics are computed.
#pragma once

#include <vector>

#include "dialogue/session.h"
#include "text/text_record.h"
#include "engine/reaction.h"

namespace tamsor {

class Console;

/// The two places the level table of D is typed: the mass input, right after
/// the look-up, and the particle-file writer, when the mass input took none.
/// They ask the same two questions and differ after the count: at the mass
/// input a count of 1 is the ground state alone and an empty answer ends the
/// energies; at the writer every counted energy is asked and an empty answer
/// is 0.
enum class LevelEntry { mass_input, particle_file };

/// Typed entry of the level table of D into r.levels (emptied first). Returns
/// the count: 0 when no levels are wanted; at the mass input a count at or
/// below 1 as it was typed (1: the table holds 0; else no table) and the
/// number of energies taken before an empty answer; at the writer 0 for a
/// count below 1. A count above 30 is 30.
int enter_levels(Console& con, Reaction& r, LevelEntry entry);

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
