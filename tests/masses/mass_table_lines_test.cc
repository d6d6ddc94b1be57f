// The data lines of a mass table as parse_mass_table keeps them: Z and A read
// as the general field reader reads their columns, the element and the mass
// excess as they stand, blank-filled on a short line, whatever the line ends.

#include <gtest/gtest.h>

#include <string>

#include "masses/mass_table.h"
#include "text/text_record.h"

namespace tamsor {
namespace {

std::string header() {
  std::string h;
  for (int n = 1; n <= 39; ++n) h += n == 8 ? "               2012 header\n" : "header\n";
  return h;
}

// Columns 10-14 are Z, 15-19 A: every form of an integer field, each in both
// columns, against read_integer_field on the same five characters.
TEST(MassTableLines, ChargeAndMassNumbersReadAsTheFieldReaderReadsThem) {
  const char* fields[] = {"    7", "   12", "12345", "  1 2", "1    ", "   -3", "  + 4", "-  1 ",
                          "    -", "   +x", "  1-2", "     ", "  ab ", "-1 -1", "  0  ", "+    "};
  for (const char* f : fields)
    for (int column : {10, 15}) {
      SCOPED_TRACE(testing::Message() << '"' << f << "\" at column " << column);
      std::string line = "         " + std::string(column == 10 ? f : "    6") +
                         std::string(column == 15 ? f : "   12") + " C              0.0";
      MassTableError error;
      const MassTable t = parse_mass_table(header() + line + "\n", error);
      ASSERT_FALSE(error);
      int expected = 0;
      const bool reads = read_integer_field(f, true, expected);
      ASSERT_EQ(t.nuclides.size(), reads ? 1u : 0u);
      if (reads) {
        EXPECT_EQ(column == 10 ? t.nuclides[0].nuclide.z : t.nuclides[0].nuclide.a, expected);
        EXPECT_EQ(t.nuclides[0].line, 40);
      }
    }
}

// Lines that end inside or before a column read as if filled up with blanks;
// CR LF line ends and a last line without its end change nothing.
TEST(MassTableLines, ShortLinesAreBlankFilledAndLineEndsAreTakenOff) {
  // Columns 1-28 the identification, 29-41 the mass excess.
  const std::string id = "             6   12 C       ";
  const std::string full = id + "    -12.34567" + "    0.5     invented";
  ASSERT_EQ(id.size(), 28u);
  const struct {
    std::string line;
    Nuclide nuclide;
    std::string symbol, excess;
  } cases[] = {
      {full, {6, 12}, "C ", "    -12.34567"},
      {full.substr(0, 35), {6, 12}, "C ", "    -12      "},
      {"             6   12 C", {6, 12}, "C ", "             "},
      {"             6   12 N", {6, 12}, "N ", "             "},
      {"             6   1", {6, 10}, "  ", "             "},
      {"             6", {6, 0}, "  ", "             "},
      {"", {0, 0}, "  ", "             "},
  };
  for (const char* end : {"\n", "\r\n", ""})
    for (const auto& c : cases) {
      if (c.line.empty() && *end == '\0') continue;  // no line at all
      SCOPED_TRACE(testing::Message() << '"' << c.line << "\" end " << std::string(end).size());
      MassTableError error;
      const MassTable t = parse_mass_table(header() + c.line + end, error);
      ASSERT_FALSE(error);
      EXPECT_EQ(t.lines, 40);
      EXPECT_EQ(*t.edition, "2012");
      ASSERT_EQ(t.nuclides.size(), 1u);
      EXPECT_EQ(t.nuclides[0].nuclide.z, c.nuclide.z);
      EXPECT_EQ(t.nuclides[0].nuclide.a, c.nuclide.a);
      EXPECT_EQ(t.nuclides[0].symbol(), c.symbol);
      EXPECT_EQ(t.nuclides[0].excess_field(), c.excess);
    }
}

}  // namespace
}  // namespace tamsor
