// The console on a folder in memory: keyboard lines, a write failure of an
// output file reported once, and the files closed at the end of a run.

#include "io/console.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "support/memory_disk.h"

namespace tamsor {
namespace {

using test_support::MemoryDisk;

TEST(Console, KeyboardLinesLoseTheirLineEndsAndTheInputEndsWithEndOfInput) {
  std::istringstream keys("first\r\n\r\ny\r\r\nyes");
  std::ostringstream screen;
  MemoryDisk folder;
  Console con(keys, screen, folder);
  EXPECT_EQ(con.keyboard_line(), "first");
  EXPECT_EQ(con.keyboard_char(), ' ');  // an empty line
  EXPECT_EQ(con.keyboard_line(), "y\r");  // one carriage return only
  EXPECT_TRUE(con.ask_yes(" last?"));   // a last line without its line end
  EXPECT_EQ(screen.str(), "  last?\n");
  EXPECT_THROW(con.keyboard_line(), EndOfInput);
}

TEST(Console, FirstWriteFailureOfEachOutputFileIsReportedOnce) {
  std::istringstream keys;
  std::ostringstream screen;
  MemoryDisk folder;
  folder.fail_writing("tamsout.txt", 10);
  folder.fail_writing("response.log", 10);
  Console con(keys, screen, folder);
  std::unique_ptr<std::ostream> results = folder.open_for_writing("tamsout.txt");
  std::unique_ptr<std::ostream> log = folder.open_for_writing("response.log");
  con.results = results.get();
  con.log = log.get();
  con.results_line(" a line of results");
  con.flush_outputs();
  EXPECT_EQ(screen.str(), "  ERROR when writing tamsout.txt\n");
  con.results_line(" another line");
  con.log_line(" a line of the log");
  con.flush_outputs();
  con.flush_outputs();
  EXPECT_EQ(screen.str(), "  ERROR when writing tamsout.txt\n  ERROR when writing response.log\n");
  EXPECT_EQ(folder.text("tamsout.txt"), " a line of");
}

// The end of a run closes the particle file being written, the log and the
// results file, and they are no longer there for the lines after.
TEST(Console, EndOfARunClosesEveryFile) {
  std::istringstream keys;
  std::ostringstream screen;
  MemoryDisk folder;
  Console con(keys, screen, folder);
  std::unique_ptr<std::ostream> results = folder.open_for_writing("tamsout.txt");
  std::unique_ptr<std::ostream> log = folder.open_for_writing("response.log");
  con.results = results.get();
  con.log = log.get();
  std::ostream& particles = con.hold_particle_file(folder.open_for_writing("N.par"), "N.par");
  write_line(particles, "C");
  con.results_line(" results");
  con.log_line(" log");

  con.close_files();
  EXPECT_EQ(con.results, nullptr);
  EXPECT_EQ(con.log, nullptr);
  con.results_line(" after the end");
  write_line(*results, " after the end");
  write_line(*log, " after the end");
  EXPECT_EQ(folder.text("N.par"), "C\n");
  EXPECT_EQ(folder.text("tamsout.txt"), " results\n");
  EXPECT_EQ(folder.text("response.log"), " log\n");
  EXPECT_TRUE(con.close_particle_file());  // none held any more
}

TEST(Console, ParticleFileThatFailsToCloseIsSaidSo) {
  std::istringstream keys;
  std::ostringstream screen;
  MemoryDisk folder;
  folder.fail_closing("N.par");
  Console con(keys, screen, folder);
  write_line(con.hold_particle_file(folder.open_for_writing("N.par"), "N.par"), "C");
  EXPECT_FALSE(con.close_particle_file());
  EXPECT_EQ(folder.text("N.par"), "C\n");
}

}  // namespace
}  // namespace tamsor
