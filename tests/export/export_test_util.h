// Helpers shared by the tests of tamsor-export.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "export/results_reader.h"

namespace tamsor::xport::test_support {

inline std::string fixture(const std::string& name) {
  return std::string(TAMSOR_EXPORT_FIXTURES) + "/" + name;
}

inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

/// The results file of the fixture `name`, read; a read error fails the test
/// with its line and message.
inline ResultsFile read_fixture(const std::string& name) {
  std::istringstream in(slurp(fixture(name)));
  ResultsFile r;
  ReadError e;
  EXPECT_TRUE(read_results(in, r, e)) << name << ":" << e.line << ": " << e.message;
  return r;
}

// gnuplot on the PATH; without it plot tests skip, except under CI where it
// is part of the setup.
inline bool have_gnuplot() { return std::system("command -v gnuplot >/dev/null 2>&1") == 0; }

inline bool under_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

}  // namespace tamsor::xport::test_support
