// The particle-file reader: the input is laid as an individual particle file
// into a working folder in memory and read by masses_from_particle_file, in
// either layout (with title when line 1 begins with "C", else without). The
// reader either fails (retry = 1) or leaves at most 30 levels, a mass unit
// within 0.2 MeV of 931.494061 or that value itself, and finite mass bases and
// level energies (their sum with a huge mass excess may overflow, which no
// check refuses).

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "masses/particle_file.h"
#include "state/state.h"

using tamsor::new1;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole io("");
  io.folder.files["Ifuzz.par"] =
      std::string(reinterpret_cast<const char*>(data), size);
  tamsor::reset_state();
  new1.mev_per_u = 931.494061;
  tamsor::comtit.particle_file.put(1, "Ifuzz.par");

  int level_count = -99, retry = 0;
  tamsor::masses_from_particle_file(io.con, level_count, retry);
  FUZZ_CHECK(retry == 0 || retry == 1);
  if (retry == 0) {
    FUZZ_CHECK(level_count <= 30);
    FUZZ_CHECK(std::fabs(new1.mev_per_u - 931.494061) <= 0.2);
    for (int s = 1; s <= 4; ++s) FUZZ_CHECK(std::isfinite(tamsor::new_.mass_base(s)));
    for (int i = 1; i <= level_count; ++i) FUZZ_CHECK(std::isfinite(new1.level_table(i)));
  }
  return 0;
}
