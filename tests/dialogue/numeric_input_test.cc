// Numeric answers: one line of at most 12 characters, split at the first comma
// into two fields, each giving a real value and (without a point) an integer.

#include "dialogue/numeric_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "io/console.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

struct Answer {
  const char* typed;
  bool ok;
  int first_integer = 0;
  double first_real = 0;
  int second_integer = 0;
  double second_real = 0;
  int empty = 0;
};

TEST(NumericAnswer, ConsequencesAndEdgeCases) {
  const Answer cases[] = {
      // The table of consequences the callers rely on.
      {"5", true, 5, 5.0, 0, 0, 0},
      {"5.", true, 0, 5.0, 0, 0, 0},
      {"5.0", true, 0, 5.0, 0, 0, 0},
      {"2.5,10", true, 0, 2.5, 10, 10.0, 0},
      {",90", true, 0, 0, 90, 90.0, 0},
      {",", true, 0, 0, 0, 0, 0},
      {"   ,", true, 0, 0, 0, 0, 0},
      {"", true, 0, 0, 0, 0, 1},
      {"            ", true, 0, 0, 0, 0, 1},
      {"                    ", true, 0, 0, 0, 0, 1},
      // Integers: at most nine digits count, the value ends at the first blank
      // found from the field's second character on.
      {"12345678901", true, 123456789, 123456789.0, 0, 0, 0},
      {"  5", true, 0, 0, 0, 0, 0},
      {" 5", true, 5, 5.0, 0, 0, 0},
      {"5 6", true, 5, 5.0, 0, 0, 0},
      {"5 a", false},
      {"10, 5", true, 10, 10.0, 5, 5.0, 0},
      {"10,  5", true, 10, 10.0, 0, 0, 0},
      {"-3", true, -3, -3.0, 0, 0, 0},
      {"+7", true, 7, 7.0, 0, 0, 0},
      {"0", true, 0, 0, 0, 0, 0},
      {"123456789012345", true, 123456789, 123456789.0, 0, 0, 0},  // beyond 12 ignored
      {"12345678901,", true, 123456789, 123456789.0, 0, 0, 0},
      {"-", false},
      {"+", false},
      {"- 3", false},
      {"1e3", false},  // no point: the integer rule
      // Reals: blanks count as zeros, at least one digit (a blank counts).
      {"-0.5", true, 0, -0.5, 0, 0, 0},
      {"1 .5", true, 0, 10.5, 0, 0, 0},
      {".5", true, 0, 0.5, 0, 0, 0},
      {".", true, 0, 0, 0, 0, 0},
      {"0.00000001", true, 0, 1e-8, 0, 0, 0},
      {"1.0         junk", true, 0, 1.0, 0, 0, 0},
      {"1.2.3", false},
      {"1.5x", false},
      {"1234567890,.", false},  // a lone point in column 12: no digit
      {"123456789,5.", true, 123456789, 123456789.0, 0, 5.0, 0},
      // Exponents after a point.
      {"1.5e3", true, 0, 1500.0, 0, 0, 0},
      {"2.E-1", true, 0, 0.2, 0, 0, 0},
      {"1.5E-2,3", true, 0, 0.015, 3, 3.0, 0},
      {"1.5e 3", true, 0, 1500.0, 0, 0, 0},    // blanks after the letter skipped
      {"1.5e1 2", true, 0, 1.5e102, 0, 0, 0},  // a blank between digits is a zero
      {"1.5e", false},
      {"1.5e+", false},
      {"1.5d3", false},
      {"1.5e400", false},  // overflows a double
      // Commas and other characters.
      {"1,2,3", false},
      {"5\t", false},
      {"\t5", false},
      {"5;", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer \"" << c.typed << '"');
    const std::optional<NumericAnswer> n = parse_numeric_answer(c.typed);
    ASSERT_EQ(n.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(n->first_integer, c.first_integer);
    EXPECT_DOUBLE_EQ(n->first_real, c.first_real);
    EXPECT_EQ(n->second_integer, c.second_integer);
    EXPECT_DOUBLE_EQ(n->second_real, c.second_real);
    EXPECT_EQ(n->empty, c.empty == 1);
  }
}

TEST(NumericAnswerDialogue, InvalidAnswersAreAskedAgainAndLeaveNoValues) {
  test_support::ScriptedConsole io("1,2,3\n5 a\n7\n2.5, 10\r\n");
  NumericAnswer n = read_numeric_answer(io.con);
  EXPECT_EQ(n.first_integer, 7);
  EXPECT_EQ(n.first_real, 7.0);
  EXPECT_EQ(n.second_integer, 0);
  EXPECT_EQ(n.second_real, 0.0);
  EXPECT_FALSE(n.empty);
  EXPECT_EQ(io.screen.str(), "  Input ERROR, repeat input! \n  Input ERROR, repeat input! \n");
  // A Windows line end loses its carriage return.
  n = read_numeric_answer(io.con);
  EXPECT_EQ(n.first_real, 2.5);
  EXPECT_EQ(n.second_integer, 10);
  EXPECT_EQ(n.second_real, 10.0);
}

}  // namespace
}  // namespace tamsor
