// Consoles for unit tests: answers from a string, screen and files into strings,
// and a working folder held in memory.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "io/console.h"
#include "state/state.h"
#include "support/memory_disk.h"

namespace tamsor::test_support {

/// Keyboard, screen, results file and log caught in strings, and a working
/// folder in memory: its own, or `folder` when one is given (so that what one
/// console writes another can read).
struct CapturedConsole {
  std::istringstream keyboard;
  std::ostringstream screen, results, log;
  MemoryDisk own_folder;
  MemoryDisk& disk;
  Console con;

  explicit CapturedConsole(MemoryDisk* folder = nullptr)
      : disk(folder ? *folder : own_folder), con(keyboard, screen, disk) {
    con.results = &results;
    con.log = &log;
  }
  explicit CapturedConsole(const std::string& answers, MemoryDisk* folder = nullptr)
      : CapturedConsole(folder) {
    keyboard.str(answers);
  }
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;
};

/// A captured console on a fresh reaction state with the standard mass unit.
struct ScriptedConsole : CapturedConsole {
  explicit ScriptedConsole(const std::string& answers, MemoryDisk* folder = nullptr)
      : CapturedConsole(answers, folder) {
    reset_state();
    new1.mev_per_u = 931.494061;
  }
};

/// The text of a file of the source tree (a fixture), read as it is.
inline std::string source_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Lays the invented test table into `folder` as "mass12.dat".
inline void install_fixture_table(MemoryDisk& folder) {
  folder.files["mass12.dat"] = source_file(std::string(TAMSOR_FIXTURES) + "/mass_fixture.dat");
}

/// Sets Z and A of the four slots.
inline void set_reaction(int za, int aa, int zb, int ab, int zc, int ac) {
  part.charge_number(1) = za;
  part.mass_number(1) = aa;
  part.charge_number(2) = zb;
  part.mass_number(2) = ab;
  part.charge_number(3) = zc;
  part.mass_number(3) = ac;
  part.charge_number(4) = za + zb - zc;
  part.mass_number(4) = aa + ab - ac;
}

}  // namespace tamsor::test_support
