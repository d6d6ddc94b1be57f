// Every unit test runs with a console whose end of keyboard input throws: an
// answer deck that runs short fails its test instead of ending the test program
// with status 0 (which would hide the tests after it).

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "io/console.h"

namespace {

[[noreturn]] void deck_ran_short() { throw std::runtime_error("the answer deck ran short"); }

struct ShortDeckGuard : ::testing::Environment {
  void SetUp() override { tamsor::con.input_ended = deck_ran_short; }
};

const auto* const guard = ::testing::AddGlobalTestEnvironment(new ShortDeckGuard);

TEST(ShortDeckGuard, EndOfInputThrowsInTests) {
  std::istringstream empty;
  std::istream* saved = tamsor::con.keyboard;
  tamsor::con.keyboard = &empty;
  std::string line;
  EXPECT_THROW(tamsor::keyboard_line(line), std::runtime_error);
  tamsor::con.keyboard = saved;
}

}  // namespace
