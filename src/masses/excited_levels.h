// Excited levels of the residual nucleus D.
#pragma once

namespace tamsor {

/// Typed entry of the level table during the mass input.
void addexc(int& level_count);

/// Lists the level table and selects consecutive levels for the kinematics.
void excit(int& level_count, int& selected_count);

}  // namespace tamsor
