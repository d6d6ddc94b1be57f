// tamsor-calc: the kinematics of tamsor for scripts and analyses, from one
// command line.

#include <iostream>

#include "calc/command_line.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return tamsor::calc::run_calc(argc, argv, std::cin, std::cout, std::cerr);
}
