#include "dialogue/disk.h"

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

std::unique_ptr<std::ostream> WorkingFolder::open_for_writing(const std::string& name) {
  if (!names_a_file(name)) return nullptr;
  auto out = std::make_unique<std::ofstream>(name, std::ios::out | std::ios::trunc);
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
