#include "io/disk.h"

#include <sys/stat.h>

#include <fstream>

namespace tamsor {

namespace {
// A name with a NUL byte in it names no file: the system would take it only up
// to the NUL and open another one.
bool names_a_file(const std::string& name) { return name.find('\0') == std::string::npos; }
}  // namespace

std::unique_ptr<std::istream> WorkingFolder::open_for_reading(const std::string& name) {
  if (!names_a_file(name)) return nullptr;
  struct stat st;
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  auto in = std::make_unique<std::ifstream>(name);
  if (!in->is_open()) return nullptr;
  return in;
}

namespace {
// An output file with a buffer of 64 KiB: a block of result tables goes to the
// system in one write rather than in pieces of the library's 8 KiB. The buffer is
// a base so that it is made before the stream and outlives it, whose closing
// writes out what is left in it.
struct FileBuffer {
  char block[1 << 16];
};
struct BufferedFile : FileBuffer, std::ofstream {
  BufferedFile() { rdbuf()->pubsetbuf(block, sizeof block); }
};
}  // namespace

std::unique_ptr<std::ostream> WorkingFolder::open_for_writing(const std::string& name) {
  if (!names_a_file(name)) return nullptr;
  auto out = std::make_unique<BufferedFile>();
  out->open(name, std::ios::out | std::ios::trunc);
  if (!out->is_open()) return nullptr;
  return out;
}

bool WorkingFolder::close(std::ostream& file) {
  if (auto* f = dynamic_cast<std::ofstream*>(&file)) {
    f->close();
  } else {
    file.flush();
  }
  return !file.fail();
}

}  // namespace tamsor
