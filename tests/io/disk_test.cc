// The working folder of the process as the run sees it: which names open for
// reading and writing, and a full disk seen at the close. Only files of the
// source tree and system devices are used, by absolute name.

#include "io/disk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "io/console.h"

namespace tamsor {
namespace {

const std::string fixtures = TAMSOR_FIXTURES;
const std::string table = fixtures + "/mass_fixture.dat";

TEST(WorkingFolder, OpensRegularFilesForReadingOnly) {
  WorkingFolder folder;
  auto in = folder.open_for_reading(table);
  ASSERT_NE(in, nullptr);
  std::string line;
  ASSERT_EQ(read_line(*in, line), LineRead::line);
  EXPECT_FALSE(line.empty());

  struct Case {
    const char* why;
    std::string name;
  } cases[] = {
      {"no such file", fixtures + "/no_such_file.dat"},
      {"a directory", fixtures},
      {"a NUL byte: the name cut there is the table", table + std::string("\0x", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(folder.open_for_reading(c.name), nullptr);
  }
}

TEST(WorkingFolder, NamesThatCannotBeWritten) {
  WorkingFolder folder;
  struct Case {
    const char* why;
    std::string name;
  } cases[] = {
      {"a directory", fixtures},
      {"a folder that is not there", fixtures + "/no_such_folder/x.par"},
      {"a NUL byte: the name cut there is /dev/null", std::string("/dev/null\0x", 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(folder.open_for_writing(c.name), nullptr);
  }
}

// A full disk takes the written line into the stream's buffer; the close, which
// writes it out, reports the failure.
TEST(WorkingFolder, FullDiskIsSeenAtTheClose) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  WorkingFolder folder;
  auto out = folder.open_for_writing("/dev/full");
  ASSERT_NE(out, nullptr);
  write_line(*out, " a line");
  EXPECT_TRUE(*out);
  EXPECT_FALSE(folder.close(*out));

  auto null = folder.open_for_writing("/dev/null");
  ASSERT_NE(null, nullptr);
  write_line(*null, " a line");
  EXPECT_TRUE(folder.close(*null));
}

TEST(WorkingFolder, OtherStreamsAreOnlyFlushed) {
  WorkingFolder folder;
  std::ostringstream s;
  s << "kept";
  EXPECT_TRUE(folder.close(s));
  s << " and more";
  EXPECT_EQ(s.str(), "kept and more");
}

// What is written collects until a flush, or until the limit is reached; a
// flush through the child arrives as one through write(2) does.
TEST(OutputFile, WritesAtAFlushOrAtItsLimit) {
  for (auto flushes : {OutputFile::Flushes::plain, OutputFile::Flushes::beyond_a_kill}) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
    auto arrived = [&pipe_ends] {
      char buf[64];
      const ssize_t n = read(pipe_ends[0], buf, sizeof buf);
      return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    };
    OutputFile out(pipe_ends[1], true, 8, flushes);
    write_line(out, "abc");
    EXPECT_EQ(arrived(), "");
    out.flush();
    EXPECT_EQ(arrived(), "abc\n");
    write_line(out, "defghij");
    EXPECT_EQ(arrived(), "defghij\n");
    EXPECT_TRUE(out.close());
    close(pipe_ends[0]);
  }
}

// After a failed write the file takes nothing more, and its close fails.
TEST(OutputFile, TakesNothingAfterAFailedWrite) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  OutputFile out(open("/dev/full", O_WRONLY), true, 0, OutputFile::Flushes::plain);
  write_line(out, " a line");
  out.flush();
  EXPECT_TRUE(out.bad());
  out.clear();
  EXPECT_EQ(out.rdbuf()->sputn("x", 1), 0);
  EXPECT_EQ(out.rdbuf()->pubsync(), -1);
  EXPECT_FALSE(out.close());
}

}  // namespace
}  // namespace tamsor
