// The reaction B(A,C)D as values: the particles, their masses in u and the unit
// they are converted with, the title, the level table of D; and the rest
// energies and Q-value of one level of D.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/tolerances.h"

namespace tamsor {

/// MeV per atomic mass unit of the 2012 evaluation, the program's standard unit.
inline constexpr double standard_mev_per_u = 931.494061;
/// MeV per atomic mass unit of the 2020 evaluation, against which its mass
/// excesses are given.
inline constexpr double ame2020_mev_per_u = 931.49410242;
/// Radians per degree, arctan(1) * 4 / 180.
inline constexpr double rad_per_deg = 3.141592653589793 / 180;

/// The slots of the four particles: A the projectile, B the target at rest, C the
/// outgoing particle, D the residual nucleus.
enum Slot { slot_a = 0, slot_b = 1, slot_c = 2, slot_d = 3 };

/// Charge and mass numbers of one particle.
struct Nuclide {
  int z = 0;
  int a = 0;
};

/// A reaction as the mass input or a particle file makes it.
struct Reaction {
  std::array<Nuclide, 4> particles{};
  /// Rest masses in u, D in its ground state.
  std::array<double, 4> mass_u{};
  /// The unit the masses in u are converted to MeV with.
  double mev_per_u = standard_mev_per_u;
  /// The reaction title, 55 characters ("  7Li(  1H ,  1 n)  7Be ...").
  std::string title = std::string(55, ' ');
  /// The level table of D (MeV), as typed or read; at most 30.
  std::vector<double> levels;
  /// Atomic masses instead of nuclear ones.
  bool atomic = false;
  /// The rest energy (MeV) of a particle whose mass is given in MeV (a
  /// particle of the particle table: a pion, a J/psi), taken as it is: a mass
  /// in MeV divided by mev_per_u and multiplied again is not always the same
  /// double. mass_u holds it divided, for the display in u.
  std::array<std::optional<double>, 4> rest_mev{};
};

/// The rest energy (MeV) of the particle in slot s, its level aside: the
/// value given in MeV, else mev_per_u * mass_u.
inline double rest_energy(const Reaction& r, Slot s) {
  if (r.rest_mev[s]) return *r.rest_mev[s];
  return r.mev_per_u * r.mass_u[s];
}

/// Rest energies (MeV) of A, B, C and D for one level of D.
struct Masses {
  double a = 0, b = 0, c = 0, d = 0;
};

/// One level of D: its energy, the rest energies with it, and the Q-value.
struct Channel {
  double level = 0;
  Masses m;
  double q = 0;
  /// The level of C (MeV), added to m.c; 0 for its ground state.
  double level_c = 0;
  /// The levels of the projectile A and of the target B (MeV), added to m.a
  /// and m.b: an isomeric beam or target; 0 for the ground states.
  double level_a = 0, level_b = 0;
  /// The exit pair is the entrance pair, each perhaps excited (C is A and D
  /// is B, or C is B and D is A): Q = (level_a + level_b) - (level_c + level),
  /// and with every level 0 the c.m. momentum of C and D is that of A and B.
  bool scattering = false;
};

/// The rest energy of D in its ground state, mev_per_u * mass_u(D) (or as given in MeV).
inline double d_ground_mass(const Reaction& r) { return rest_energy(r, slot_d); }

/// Q = (m_B + m_A) - (m_D + m_C); a magnitude below 1e-12 MeV is exactly 0.
inline double q_value(const Masses& m) {
  double q = (m.b + m.a) - (m.d + m.c);
  if (std::fabs(q) < tolerance::zero_q_mev) q = 0;
  return q;
}

/// The rest energies mev_per_u * mass_u (or as given in MeV), D with the
/// level energy added, and Q.
inline Channel channel_at(const Reaction& r, double level) {
  Channel ch;
  ch.level = level;
  ch.m.a = rest_energy(r, slot_a);
  ch.m.b = rest_energy(r, slot_b);
  ch.m.c = rest_energy(r, slot_c);
  ch.m.d = d_ground_mass(r) + level;
  ch.q = q_value(ch.m);
  return ch;
}

}  // namespace tamsor
