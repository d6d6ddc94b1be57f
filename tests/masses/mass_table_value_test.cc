// The mass table as a value: what parse_mass_table takes from the bytes, and
// what masses_of finds or names when it cannot serve a particle.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "masses/mass_table.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

constexpr double u = 931.494061;

std::string fixture() {
  return test_support::source_file(std::string(TAMSOR_FIXTURES) + "/mass_fixture.dat");
}

// The line (from 1) of `text` that holds `needle`, found by plain counting.
int line_of(const std::string& text, const std::string& needle) {
  const std::size_t at = text.find(needle);
  if (at == std::string::npos) return 0;
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
  return line;
}

std::string first_lines(const std::string& text, int n) {
  std::size_t end = 0;
  for (int k = 0; k < n; ++k) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// A table shorter than its 39 header lines is refused with its last line; the
// edition is kept once line 8 was there. 39 lines are a table without nuclides.
TEST(MassTableValue, TableEndingInItsHeaderIsAnErrorWithItsLine) {
  const std::string table = fixture();
  const struct {
    int lines;
    bool error, edition;
  } cases[] = {{0, true, false}, {7, true, false}, {8, true, true}, {38, true, true},
               {39, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    MassTableError error;
    const MassTable t = parse_mass_table(first_lines(table, c.lines), error);
    EXPECT_EQ(bool(error), c.error);
    EXPECT_EQ(t.edition.has_value(), c.edition);
    if (c.edition) {
      EXPECT_EQ(*t.edition, "2021");
    }
    EXPECT_TRUE(t.nuclides.empty());
    if (c.error) {
      EXPECT_EQ(error.fault, MassFault::table_ends_in_header);
      EXPECT_EQ(error.line, c.lines);
      EXPECT_EQ(error.reason, "the table ends at line " + std::to_string(c.lines) +
                                  ", within its 39 header lines");
    }
  }
}

// 12C(4He,p)15N with nuclear and atomic masses, against the arithmetic of the
// electron correction done here: z electrons of 0.548579911e-3 u less
// 15.73 z^(7/3) eV of binding.
TEST(MassTableValue, MassesOfTheFourSlotsWithAndWithoutTheElectrons) {
  MassTableError error;
  const MassTable t = parse_mass_table(fixture(), error);
  ASSERT_FALSE(error);
  const std::array<Nuclide, 4> reaction = {Nuclide{2, 4}, Nuclide{6, 12}, Nuclide{1, 1},
                                           Nuclide{7, 15}};
  const double kev[4] = {2424.9, 0.0, 7289.0, 101.4};
  for (MassKind kind : {MassKind::nuclear, MassKind::atomic}) {
    const TableMasses m = masses_of(t, reaction, kind, error);
    ASSERT_FALSE(error) << error.reason;
    EXPECT_EQ(m.order, (std::array<int, 4>{slot_c, slot_a, slot_b, slot_d}));
    ASSERT_EQ(m.found.size(), 4u);
    EXPECT_EQ(m.found[3].symbol, "N ");
    for (std::size_t s = 0; s < 4; ++s) {
      const int z = reaction[s].z;
      const double electrons =
          kind == MassKind::atomic ? 0
                                   : z * 0.548579911 - std::cbrt(std::pow(double(z), 7)) * 15.73e-3 / u;
      EXPECT_NEAR(m.excess[s], kev[s] / u - electrons, 1e-12) << s;
      EXPECT_NEAR(m.mass_u[s], reaction[s].a + 0.001 * (kev[s] / u - electrons), 1e-14) << s;
    }
  }
}

// What masses_of cannot serve: the fault, the slot and the table line it
// names, and the slots found before it.
TEST(MassTableValue, FaultsNameTheSlotAndTheLine) {
  std::string table = fixture();
  // The fixture has a letter in the mass excess of 238Np; a hand-made line of
  // Z = -1 after it.
  table += "            -1  240 X              1000.0    0.5     invented\n";
  const int estimate_line = line_of(table, "    3    3 Li");
  const int letter_line = line_of(table, "   93  238 Np");
  MassTableError error;
  const MassTable t = parse_mass_table(table, error);
  ASSERT_FALSE(error);
  const struct {
    const char* why;
    std::array<Nuclide, 4> particles;
    MassFault fault;
    int slot, line;
    std::size_t found;
    const char* field;
  } cases[] = {
      {"estimated value", {{{0, 1}, {2, 3}, {1, 1}, {3, 3}}}, MassFault::estimate, slot_d,
       estimate_line, 3, "28670#"},
      {"letter in the mass excess", {{{0, 1}, {92, 238}, {1, 1}, {93, 238}}},
       MassFault::unreadable_excess, slot_d, letter_line, 3, "4x7456.0"},
      {"not in the table", {{{0, 1}, {6, 14}, {1, 1}, {7, 14}}}, MassFault::not_in_table, slot_b,
       t.lines, 2, ""},
      {"a charge above 118, before anything", {{{0, 1}, {119, 300}, {0, 1}, {119, 300}}},
       MassFault::charge_above_118, slot_b, 0, 0, ""},
      {"a negative charge is found, then refused", {{{0, 1}, {-1, 240}, {0, 1}, {-1, 240}}},
       MassFault::negative_charge, slot_b, 0, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const TableMasses m = masses_of(t, c.particles, MassKind::nuclear, error);
    EXPECT_EQ(error.fault, c.fault);
    EXPECT_EQ(error.slot, c.slot);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.field, c.field);
    EXPECT_EQ(m.found.size(), c.found);
    EXPECT_FALSE(error.reason.empty());
  }
  // A nuclide before the pass's place is not found: the table is read forward
  // once, in the order of its lines (here 12C before 1H).
  std::string unsorted = first_lines(table, 39);
  unsorted += "             6   12 C                 0.0\n";
  unsorted += "             1    1 H              7289.0\n";
  const TableMasses m = masses_of(parse_mass_table(unsorted, error),
                                  {{{1, 1}, {6, 12}, {1, 1}, {6, 12}}}, MassKind::nuclear, error);
  EXPECT_EQ(error.fault, MassFault::not_in_table);
  EXPECT_EQ(error.slot, slot_b);
  EXPECT_EQ(m.found.size(), 2u);
  // Atomic masses of a negative charge take no correction and pass.
  masses_of(t, {{{0, 1}, {-1, 240}, {0, 1}, {-1, 240}}}, MassKind::atomic, error);
  EXPECT_FALSE(error) << error.reason;
}

// The label of the 2020 evaluation gives its own unit, any other the 2012 one.
TEST(MassTableValue, TheEditionChoosesTheUnit) {
  for (const char* label : {"2020", "2012", "2021"}) {
    std::string text;
    for (int n = 1; n <= 39; ++n)
      text += n == 8 ? std::string("               ") + label + "\n" : "header\n";
    MassTableError error;
    const MassTable t = parse_mass_table(text, error);
    EXPECT_EQ(t.mev_per_u, std::string(label) == "2020" ? 931.49410242 : u) << label;
  }
}

}  // namespace
}  // namespace tamsor
