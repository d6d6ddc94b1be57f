// tamsor-export: result tables of tamsor as CSV and kinematic plots.
#include <iostream>
#include <string>
#include <vector>

#include "export/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tamsor::xport::run(args, std::cout, std::cerr);
}
