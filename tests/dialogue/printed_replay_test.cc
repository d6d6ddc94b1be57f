// What the printed values carry between calculations: an angle moved inside a
// cone's edge stays moved for the later energies of its set, a row without a
// Jacobian of D prints what its place held last, and the cone-range search of
// a level on the boundary Q = -1e-7 MeV starts at the lower end of the level
// before.
#include "dialogue/printed_replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/as_printed/cone.h"
#include "engine/frames.h"

namespace tamsor {
namespace {

using namespace engine_test;

printed::Cone forward_cone(double half_angle) {
  printed::Cone c;
  c.kind = printed::ConeKind::forward;
  c.half_angle = half_angle;
  return c;
}

TEST(PrintedReplay, AngleMovedInsideTheEdgeStaysForTheLaterEnergiesOfItsSet) {
  const double phi = 44.3;
  PrintedReplay replay;
  replay.begin_angle_set({20, phi + 3e-6, 60});
  replay.rows_against_cone(forward_cone(phi));
  EXPECT_EQ(replay.angles(), (std::vector<double>{20, phi - 1e-7, 60}));

  // A later energy whose cone is wider: the angle stays where the edge put it,
  // in the cone check and in the list of an energy without a check.
  const printed::RowList& wider = replay.rows_against_cone(forward_cone(70));
  EXPECT_EQ(wider.angles, (std::vector<double>{20, phi - 1e-7, 60, 20 - 180, phi - 1e-7 - 180,
                                               60 - 180}));
  EXPECT_EQ(replay.rows_as_given().angles, (std::vector<double>{20, phi - 1e-7, 60}));

  // A new set starts from its angles as chosen.
  replay.begin_angle_set({20, phi + 3e-6});
  EXPECT_EQ(replay.rows_as_given().angles, (std::vector<double>{20, phi + 3e-6}));
}

TEST(PrintedReplay, RowWithoutAJacobianOfDPrintsWhatItsPlaceHeldLast) {
  const Channel ch = channel(kP, kA7, kN, kBe7);
  const CmFrame f = frame_of(ch, 1.9);
  // A frame whose total laboratory energy is not a number: D's momentum is not
  // a number either, the row is printed with a Jacobian of D it cannot compute.
  CmFrame broken = f;
  broken.lab_total_energy = std::numeric_limits<double>::quiet_NaN();

  PrintedReplay replay;
  replay.begin_angle_set({10, 30, 50});
  replay.rows_as_given();
  const std::vector<printed::Row>& rows = replay.evaluate_rows(ch, broken, true, 180);
  ASSERT_TRUE(std::isnan(rows[0].momentum_d));
  EXPECT_EQ(rows[0].jacobian_d, 0) << "nothing held before the first table";

  replay.evaluate_rows(ch, f, true, 180);
  const double held[] = {rows[0].jacobian_d, rows[1].jacobian_d, rows[2].jacobian_d};
  for (double j : held) ASSERT_TRUE(std::isfinite(j) && j != 0);

  // A shorter table leaves the third place as it was; the broken table after it
  // prints the Jacobians each place held last.
  replay.begin_angle_set({70, 80});
  replay.rows_as_given();
  replay.evaluate_rows(ch, f, true, 180);
  const double shorter[] = {rows[0].jacobian_d, rows[1].jacobian_d};
  replay.begin_angle_set({10, 30, 50});
  replay.rows_as_given();
  replay.evaluate_rows(ch, broken, true, 180);
  EXPECT_EQ(rows[0].jacobian_d, shorter[0]);
  EXPECT_EQ(rows[1].jacobian_d, shorter[1]);
  EXPECT_EQ(rows[2].jacobian_d, held[2]);
  EXPECT_FALSE(rows[2].has_jacobian_d);
}

TEST(PrintedReplay, BoundaryLevelIsSearchedFromTheLowerEndOfTheLevelBefore) {
  const Channel endothermic = channel(kP, kA7, kN, kBe7);
  Channel boundary = channel(12 * kMevPerU, kP, 12 * kMevPerU, kP);
  boundary.q = -1e-7;
  PrintedReplay replay;
  replay.begin_cone_ranges();
  const printed::ConeRange first = replay.cone_range(endothermic);
  ASSERT_TRUE(first.threshold.has_value());
  const printed::ConeRange next = replay.cone_range(boundary);
  EXPECT_EQ(next.bracket_low, first.threshold->energy);
  EXPECT_EQ(next.upper_end, printed::find_cone_range(boundary, first.threshold->energy).upper_end);

  // The reports of the next level choice start from 0 again.
  replay.begin_cone_ranges();
  EXPECT_EQ(replay.cone_range(boundary).bracket_low, 0);
}

}  // namespace
}  // namespace tamsor
