// The particle file as a value: the files the sessions wrote read and are
// written back byte for byte, and a file that does not read names its line
// and why.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "masses/particle_file.h"
#include "support/scripted_console.h"

namespace tamsor {
namespace {

const std::filesystem::path sessions = std::filesystem::path(TAMSOR_FIXTURES) / ".." / "sessions";

// Every particle file the reference sessions hold, as the program wrote it,
// reads and is written again unchanged; the one a session left cut after its
// title (the input ended at the level questions) names the line it lacks.
TEST(ParticleFileValue, SessionFilesReadAndWriteBackUnchanged) {
  int files = 0;
  for (const auto& session : std::filesystem::directory_iterator(sessions)) {
    if (!session.is_directory()) continue;
    for (const auto& entry : std::filesystem::directory_iterator(session.path())) {
      if (entry.path().extension() != ".par") continue;
      SCOPED_TRACE(entry.path().string());
      const std::string bytes = test_support::source_file(entry.path().string());
      ParticleFileError error;
      const ParticleFile file = parse_particle_file(bytes, error);
      if (session.path().filename() == "end_while_particle_file_is_written") {
        EXPECT_EQ(error.line, 3);
        EXPECT_EQ(error.reason, "the file ends before line 3");
        // What was written before the cut is what the writer writes first.
        EXPECT_EQ(format_particle_file(file).substr(0, bytes.size()), bytes);
        continue;
      }
      ASSERT_FALSE(error) << error.reason;
      EXPECT_EQ(format_particle_file(file), bytes);
      ++files;
    }
  }
  EXPECT_GE(files, 6);
}

// The fields as the layout places them, checked against the columns counted
// here: 12 levels take two lines of 10 and 2; the count stands in columns
// 49-50; the unit in 57-68 with 7 decimals.
TEST(ParticleFileValue, WrittenColumnsAndTheReaderAgree) {
  ParticleFile file;
  file.title = " title of 49 characters" + std::string(27, ' ') + " uses";
  file.mev_per_u = 931.494061;
  file.base = {1, 12, 1, 12};
  file.excess = {7.276469, -3.290375, 7.276469, -3.290375};
  file.level_count = 12;
  for (int k = 0; k < 12; ++k) file.levels.push_back(0.5 * k);
  const std::string bytes = format_particle_file(file);
  const std::vector<std::string> lines = particle_file_lines(file);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "C" + std::string(41, ' '));
  EXPECT_EQ(lines[1].substr(55), "  931.4940610");
  EXPECT_EQ(lines[2], "     1.00000    12.00000     1.00000    12.0000012");
  EXPECT_EQ(lines[3], "    7.276469   -3.290375    7.276469   -3.290375");
  EXPECT_EQ(lines[4].size(), 80u);
  EXPECT_EQ(lines[5], " 5.00000 5.50000");
  EXPECT_EQ(lines[6], " ");
  ParticleFileError error;
  const ParticleFile back = parse_particle_file(bytes, error);
  ASSERT_FALSE(error) << error.reason;
  EXPECT_EQ(back.title, file.title);
  EXPECT_EQ(back.levels, file.levels);
  EXPECT_EQ(back.base, file.base);
  EXPECT_EQ(back.excess, file.excess);
  EXPECT_EQ(rest_masses_of(back)[1], 12 + 0.001 * -3.290375);
}

// Files that do not read: the line and the reason, and what was read before.
TEST(ParticleFileValue, ErrorsNameTheLineAndTheReason) {
  const std::string title = "C\n title" + std::string(49, ' ') + "931.4940610\n";
  const std::string bases = "     1.00000    12.00000     1.00000    12.00000 3\n";
  const std::string excess = "    7.276469   -3.290375    7.276469   -3.290375\n";
  const struct {
    const char* why;
    std::string bytes;
    int line;
    const char* reason;
  } cases[] = {
      {"empty", "", 1, "the file ends before line 1"},
      {"no base line", title, 3, "the file ends before line 3"},
      {"a letter in the unit", "C\n" + std::string(57, ' ') + "931.49x\n", 2,
       "the mass unit in columns 58-68 (\"931.49x    \") is not a number"},
      {"asterisks for a mass number", title + "     1.00000    ********", 3,
       "a mass number in columns 13-24 (\"    ********\") is not a number"},
      {"a letter in the level count", title + "     1.00000    12.00000     1.00000    12.00000 x\n",
       3, "the level count in columns 49-50 (\" x\") is not an integer"},
      {"a mass excess", title + bases + "  7.2.7\n", 4,
       "a mass excess in columns 1-12 (\"  7.2.7     \") is not a number"},
      {"fewer level lines than the count", title + bases + excess, 5,
       "the file ends before line 5"},
      {"a level energy", title + bases + excess + " 0.00000 4.43900 7.6a400\n", 5,
       "a level energy in columns 17-24 (\" 7.6a400\") is not a number"},
      {"without title: a letter in slot 1", "xabc\n", 1,
       "a mass number in columns 2-12 (\"abc        \") is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ParticleFileError error;
    const ParticleFile file = parse_particle_file(c.bytes, error);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.reason, c.reason);
    // The title is kept once line 2 was there, the unit once it read.
    EXPECT_EQ(file.title.has_value(), c.line > 2 || std::string(c.why) == "a letter in the unit");
    EXPECT_EQ(file.mev_per_u.has_value(), c.line > 2);
  }
}

}  // namespace
}  // namespace tamsor
