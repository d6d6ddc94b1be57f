// One field of a CSV line (RFC 4180), as tamsor-export and tamsor-calc write them.
#pragma once

#include <string>
#include <string_view>

namespace tamsor {

/// One CSV field: quoted (with doubled quotes) when it holds a comma, a quote,
/// a line break or leading or trailing blanks; as it is otherwise.
inline std::string csv_field(std::string_view s) {
  const bool quote = s.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!s.empty() && (s.front() == ' ' || s.back() == ' '));
  if (!quote) return std::string(s);
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  q += '"';
  return q;
}

}  // namespace tamsor
