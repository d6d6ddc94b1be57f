// The reports of the kinematics from given values: each record as it stands on
// the screen, the same records in the response log, and the notes of a row
// whose D has a negative squared momentum, which go to the screen only.
#include "report/kinematics_reports.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/scripted_console.h"

namespace tamsor {
namespace {

using test_support::ScriptedConsole;

// The table pairs a captureless lambda, which converts to the plain function pointer `report`,
// with the exact text it must print. Screen and log must both match it byte for byte, while the
// results stream stays empty.
TEST(KinematicsReports, RecordsOnTheScreenAndTheSameInTheLog) {
  struct Case {
    const char* name;
    void (*report)(Console&);
    std::string records;
  } cases[] = {
      {"threshold: an empty record first",
       [](Console& con) { report_threshold(con, 0, 1.880724); },
       "\n Threshold for   0.00000 MeV level is   1.88072 MeV\n"},
      {"threshold of an excited level", [](Console& con) { report_threshold(con, 15, 6.0012345); },
       "\n Threshold for  15.00000 MeV level is   6.00123 MeV\n"},
      {"energy below the threshold",
       [](Console& con) { report_below_threshold(con, 1.25, 0.5, 1.880625); },
       " Projectile energy of  1.250000 MeV with energy of exc. state=   0.5000 MeV\n"
       " is below threshold of  1.880625 MeV\n"},
      {"elastic hemisphere", [](Console& con) { report_hemisphere(con); },
       " For the 0 MeV level the half angle of the forward cone is 90 deg\n"},
      {"half angle of the cone", [](Console& con) { report_cone(con, 1.9, 44.3996); },
       " At     1.900 MeV half opening angle of cone is   44.400 degrees\n"},
      {"every angle beyond the cone", [](Console& con) { report_angles_outside(con, 1.9, 3); },
       " At E=  1.90000 MeV all   3 angles outside of cone\n"},
      {"cone range to an end",
       [](Console& con) {
         // Setting upper_end is enough to get the record that names an end, 1.9203979 rounded to
         // 1.9204; the default ConeRange of the next case gives the one without a limit.
         printed::ConeRange range;
         range.upper_end = 1.9203979;
         report_cone_range(con, 0, range);
       },
       " For the  0.0000 MeV level and projectile energies between threshold and \n"
       "     1.9204 MeV the outgoing particles are in a forward cone\n"},
      {"cone range without end",
       [](Console& con) { report_cone_range(con, 20, printed::ConeRange()); },
       " For the 20.0000 MeV level the outgoing particles are in a forward cone with no high "
       "energy limit\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedConsole io;
    c.report(io.con);
    EXPECT_EQ(io.screen.str(), c.records);
    EXPECT_EQ(io.log.str(), c.records);
    EXPECT_EQ(io.results.str(), "");
  }
}

TEST(KinematicsReports, OffsetOfAThresholdSearchThatRanOut) {
  ScriptedConsole io;
  printed::Threshold th;
  th.converged = false;
  th.w_offset = -2.5e-6;
  report_threshold_offset(io.con, th);
  const std::string r = io.screen.str();
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test. It
  // is fatal because the substr calls below count on that prefix.
  ASSERT_EQ(r.rfind("  Possible offset in ethr of: ", 0), 0u) << r;
  EXPECT_EQ(r.substr(r.size() - 5), " MeV\n");
  // The prefix is 30 characters long and stod stops at the blank before MeV. Equality is exact, so
  // the offset needs enough printed digits to read back as the same double.
  EXPECT_EQ(std::stod(r.substr(30)), -2.5e-6);
  EXPECT_EQ(io.log.str(), r);
}

TEST(KinematicsReports, NotesOfANegativeSquaredMomentumOfD) {
  const std::string avoided = "  Attention: sqrt of neg. value avoided\n";
  printed::Row row{};
  // This lies below the rest energy 6534.25 passed later, where E^2 - m^2 is negative. Both
  // numbers are exact in binary, so EXPECT_EQ can compare them after reading back.
  row.d_lab_energy = 6534.125;
  for (bool negative : {false, true})
    for (bool serious : {false, true}) {
      if (serious && !negative) continue;
      SCOPED_TRACE(testing::Message() << "negative " << negative << ", serious " << serious);
      ScriptedConsole io;
      // The flags, not the energies, select the notes: the energies stay the same while the
      // expected text changes.
      row.negative_momentum_sq = negative;
      row.serious = serious;
      note_negative_momentum(io.con, row, 6534.25);
      EXPECT_EQ(io.log.str(), "");
      const std::string screen = io.screen.str();
      if (!negative) {
        EXPECT_EQ(screen, "");
      } else if (!serious) {
        EXPECT_EQ(screen, avoided);
      } else {
        // The energy of D and its rest energy between the two notes.
        const std::string last = "  Attention: neg. value might be serious\n";
        ASSERT_EQ(screen.rfind(avoided + "  ed,ww(4) ", 0), 0u) << screen;
        // Without this check a short text would make the unsigned subtraction below wrap around.
        ASSERT_GT(screen.size(), avoided.size() + last.size());
        EXPECT_EQ(screen.substr(screen.size() - last.size()), last);
        // The label before the numbers has 11 characters; extraction then skips blanks, so the
        // spacing of the two values is left open.
        std::istringstream values(screen.substr(avoided.size() + 11));
        double e_d = 0, m_d = 0;
        values >> e_d >> m_d;
        EXPECT_EQ(e_d, 6534.125);
        EXPECT_EQ(m_d, 6534.25);
      }
    }
}

}  // namespace
}  // namespace tamsor
