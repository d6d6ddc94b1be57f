// Numbers and strings as tamsor-calc writes them: the shortest text that reads
// back as the same double (std::to_chars), and JSON string literals.
#pragma once

#include <string>
#include <string_view>

namespace tamsor::calc {

/// The shortest round-trip text of x ("1.8807704849417134", "5e-07"); "nan",
/// "inf" and "-inf" for what is no finite number (the writers never hand
/// those on: they write no value and say why).
std::string shortest(double x);

/// Appends the shortest round-trip text of x to out.
void append_shortest(std::string& out, double x);

/// Appends the JSON string literal of s to out, with quotes: quotes,
/// backslashes and control characters escaped, and every byte that is not part
/// of well-formed UTF-8 (a path's bytes are whatever the file system holds)
/// replaced by U+FFFD, so the literal is always valid UTF-8.
void append_json_string(std::string& out, std::string_view s);

/// The JSON string literal of s, as `append_json_string` writes it.
std::string json_string(std::string_view s);

}  // namespace tamsor::calc
