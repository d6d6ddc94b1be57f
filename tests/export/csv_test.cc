#include "export/csv_export.h"

#include <gtest/gtest.h>

#include <sstream>

#include "export_test_util.h"

namespace tamsor::xport {
namespace {

using testing::fixture;
using testing::slurp;

// The expected CSV was written by hand from the results file, field by field.
TEST(CsvExport, SeveralBlocksGiveTheHandCheckedTable) {
  std::istringstream in(slurp(fixture("several_blocks.txt")));
  ResultsFile r;
  ReadError e;
  ASSERT_TRUE(read_results(in, r, e)) << e.message;
  std::ostringstream out;
  write_csv(out, r);
  EXPECT_EQ(out.str(), slurp(fixture("several_blocks.csv")));
}

TEST(CsvExport, QuotesFieldsAsTheCsvRulesAsk) {
  EXPECT_EQ(csv_field("8.673E-02"), "8.673E-02");
  EXPECT_EQ(csv_field(""), "");
  EXPECT_EQ(csv_field("7Li(  1H ,  1 n)  7Be"), "\"7Li(  1H ,  1 n)  7Be\"");
  EXPECT_EQ(csv_field("a \"quoted\" title"), "\"a \"\"quoted\"\" title\"");
  EXPECT_EQ(csv_field("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(csv_field(" leading blank"), "\" leading blank\"");
}

Block block_with_jacobians(const std::vector<const char*>& jacobians) {
  Block b;
  for (const char* j : jacobians) {
    Row r;
    r.jacobian_c = *read_field(j);
    b.rows.push_back(r);
  }
  return b;
}

TEST(CsvExport, BranchesFollowTheSignOfTheJacobianOfC) {
  using B = Branch;
  struct Case {
    std::vector<const char*> jacobians;
    std::vector<Branch> branches;
  };
  const std::vector<Case> cases = {
      {{"1.6948E-01", "1.8643E-01"}, {B::single, B::single}},
      {{"1.6948E-01", "-5.4330E+00"}, {B::forward, B::backward}},
      // At the edge of the cone the printed factor is 0; it is neither sign.
      {{"0.0000E+00", "-5.4330E+00", "1.0E+00"}, {B::single, B::backward, B::forward}},
      {{"NaN", "-Infinity", "Infinity", "***********"},
       {B::single, B::backward, B::forward, B::single}},
      {{"-1.0000-120", "1.0000-120"}, {B::backward, B::forward}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_branches(block_with_jacobians(c.jacobians)), c.branches)
        << c.jacobians.front();
  }
}

}  // namespace
}  // namespace tamsor::xport
