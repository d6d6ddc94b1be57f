// The lists and ranges of the options, and the measured points of a spectrum.
#include "calc/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tamsor::calc {
namespace {

TEST(OptionValues, ListsAndRanges) {
  struct Case {
    std::vector<std::string> items;
    RangeForm form;
    std::vector<double> want;
  };
  const Case cases[] = {
      {{"0,10,20"}, RangeForm::from_to_step, {0, 10, 20}},
      {{"0", "5.5", "+7"}, RangeForm::from_to_step, {0, 5.5, 7}},
      {{"0:60:10"}, RangeForm::from_to_step, {0, 10, 20, 30, 40, 50, 60}},
      {{"0:1:0.1"}, RangeForm::from_to_step, {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001,
                                             0.7000000000000001, 0.8, 0.9, 1}},
      {{"10:25:10"}, RangeForm::from_to_step, {10, 20}},
      {{"5,0:2:1"}, RangeForm::from_to_step, {5, 0, 1, 2}},
      {{"1.9:0.01:3"}, RangeForm::first_step_count, {1.9, 1.91, 1.92}},
      {{"5:0.5:1"}, RangeForm::first_step_count, {5}},
  };
  for (const Case& c : cases) {
    std::vector<double> got;
    std::string error;
    ASSERT_TRUE(read_values(c.items, c.form, got, error)) << error;
    ASSERT_EQ(got.size(), c.want.size()) << c.items[0];
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.want[i]) << c.items[0] << " #" << i;
  }
  // 1.9 + 2 * 0.01 as the dialogue's series makes it, not a running sum.
  std::vector<double> series;
  std::string error;
  read_values({"1.9:0.01:3"}, RangeForm::first_step_count, series, error);
  EXPECT_EQ(series[2], 1.9 + 2 * 0.01);
}

TEST(OptionValues, WhatIsNoValueIsNamed) {
  const std::pair<std::string, std::string> cases[] = {
      {"1O", "'1O' is not a number"},
      {"", "'' is not a number"},
      {"nan", "'nan' is not a number"},
      {"1e999", "'1e999' is not a number"},
      {"0:10", "'0:10' is not a range FROM:TO:STEP"},
      {"10:0:1", "needs FROM <= TO and a STEP above 0"},
      {"0:10:0", "needs FROM <= TO and a STEP above 0"},
      {"0:1e9:1e-9", "more than 10000000 values"},
  };
  for (const auto& [item, message] : cases) {
    std::vector<double> got;
    std::string error;
    EXPECT_FALSE(read_values({item}, RangeForm::from_to_step, got, error)) << item;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
  std::vector<double> got;
  std::string error;
  EXPECT_FALSE(read_values({"1:1:2.5"}, RangeForm::first_step_count, got, error));
  EXPECT_NE(error.find("count of '1:1:2.5' must be a whole number"), std::string::npos) << error;
}

TEST(MeasuredPoints, HeaderCommentsSeparatorsAndTheLineAtFault) {
  std::istringstream in(
      "lab angle (deg),kinetic energy (MeV)\r\n# run 17\n\n30,5.2\n35 4.9\n\"40\";\"4.5\"\n");
  std::vector<std::pair<double, double>> points;
  std::string error;
  ASSERT_TRUE(read_points(in, points, error)) << error;
  const std::vector<std::pair<double, double>> want = {{30, 5.2}, {35, 4.9}, {40, 4.5}};
  EXPECT_EQ(points, want);

  std::istringstream bad("30,5.2\n35,x\n");
  points.clear();
  EXPECT_FALSE(read_points(bad, points, error));
  EXPECT_EQ(error, "standard input, line 2: '35,x' is not a lab angle (deg) and a kinetic energy (MeV) of C");

  std::istringstream three("30,5.2,1\n");
  points.clear();
  EXPECT_FALSE(read_points(three, points, error));

  std::istringstream empty("# nothing measured\n\n");
  points.clear();
  EXPECT_FALSE(read_points(empty, points, error));
  EXPECT_NE(error.find("no measured points on standard input"), std::string::npos);
}

}  // namespace
}  // namespace tamsor::calc
