// tamsor-export: result tables of tamsor as CSV and kinematic plots.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "export/command_line.h"

int main(int argc, char** argv) {
  // Nothing the run throws may end the process by abort(): the unwinding
  // removes every temporary and the older files stay as they were.
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tamsor::xport::run(args, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << "tamsor-export: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "tamsor-export: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "tamsor-export: an unexpected failure\n";
  }
  return tamsor::xport::exit_failure;
}
