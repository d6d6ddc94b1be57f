// Excited levels of the residual nucleus D.
#pragma once

#include "dialogue/text_record.h"

namespace tamsor {

class Console;

/// Typed entry of the level table during the mass input.
void enter_levels(Console& con, int& level_count);

/// Lists the level table of D on the screen and asks for the number of levels
/// and the first one. Copies those consecutive table entries into
/// new1.level_energy(1 .. selected_count). A first level below 1 is 1, a count
/// outside 1 .. level_count is brought into it, and a selection running past
/// the end of the table is shortened to the levels there (a first level past
/// the end is the last level); nothing beyond the table is copied.
void choose_levels(Console& con, int& level_count, int& selected_count);

/// One line of a level listing: table entries first .. first + 9 (at most up to
/// `count`), each in 8 columns with 5 decimals.
void append_levels(Record& r, int first, int count);

}  // namespace tamsor
