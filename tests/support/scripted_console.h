// Consoles for unit tests: answers from a string, screen and files into strings;
// and a scratch working folder that is removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogue/console.h"
#include "state/state.h"

namespace tamsor::test_support {

/// Keyboard, screen, results file and log caught in strings while it lives; the
/// console of before is put back afterwards.
struct CapturedConsole {
  std::istringstream keyboard;
  std::ostringstream screen, results, log;
  Console saved = con;

  CapturedConsole() {
    con.keyboard = &keyboard;
    con.screen = &screen;
    con.results = &results;
    con.log = &log;
    con.particle_file = nullptr;
  }
  explicit CapturedConsole(const std::string& answers) : CapturedConsole() {
    keyboard.str(answers);
  }
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;
  ~CapturedConsole() { con = saved; }
};

/// A captured console on a fresh reaction state with the standard mass unit.
struct ScriptedConsole : CapturedConsole {
  explicit ScriptedConsole(const std::string& answers) : CapturedConsole(answers) {
    reset_state();
    new1.mev_per_u = 931.494061;
  }
};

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
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  /// Installs the invented test table as "mass12.dat".
  void install_fixture_table() const {
    std::filesystem::copy_file(std::filesystem::path(TAMSOR_FIXTURES) / "mass_fixture.dat",
                               dir / "mass12.dat");
  }
};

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
