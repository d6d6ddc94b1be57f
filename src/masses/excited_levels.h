// Excited levels of the residual nucleus D.
#pragma once

#include "dialogue/text_record.h"

namespace tamsor {

/// Typed entry of the level table during the mass input.
void addexc(int& level_count);

/// Lists the level table and selects consecutive levels for the kinematics.
void excit(int& level_count, int& selected_count);

/// One line of a level listing: table entries first .. first + 9 (at most up to
/// `count`), each in 8 columns with 5 decimals.
void level_line(Record& r, int first, int count);

}  // namespace tamsor
