// The reaction in the physicist's notation B(A,C)D: target, projectile,
// outgoing particle and residual nucleus by name ("7Li(p,n)7Be", "208Pb(p,t)",
// "12C(p,g)13N"), each turned into its charge and mass numbers.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/reaction.h"

namespace tamsor::calc {

/// One particle of the reaction: its name as it is printed and its numbers.
struct Particle {
  std::string name;     ///< "7Li", "p", "g", "pi+"
  Nuclide nuclide;      ///< charge and mass number (A = 0 for a photon or a meson)
  bool nucleus = true;  ///< a nucleus or nucleon, found in a mass table (not a photon or meson)
};

/// A photon: massless, with no line in a mass table.
inline bool is_photon(const Particle& p) { return p.name == "g" || p.name == "gamma"; }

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
/// "3He", "1n"), or a meson (pi+ pi- pi0 K+ K- J/psi); nothing for a name that is
/// none of these.
std::optional<Particle> particle_named(std::string_view name);

/// The nearest valid spelling of a name that is not one (edit distance on the
/// symbol, nuclides the table has first); empty when nothing is close.
std::string nearest_spelling(std::string_view name, const KnownNuclides& known);

/// Name of the nuclide (z, a) as it is written: "g" for a photon, "n" for the
/// neutron, "p" for the proton, otherwise mass number and symbol ("206Pb").
std::string nuclide_name(const Nuclide& n);

/// Reads "B(A,C)D" with D left out allowed (derived by the conservation of Z
/// and A). Returns the reaction, or a message naming what is wrong: a part
/// that is no particle (with the nearest valid spelling), a broken notation, a
/// reaction that does not conserve Z or A, or a residual that cannot exist.
struct NotationResult {
  std::optional<ReactionNotation> reaction;
  std::string error;
};
NotationResult read_notation(std::string_view text, const KnownNuclides& known);

}  // namespace tamsor::calc
