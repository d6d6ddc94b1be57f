// The particle table as a value: its lines read, its head kept, names found
// without case, and every fault named by its line. (Every value of the
// shipped file against the file's text: tests/calc/named_particles.py.)
#include "masses/particle_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tamsor {
namespace {

constexpr const char* small = R"(# Two particles for a test.
# Source: a test, edition 1.
# name  aliases  charge  baryon  mass_MeV

pi+             1   0   139.57039
pbar  antiproton,p-   -1  -1  938.27208816
# a comment between particles
J/psi jpsi  0 0 3096.900
)";

TEST(ParticleTable, ReadsNamesAliasesNumbersAndTheHead) {
  ParticleTableError e;
  const ParticleTable t = parse_particle_table(small, e);
  ASSERT_FALSE(e) << e.line << ": " << e.reason;
  ASSERT_EQ(t.particles.size(), 3u);
  // The head loses its leading "# " but keeps the double spaces inside a line, and the comment
  // between pbar and J/psi does not join it.
  EXPECT_EQ(t.head, (std::vector<std::string>{"Two particles for a test.", "Source: a test, edition 1.",
                                              "name  aliases  charge  baryon  mass_MeV"}));
  const TableParticle& pbar = t.particles[1];
  EXPECT_EQ(pbar.name, "pbar");
  EXPECT_EQ(pbar.aliases, (std::vector<std::string>{"antiproton", "p-"}));
  EXPECT_EQ(pbar.charge, -1);
  EXPECT_EQ(pbar.baryon, -1);
  // Exact equality holds because the same decimal text, read as a double, rounds to the same value
  // as the literal.
  EXPECT_EQ(pbar.mass_mev, 938.27208816);
  EXPECT_EQ(pbar.line, 6);
  // The alias column may be absent: pi+ has four fields, pbar five.
  EXPECT_TRUE(t.particles[0].aliases.empty());
  EXPECT_EQ(t.particles[2].mass_mev, 3096.9);
}

TEST(ParticleTable, FindsANameOrAliasAsWrittenElseWithoutCase) {
  ParticleTableError e;
  const ParticleTable t = parse_particle_table(small, e);
  const std::pair<const char*, const char*> cases[] = {
      {"pi+", "pi+"}, {"PI+", "pi+"}, {"antiproton", "pbar"}, {"P-", "pbar"}, {"JPSI", "J/psi"}};
  for (const auto& [typed, name] : cases) {
    const TableParticle* p = find_particle(t, typed);
    ASSERT_NE(p, nullptr) << typed;
    EXPECT_EQ(p->name, name) << typed;
  }
  // A lookup needs the whole name, so "pi" does not find pi+, and an empty name does not match a
  // particle without aliases.
  for (const char* none : {"pi", "pi-", "", "J/psi2"}) EXPECT_EQ(find_particle(t, none), nullptr) << none;
}

TEST(ParticleTable, NamesTheLineAndTheFault) {
  struct Bad {
    const char* text;
    int line;
    const char* reason;
  };
  const Bad cases[] = {
      {"# head\npi+ 1 0\n", 2, "this one has 3 fields"},
      {"pi+ a,b 1 0 139 extra\n", 1, "this one has 6 fields"},
      {"pi+ 1.5 0 139.57\n", 1, "the charge of pi+, '1.5', is no whole number"},
      {"pi+ 1 x 139.57\n", 1, "the baryon number of pi+, 'x', is no whole number"},
      {"pi+ 1 0 139,57\n", 1, "the mass of pi+, '139,57', is not a number"},
      {"pi+ 1 0 -139.57\n", 1, "the mass of pi+ is negative (-139.57)"},
      {"pi+ a,,b 1 0 139.57\n", 1, "an empty alias in 'a,,b'"},
      {"pi+ 1 0 139.57\n\nPI+ 1 0 139.57\n", 3, "the name PI+ is taken already on line 1"},
      {"pi+ pion 1 0 139.57\npi- Pion -1 0 139.57\n", 2, "the name Pion is taken already on line 1"},
      {"# only a head\n", 1, "the file holds no particle"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.text);
    ParticleTableError e;
    const ParticleTable t = parse_particle_table(b.text, e);
    EXPECT_EQ(e.line, b.line);
    EXPECT_NE(e.reason.find(b.reason), std::string::npos) << e.reason;
    EXPECT_TRUE(t.particles.empty());
  }
}

TEST(ParticleTable, TheShippedFileReads) {
  std::ifstream f(TAMSOR_SHIPPED_PARTICLES);
  std::stringstream bytes;
  // A file that does not open leaves this text empty, and the count of 31 then cannot be met.
  bytes << f.rdbuf();
  ParticleTableError e;
  const ParticleTable t = parse_particle_table(bytes.str(), e);
  ASSERT_FALSE(e) << e.line << ": " << e.reason;
  // The count is exact, so it must change along with the shipped file.
  EXPECT_EQ(t.particles.size(), 31u);
  ASSERT_FALSE(t.head.empty());
  EXPECT_NE(t.head[1].find("Particle Data Group, Review of Particle Physics (2024)"), std::string::npos);
}

}  // namespace
}  // namespace tamsor
