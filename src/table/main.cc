// tamsor-table: atomic mass tables for tamsor (check, convert, prepare a folder).
#include <iostream>
#include <string>
#include <vector>

#include "table/command_line.h"

#ifndef TAMSOR_DATA_DIR
#define TAMSOR_DATA_DIR "/usr/local/share/tamsor"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tamsor::table::run(args, TAMSOR_DATA_DIR, std::cout, std::cerr);
}
