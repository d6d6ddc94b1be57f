// Shared set-up of the fuzz targets: a quiet console on a working folder held
// in memory (no target touches the disk), and a check that aborts (so
// libFuzzer keeps the input) with a message.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "../support/memory_disk.h"
#include "io/console.h"

namespace fuzz {

// A stream without a buffer: every write is dropped.
inline std::ostream& null_stream() {
  static std::ostream s(nullptr);
  return s;
}

// The working folder of the targets: emptied by quiet_console for every input.
inline tamsor::test_support::MemoryDisk& folder() {
  static tamsor::test_support::MemoryDisk disk;
  return disk;
}

// Points the screen, the results file and the log at nothing, the keyboard at
// `keys` and the files at an empty folder in memory, which the target then
// fills with its input.
inline tamsor::test_support::MemoryDisk& quiet_console(std::istringstream& keys) {
  null_stream().clear();
  tamsor::con.keyboard = &keys;
  tamsor::con.screen = &null_stream();
  tamsor::con.results = nullptr;
  tamsor::con.log = &null_stream();
  tamsor::con.particle_file = nullptr;
  folder() = tamsor::test_support::MemoryDisk();
  tamsor::con.disk = &folder();
  return folder();
}

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "tamsor fuzz check failed: %s\n", what);
  std::abort();
}

#define FUZZ_CHECK(cond) \
  do {                   \
    if (!(cond)) ::fuzz::fail(#cond); \
  } while (0)

}  // namespace fuzz
