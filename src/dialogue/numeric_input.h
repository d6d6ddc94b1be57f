// Prompted numeric input: one keyboard answer split into at most two numbers.
#pragma once

#include <optional>
#include <string_view>

namespace tamsor {

class Console;

/// One numeric answer, split at its first comma into two fields. Each field
/// gives a real value and, when typed without a decimal point, an integer value
/// (a real value of 0 then takes the integer's); a field not typed is 0.
struct NumericAnswer {
  double first_real = 0;
  int first_integer = 0;
  bool empty = false;  ///< the answer was all blank
  double second_real = 0;
  int second_integer = 0;
};

/// Reads one numeric answer from the keyboard (the first 12 characters of a
/// line). An answer that is not well formed gets " Input ERROR, repeat input! "
/// on the screen and a new line is read; returns only with a good answer.
NumericAnswer read_numeric_answer(Console& con);

/// Parses one answer as read_numeric_answer does; nothing for an answer that is
/// not well formed.
std::optional<NumericAnswer> parse_numeric_answer(std::string_view answer);

}  // namespace tamsor
