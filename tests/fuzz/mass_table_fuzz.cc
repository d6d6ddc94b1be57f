// The mass-table look-up: the input is laid as "mass12.dat" into a working
// folder in memory and the four particles of one of a few reactions are looked
// up in it (nuclear or atomic masses). The look-up either fails or gives every
// slot a finite mass excess, and a rest mass of its mass number and that excess.
//
// Input: byte 0 chooses the reaction and the mass kind, the rest is the table.

#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "dialogue/mass_input.h"

namespace {

// Z and A of the four slots: projectile, target, outgoing particle, residual
// nucleus (elastic pairs, a nucleus in two slots, slots out of mass order, a
// neutron, a photon, heavy nuclei). No slot has a negative charge number.
constexpr int reactions[][8] = {
    {1, 1, 6, 12, 0, 1, 7, 12}, {1, 1, 6, 12, 1, 1, 6, 12}, {2, 4, 6, 12, 1, 1, 7, 15},
    {6, 12, 1, 1, 1, 1, 6, 12}, {1, 1, 3, 7, 0, 1, 4, 7},   {0, 1, 5, 10, 2, 4, 3, 7},
    {1, 2, 1, 3, 0, 1, 2, 4},   {1, 1, 1, 1, 1, 1, 1, 1},   {1, 1, 6, 12, 7, 13, 0, 0},
    {8, 16, 82, 208, 8, 16, 82, 208}, {2, 3, 2, 3, 2, 4, 2, 2}, {118, 300, 1, 1, 0, 1, 119, 300},
};
constexpr int reaction_count = sizeof reactions / sizeof reactions[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int* r = reactions[data[0] % reaction_count];
  const bool atomic = (data[0] & 0x80) != 0;
  fuzz::QuietConsole io("");
  io.folder.files["mass12.dat"] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  tamsor::Reaction reaction;
  reaction.atomic = atomic;
  for (std::size_t s = 0; s < 4; ++s) reaction.particles[s] = {r[2 * s], r[2 * s + 1]};
  if (!tamsor::check_charges(io.con, reaction)) return 0;
  const std::optional<tamsor::MassExcesses> excess = tamsor::look_up_masses(io.con, reaction);
  if (excess) {
    for (std::size_t s = 0; s < 4; ++s) {
      FUZZ_CHECK(std::isfinite((*excess)[s]) && std::isfinite(reaction.mass_u[s]));
      FUZZ_CHECK(reaction.mass_u[s] == (*excess)[s] * 0.001 + reaction.particles[s].a);
    }
  }
  return 0;
}
