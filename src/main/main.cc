// tamsor: relativistic two-body reaction kinematics B(A,C)D at the terminal.
// The run on the terminal and the folder the program was started in.

#include <iostream>

#include "dialogue/run.h"
#include "io/console.h"
#include "io/disk.h"

int main() {
  std::ios::sync_with_stdio(false);
  tamsor::WorkingFolder folder;
  tamsor::Console con(std::cin, std::cout, folder);
  return tamsor::run(con);
}
