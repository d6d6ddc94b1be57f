// Shared set-up of the fuzz targets: a quiet console on a working folder held
// in memory (no target touches the disk), and a check that aborts (so
// libFuzzer keeps the input) with a message.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>

#include "../support/memory_disk.h"
#include "io/console.h"

namespace fuzz {

// A console that shows nothing: the screen and the log go to a stream without
// a buffer, which drops every write; there is no results file; the keyboard
// reads `answers`, and the files are in a fresh folder in memory, which the
// target then fills with its input.
struct QuietConsole {
  std::istringstream keys;
  tamsor::test_support::MemoryDisk folder;
  std::ostream nowhere{nullptr};
  tamsor::Console con{keys, nowhere, folder};

  explicit QuietConsole(const std::string& answers) : keys(answers) { con.log = &nowhere; }
};

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "tamsor fuzz check failed: %s\n", what);
  std::abort();
}

#define FUZZ_CHECK(cond) \
  do {                   \
    if (!(cond)) ::fuzz::fail(#cond); \
  } while (0)

}  // namespace fuzz
