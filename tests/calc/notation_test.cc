// The reaction notation: names to charge and mass numbers, the residual
// derived, and the messages for what is not a reaction.
#include "calc/notation.h"

#include <gtest/gtest.h>

namespace tamsor::calc {
namespace {

// Pairs of Z and A. A nuclide need not be listed to be read: 16O, 5Li and 132Sn occur in the cases
// below and are not here.
const KnownNuclides known = {{3, 7}, {4, 7}, {3, 6}, {6, 12}, {7, 13}, {82, 208}, {82, 206}};

// Particles that are no nuclei, as the particle table gives them.
ParticleTable small_table() {
  ParticleTableError e;
  // A line holds the name, optional aliases joined by commas, then charge, baryon number and rest
  // energy in MeV. The line for pi+ has no alias field, so its second field is already the charge.
  ParticleTable t = parse_particle_table(
      "g gamma,photon 0 0 0\npi+ 1 0 139.57039\npi- -1 0 139.57039\nJ/psi jpsi 0 0 3096.900\n"
      "psi(2S) psi2S 0 0 3686.097\npbar antiproton -1 -1 938.27208816\nLambda 0 1 1115.683\n",
      e);
  EXPECT_FALSE(e) << e.reason;
  return t;
}
// Built once, before any test runs, and passed by address to the tests that need particles other
// than nuclei.
const ParticleTable particles = small_table();

struct Good {
  const char* text;
  // A, B and C keep the spelling typed, without the blanks. D has its capitals corrected, so 7BE
  // prints as 7Be, but a typed 1H stays 1H, although a derived {1, 1} is written p.
  const char* written;  // as it is printed, D filled in
  // Each is {Z, A}, or {charge, baryon number} for a particle of the table, so pi- is {-1, 0}. The
  // order is projectile, target, ejectile, residual, while the text puts the target first:
  // 7Li(p,n)7Be starts with {1, 1}, then {3, 7}.
  Nuclide a, b, c, d;
};

// A missing D follows from A + B - C in both numbers. For 208Pb(p,t) that is Z = 1 + 82 - 1 = 82
// and A = 1 + 208 - 3 = 206, hence 206Pb; for 2H(pi-,Lambda) it is Z = -1 + 1 - 0 = 0 and A = 0 +
// 2 - 1 = 1, hence n.
TEST(ReactionNotation, ReadsNamesAliasesAndDerivesTheResidual) {
  const Good cases[] = {
      {"7Li(p,n)7Be", "7Li(p,n)7Be", {1, 1}, {3, 7}, {0, 1}, {4, 7}},
      {"7li(P,N)7BE", "7li(P,N)7Be", {1, 1}, {3, 7}, {0, 1}, {4, 7}},
      {"208Pb(p,t)", "208Pb(p,t)206Pb", {1, 1}, {82, 208}, {1, 3}, {82, 206}},
      {"12C(p,g)13N", "12C(p,g)13N", {1, 1}, {6, 12}, {0, 0}, {7, 13}},
      {"12C(p,g)", "12C(p,g)13N", {1, 1}, {6, 12}, {0, 0}, {7, 13}},
      {"13N(g,p)", "13N(g,p)12C", {0, 0}, {7, 13}, {1, 1}, {6, 12}},
      {"1H(132Sn,p)132Sn", "1H(132Sn,p)132Sn", {50, 132}, {1, 1}, {1, 1}, {50, 132}},
      {"12C(alpha,gamma)", "12C(alpha,gamma)16O", {2, 4}, {6, 12}, {0, 0}, {8, 16}},
      {" 6Li ( 3He , a ) 5Li ", "6Li(3He,a)5Li", {2, 3}, {3, 6}, {2, 4}, {3, 5}},
      {"2H(g,1n)1H", "2H(g,1n)1H", {0, 0}, {1, 2}, {0, 1}, {1, 1}},
      {"1H(g,J/psi)p", "1H(g,J/psi)p", {0, 0}, {1, 1}, {0, 0}, {1, 1}},
      {"1H(p,pi+)d", "1H(p,pi+)d", {1, 1}, {1, 1}, {1, 0}, {1, 2}},
      // Charge and baryon number of the table's particles; names with parentheses.
      {"1H(g,pi+)", "1H(g,pi+)n", {0, 0}, {1, 1}, {1, 0}, {0, 1}},
      {"1H(pi-,g)", "1H(pi-,g)n", {-1, 0}, {1, 1}, {0, 0}, {0, 1}},
      {"p(pbar,pi+)pi-", "p(pbar,pi+)pi-", {-1, -1}, {1, 1}, {1, 0}, {-1, 0}},
      {"1H(g,psi(2S))", "1H(g,psi(2S))p", {0, 0}, {1, 1}, {0, 0}, {1, 1}},
      {"1H( antiproton , g )g", "1H(antiproton,g)g", {-1, -1}, {1, 1}, {0, 0}, {0, 0}},
      {"2H(pi-,Lambda)", "2H(pi-,Lambda)n", {-1, 0}, {1, 2}, {0, 1}, {0, 1}},
  };
  for (const Good& g : cases) {
    SCOPED_TRACE(g.text);
    const NotationResult r = read_notation(g.text, known, &particles);
    // The lines below dereference the reaction, so a failure has to end the test here; the later
    // cases then do not run.
    ASSERT_TRUE(r.reaction) << r.error;
    EXPECT_EQ(r.reaction->text, g.written);
    const Nuclide want[4] = {g.a, g.b, g.c, g.d};
    for (int s = 0; s < 4; ++s) {
      // These two numbers do not tell a photon from J/psi, both {0, 0}, nor Lambda from n, both
      // {0, 1}. Name and rest energy are checked in the next test.
      EXPECT_EQ(r.reaction->particles[s].nuclide.z, want[s].z) << "slot " << s;
      EXPECT_EQ(r.reaction->particles[s].nuclide.a, want[s].a) << "slot " << s;
    }
  }
}

TEST(ReactionNotation, ATableParticleCarriesItsMassAndTheNucleiNone) {
  const NotationResult r = read_notation("1H(photon,pi+)n", known, &particles);
  ASSERT_TRUE(r.reaction) << r.error;
  const auto& p = r.reaction->particles;
  EXPECT_EQ(p[slot_a].name, "g");  // the photon by any of its names
  EXPECT_TRUE(is_photon(p[slot_a]));
  // Exact equality holds because the table's text and this literal give the same double, provided
  // the mass is passed on unchanged.
  EXPECT_EQ(p[slot_c].rest_mev, 139.57039);
  EXPECT_FALSE(p[slot_c].nucleus);
  // The target 1H and the residual n bring no rest energy from the notation; a caller has to get
  // it elsewhere.
  EXPECT_FALSE(p[slot_b].rest_mev);
  EXPECT_FALSE(p[slot_d].rest_mev);
  // Without the table the names of mesons are unknown.
  EXPECT_NE(read_notation("1H(g,pi+)n", known).error.find("unknown particle 'pi+'"), std::string::npos);
}

TEST(ReactionNotation, NamesTheChargeAndBaryonSumsAndWhatIsNoReaction) {
  // The sums for p(pbar,pi+) give {-1, 0}, which fits pi-, yet D is not guessed from them.
  // Parentheses inside a name are accepted for psi(2S), which the table has; psi(3S) fails as
  // notation, not as an unknown particle.
  const std::pair<const char*, const char*> cases[] = {
      {"1H(g,pi-)n", "1H(g,pi-)n does not conserve the charge (Z of a nucleus, in e): 0 + 1 = 1 before, -1 + 0 = -1 after"},
      {"1H(g,Lambda)1H", "does not conserve the baryon number (A of a nucleus): 0 + 1 = 1 before, 1 + 1 = 2 after"},
      {"p(pbar,pi+)", "it would have Z = -1 and A = 0 (charge -1, baryon number 0); a residual that is no nucleus has to be named"},
      {"Lambda(p,p)Lambda", "the target of Lambda(p,p)Lambda must be a nucleus at rest"},
      {"pi+(p,p)pi+", "must be a nucleus at rest"},
      {"1H(g,psi(3S))1H", "is not written B(A,C)D"},
      {"1H(g,(pi+))n", "is not written B(A,C)D"},
      {"1H(g,psi(2S)1H", "is not written B(A,C)D"},
      {"1H(g,pi+,pi-)1H", "is not written B(A,C)D"},
      {"1H(g,pie+)n", "unknown particle 'pie+' in 1H(g,pie+)n; did you mean pi+?"},
      {"1H(g,Lamda)n", "did you mean Lambda?"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    const NotationResult r = read_notation(text, known, &particles);
    EXPECT_FALSE(r.reaction);
    EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
  }
}

TEST(ReactionNotation, NamesWhatIsWrongAndTheNearestSpelling) {
  // The two conservation cases each break one sum only: 7Li(p,n)7Li keeps A at 8, and 7Li(p,n)8Be
  // keeps Z at 4. For 1H(p,a) Z = 1 + 1 - 2 = 0 would pass, but A = 1 + 1 - 4 = -2 cannot.
  const std::pair<const char*, const char*> cases[] = {
      {"7Lx(p,n)7Be", "unknown particle '7Lx' in 7Lx(p,n)7Be; did you mean 7Li?"},
      {"Li7(p,n)7Be", "unknown particle 'Li7' in Li7(p,n)7Be; did you mean 7Li?"},
      {"7Li(alpah,n)", "unknown particle 'alpah' in 7Li(alpah,n); did you mean alpha?"},
      {"7Li(p,n)7Li", "7Li(p,n)7Li does not conserve the charge Z: 1 + 3 = 4 before, 0 + 3 = 3 after"},
      {"7Li(p,n)8Be", "7Li(p,n)8Be does not conserve the mass number A: 1 + 7 = 8 before, 1 + 8 = 9 after"},
      {"7Li p,n 7Be", "the reaction '7Li p,n 7Be' is not written B(A,C)D (for example 7Li(p,n)7Be)"},
      {"7Li(p,n))7Be", "is not written B(A,C)D"},
      {"(p,n)7Be", "the target is missing in (p,n)7Be"},
      {"7Li(,n)7Be", "the projectile is missing"},
      {"1H(p,a)", "no residual nucleus for 1H(p,a): it would have Z = 0 and A = -2"},
      {"7Li(p,xyzzy)", "unknown particle 'xyzzy' in 7Li(p,xyzzy)"},
      {"3H(p,12C)", "no residual nucleus"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // No particle table is passed, so these messages and suggestions must come out without one.
    const NotationResult r = read_notation(text, known);
    EXPECT_FALSE(r.reaction);
    EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
  }
  // Far from every name: no suggestion.
  EXPECT_EQ(read_notation("7Li(p,xyzzy)", known).error.find("did you mean"), std::string::npos);
}

TEST(ReactionNotation, ASuggestionIsNeverWhatWasTypedAndAlwaysReads) {
  // "0n" and "2Li" spell a nucleus of mass number 0 and one of more protons
  // than nucleons: the suggestion is a name that reads, not the text itself.
  for (const char* typed : {"0n", "2Li", "0p", "3Be", "1d", "0g"}) {
    SCOPED_TRACE(typed);
    const std::string near = nearest_spelling(typed, known);
    EXPECT_NE(near, typed);
    // An empty string means that no name is near enough, which is allowed; any other answer must
    // read without the particle table.
    if (!near.empty()) {
      EXPECT_TRUE(particle_named(near)) << near;
    }
  }
  EXPECT_NE(read_notation("7Li(p,0n)", known).error.find("did you mean n?"), std::string::npos)
      << read_notation("7Li(p,0n)", known).error;
}

TEST(ReactionNotation, NeutronOnlyAsWrittenWithOneNucleon) {
  // "13N" and "13n" are nitrogen; "1n" is the neutron.
  EXPECT_EQ(particle_named("13n")->nuclide.z, 7);
  EXPECT_EQ(particle_named("13N")->nuclide.z, 7);
  // Nitrogen has 7 protons and cannot have a single nucleon, so the mass number 1 leaves only the
  // neutron.
  EXPECT_EQ(particle_named("1n")->nuclide.z, 0);
  // The mass number goes before the symbol, and nothing may follow it.
  EXPECT_FALSE(particle_named("3Li1"));
  EXPECT_FALSE(particle_named("2Li"));  // more protons than nucleons
  EXPECT_FALSE(particle_named("7Xx"));
}

}  // namespace
}  // namespace tamsor::calc
