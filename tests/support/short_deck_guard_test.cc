// An answer deck that runs short ends the routine under test with EndOfInput,
// which the test framework reports as a failure of that test, and the tests
// after it still run: the end of the keyboard input never ends the test
// program. The run itself catches it (tests/dialogue/run_test.cc).

#include <gtest/gtest.h>

#include <string>

#include "dialogue/numeric_input.h"
#include "io/console.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

TEST(ShortDeckGuard, EndOfTheDeckThrowsOutOfTheRoutineAsked) {
  test_support::ScriptedConsole io("7\n");
  EXPECT_EQ(read_numeric_answer(io.con).first_integer, 7);
  EXPECT_THROW(read_numeric_answer(io.con), EndOfInput);
  // Nothing was said of the end: that is the run's to say.
  EXPECT_EQ(io.screen.str(), "");
}

}  // namespace
}  // namespace tamsor
