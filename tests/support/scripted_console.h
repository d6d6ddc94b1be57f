// Consoles for unit tests: answers from a string, screen and files into strings,
// and a working folder held in memory; and the reactions the tests start from.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/reaction.h"
#include "io/console.h"
#include "support/memory_disk.h"

namespace tamsor::test_support {

/// Answers from a string; screen, results file and log caught in strings; and
/// a working folder in memory: its own, or `folder` when one is given (so that
/// what one console writes another can read).
struct ScriptedConsole {
  std::istringstream keyboard;
  std::ostringstream screen, results, log;
  MemoryDisk own_folder;
  MemoryDisk& disk;
  Console con;

  explicit ScriptedConsole(const std::string& answers = "", MemoryDisk* folder = nullptr)
      : keyboard(answers), disk(folder ? *folder : own_folder), con(keyboard, screen, disk) {
    con.results = &results;
    con.log = &log;
  }
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;

  /// New answers; the screen and the files caught so far are emptied.
  void type(const std::string& answers) {
    keyboard.clear();
    keyboard.str(answers);
    screen.str("");
    results.str("");
    log.str("");
  }
  /// Whether every answer was read.
  bool all_read() { return keyboard.peek() == std::char_traits<char>::eof(); }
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

/// A reaction of the projectile (za, aa), target (zb, ab) and outgoing particle
/// (zc, ac), with the residual nucleus that conserves charge and nucleons.
inline Reaction reaction_of(int za, int aa, int zb, int ab, int zc, int ac) {
  Reaction r;
  r.particles = {Nuclide{za, aa}, Nuclide{zb, ab}, Nuclide{zc, ac},
                 Nuclide{za + zb - zc, aa + ab - ac}};
  return r;
}

/// The lines of a captured text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

}  // namespace tamsor::test_support
