// Writing a table whole or not at all, keeping an earlier session's results
// under dated names, and preparing a session's folder.
#include "table/table_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace tamsor::table {
namespace {

using test_support::file_contents;
using test_support::ScratchFolder;


// Gives the contents, not the path. A fixture that is missing comes back as an empty string,
// without an error.
std::string fixture(const std::string& name) {
  return file_contents(fs::path(TAMSOR_TABLE_FIXTURES) / name);
}

// A local time as the clock of the machine counts it.
std::time_t local_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0: December 2026 is stored as 126 and 11.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value lets mktime find out whether summer time holds on that date; the 0 left by
  // the initialisation would claim it does not and could shift the result by an hour.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

void set_modified(const fs::path& p, std::time_t when) {
  // The fields are access time, then modification time. The second is the one the dated names are
  // built from.
  struct utimbuf times = {when, when};
  ASSERT_EQ(::utime(p.c_str(), &times), 0);
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator gives entries in no specified order, so sorting is what allows comparison
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteWhole, ReplacesTheFileAndLeavesNoTemporaryFile) {
  ScratchFolder folder;
  folder.write("mass12.dat", "old table\n");
  std::string error;
  ASSERT_TRUE(write_whole("mass12.dat", "new table\n", error)) << error;
  EXPECT_EQ(file_contents("mass12.dat"), "new table\n");
  EXPECT_EQ(names_in(folder.dir), std::vector<std::string>{"mass12.dat"});
  struct stat st;
  ASSERT_EQ(::stat("mass12.dat", &st), 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the file must have 0666 & ~022 = 0644; the 0600 that mkstemp gives a temporary file
  // would not pass.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "the permissions of a new file";
}

TEST(WriteWhole, FailureLeavesTheTargetAsItWasAndNothingBeside) {
  ScratchFolder folder;
  // A file cannot take the place of a folder whatever the user's rights, so this failure also
  // occurs when the tests run as root, where a write-protected file would not stop the write.
  fs::create_directory(folder.dir / "mass12.dat");  // a folder where the table should go
  folder.write("mass12.dat/inside", "kept");
  std::string error;
  EXPECT_FALSE(write_whole("mass12.dat", "table\n", error));
  EXPECT_NE(error.find("cannot write 'mass12.dat'"), std::string::npos) << error;
  EXPECT_EQ(file_contents(folder.dir / "mass12.dat" / "inside"), "kept");
  EXPECT_EQ(names_in(folder.dir), std::vector<std::string>{"mass12.dat"});

  // Here the folder itself is missing, so there is no place even for a temporary file beside the
  // target.
  EXPECT_FALSE(write_whole("no-such-folder/mass12.dat", "table\n", error));
  EXPECT_NE(error.find("no-such-folder/mass12.dat"), std::string::npos) << error;
}

TEST(KeepEarlierResults, MovesResultsAndLogToNamesWithTheirTime) {
  EXPECT_EQ(dated_name("tamsout", ".txt", local_time(2026, 12, 30, 7, 15, 2)),
            "tamsout-20261230-071502.txt");

  ScratchFolder folder;
  std::time_t when = local_time(2026, 12, 30, 7, 15, 2);
  folder.write("tamsout.txt", "first results\n");
  folder.write("response.log", "first log\n");
  folder.write("N001001003007000001.par", "particle file\n");
  // Has to come after the write, which sets the modification time to the present.
  set_modified(folder.dir / "tamsout.txt", when);
  // One minute later than the results, so the log must become 071602: each file is dated by its
  // own time, not by a time shared for the session.
  set_modified(folder.dir / "response.log", when + 60);
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(keep_earlier_results(folder.dir.string(), notes, error)) << error;
  // The particle file keeps its name. It comes first because capitals sort before small letters,
  // and the outer parentheses keep the commas of the list from splitting the macro's arguments.
  EXPECT_EQ(names_in(folder.dir),
            (std::vector<std::string>{"N001001003007000001.par", "response-20261230-071602.log",
                                      "tamsout-20261230-071502.txt"}));
  EXPECT_EQ(file_contents(folder.dir / "tamsout-20261230-071502.txt"), "first results\n");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[0].find("kept the earlier tamsout.txt as "), std::string::npos) << notes[0];

  // A second session's results from the same second get a name of their own.
  folder.write("tamsout.txt", "second results\n");
  // The same second again leads to the same dated name, which is taken by now. The new file gets
  // the suffix -2 and the first one must keep its contents.
  set_modified(folder.dir / "tamsout.txt", when);
  ASSERT_TRUE(keep_earlier_results(folder.dir.string(), notes, error)) << error;
  EXPECT_EQ(file_contents(folder.dir / "tamsout-20261230-071502-2.txt"), "second results\n");
  EXPECT_EQ(file_contents(folder.dir / "tamsout-20261230-071502.txt"), "first results\n");
}

// A data folder of invented files, like data/ of the repository.
struct DataFolder {
  // Must be declared before data, whose initialiser reads scratch.dir. It also removes the whole
  // folder when the test ends.
  ScratchFolder scratch;
  fs::path data = scratch.dir / "data";
  DataFolder() {
    fs::create_directory(data);
    std::ofstream(data / "elements.txt") << " invented element list\n";
    std::ofstream(data / "disclaimer.txt") << " invented disclaimer\n";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test reads it.
    std::ofstream(data / "mass12.dat", std::ios::binary)
        << fixture("invented_2020_in_2012_layout.dat");
    std::ofstream(data / "mass_1.mas20.txt", std::ios::binary) << fixture("invented_2020.txt");
  }
};

TEST(PrepareFolder, LaysInTheFilesOfASessionAndKeepsEarlierResults) {
  DataFolder d;
  fs::path run = d.scratch.dir / "run";
  std::vector<std::string> notes;
  std::string error;
  // An empty third field means the data folder's own mass12.dat. The folder run does not exist yet
  // and is created by the call.
  ASSERT_EQ(prepare_folder({run.string(), d.data.string(), ""}, notes, error), 0) << error;
  EXPECT_EQ(names_in(run), (std::vector<std::string>{"disclaimer.txt", "elements.txt",
                                                     "mass12.dat"}));
  EXPECT_EQ(file_contents(run / "mass12.dat"), file_contents(d.data / "mass12.dat"));
  EXPECT_EQ(file_contents(run / "elements.txt"), " invented element list\n");

  // The 2020 table is converted; the earlier session's results are kept.
  std::ofstream(run / "tamsout.txt") << "results of the first session\n";
  notes.clear();
  ASSERT_EQ(prepare_folder({run.string(), d.data.string(), (d.data / "mass_1.mas20.txt").string()},
                           notes, error),
            0)
      << error;
  EXPECT_EQ(file_contents(run / "mass12.dat"), fixture("invented_2020_in_2012_layout.dat"));
  EXPECT_FALSE(fs::exists(run / "tamsout.txt"));
  // The notes were cleared before the call, so the count covers this call alone: the table's note
  // comes first and the kept results last.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_NE(notes[0].find("the 2020 table, 5 nuclides"), std::string::npos) << notes[0];
  EXPECT_NE(notes[2].find("kept the earlier tamsout.txt"), std::string::npos) << notes[2];

  // The folder's own table is only checked, not written over itself.
  notes.clear();
  // Source and target are the same file here; opening it for writing before reading it would empty
  // it, which the comparison below would show.
  ASSERT_EQ(prepare_folder({run.string(), d.data.string(), (run / "mass12.dat").string()}, notes,
                           error),
            0)
      << error;
  EXPECT_EQ(file_contents(run / "mass12.dat"), fixture("invented_2020_in_2012_layout.dat"));
}

TEST(PrepareFolder, RefusedTableChangesNothingInTheFolder) {
  DataFolder d;
  fs::path run = d.scratch.dir / "run";
  fs::create_directory(run);
  std::ofstream(run / "tamsout.txt") << "results to keep\n";
  std::ofstream(run / "mass12.dat") << "the table used so far\n";
  std::ofstream(d.scratch.dir / "damaged.dat") << "too short to be a table\n";
  std::vector<std::string> notes;
  std::string error;
  // The table has to be checked before anything is moved or copied. Were the earlier results put
  // aside first, tamsout.txt would be gone from its name although the call fails.
  EXPECT_EQ(prepare_folder({run.string(), d.data.string(), (d.scratch.dir / "damaged.dat").string()},
                           notes, error),
            1);
  // Searched for anywhere in the text, since the message may carry the full path in front of the
  // file name.
  EXPECT_NE(error.find("damaged.dat:1: "), std::string::npos) << error;
  // The exact list also rules out a dated copy, a leftover temporary file, and the element list
  // and disclaimer laid in before the refusal.
  EXPECT_EQ(names_in(run), (std::vector<std::string>{"mass12.dat", "tamsout.txt"}));
  EXPECT_EQ(file_contents(run / "mass12.dat"), "the table used so far\n");
  EXPECT_EQ(file_contents(run / "tamsout.txt"), "results to keep\n");
}

}  // namespace
}  // namespace tamsor::table
