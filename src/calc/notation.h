// The reaction in the physicist's notation B(A,C)D: target, projectile,
// outgoing particle and residual nucleus by name ("7Li(p,n)7Be", "208Pb(p,t)",
// "12C(p,g)13N", "1H(g,pi+)n", "1H(g,J/psi)1H"), each turned into its charge
// and mass numbers; a particle that is no nucleus (a pion, a J/psi, an
// antiproton) from the particle table, with its charge, baryon number and mass.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/reaction.h"
#include "masses/particle_table.h"

namespace tamsor::calc {

/// One particle of the reaction: its name as it is printed and its numbers.
struct Particle {
  std::string name;     ///< "7Li", "p", "g", "pi+"
  /// Charge and mass number; for a particle of the particle table its charge
  /// (e) and baryon number, so that one sum checks both kinds (A = 0 for a
  /// photon or a meson, -1 for an antiproton).
  Nuclide nuclide;
  bool nucleus = true;  ///< a nucleus or nucleon, found in a mass table (not a photon or meson)
  /// The rest mass (MeV) of a particle of the particle table, exactly as the
  /// table gives it; none for a nucleus and for the photon by its letter.
  std::optional<double> rest_mev;
};

/// A photon: massless, with no line in a mass table.
inline bool is_photon(const Particle& p) { return p.name == "g" || p.name == "gamma"; }

/// A particle of the particle table other than the photon (which has its
/// letter in the notation of every reaction): a lepton, meson or baryon.
inline bool is_table_particle(const Particle& p) { return !p.nucleus && p.rest_mev && !is_photon(p); }

/// The four particles in slot order A, B, C, D, and the notation they came from.
struct ReactionNotation {
  std::array<Particle, 4> particles;
  std::string text;  ///< "7Li(p,n)7Be", D filled in when it was derived
  bool d_derived = false;
};

/// The charge and mass numbers the table knows, for the suggestions of a
/// misspelt name; empty when no table is at hand.
using KnownNuclides = std::set<std::pair<int, int>>;

/// The element symbol of charge number z (0 "n" to 118 "Og"); empty beyond.
std::string_view element_symbol(int z);

/// The particle a name stands for: an alias (p n d t a alpha g gamma), a
/// nuclide as mass number and element symbol in any case ("7Li", "7li",
/// "3He", "1n"), or a particle of `particles` by its name or an alias (pi+,
/// J/psi, antiproton); nothing for a name that is none of these.
std::optional<Particle> particle_named(std::string_view name, const ParticleTable* particles = nullptr);

/// The nearest valid spelling of a name that is not one (edit distance on the
/// symbol, nuclides the table has first; the names of `particles`); empty when
/// nothing is close.
std::string nearest_spelling(std::string_view name, const KnownNuclides& known,
                             const ParticleTable* particles = nullptr);

/// Name of the nuclide (z, a) as it is written: "g" for a photon, "n" for the
/// neutron, "p" for the proton, otherwise mass number and symbol ("206Pb").
std::string nuclide_name(const Nuclide& n);

/// Reads "B(A,C)D" with D left out allowed (derived by the conservation of Z
/// and A). Returns the reaction, or a message naming what is wrong: a part
/// that is no particle (with the nearest valid spelling), a broken notation, a
/// reaction that does not conserve Z or A (the charge and the baryon number
/// when a particle of `particles` takes part, with the sums before and after),
/// a residual that cannot exist, a target that is no nucleus. A name of
/// `particles` may hold parentheses and commas of its own ("psi(2S)").
struct NotationResult {
  std::optional<ReactionNotation> reaction;
  std::string error;
};
NotationResult read_notation(std::string_view text, const KnownNuclides& known,
                             const ParticleTable* particles = nullptr);

}  // namespace tamsor::calc
