// Prompted numeric input: one keyboard answer split into at most two numbers.
#pragma once

#include <string_view>

namespace tamsor {

class Console;

/// Reads one numeric answer from the keyboard (the first 12 characters of a line)
/// and splits it at the first comma into two fields. Each field gives a real value
/// and, when typed without a decimal point, an integer value; `empty` is 1 for an
/// all-blank answer. An answer that is not well formed gets " Input ERROR, repeat
/// input! " on the screen and a new line is read; returns only with a good answer.
void read_numeric_answer(Console& con, double& first_real, int& first_integer, int& empty,
                         double& second_real, int& second_integer);

/// Parses one 12-character answer as read_numeric_answer does. Returns false for an answer
/// that is not well formed (all outputs are then 0).
bool parse_numeric_answer(std::string_view answer, double& first_real, int& first_integer,
                          int& empty, double& second_real, int& second_integer);

}  // namespace tamsor
