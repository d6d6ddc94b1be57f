// Random reactions of the shipped 2012 table for the tests that run the
// kinematics forward and back: a light particle on a table nuclide (normal
// kinematics) or a table nuclide on a light target (inverse kinematics), with
// C a light particle or a photon and D by conservation, nuclear masses.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "engine/exit_channel.h"
#include "masses/mass_table.h"

namespace tamsor::table_test {

/// The shipped table (or MASS_TABLE), read once for the test program.
inline const MassTable& shipped_table() {
  static const MassTable table = [] {
    const char* named = std::getenv("MASS_TABLE");
    std::ifstream in(named && *named ? named : TAMSOR_SHIPPED_TABLE, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    MassTableError error;
    return parse_mass_table(bytes.str(), error);
  }();
  return table;
}

/// The reaction b(a,c)d with d = a + b - c, nuclear masses; none when the
/// table lacks one of them or gives it as an estimate.
inline std::optional<Reaction> reaction_of(Nuclide a, Nuclide b, Nuclide c) {
  const Nuclide d{a.z + b.z - c.z, a.a + b.a - c.a};
  if (d.z < 0 || d.a < 1 || d.z > d.a) return std::nullopt;
  Reaction r;
  r.particles = {a, b, c, d};
  MassTableError error;
  const TableMasses m = masses_of(shipped_table(), r.particles, MassKind::nuclear, error);
  if (error) return std::nullopt;
  r.mass_u = m.mass_u;
  r.mev_per_u = m.mev_per_u;
  return r;
}

/// A random reaction: inverse (the table nuclide the projectile) or not, and
/// a photon among the ejectiles when `photon` allows it.
inline Reaction random_reaction(std::mt19937_64& rng, bool inverse, bool photon = true) {
  static constexpr std::array<Nuclide, 6> light = {{{1, 1}, {0, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 4}}};
  const std::vector<TableLine>& lines = shipped_table().nuclides;
  for (;;) {
    const Nuclide heavy = lines[std::uniform_int_distribution<std::size_t>(0, lines.size() - 1)(rng)].nuclide;
    if (heavy.a < 6 || heavy.z < 1) continue;
    const Nuclide partner = light[std::uniform_int_distribution<std::size_t>(0, light.size() - 1)(rng)];
    const std::size_t exits = light.size() + (photon ? 1 : 0);
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, exits - 1)(rng);
    const Nuclide c = pick < light.size() ? light[pick] : Nuclide{0, 0};
    const std::optional<Reaction> r = inverse ? reaction_of(heavy, partner, c) : reaction_of(partner, heavy, c);
    if (r) return *r;
  }
}

}  // namespace tamsor::table_test
