#include "export/csv_export.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "export_test_util.h"
#include "text/csv_field.h"

namespace tamsor::xport {
namespace {

using test_support::fixture;
using test_support::slurp;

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

std::vector<std::string> csv_lines(const std::string& fixture_name) {
  std::istringstream in(slurp(fixture(fixture_name)));
  ResultsFile r;
  ReadError e;
  EXPECT_TRUE(read_results(in, r, e)) << e.message;
  std::ostringstream out;
  write_csv(out, r);
  std::vector<std::string> lines;
  std::string text = out.str();
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// The recoil's branches in inverse kinematics: 133Sn within 0.621 degrees, the
// proton without a cone. Expected lines put together from the block by hand.
TEST(CsvExport, RecoilBranchesAndConeOf132SnDp) {
  std::vector<std::string> lines = csv_lines("sn132_dp_ground_state.txt");
  ASSERT_EQ(lines.size(), 4u);
  const std::string head =
      "1,\"2H (132Sn,  1H )133Sn     2012 nuclear masses,\",0,123792.4308331,1320.0000,1320.0000,"
      "18057.6938,0.1770471,,"
      "0.621,";
  EXPECT_EQ(lines[1], head + "single,34.32,20.00,53.06711,3.5734E-01,backward,0.35,1267.110,"
                             "-9.829E-05");
  EXPECT_EQ(lines[2], head + "single,135.00,90.00,9.98967,1.4289E+00,forward,0.44,1310.187,"
                             "8.234E-05");
  EXPECT_EQ(lines[3], head + "single,170.61,150.00,2.13408,8.8060E+00,forward,0.10,1318.043,"
                             "1.134E-04");
}

// Radiative capture: the cone of 13N, none of the photon.
TEST(CsvExport, CaptureGivesTheNucleusConeAndSinglePhotonRows) {
  std::vector<std::string> lines = csv_lines("c12_p_gamma_capture.txt");
  ASSERT_EQ(lines.size(), 7u);
  const std::string head =
      "1,\"12C (  1H , 13N )  0 g     2012 nuclear masses,\",0,0.0000000,2.0000,2.0000,61.2951,"
      "1.9430599,3.544,,";
  EXPECT_EQ(lines[1], head + "forward,0.00,0.00,1.748E-01,3.3885E-03,single,180.00,3.768,"
                             "1.010E+00");
  EXPECT_EQ(lines[4], head + "backward,180.00,0.00,1.364E-01,-4.3403E-03,single,0.00,3.807,"
                             "9.899E-01");
  EXPECT_EQ(lines[6], head + "backward,125.14,3.00,1.446E-01,-2.1792E-03,single,54.62,3.798,"
                             "9.942E-01");
}

// Fields with fewer decimals or in exponent form go out as printed; the
// incident energy to the head's digits comes from W = 19241.2405 MeV.
TEST(CsvExport, HandsOnNarrowFieldsAsPrinted) {
  std::vector<std::string> lines = csv_lines("narrow_fields.txt");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2],
            "1,\"12C (  1H ,  1H ) 12C      2012 nuclear masses,\",1166.57200,12341.4357674,"
            "1.000E+04,10000.000,1.0898E+04,-1166.572000,,53.344,single,64.26,40.00,6.975E+03,"
            "5.0831E-01,forward,46.00,1857610.46,2.824E-01");
}

}  // namespace
}  // namespace tamsor::xport
