// tamsor: relativistic two-body reaction kinematics B(A,C)D at the terminal.
// The run on the terminal and the folder the program was started in.

#include <unistd.h>

#include <iostream>

#include "dialogue/run.h"
#include "io/console.h"
#include "io/disk.h"

int main() {
  std::ios::sync_with_stdio(false);
  // The screen through the program's own buffer (64 KiB, and at every prompt):
  // after a failed write nothing more goes to it, and nothing goes twice.
  tamsor::OutputFile screen(STDOUT_FILENO, false, std::size_t{1} << 16,
                            tamsor::OutputFile::Flushes::plain);
  tamsor::WorkingFolder folder;
  tamsor::Console con(std::cin, screen, folder, &std::cerr);
  return tamsor::run(con);
}
