#include "engine/exit_channel.h"

namespace tamsor {

namespace {

bool same_particle(const Reaction& r, Slot x, Slot y) {
  const Nuclide& a = r.particles[x];
  const Nuclide& b = r.particles[y];
  return a.z == b.z && a.a == b.a && r.mass_u[x] == r.mass_u[y];
}

}  // namespace

bool is_scattering(const Reaction& r) {
  return (same_particle(r, slot_c, slot_a) && same_particle(r, slot_d, slot_b)) ||
         (same_particle(r, slot_c, slot_b) && same_particle(r, slot_d, slot_a));
}

Channel exit_channel(const Reaction& r, double level_c, double level_d) {
  Channel ch = channel_at(r, level_d);
  ch.level_c = level_c;
  ch.scattering = is_scattering(r);
  if (level_c != 0) {
    ch.m.c = ch.m.c + level_c;
    ch.q = q_value(ch.m);
  }
  if (ch.scattering) ch.q = 0 - (level_c + level_d);  // +0 for the ground states
  return ch;
}

}  // namespace tamsor
