// The lines of a text held as bytes, as the program reads the lines of a file:
// a line ends at LF, one CR before it belongs to the line end, and a last line
// without a line end is still a line.
#pragma once

#include <string_view>
#include <vector>

namespace tamsor {

/// The lines of `bytes`, without their line ends.
inline std::vector<std::string_view> split_lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

}  // namespace tamsor
