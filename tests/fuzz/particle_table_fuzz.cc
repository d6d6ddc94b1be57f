// The reader of the particle table (data/particles.txt): it either fails
// with the line of the fault or gives particles with a name, a finite mass
// that is not negative, and names and aliases that find their particle.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "masses/particle_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tamsor::ParticleTableError error;
  const tamsor::ParticleTable table = tamsor::parse_particle_table(bytes, error);
  if (error) return 0;
  for (const tamsor::TableParticle& p : table.particles) {
    FUZZ_CHECK(!p.name.empty());
    FUZZ_CHECK(std::isfinite(p.mass_mev) && p.mass_mev >= 0);
    FUZZ_CHECK(tamsor::find_particle(table, p.name) != nullptr);
  }
  return 0;
}
