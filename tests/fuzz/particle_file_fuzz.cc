// The particle-file reader: the input is laid as an individual particle file
// into a working folder in memory and read by masses_from_particle_file, in
// either layout (with title when line 1 begins with "C", else without). The
// reader either fails or leaves a title of 55 characters, at most 30 levels, a
// mass unit within 0.2 MeV of 931.494061 or that value itself, and finite level
// energies (a mass, the sum of a base and a huge mass excess, may overflow,
// which no check refuses).

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "dialogue/particle_file_input.h"
#include "masses/particle_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole io("");
  io.folder.files["Ifuzz.par"] =
      std::string(reinterpret_cast<const char*>(data), size);
  tamsor::Reaction reaction;
  std::string name = "Ifuzz.par";
  name.resize(tamsor::particle_file_length, ' ');

  if (tamsor::masses_from_particle_file(io.con, reaction, name)) {
    FUZZ_CHECK(reaction.title.size() == 55);
    FUZZ_CHECK(reaction.levels.size() <= 30);
    FUZZ_CHECK(std::fabs(reaction.mev_per_u - 931.494061) <= 0.2);
    for (double level : reaction.levels) FUZZ_CHECK(std::isfinite(level));
  }
  return 0;
}
