// The output floor of a whole run: writes a given number of bytes to a file in
// lines of a given length, one line at a time (write of the text, then the line
// end) through a std::ofstream with the 64 KiB buffer of the program's output
// files.
//
//   tamsor_write_floor FILE BYTES LINE_LENGTH
//
// LINE_LENGTH counts the line end. The last line is shortened so that exactly
// BYTES bytes are written.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: tamsor_write_floor FILE BYTES LINE_LENGTH\n";
    return 2;
  }
  long long bytes = std::atoll(argv[2]);
  long long line_length = std::atoll(argv[3]);
  if (bytes < 0 || line_length < 1 || line_length > 4096) {
    std::cerr << "tamsor_write_floor: bad size\n";
    return 2;
  }
  static char buffer[1 << 16];
  std::ofstream out;
  out.rdbuf()->pubsetbuf(buffer, sizeof buffer);
  out.open(argv[1], std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    std::cerr << "tamsor_write_floor: cannot create " << argv[1] << "\n";
    return 1;
  }
  const std::string text(static_cast<std::size_t>(line_length - 1), '7');
  long long left = bytes;
  while (left >= line_length) {
    out.write(text.data(), line_length - 1);
    out.put('\n');
    left -= line_length;
  }
  if (left > 0) {
    out.write(text.data(), left - 1);
    out.put('\n');
  }
  out.close();
  return out ? 0 : 1;
}
