#include "export/block_head.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "export_test_util.h"

namespace tamsor::xport {
namespace {

using test_support::read_fixture;

// Block 5 of the fixture is 7Li(p,n) at 10 GeV: E printed 1.000E+04, W =
// 13656.8300 (T = 10000.00007 +- 0.00010 MeV), S = 1.865090E+08 (T = 9999.9996
// +- 0.0038 MeV), with m_A = 938.2720484 and m_B = 6533.8327396 MeV.
TEST(IncidentEnergy, TakesTheHeadFieldThatBoundsItBest) {
  const ResultsFile file = read_fixture("several_blocks.txt");
  const Block& low = file.blocks[0];
  const Block& high = file.blocks[4];
  const Field stars = *read_field("************");
  using S = IncidentEnergy::Source;
  struct Case {
    const char* what;
    Block block;
    S source;
    const char* text;
  };
  std::vector<Case> cases = {
      {"a fixed form as printed", low, S::printed, "1.9000"},
      {"exponent form: from W", high, S::total_energy, "10000.000"},
      {"W as asterisks: from S", high, S::invariant_s, "10000.00"},
      {"neither W nor S: as printed", high, S::printed, "1.000E+04"},
      {"nothing usable", high, S::none, ""},
      // p on p at 1e9 MeV: W = 1369871.387, too wide for fixed 11.4, comes with
      // three decimals and gives T to 0.73 MeV; S = 1.876548E+12 to 266 MeV.
      {"units not known: exponent form", high, S::total_energy, "1.00000000E+09"},
  };
  cases[2].block.cm_energy = stars;
  cases[3].block.cm_energy = stars;
  cases[3].block.invariant_s = stars;
  cases[4].block = cases[3].block;
  cases[4].block.lab_energy = stars;
  Block& pp = cases[5].block;
  pp.rest_energy[0] = pp.rest_energy[1] = *read_field("    938.2720484");
  pp.lab_energy = *read_field(" 1.000E+09");
  pp.cm_energy = *read_field("1369871.387");
  pp.invariant_s = *read_field("  1.876548E+12");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IncidentEnergy e = incident_energy(c.block);
    EXPECT_EQ(e.source, c.source);
    EXPECT_EQ(e.text, c.text);
    if (c.source == S::none) EXPECT_TRUE(std::isnan(e.value));
    else EXPECT_DOUBLE_EQ(e.value, std::stod(c.text));
  }
  EXPECT_NEAR(incident_energy(high).error, 0.000105, 0.000001);
  EXPECT_NEAR(incident_energy(cases[2].block).error, 0.0038, 0.0001);
}

}  // namespace
}  // namespace tamsor::xport
