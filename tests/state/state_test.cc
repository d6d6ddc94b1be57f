/*
 * Checks that reset_state() leaves the shared global records at zeros and blanks, and that the
 * columns of a text record count from 1, with both ends of a range included.
 */
#include "state/state.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

TEST(ReactionState, RecordsStartAsZerosAndBlanks) {
  reset_state();
  EXPECT_EQ(blank.cone_limit_inv, 0.0);
  EXPECT_EQ(blank.cone_cm_angle, 0.0);
  EXPECT_EQ(blank.angle_count, 0);
  EXPECT_EQ(allgdt.ethr, 0.0);
  EXPECT_EQ(outp.jacobian(200), 0.0);
  EXPECT_EQ(new1.level_table(30), 0.0);
  EXPECT_EQ(comtit.title.view(), std::string(55, ' '));
  EXPECT_EQ(comtit.particle_file.view(), std::string(23, ' '));
}

TEST(ReactionState, TitleColumnsCountFromOne) {
  reset_state();
  comtit.title.put(30, "2012");
  // Four characters put at column 30 fill columns 30 to 33.
  EXPECT_EQ(comtit.title.sub(30, 33), "2012");
  EXPECT_EQ(comtit.title(29), ' ');
}

}  // namespace
}  // namespace tamsor
