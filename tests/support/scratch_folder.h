// A fresh temporary folder as the working folder of a test, removed afterwards:
// for the companion commands that prepare folders and rename files, whose job
// is the real file system. The program itself is tested on a folder in memory
// (memory_disk.h).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tamsor::test_support {

/// The bytes of the file at `path`, empty when there is none.
inline std::string file_contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Runs the test in a fresh temporary folder.
struct ScratchFolder {
  std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::path dir;

  ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tamsor-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    std::filesystem::current_path(dir);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const { return file_contents(dir / name); }
};

}  // namespace tamsor::test_support
