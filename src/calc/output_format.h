// Numbers as tamsor-calc writes them: the shortest text that reads back as
// the same double (std::to_chars), and the quoting of a CSV field.
#pragma once

#include <string>
#include <string_view>

#include "text/csv_field.h"

namespace tamsor::calc {

/// The shortest round-trip text of x ("1.8807704849417134", "5e-07"); "nan",
/// "inf" and "-inf" for what is no finite number.
std::string shortest(double x);

/// Appends the shortest round-trip text of x to out.
void append_shortest(std::string& out, double x);

/// A JSON string literal of s, with quotes, backslashes and control characters escaped.
std::string json_string(std::string_view s);

}  // namespace tamsor::calc
