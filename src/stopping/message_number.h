// Numbers as the messages of the stopping layer write them.
#pragma once

#include <string>

namespace tamsor::stopping {

/// Shortest form of a number for messages in `digits` significant digits
/// ("0.9", "1.4874e-04"): 6 for what a table holds, 9 for energies and
/// paths a caller gave.
std::string number_text(double value, int digits = 6);

}  // namespace tamsor::stopping
