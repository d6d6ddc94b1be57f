// One field of a CSV line (RFC 4180), as tamsor-export and tamsor-calc write them.
#pragma once

#include <string>
#include <string_view>

namespace tamsor {

/// Whether a field must be quoted: it holds a comma, a quote or a line break,
/// or it begins or ends with a blank (which a reader might trim).
inline bool csv_needs_quotes(std::string_view s) {
  return s.find_first_of(",\"\r\n") != std::string_view::npos ||
         (!s.empty() && (s.front() == ' ' || s.back() == ' '));
}

/// Appends one CSV field to out: quoted (with doubled quotes) when
/// `csv_needs_quotes`, as it is otherwise.
inline void append_csv_field(std::string& out, std::string_view s) {
  if (!csv_needs_quotes(s)) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

/// One CSV field, as `append_csv_field` writes it.
inline std::string csv_field(std::string_view s) {
  std::string q;
  append_csv_field(q, s);
  return q;
}

}  // namespace tamsor
