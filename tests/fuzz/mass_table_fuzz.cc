// The mass-table look-up: the input is laid as "mass12.dat" into a working
// folder in memory and the four particles of one of a few reactions are looked up in it
// (nuclear or atomic masses). The look-up either fails (retry = 1) or fills
// every slot with its mass number as base and a finite rest mass.
//
// Input: byte 0 chooses the reaction and the mass kind, the rest is the table.

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "masses/mass_table.h"
#include "state/state.h"

using tamsor::blank;
using tamsor::new_;
using tamsor::part;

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
  int atomic_masses = (data[0] & 0x80) ? 4 : 0;
  fuzz::QuietConsole io("");
  io.folder.files["mass12.dat"] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  tamsor::reset_state();
  tamsor::new1.mev_per_u = 931.494061;
  for (int s = 1; s <= 4; ++s) {
    part.charge_number(s) = r[2 * s - 2];
    part.mass_number(s) = r[2 * s - 1];
  }
  int retry = 0;
  if (tamsor::check_charges(io.con, retry)) tamsor::look_up_masses(io.con, atomic_masses, retry);
  FUZZ_CHECK(retry == 0 || retry == 1);
  if (retry == 0) {
    for (int s = 1; s <= 4; ++s) {
      FUZZ_CHECK(new_.mass_base(s) == part.mass_number(s));
      FUZZ_CHECK(std::isfinite(blank.mass_u(s)) && std::isfinite(part.mass_excess(s)));
    }
  }
  return 0;
}
