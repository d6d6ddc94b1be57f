/*
 * Adds the levels of A, B and C to the channel that channel_at makes for D's level, then settles Q
 * last, from the finished rest energies or, in scattering, from the levels alone.
 */
#include "engine/exit_channel.h"

namespace tamsor {

namespace {

// Doubles compare exactly, so masses one rounding apart count as different; two absent rest_mev
// values count as equal.
bool same_particle(const Reaction& r, Slot x, Slot y) {
  const Nuclide& a = r.particles[x];
  const Nuclide& b = r.particles[y];
  return a.z == b.z && a.a == b.a && r.mass_u[x] == r.mass_u[y] && r.rest_mev[x] == r.rest_mev[y];
}

}  // namespace

bool is_scattering(const Reaction& r) {
  return (same_particle(r, slot_c, slot_a) && same_particle(r, slot_d, slot_b)) ||
         (same_particle(r, slot_c, slot_b) && same_particle(r, slot_d, slot_a));
}

Channel exit_channel(const Reaction& r, double level_c, double level_d, EntranceLevels entrance) {
  Channel ch = channel_at(r, level_d);
  ch.level_c = level_c;
  ch.level_a = entrance.a;
  ch.level_b = entrance.b;
  ch.scattering = is_scattering(r);
  if (entrance.a != 0) ch.m.a = ch.m.a + entrance.a;
  if (entrance.b != 0) ch.m.b = ch.m.b + entrance.b;
  if (level_c != 0) ch.m.c = ch.m.c + level_c;
  // The q from channel_at predates these three levels, though it already includes level_d.
  if (level_c != 0 || entrance.a != 0 || entrance.b != 0) ch.q = q_value(ch.m);
  // +0 for the ground states.
  if (ch.scattering) ch.q = (entrance.a + entrance.b) - (level_c + level_d);
  return ch;
}

}  // namespace tamsor
