// tamsor-table: atomic mass tables for tamsor (check, convert, prepare a folder).
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "table/command_line.h"

#ifndef TAMSOR_DATA_DIR
#define TAMSOR_DATA_DIR "/usr/local/share/tamsor"
#endif
#ifndef TAMSOR_RELATIVE_DATA_DIR
#define TAMSOR_RELATIVE_DATA_DIR "share/tamsor"
#endif

// The installed data files: beside the installed command (bin/../share/tamsor),
// wherever the installation was put, else where the build meant to install them.
static std::string installed_data_dir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path dir = exe.parent_path().parent_path() / TAMSOR_RELATIVE_DATA_DIR;
    if (std::filesystem::is_regular_file(dir / "mass12.dat", ec)) return dir.string();
  }
  return TAMSOR_DATA_DIR;
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tamsor::table::run(args, installed_data_dir(), std::cout, std::cerr);
}
